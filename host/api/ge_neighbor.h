// Neighbor: which polygon lies across each side of each polygon. Any thread, one owner.
#pragma once
#include "ge_types.h"

class BaseSelect;

// face[k]: the polygon across side k (corner k to corner k+1; side 3 runs d to a), or -1.
struct PolyInfo {
    LONG face[4];
};

class Neighbor {
public:
    Neighbor() = default;
    ~Neighbor();
    Neighbor(const Neighbor&) = delete;
    Neighbor& operator=(const Neighbor&) = delete;

    // Builds the table for polys (borrowed only during the call). Only polygons selected in sel take part
    // (null = all); every other polygon's record is all -1. Rules: a polygon with a == b is empty and takes
    // no part; a side whose ends are equal never matches (a triangle's side 2, c to d, is -1 and its side
    // 3 runs c to a); a side with an end outside 0..pointCount-1 never matches; sides match undirected;
    // choice: a side held by three or more sides (or twice by one polygon) is -1 on all of them, because it
    // has no single neighbour. FALSE on allocation failure (tables use the host allocator) or a negative
    // count. A second Init replaces the first.
    Bool Init(LONG pointCount, const CPolygon* polys, LONG polyCount, BaseSelect* sel);
    // The record of poly; null before a successful Init or out of range.
    PolyInfo* GetPolyInfo(LONG poly);

private:
    PolyInfo* infos = nullptr;
    LONG count = 0;
};
