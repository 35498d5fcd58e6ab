// Benchmark meshes: a noisy sphere of triangles with per-corner UVs, deterministic for a seed, so that
// every benchmark and every reference engine works on the very same geometry; and the host object of
// such a mesh with its UVW tag and a polygon-selection tag. Shared by the benchmarks and the tests;
// never part of the module.
#pragma once
#include "ge_object.h"
#include "ge_sceneids.h"
#include "ge_tag.h"
#include "ge_types.h"
#include <cmath>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace benchmesh {

struct TriangleMesh {
    std::vector<Vector> points;
    std::vector<CPolygon> triangles; // c equal to d, wound outward
    std::vector<UVWStruct> uvs;      // per triangle: longitude and latitude in [0, 1] at each corner
};

// An octahedron whose edges are cut into n segments, blown up onto the unit sphere: 8n² triangles and
// 4n² + 2 points (n = 56: 25,088 triangles; 112: 100,352; 224: 401,408). Every point is displaced
// along its direction by a few smooth waves and a small random jitter, like a scanned or sculpted
// surface. The longitude wraps at -x, where the UVs have a seam (the corners of the triangles across it
// carry u above 1), as a real unwrapped mesh does.
inline TriangleMesh NoisySphere(LONG n, uint32_t seed) {
    TriangleMesh mesh;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    struct Wave {
        LVector axis;
        double frequency, phase, amplitude;
    };
    std::vector<Wave> waves;
    for (LONG k = 1; k <= 5; ++k)
        waves.push_back(Wave{Normalize(LVector(unit(rng), unit(rng), unit(rng))), 2.0 * k + 1,
                             3.0 * unit(rng), 0.04 / k});

    std::unordered_map<int64_t, LONG> index;
    auto point = [&](LONG a, LONG b, LONG c) {
        const int64_t key = (int64_t(a + n) * (2 * n + 1) + (b + n)) * (2 * n + 1) + (c + n);
        auto found = index.find(key);
        if (found != index.end()) return found->second;
        const LVector d = Normalize(LVector(a, b, c));
        double r = 1 + 0.002 * unit(rng);
        for (const Wave& w : waves)
            r += w.amplitude * std::sin(w.frequency * Dot(d, w.axis) + w.phase);
        const LONG i = LONG(mesh.points.size());
        mesh.points.push_back(Vector(d * r));
        index.emplace(key, i);
        return i;
    };
    auto uv = [&](LONG i) {
        const Vector& p = mesh.points[i];
        const double pi = 3.141592653589793;
        const double len = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
        return Vector(Real(std::atan2(p.y, p.x) / (2 * pi) + 0.5), Real(std::acos(p.z / len) / pi), 0);
    };
    auto add = [&](LONG a, LONG b, LONG c) {
        const LVector pa = mesh.points[a], pb = mesh.points[b], pc = mesh.points[c];
        if (Dot(Cross(pb - pa, pc - pa), pa + pb + pc) < 0) std::swap(b, c);
        UVWStruct t(uv(a), uv(b), uv(c), Vector());
        const Real lo = std::fmin(t.a.x, std::fmin(t.b.x, t.c.x));
        const Real hi = std::fmax(t.a.x, std::fmax(t.b.x, t.c.x));
        if (hi - lo > 0.5f)
            for (Vector* v : {&t.a, &t.b, &t.c})
                if (v->x < 0.5f) v->x += 1;
        t.d = t.c;
        mesh.triangles.push_back(CPolygon(a, b, c));
        mesh.uvs.push_back(t);
    };
    for (LONG sx : {-1, 1})
        for (LONG sy : {-1, 1})
            for (LONG sz : {-1, 1})
                for (LONG i = 0; i < n; ++i)
                    for (LONG j = 0; i + j < n; ++j) {
                        auto at = [&](LONG u, LONG v) { return point(sx * u, sy * v, sz * (n - u - v)); };
                        add(at(i, j), at(i + 1, j), at(i, j + 1));
                        if (i + j + 1 < n) add(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
                    }
    return mesh;
}

// A free polygon object of the mesh with a UVW tag of its UVs and a polygon-selection tag that holds the
// triangles whose centre lies above z = 0 (its border is a selection seam around the equator). Null when
// the host cannot allocate it.
inline PolygonObject* MakeObject(const TriangleMesh& mesh) {
    const LONG points = LONG(mesh.points.size()), polys = LONG(mesh.triangles.size());
    PolygonObject* op = PolygonObject::Alloc(points, polys);
    if (!op) return nullptr;
    Vector* p = op->GetPointW();
    for (LONG i = 0; i < points; ++i)
        p[i] = mesh.points[i];
    CPolygon* f = op->GetPolygonW();
    UVWTag* uvw = static_cast<UVWTag*>(op->MakeTag(Tuvw));
    SelectionTag* north = static_cast<SelectionTag*>(op->MakeTag(Tpolygonselection));
    for (LONG i = 0; i < polys; ++i) {
        const CPolygon& t = mesh.triangles[i];
        f[i] = t;
        if (uvw) uvw->Set(i, mesh.uvs[i]);
        if (north && p[t.a].z + p[t.b].z + p[t.c].z > 0) north->GetBaseSelect()->Select(i);
    }
    return op;
}

} // namespace benchmesh
