// Corner access shared by the brush engine: the four point indices of a CPolygon by slot, the
// polygon kinds the engine tells apart, and the per-corner slots of UVW and normal-tag data.
// - dead: a = b (collapsed; an emptied polygon is (0, 0, 0, 0));
// - triangle: c = d, three corners a, b, c;
// - quad: four corners a, b, c, d.
#pragma once
#include "ge_types.h"
#include <cassert>

inline bool IsDeadPoly(const CPolygon& q) {
    return q.a == q.b;
}
inline bool IsTrianglePoly(const CPolygon& q) {
    return q.c == q.d;
}
// 3 for a triangle, 4 for a quad.
inline LONG CornerCount(const CPolygon& q) {
    return IsTrianglePoly(q) ? 3 : 4;
}

// Slot 0..3 is a, b, c, d.
inline LONG& CornerAt(CPolygon& q, LONG slot) {
    static LONG CPolygon::*const kSlots[4] = {&CPolygon::a, &CPolygon::b, &CPolygon::c, &CPolygon::d};
    assert(slot >= 0 && slot < 4);
    return q.*kSlots[slot];
}
inline LONG CornerAt(const CPolygon& q, LONG slot) {
    return CornerAt(const_cast<CPolygon&>(q), slot);
}

// TRUE when index is one of q's corners (three for a triangle, four for a quad).
inline bool HasCorner(const CPolygon& q, LONG index) {
    for (LONG k = 0; k < CornerCount(q); ++k)
        if (CornerAt(q, k) == index) return true;
    return false;
}

// The UVW of slot 0..3 (a, b, c, d) of one polygon's tag entry.
inline Vector& UVAt(UVWStruct& uv, LONG slot) {
    static Vector UVWStruct::*const kSlots[4] = {&UVWStruct::a, &UVWStruct::b, &UVWStruct::c, &UVWStruct::d};
    assert(slot >= 0 && slot < 4);
    return uv.*kSlots[slot];
}

// Normal-tag data: per polygon, (x, y, z) for each corner slot a, b, c, d.
const LONG kNormalsPerCorner = 3;
const LONG kNormalsPerPoly = 4 * kNormalsPerCorner;
inline SWORD* NormalAt(SWORD* normals, LONG poly, LONG slot) {
    return normals + poly * kNormalsPerPoly + slot * kNormalsPerCorner;
}
