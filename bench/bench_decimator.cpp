// Speed and memory of the decimator on noisy spheres with UVs and a polygon-selection tag:
// - DecimateDirect/n: the direct road of the reducer (bind the model, bind the decimator, decimate to
//   10 % of the points) for 25k, 100k and 400k triangles; time per triangle shows the growth.
//   "defaults" uses the reduction command's default settings (penalties on), "plain" no penalties.
// - MeshoptSimplify/n: meshoptimizer's simplifier on the same triangles to 10 % of them, the reference.
// - PreviewRecord/n: the preview road (the whole working region down to one point, every step
//   recorded): time, peak host memory of the run, the history's bytes per recorded step and its parts
//   per step by kind.
#include "ge_object.h"
#include "memory.h"
#include "noisy_sphere.h"
#include "sources/reduction/decimator.h"
#include "sources/reduction/model.h"
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#ifdef VESMORA_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace {
const uint32_t kSeed = 20240611;

const benchmesh::TriangleMesh& Sphere(LONG n) {
    static std::map<LONG, benchmesh::TriangleMesh> made;
    auto found = made.find(n);
    if (found == made.end()) found = made.emplace(n, benchmesh::NoisySphere(n, kSeed)).first;
    return found->second;
}

// One object as the reducer binds it: everything is the working region.
class Subject {
public:
    explicit Subject(const benchmesh::TriangleMesh& mesh) : obj(benchmesh::MakeObject(mesh)) {
        points = BaseSelect::Alloc();
        polys = BaseSelect::Alloc();
        points->SelectAll(0, obj->GetPointCount() - 1);
        polys->SelectAll(0, obj->GetPolygonCount() - 1);
    }
    ~Subject() {
        BaseSelect::Free(points);
        BaseSelect::Free(polys);
        BaseObject* op = obj;
        BaseObject::Free(op);
    }
    Bool Bind(QModel& model) { return model.Bind(obj, points, polys); }

    PolygonObject* obj;

private:
    BaseSelect* points = nullptr;
    BaseSelect* polys = nullptr;
};

// The reduction command's defaults, or the same without penalties.
void Configure(QDecimator& d, Bool penalties) {
    d.placement = 3;
    d.weighting = 1;
    d.boundaryWeight = 1000.0;
    d.meshPenalties = penalties;
    d.compactnessWeight = 100.0;
    d.inversionWeight = 100.0;
    d.degreeWeight = 10.0;
}

void SetTriangleCounters(benchmark::State& state, size_t triangles) {
    state.counters["triangles"] = double(triangles);
    state.counters["ns_per_triangle"] =
        benchmark::Counter(double(triangles) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void DecimateDirect(benchmark::State& state, Bool penalties) {
    const benchmesh::TriangleMesh& mesh = Sphere(LONG(state.range(0)));
    const LONG target = LONG(mesh.points.size() / 10);
    LONG left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Subject> subject(new Subject(mesh));
        state.ResumeTiming();
        {
            QModel model;
            subject->Bind(model);
            QDecimator d;
            Configure(d, penalties);
            d.Bind(&model, nullptr);
            d.Decimate(target, TRUE, nullptr);
            left = model.activePoints;
        }
        state.PauseTiming();
        subject.reset();
        state.ResumeTiming();
    }
    state.counters["points_left"] = left;
    SetTriangleCounters(state, mesh.triangles.size());
}

void BM_DecimateDirect_defaults(benchmark::State& state) {
    DecimateDirect(state, TRUE);
}
void BM_DecimateDirect_plain(benchmark::State& state) {
    DecimateDirect(state, FALSE);
}
BENCHMARK(BM_DecimateDirect_defaults)->Arg(56)->Arg(112)->Arg(224)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecimateDirect_plain)->Arg(56)->Arg(112)->Arg(224)->Unit(benchmark::kMillisecond);

#ifdef VESMORA_HAVE_MESHOPTIMIZER
void BM_MeshoptSimplify(benchmark::State& state) {
    const benchmesh::TriangleMesh& mesh = Sphere(LONG(state.range(0)));
    std::vector<unsigned> indices;
    for (const CPolygon& t : mesh.triangles)
        for (LONG i : {t.a, t.b, t.c})
            indices.push_back(unsigned(i));
    std::vector<float> positions;
    for (const Vector& p : mesh.points)
        for (float v : {p.x, p.y, p.z})
            positions.push_back(v);
    std::vector<unsigned> out(indices.size());
    const size_t target = indices.size() / 30 * 3;
    size_t kept = 0;
    for (auto _ : state) {
        kept = meshopt_simplify(out.data(), indices.data(), indices.size(), positions.data(),
                                mesh.points.size(), 3 * sizeof(float), target, 1.0f, 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["triangles_left"] = double(kept / 3);
    SetTriangleCounters(state, mesh.triangles.size());
}
BENCHMARK(BM_MeshoptSimplify)->Arg(56)->Arg(112)->Arg(224)->Unit(benchmark::kMillisecond);
#endif

// Bytes the history holds: its step array and every step's parts.
size_t HistoryBytes(const QHistory& h) {
    size_t bytes = size_t(h.steps.capacity) * sizeof(QOneHistory);
    for (LONG i = 0; i < h.steps.count; ++i)
        bytes += size_t(h.steps.data[i].parts.capacity) * sizeof(QOneHistPart);
    return bytes;
}

void BM_PreviewRecord(benchmark::State& state) {
    const benchmesh::TriangleMesh& mesh = Sphere(LONG(state.range(0)));
    size_t peak = 0, history = 0;
    LONG steps = 0;
    double parts[5] = {0, 0, 0, 0, 0}; // per step, by kind
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Subject> subject(new Subject(mesh));
        host::test::MarkAllocations();
        const size_t before = host::test::LiveBytes();
        state.ResumeTiming();
        {
            QModel model;
            subject->Bind(model);
            model.RecordHistory();
            QDecimator d;
            Configure(d, TRUE);
            d.Bind(&model, nullptr);
            d.Decimate(1, TRUE, nullptr);
            model.history.Clean();
            state.PauseTiming();
            steps = model.history.steps.count;
            history = HistoryBytes(model.history);
            for (double& n : parts)
                n = 0;
            for (LONG i = 0; i < steps; ++i) {
                const QOneHistory& step = model.history.steps.data[i];
                for (LONG j = 0; j < step.parts.count; ++j)
                    parts[step.parts.data[j].type] += 1.0 / steps;
            }
            peak = host::test::PeakBytes() - before;
            state.ResumeTiming();
        }
        state.PauseTiming();
        subject.reset();
        state.ResumeTiming();
    }
    state.counters["steps"] = steps;
    state.counters["peak_MB"] = double(peak) / (1 << 20);
    state.counters["history_MB"] = double(history) / (1 << 20);
    state.counters["bytes_per_step"] = steps ? double(history) / steps : 0;
    state.counters["part_bytes"] = double(sizeof(QOneHistPart));
    const char* kinds[5] = {"poly_parts", "sel_parts", "vertex_parts", "uvw_parts", "normal_parts"};
    for (LONG k = 0; k < 5; ++k)
        state.counters[kinds[k]] = parts[k];
    SetTriangleCounters(state, mesh.triangles.size());
}
BENCHMARK(BM_PreviewRecord)->Arg(112)->Unit(benchmark::kMillisecond);
} // namespace
