/*
 * Turns three corners into a cached plane and tests rays against it. A ray is first cut with the
 * plane, then the hit's barycentric coefficients decide whether it lies inside.
 */
#include "sources/daubel/tri_ebene.h"
#include "sources/daubel/bary_center.h"

namespace {
// A coefficient inside [0, 1]; a value that is not a number is outside.
inline bool InUnitRange(LReal x) {
    return x >= 0.0 && x <= 1.0;
}
} // namespace

void TriEbene::Set(const Vector& a, const Vector& b, const Vector& c) {
    p0 = a;
    p1 = b;
    p2 = c;
    Vector n = Cross(b - a, c - a);
    Real l = Len(n);
    normal = l != 0 ? n * (1.0f / l) : Vector();
    offset = -Dot(a, normal);
}

Bool TriEbene::Intersect(const Vector& origin, const Vector& dir, Real* t) const {
    Real denominator = Dot(dir, normal);
    if (denominator == 0 || std::isnan(denominator)) return FALSE;
    // For the plane z = 2 (normal (0, 0, 1), offset -2), origin (0, 0, 0) and dir (0, 0, 4) give s
    // = 2 / 4 = 0.5.
    Real s = (-offset - Dot(origin, normal)) / denominator;
    LVector hit(origin + dir * s);
    BaryCenter coefficients;
    if (!coefficients.Init(LVector(p0), LVector(p1), LVector(p2), hit)) return FALSE;
    if (!InUnitRange(coefficients.u) || !InUnitRange(coefficients.v) || !InUnitRange(coefficients.w))
        return FALSE;
    if (t) *t = s;
    return TRUE;
}

void PolyEbene::Set(const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
    abc.Set(a, b, c);
    acd.Set(a, c, d);
}
