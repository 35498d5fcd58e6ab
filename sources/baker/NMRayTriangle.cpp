#include "sources/baker/NMRayTriangle.h"

NMRayFrame::NMRayFrame(const LVector& o, const LVector& d) : origin(o) {
    double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    LONG kz = ax > ay ? (ax > az ? 0 : 2) : (ay > az ? 1 : 2);
    LONG kx = (kz + 1) % 3, ky = (kx + 1) % 3;
    const double c[3] = {d.x, d.y, d.z};
    double dz = c[kz];
    if (dz == 0 || !std::isfinite(dz) || !std::isfinite(ax + ay + az) || !std::isfinite(o.x + o.y + o.z))
        return;
    axis = kz;
    // With a negative dominant component the two other axes are exchanged, so that the projected
    // triangles keep their orientation (HitAlong's Transform applies the same exchange).
    sx = (dz < 0 ? c[ky] : c[kx]) / dz;
    sy = (dz < 0 ? c[kx] : c[ky]) / dz;
    sz = 1.0 / dz;
}

double NMRayFrame::PreciseEdgeFunction(double ax, double ay, double bx, double by) {
    // Kahan's difference of products: q's rounding error is recovered exactly by the fused
    // multiply-add, so the result is within a few ulps of the true value and has its sign.
    double q = ay * bx;
    double qError = std::fma(-ay, bx, q);
    double rest = std::fma(ax, by, -q);
    return rest + qError;
}
