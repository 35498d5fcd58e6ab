// Corner access by number for polygons and their UVWs, shared by the reduction model's walks,
// contraction and UV upkeep.
//
// Contract: corner 0..3 is a, b, c, d. A triangle (c equal to d) has the corners a, b, c; its d is
// storage only. Pure functions; any thread.
#pragma once
#include "ge_types.h"

// The corners in the order a, b, c (, d); answers 3 for a triangle, 4 for a quad.
inline LONG PolyCorners(const CPolygon& poly, LONG out[4]) {
    out[0] = poly.a;
    out[1] = poly.b;
    out[2] = poly.c;
    out[3] = poly.d;
    return poly.c == poly.d ? 3 : 4;
}

inline CPolygon PolyFromCorners(const LONG c[4]) {
    return CPolygon(c[0], c[1], c[2], c[3]);
}

inline Vector& UVAt(UVWStruct& uv, LONG corner) {
    Vector* v[4] = {&uv.a, &uv.b, &uv.c, &uv.d};
    return *v[corner];
}
