// Planes and shape measures of triangles and quads, in double precision.
//
// Contract:
// - Corners are given in polygon order: a triangle a, b, c; a quad ("Viereck") a, b, c, d.
// - A plane satisfies n.p + offset = 0 for every point p on it. The unit functions give a unit normal
//   and (0, 0, 0, 0) for a degenerate polygon; the raw functions give the unnormalised normal (its
//   length grows with the polygon's size) and no degenerate case.
// - A quad's normal is the cross product of its diagonals, (b - d) x (c - a); its plane passes
//   through the centroid of the four corners. For a flat convex quad it points as the normal of (a, b, c).
// - Compactness lies between 0 (collinear corners) and 1 (equilateral triangle, square); coincident
//   corners give 1.
// - Pure functions; any thread.
#pragma once
#include "ge_types.h"

struct Plane4 {
    LReal x = 0, y = 0, z = 0; // normal
    LReal d = 0;               // offset
    Plane4() = default;
    Plane4(LReal nx, LReal ny, LReal nz, LReal offset) : x(nx), y(ny), z(nz), d(offset) {}
    LVector Normal() const { return LVector(x, y, z); }
};

inline bool operator==(const Plane4& p, const Plane4& q) {
    return p.x == q.x && p.y == q.y && p.z == q.z && p.d == q.d;
}

Plane4 TrianglePlane(const LVector& a, const LVector& b, const LVector& c);
Plane4 TriangleRawPlane(const LVector& a, const LVector& b, const LVector& c);
Plane4 ViereckPlane(const LVector& a, const LVector& b, const LVector& c, const LVector& d);
Plane4 ViereckRawPlane(const LVector& a, const LVector& b, const LVector& c, const LVector& d);

// 4*sqrt(3)*area / (sum of the squared side lengths).
LReal TriangleCompactness(const LVector& a, const LVector& b, const LVector& c);
// 4*(area of (a, b, d) + area of (c, d, b)) / (sum of the squared side lengths).
LReal ViereckCompactness(const LVector& a, const LVector& b, const LVector& c, const LVector& d);
