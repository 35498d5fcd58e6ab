/*
 * Tests a quad corner by corner, angle first, then winding against the diagonal normal; the first
 * bad corner settles it.
 */
#include "sources/reduction/bent_quad.h"
#include "sources/reduction/polygon_corners.h"
#include <cmath>

namespace {
const LReal kStraightCosine = -0.99;
}

Bool IsBadQuadCorner(const Vector* points, const CPolygon& quad, LONG k) {
    const Vector& here = points[Corner(quad, k)];
    Vector toNext = points[Corner(quad, (k + 1) & 3)] - here;
    Vector toPrev = points[Corner(quad, (k + 3) & 3)] - here;
    Real lengths = LenSq(toNext) * LenSq(toPrev);
    // Must precede the division: a product of 0, even by underflow, leaves no cosine.
    if (lengths == 0) return TRUE;
    // Sides (1,0,0) and (-1,0,0) give -1 / 1 = -1, below -0.99: bad.
    if (LReal(Dot(toNext, toPrev)) / std::sqrt(LReal(lengths)) < kStraightCosine) return TRUE;
    Vector diagonalNormal = Cross(points[quad.b] - points[quad.d], points[quad.c] - points[quad.a]);
    return Dot(CornerNormal(points, quad, k), diagonalNormal) < 0;
}

Bool IsBentQuad(const Vector* points, const CPolygon& quad) {
    for (LONG k = 0; k < 4; ++k)
        if (IsBadQuadCorner(points, quad, k)) return TRUE;
    return FALSE;
}
