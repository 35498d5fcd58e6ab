/*
 * Fills a ray set with a regular hemisphere grid, or redraws an existing set at random. NMCalcRays
 * fixes the number of rays, which NMCalcStochasticRays keeps, so the fixed set has to be made
 * first. Both take each weight from the direction's z.
 */
#include "sources/baker/NMRaySet.h"
#include <cmath>
#include <cstdint>

namespace {
const double kPi = 3.14159265358979323846;

NMRay MakeRay(const LVector& dir, Real exponent) {
    NMRay ray;
    ray.dir = dir;
    ray.weight = NMRayWeight(dir.z, exponent);
    return ray;
}

// The direction at azimuth φ and cosine z, of unit length.
LVector Direction(double phi, double z) {
    double r = std::sqrt(1.0 - z * z);
    return LVector(r * std::cos(phi), r * std::sin(phi), z);
}
} // namespace

Bool NMCalcRays(Stack<NMRay>& rays, LONG density, Real exponent) {
    rays.Clear();
    LONG k = density < 0 ? 0 : density;
    int64_t total = 4 * int64_t(k) * k + 5;
    if (total > INT32_MAX || !rays.Reserve(LONG(total))) return FALSE;
    double c = k + 1;
    // For k = 2, z takes 1/3 and 2/3 and φ takes 30° and 60°. No grid ray lies on an axis plane,
    // so the mirrors below create no duplicates.
    for (LONG i = 0; i < k; ++i)
        for (LONG j = 0; j < k; ++j)
            rays.Add(MakeRay(Direction((j + 1) / c * (kPi / 2), (i + 1) / c), exponent));
    // Taken before mirroring, because rays.count grows while the mirrors are added.
    LONG quadrant = rays.count;
    const double mirrors[3][2] = {{1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& mirror : mirrors) {
        for (LONG q = 0; q < quadrant; ++q) {
            const LVector& d = rays.data[q].dir;
            rays.Add(MakeRay(LVector(mirror[0] * d.x, mirror[1] * d.y, d.z), exponent));
        }
    }
    const LVector ends[5] = {LVector(1, 0, 0), LVector(-1, 0, 0), LVector(0, 1, 0), LVector(0, -1, 0),
                             LVector(0, 0, 1)};
    for (const LVector& d : ends)
        rays.Add(MakeRay(d, exponent));
    return TRUE;
}

void NMCalcStochasticRays(Stack<NMRay>& rays, Real exponent, Random& random) {
    // The horizon and zenith rays are replaced as well.
    for (LONG i = 0; i < rays.count; ++i) {
        double phi = double(random.Get01()) * (2 * kPi);
        double z = random.Get01();
        rays.data[i] = MakeRay(Normalize(Direction(phi, z)), exponent);
    }
}
