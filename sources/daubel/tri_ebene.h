// TriEbene and PolyEbene: the cached pick planes of the brush. One TriEbene is the plane of one
// triangle with its corners; a PolyEbene holds the two triangles of a quad split along the diagonal
// a-c, (a, b, c) in `abc` and (a, c, d) in `acd`, or one triangle in `abc` (then `acd` is unused).
//
// Contract:
// - Single precision: corners, normal, offset and ray parameter are floats; only the inside test of
//   Intersect works in double (BaryCenter).
// - `normal` is the unit normal of (b - a) x (c - a), (0, 0, 0) for a triangle without area;
//   normal.p + offset = 0 for every point p of the plane.
// - A plain value, kept by value in Stack<PolyEbene>; any thread.
#pragma once
#include "ge_types.h"

struct TriEbene {
    Vector normal;
    Real offset = 0;
    Vector p0, p1, p2;

    // Stores the corners in this order and computes the plane.
    void Set(const Vector& a, const Vector& b, const Vector& c);
    // TRUE when the ray origin + t*dir meets the triangle, its edges and corners included; the ray
    // parameter is written to *t when t is not null. t may be negative (the caller decides whether hits
    // behind the origin count) and dir need not be of unit length. A ray parallel to the plane, a
    // triangle without area and a degenerate inside test (BaryCenter FALSE) never hit.
    Bool Intersect(const Vector& origin, const Vector& dir, Real* t) const;
};

struct PolyEbene {
    TriEbene abc, acd;

    // The quad (a, b, c, d): abc.Set(a, b, c) and acd.Set(a, c, d).
    void Set(const Vector& a, const Vector& b, const Vector& c, const Vector& d);
};
