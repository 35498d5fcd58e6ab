/*
 * Answers questions about the mesh as it stands, without changing it: whether two points may
 * merge, whether two faces differ in a selection, and the plane, area, normal and corner angle.
 * Shapes are computed afresh from the double points, so they follow each contraction at once. A
 * face whose c equals d counts as a triangle.
 */
#include "sources/reduction/model.h"
#include <cmath>

namespace {
const LReal kPi = 3.141592653589793;

// Divided by its length; a zero or non-finite length gives (0, 0, 0).
LVector UnitOrZero(const LVector& v) {
    const LReal len = Len(v);
    if (!(len > 0) || !std::isfinite(len)) return LVector();
    return v / len;
}
} // namespace

Bool QModel::IsEdgePossible(LONG p, LONG q) const {
    return pointSel.levels[p] != 0 && pointSel.levels[q] != 0;
}

Bool QModel::IsTextureBorder(LONG f, LONG g) const {
    for (LONG i = 0; i < polySelTags.count; ++i) {
        const Stack<UCHAR>& levels = polySelTags.data[i].levels;
        if (levels[f] != levels[g]) return TRUE;
    }
    return FALSE;
}

Plane4 QModel::PolyPlane(LONG f, Bool unit) const {
    const CPolygon& poly = polys[f];
    const LVector &a = points.data[poly.a], &b = points.data[poly.b], &c = points.data[poly.c];
    if (poly.c == poly.d) return unit ? TrianglePlane(a, b, c) : TriangleRawPlane(a, b, c);
    const LVector& d = points.data[poly.d];
    return unit ? ViereckPlane(a, b, c, d) : ViereckRawPlane(a, b, c, d);
}

LReal QModel::PolyArea(LONG f) const {
    const CPolygon& poly = polys[f];
    const LVector &a = points.data[poly.a], &b = points.data[poly.b], &c = points.data[poly.c];
    if (poly.c == poly.d) return Len(Cross(c - a, b - a)) / 2;
    // The two triangles on either side of the diagonal b-d.
    const LVector& d = points.data[poly.d];
    return (Len(Cross(d - a, b - a)) + Len(Cross(d - c, b - c))) / 2;
}

LVector QModel::PolyNormal(LONG f, Bool unit) const {
    const CPolygon& poly = polys[f];
    const LVector &a = points.data[poly.a], &b = points.data[poly.b], &c = points.data[poly.c];
    // For a flat convex face both forms have twice the area as length: the square (0,0), (1,0),
    // (1,1), (0,1) has b - d = (1,-1) and c - a = (1,1), which gives 2.
    const LVector n = poly.c == poly.d ? Cross(b - a, c - a) : Cross(b - points.data[poly.d], c - a);
    return unit ? UnitOrZero(n) : n;
}

LReal QModel::CornerAngle(LONG p, LONG q, LONG r) const {
    const LVector u = UnitOrZero(points.data[p] - points.data[q]);
    const LVector w = UnitOrZero(points.data[r] - points.data[q]);
    const LReal dot = Dot(u, w);
    // Rounding can push the dot product of two unit vectors past 1 or -1, where acos would return
    // NaN.
    if (dot >= 1) return 0;
    if (dot > -1) return std::acos(dot);
    return kPi;
}
