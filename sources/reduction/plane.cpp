/*
 * Derives planes and shape measures from cross products of corner differences. The unit and raw
 * functions share the same normal and offset helpers; the unit ones scale the normal first, so the
 * offset becomes a true distance from the origin.
 */
#include "sources/reduction/plane.h"

namespace {
// 2*sqrt(3): twice the triangle's area times this, over the squared sides, is 1 when equilateral.
const LReal kTwoSqrt3 = 3.4641016151377544;

// True for zero and for not-a-number: there is no direction to scale to unit length.
inline bool NoLength(LReal l) {
    // Both comparisons are false for not-a-number, so the negation catches it where a test against
    // zero would not.
    return !(l < 0 || l > 0);
}

// Any corner would do, as all three lie on the plane: n = (0, 0, 1) and a = (0, 0, 5) give -5.
LReal TriangleOffset(const LVector& n, const LVector& a) {
    return -(n.z * a.z + (n.y * a.y + n.x * a.x));
}

// The plane passes through the centroid of the corners.
LReal QuadOffset(const LVector& n, const LVector& a, const LVector& b, const LVector& c, const LVector& d) {
    LVector sum(a.x + b.x + c.x + d.x, a.y + b.y + c.y + d.y, a.z + b.z + c.z + d.z);
    return -0.25 * (n.z * sum.z + (n.y * sum.y + n.x * sum.x));
}

LVector TriangleNormal(const LVector& a, const LVector& b, const LVector& c) {
    return Cross(b - a, c - a);
}
LVector QuadNormal(const LVector& a, const LVector& b, const LVector& c, const LVector& d) {
    // For a flat quad the length is twice the area, as with the triangle normal: the unit square
    // gives 2.
    return Cross(b - d, c - a);
}
} // namespace

Plane4 TrianglePlane(const LVector& a, const LVector& b, const LVector& c) {
    LVector n = TriangleNormal(a, b, c);
    LReal l = Len(n);
    // Leaves before the division, which would otherwise fill the normal with not-a-number.
    if (NoLength(l)) return Plane4();
    n /= l;
    return Plane4(n.x, n.y, n.z, TriangleOffset(n, a));
}

Plane4 TriangleRawPlane(const LVector& a, const LVector& b, const LVector& c) {
    LVector n = TriangleNormal(a, b, c);
    return Plane4(n.x, n.y, n.z, TriangleOffset(n, a));
}

Plane4 ViereckPlane(const LVector& a, const LVector& b, const LVector& c, const LVector& d) {
    LVector n = QuadNormal(a, b, c, d);
    LReal l = Len(n);
    if (NoLength(l)) return Plane4();
    n /= l;
    return Plane4(n.x, n.y, n.z, QuadOffset(n, a, b, c, d));
}

Plane4 ViereckRawPlane(const LVector& a, const LVector& b, const LVector& c, const LVector& d) {
    LVector n = QuadNormal(a, b, c, d);
    return Plane4(n.x, n.y, n.z, QuadOffset(n, a, b, c, d));
}

LReal TriangleCompactness(const LVector& a, const LVector& b, const LVector& c) {
    LReal s = LenSq(b - a) + LenSq(c - b) + LenSq(a - c);
    if (NoLength(s)) return 1.0;
    // With sides of 1 the cross product has length 0.866 and s is 3, so 0.866 * 3.464 / 3 gives 1.
    return Len(Cross(b - a, c - a)) * kTwoSqrt3 / s;
}

LReal ViereckCompactness(const LVector& a, const LVector& b, const LVector& c, const LVector& d) {
    LReal s = LenSq(b - a) + LenSq(c - b) + LenSq(d - c) + LenSq(a - d);
    if (NoLength(s)) return 1.0;
    // Each length is twice the area of one triangle beside the diagonal b-d. The unit square gives
    // 2 * (1 + 1) / 4 = 1.
    return 2 * (Len(Cross(d - c, b - c)) + Len(Cross(b - a, d - a))) / s;
}
