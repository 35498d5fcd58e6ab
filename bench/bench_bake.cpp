// One whole bake through the baking worker's own thread: a 512 × 512 map of a low sphere's UV layout
// from a detailed noisy sphere (the shared bench meshes as host polygon objects), from binding to the
// written files. Reported as map texels per second.
//
// Variants (the benchmark argument): 0 the normal map alone; 1 normal and displacement maps;
// 2 all three maps, occlusion with the fixed set of 9 rays (density 1) against the detailed mesh (the
// occlusion time grows with the number of rays).
#include "bench_meshes.h"
#include "ge_object.h"
#include "ge_sceneids.h"
#include "ge_tag.h"
#include "runtime.h"
#include "sources/baker/NMBaker.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <string>

namespace {
const LONG kHighSegments = 160; // 8·160² = 204800 triangles
const LONG kLowSegments = 12;   // 1152 triangles
const LONG kMapSize = 512;

// The mesh as a free polygon object of triangles, with a UVW tag when uvs is set. A triangle across
// the longitude seam gets its small u values moved up by 1, so it is not stretched over the whole map.
PolygonObject* ToPolygonObject(const bench::Mesh& m, Bool uvs) {
    PolygonObject* op = PolygonObject::Alloc(LONG(m.points.size()), LONG(m.triangles.size()));
    if (!op) return nullptr;
    for (size_t i = 0; i < m.points.size(); ++i)
        op->GetPointW()[i] = Vector(m.points[i]);
    UVWTag* tag = uvs ? static_cast<UVWTag*>(op->MakeTag(Tuvw)) : nullptr;
    for (size_t i = 0; i < m.triangles.size(); ++i) {
        const std::array<LONG, 3>& t = m.triangles[i];
        op->GetPolygonW()[i] = CPolygon(t[0], t[1], t[2]);
        if (!tag) continue;
        Vector uv[3];
        Real lo = 2, hi = -1;
        for (LONG k = 0; k < 3; ++k) {
            uv[k] = Vector(m.uvs[t[k]]);
            lo = std::min(lo, uv[k].x);
            hi = std::max(hi, uv[k].x);
        }
        if (hi - lo > 0.5f)
            for (Vector& c : uv)
                if (c.x < 0.5f) c.x += 1;
        tag->Set(LONG(i), UVWStruct(uv[0], uv[1], uv[2], uv[2]));
    }
    return op;
}

struct Scene {
    PolygonObject* high = nullptr;
    PolygonObject* low = nullptr;
    std::string folder;

    Scene() {
        host::app::Init();
        high = ToPolygonObject(bench::NoisySphere(kHighSegments, 1.0, 0.05, 7), FALSE);
        low = ToPolygonObject(bench::NoisySphere(kLowSegments, 1.0, 0.0, 7), TRUE);
        folder = (std::filesystem::temp_directory_path() / "vesmora-bench-bake").string();
        std::filesystem::create_directories(folder);
    }
    ~Scene() {
        BaseObject* ops[2] = {high, low};
        for (BaseObject*& op : ops)
            BaseObject::Free(op);
        std::filesystem::remove_all(folder);
    }
};

void BM_Bake512(benchmark::State& state) {
    static Scene scene;
    NMBaker baker;
    NMBakeSettings& s = baker.settings;
    s.highObject = scene.high;
    s.lowObject = scene.low;
    s.lowTag = static_cast<UVWTag*>(scene.low->GetTag(Tuvw));
    s.width = s.height = kMapSize;
    s.normalFile = Filename((scene.folder + "/normal.tif").c_str());
    s.displacementOn = state.range(0) >= 1;
    s.displacementFile = Filename((scene.folder + "/displacement.tif").c_str());
    s.occlusionOn = state.range(0) >= 2;
    s.occlusionFile = Filename((scene.folder + "/occlusion.tif").c_str());
    s.rayDensity = 1;
    for (auto _ : state) {
        if (!baker.Start(TRUE, 1)) state.SkipWithError("the worker did not start");
        baker.Wait();
        if (baker.failed) state.SkipWithError("the bake failed");
    }
    state.counters["texels"] = benchmark::Counter(double(kMapSize) * kMapSize * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Bake512)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
