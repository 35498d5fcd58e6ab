// Mesh generators shared by the benchmarks: plain indexed triangle meshes with smooth point normals
// and spherical uvs, deterministic for a given seed, so every benchmark and every reference engine
// works on the very same geometry. Benchmark-only code.
#pragma once
#include "ge_types.h"
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace bench {

struct Mesh {
    std::vector<LVector> points;
    std::vector<LVector> normals; // per point, unit: the average of the adjacent face normals
    std::vector<LVector> uvs;     // per point: longitude and latitude in [0, 1]
    std::vector<std::array<LONG, 3>> triangles;
};

// Unit face normals summed at every point, then made unit.
inline void ComputePointNormals(Mesh& m) {
    m.normals.assign(m.points.size(), LVector());
    for (const std::array<LONG, 3>& t : m.triangles) {
        const LVector &a = m.points[t[0]], &b = m.points[t[1]], &c = m.points[t[2]];
        LVector n = Normalize(Cross(b - a, c - a));
        for (LONG k : t)
            m.normals[k] += n;
    }
    for (LVector& n : m.normals)
        n = Normalize(n);
}

// An octahedron whose edges are cut into n segments, blown up onto a sphere of the given radius:
// 8·n² triangles, 4·n² + 2 points, shared exactly between neighbours. noise > 0 displaces every point
// along its direction by a sum of a few smooth waves (relative amplitude `noise`) plus a small random
// jitter (a tenth of it), giving a detailed, bumpy surface like a sculpted high-resolution mesh.
inline Mesh NoisySphere(LONG n, double radius, double noise, uint32_t seed) {
    Mesh m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(0, 6.283185307179586), unit(-1, 1);
    struct Wave {
        LVector axis;
        double frequency, phase, amplitude;
    };
    std::vector<Wave> waves;
    for (LONG k = 1; k <= 6; ++k)
        waves.push_back(
            Wave{Normalize(LVector(unit(rng), unit(rng), unit(rng))), 3.0 * k, phase(rng), noise / k});

    // Points are keyed by their integer lattice position on the octahedron |a| + |b| + |c| = n.
    std::map<std::tuple<LONG, LONG, LONG>, LONG> index;
    auto point = [&](LONG a, LONG b, LONG c) {
        auto key = std::make_tuple(a, b, c);
        auto found = index.find(key);
        if (found != index.end()) return found->second;
        LVector d = Normalize(LVector(a, b, c));
        double r = 1;
        for (const Wave& w : waves)
            r += w.amplitude * std::sin(w.frequency * Dot(d, w.axis) + w.phase);
        if (noise > 0) r += 0.1 * noise * unit(rng);
        LONG i = LONG(m.points.size());
        m.points.push_back(d * (radius * r));
        m.uvs.push_back(
            LVector(std::atan2(d.y, d.x) / 6.283185307179586 + 0.5, std::acos(d.z) / 3.141592653589793, 0));
        index[key] = i;
        return i;
    };
    for (LONG sx : {1, -1})
        for (LONG sy : {1, -1})
            for (LONG sz : {1, -1}) {
                // Face with corners n·x̂, n·ŷ, n·ẑ (signed); outward winding when the signs' product is 1.
                Bool flip = sx * sy * sz < 0;
                auto at = [&](LONG i, LONG j) { return point(sx * (n - i - j), sy * i, sz * j); };
                for (LONG i = 0; i < n; ++i)
                    for (LONG j = 0; i + j < n; ++j) {
                        std::array<LONG, 3> up = {at(i, j), at(i + 1, j), at(i, j + 1)};
                        if (flip) std::swap(up[1], up[2]);
                        m.triangles.push_back(up);
                        if (i + j + 1 < n) {
                            std::array<LONG, 3> down = {at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                            if (flip) std::swap(down[1], down[2]);
                            m.triangles.push_back(down);
                        }
                    }
            }
    ComputePointNormals(m);
    return m;
}

} // namespace bench
