#include "sources/baker/NMRayTriangle.h"

NMRayFrame::NMRayFrame(const LVector& o, const LVector& d) : origin(o) {
    double ad[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    kz = ad[0] > ad[1] ? (ad[0] > ad[2] ? 0 : 2) : (ad[1] > ad[2] ? 1 : 2);
    kx = (kz + 1) % 3;
    ky = (kx + 1) % 3;
    double dz = Pick(d.x, d.y, d.z, kz);
    // Keep the winding of the projected triangle so that the sign pattern means the same side.
    if (dz < 0) {
        LONG swap = kx;
        kx = ky;
        ky = swap;
    }
    valid = dz != 0 && std::isfinite(dz) && std::isfinite(ad[0] + ad[1] + ad[2]) && std::isfinite(o.x + o.y + o.z);
    if (!valid) return;
    sx = Pick(d.x, d.y, d.z, kx) / dz;
    sy = Pick(d.x, d.y, d.z, ky) / dz;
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
