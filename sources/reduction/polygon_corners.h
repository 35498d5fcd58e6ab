// Corner-level access to host polygons for the clean-up passes and the reduction model.
//
// Contract:
// - Corner k of a polygon is a, b, c, d for k = 0..3; side k runs from corner k to corner k + 1 (d to a for
//   side 3). A triangle has c == d; a polygon with a == b is empty (an emptied one is (0, 0, 0, 0)).
// - Positions come from the object's point array; the caller makes sure the corners index into it
//   (CornersInRange). Single precision, as the host's arrays. Pure functions; any thread.
#pragma once
#include "ge_types.h"
#include <cassert>

inline LONG Corner(const CPolygon& p, LONG k) {
    assert(k >= 0 && k < 4);
    return k == 0 ? p.a : k == 1 ? p.b : k == 2 ? p.c : p.d;
}

inline LONG& Corner(CPolygon& p, LONG k) {
    assert(k >= 0 && k < 4);
    return k == 0 ? p.a : k == 1 ? p.b : k == 2 ? p.c : p.d;
}

inline const Vector& Corner(const UVWStruct& uv, LONG k) {
    assert(k >= 0 && k < 4);
    return k == 0 ? uv.a : k == 1 ? uv.b : k == 2 ? uv.c : uv.d;
}

inline Vector& Corner(UVWStruct& uv, LONG k) {
    assert(k >= 0 && k < 4);
    return k == 0 ? uv.a : k == 1 ? uv.b : k == 2 ? uv.c : uv.d;
}

// The corners in the order a, b, c (, d); answers 3 for a triangle, 4 for a quad.
inline LONG PolyCorners(const CPolygon& p, LONG out[4]) {
    out[0] = p.a;
    out[1] = p.b;
    out[2] = p.c;
    out[3] = p.d;
    return p.c == p.d ? 3 : 4;
}

inline Bool IsEmptyPolygon(const CPolygon& p) {
    return p.a == p.b;
}
inline Bool IsTriangle(const CPolygon& p) {
    return p.c == p.d;
}

// Whether all four corners name points of an array of pointCount points.
inline Bool CornersInRange(const CPolygon& p, LONG pointCount) {
    for (LONG k = 0; k < 4; ++k)
        if (Corner(p, k) < 0 || Corner(p, k) >= pointCount) return FALSE;
    return TRUE;
}

// The normal at corner k in the polygon's winding, not normalised: (next - here) x (previous - here).
inline Vector CornerNormal(const Vector* points, const CPolygon& p, LONG k) {
    const Vector& here = points[Corner(p, k)];
    return Cross(points[Corner(p, (k + 1) & 3)] - here, points[Corner(p, (k + 3) & 3)] - here);
}
