// Ray-casting octree of the baker: build time, memory and best-hit queries per second on a detailed
// noisy sphere, with rays shot from a low sphere's surface along its interpolated normals as the
// baker's texel step does. A brute-force scan on a small subset checks the answers, and Embree's
// single-threaded rtcIntersect1 on the same rays (when available) is the speed reference.
//
// Ray orders (the benchmark argument): 0 the baker's, low triangle after low triangle and texel row
// after texel row inside each; 1 the same rays shuffled, which defeats every cache.
#include "bench_meshes.h"
#include "memory.h"
#include "sources/Stack"
#include "sources/baker/NMOctree.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#ifdef VESMORA_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace {

const LONG kHighSegments = 120; // 8·120² = 115200 triangles
const LONG kLowSegments = 8;    // 512 triangles
const LONG kTexelsPerEdge = 12; // 78 texel samples per low triangle, 39936 rays
const LONG kBruteForceRays = 200;

void ToBakingTriangles(const bench::Mesh& m, Stack<NMTriangle>& out) {
    out.Clear();
    out.Reserve(LONG(m.triangles.size()));
    for (const std::array<LONG, 3>& t : m.triangles) {
        NMTriangle tri;
        for (LONG k = 0; k < 3; ++k) {
            tri.corner[k].pos = m.points[t[k]];
            tri.corner[k].space.normal = m.normals[t[k]];
            tri.corner[k].uvw = m.uvs[t[k]];
        }
        tri.CalcTangentSpace();
        out.Add(tri);
    }
}

NMBoundingBox BoxOf(const Stack<NMTriangle>& tris) {
    NMBoundingBox box;
    for (LONG i = 0; i < tris.count; ++i)
        for (const NMCorner& c : tris.data[i].corner)
            box.Add(c.pos);
    box.CalcHalfCenter();
    return box;
}

// The worker's tree filling (without its progress text).
Bool Fill(NMOctree& tree, Stack<NMTriangle>& tris) {
    if (!tree.Setup(&tris, BoxOf(tris))) return FALSE;
    for (LONG i = 0; i < tris.count; ++i)
        if (!tree.FillEinzel(i, nullptr)) return FALSE;
    return tree.FillEinzelFinish(nullptr);
}

struct Ray {
    LVector origin, direction;
};

struct Scene {
    Stack<NMTriangle> high;
    std::vector<Ray> rays[2]; // baker order, shuffled
    NMOctree tree;
    size_t treeBytes = 0;

    Scene() {
        ToBakingTriangles(bench::NoisySphere(kHighSegments, 1.0, 0.03, 7), high);
        Stack<NMTriangle> low;
        ToBakingTriangles(bench::NoisySphere(kLowSegments, 0.97, 0, 1), low);
        // Texel-like samples: rows of barycentric points across each low triangle.
        for (LONG i = 0; i < low.count; ++i)
            for (LONG row = 0; row < kTexelsPerEdge; ++row)
                for (LONG col = 0; row + col < kTexelsPerEdge; ++col) {
                    double a = (col + 1.0 / 3) / kTexelsPerEdge, b = (row + 1.0 / 3) / kTexelsPerEdge;
                    Ray ray;
                    low.data[i].InterpolateMesh(1 - a - b, a, b, ray.origin, ray.direction);
                    rays[0].push_back(ray);
                }
        rays[1] = rays[0];
        std::shuffle(rays[1].begin(), rays[1].end(), std::mt19937(3));
        size_t before = host::test::LiveBytes();
        if (!Fill(tree, high)) std::fprintf(stderr, "octree build failed\n");
        treeBytes = host::test::LiveBytes() - before;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_OctreeBuild(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        NMOctree tree;
        benchmark::DoNotOptimize(Fill(tree, s.high));
    }
    NMOctree::Figures f = s.tree.Measure();
    state.counters["triangles"] = s.high.count;
    state.counters["cells"] = f.cells;
    state.counters["depth"] = f.depth;
    state.counters["listed_per_triangle"] = double(f.listed) / s.high.count;
    // Everything the tree holds (cells, lists, the query layout), beside the mesh's own triangles.
    state.counters["tree_bytes_per_triangle"] = double(s.treeBytes) / s.high.count;
    state.counters["mesh_bytes_per_triangle"] = sizeof(NMTriangle);
}
BENCHMARK(BM_OctreeBuild)->Unit(benchmark::kMillisecond);

void BM_OctreeBestHit(benchmark::State& state) {
    Scene& s = TheScene();
    const std::vector<Ray>& rays = s.rays[state.range(0)];
    LONG hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : rays) {
            LVector n, p;
            double d;
            hits += s.tree.FindBestIntersection(r.origin, r.direction, nullptr, n, p, &d);
        }
    }
    state.SetItemsProcessed(state.iterations() * rays.size());
    state.counters["hit_fraction"] = double(hits) / rays.size();
}
BENCHMARK(BM_OctreeBestHit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The scan over all triangles that the tree must agree with; a mismatch fails the run.
void BM_BruteForceSubset(benchmark::State& state) {
    Scene& s = TheScene();
    LONG mismatches = 0;
    for (auto _ : state) {
        mismatches = 0;
        for (LONG r = 0; r < kBruteForceRays; ++r) {
            const Ray& ray = s.rays[0][r * (s.rays[0].size() / kBruteForceRays)];
            Bool found = FALSE;
            LVector best, bestNormal, bestPosition;
            for (LONG i = 0; i < s.high.count; ++i) {
                LVector hit, p, n;
                const NMTriangle& t = s.high.data[i];
                if (!t.Intersect(ray.origin, ray.direction, hit)) continue;
                t.InterpolateMesh(1 - hit.y - hit.z, hit.y, hit.z, p, n);
                if (!s.tree.IntersectionIsBetter(ray.direction, n, hit, found, bestNormal, best)) continue;
                found = TRUE;
                best = hit;
                bestNormal = n;
                bestPosition = p;
            }
            LVector n, p;
            double d;
            Bool treeFound = s.tree.FindBestIntersection(ray.origin, ray.direction, nullptr, n, p, &d);
            if (treeFound != found || (found && (d != best.x || n != bestNormal || p != bestPosition)))
                ++mismatches;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBruteForceRays);
    state.counters["mismatches"] = mismatches;
    if (mismatches) state.SkipWithError("octree and brute force disagree");
}
BENCHMARK(BM_BruteForceSubset)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef VESMORA_HAVE_EMBREE
struct EmbreeScene {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;

    explicit EmbreeScene(const Stack<NMTriangle>& tris) {
        device = rtcNewDevice("threads=1");
        scene = rtcNewScene(device);
        RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        float* v = static_cast<float*>(rtcSetNewGeometryBuffer(
            g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * tris.count));
        unsigned* idx = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
            g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), tris.count));
        for (LONG i = 0; i < tris.count; ++i)
            for (LONG k = 0; k < 3; ++k) {
                const LVector& p = tris.data[i].corner[k].pos;
                v[9 * i + 3 * k] = float(p.x);
                v[9 * i + 3 * k + 1] = float(p.y);
                v[9 * i + 3 * k + 2] = float(p.z);
                idx[3 * i + k] = unsigned(3 * i + k);
            }
        rtcCommitGeometry(g);
        rtcAttachGeometry(scene, g);
        rtcReleaseGeometry(g);
        rtcCommitScene(scene);
    }
    ~EmbreeScene() {
        rtcReleaseScene(scene);
        rtcReleaseDevice(device);
    }

    // Nearest hit along origin + t·direction for t >= 0; TRUE when something is hit.
    Bool Intersect(const LVector& o, const LVector& d) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit rh;
        rh.ray.org_x = float(o.x);
        rh.ray.org_y = float(o.y);
        rh.ray.org_z = float(o.z);
        rh.ray.dir_x = float(d.x);
        rh.ray.dir_y = float(d.y);
        rh.ray.dir_z = float(d.z);
        rh.ray.tnear = 0;
        rh.ray.tfar = INFINITY;
        rh.ray.mask = ~0u;
        rh.ray.flags = 0;
        rh.ray.time = 0;
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene, &context, &rh);
        return rh.hit.geomID != RTC_INVALID_GEOMETRY_ID;
    }
};

void BM_EmbreeBuild(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        EmbreeScene e(s.high);
        benchmark::DoNotOptimize(e.scene);
    }
}
BENCHMARK(BM_EmbreeBuild)->Unit(benchmark::kMillisecond);

// One forward ray per query: Embree's nearest hit in front of the origin.
void BM_EmbreeIntersect1(benchmark::State& state) {
    Scene& s = TheScene();
    const std::vector<Ray>& rays = s.rays[state.range(0)];
    EmbreeScene e(s.high);
    LONG hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Ray& r : rays)
            hits += e.Intersect(r.origin, r.direction);
    }
    state.SetItemsProcessed(state.iterations() * rays.size());
    state.counters["hit_fraction"] = double(hits) / rays.size();
}
BENCHMARK(BM_EmbreeIntersect1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The octree's query is the nearest hit along the whole line; with Embree that takes a forward and a
// backward ray.
void BM_EmbreeIntersect1BothWays(benchmark::State& state) {
    Scene& s = TheScene();
    const std::vector<Ray>& rays = s.rays[state.range(0)];
    EmbreeScene e(s.high);
    for (auto _ : state)
        for (const Ray& r : rays) {
            benchmark::DoNotOptimize(e.Intersect(r.origin, r.direction));
            benchmark::DoNotOptimize(e.Intersect(r.origin, -r.direction));
        }
    state.SetItemsProcessed(state.iterations() * rays.size());
}
BENCHMARK(BM_EmbreeIntersect1BothWays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

} // namespace
