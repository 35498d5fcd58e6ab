#include "sources/daubel/bary_center.h"

namespace {
// Relative size of the Gram determinant below which the two edges count as parallel.
const LReal kDegenerate = 1e-12;
} // namespace

Bool BaryCenter::Init(const LVector& a, const LVector& b, const LVector& c, const LVector& p) {
    LVector e1 = b - a;
    LVector e2 = c - a;
    LVector r = p - a;
    LReal g11 = Dot(e1, e1);
    LReal g12 = Dot(e1, e2);
    LReal g22 = Dot(e2, e2);
    LReal scale = g11 * g22;
    // Formed from the same entries as the numerators, so a point on a corner solves to exact 0 and 1.
    LReal det = scale - g12 * g12;
    if (!(det > kDegenerate * scale) || !std::isfinite(det)) {
        u = v = w = 1.0 / 3.0;
        return FALSE;
    }
    LReal r1 = Dot(r, e1);
    LReal r2 = Dot(r, e2);
    v = (r1 * g22 - r2 * g12) / det;
    w = (r2 * g11 - r1 * g12) / det;
    u = 1.0 - v - w;
    return TRUE;
}
