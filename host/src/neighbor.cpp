/*
 * Finds, for each side of a polygon, the polygon across it. Init turns the polygons into Side
 * records, sorts them so that records of one edge lie together, and links two polygons where
 * exactly two records meet. GetPolyInfo then hands out rows of that table.
 */
#include "ge_neighbor.h"
#include "ge_memory.h"
#include "ge_select.h"
#include <algorithm>

namespace {
// One polygon side, its ends ordered so that both directions meet.
struct Side {
    LONG lo = 0, hi = 0;
    LONG poly = 0, side = 0;
};

bool Before(const Side& x, const Side& y) {
    if (x.lo != y.lo) return x.lo < y.lo;
    if (x.hi != y.hi) return x.hi < y.hi;
    return x.poly < y.poly;
}

bool SameEdge(const Side& x, const Side& y) {
    return x.lo == y.lo && x.hi == y.hi;
}
} // namespace

Neighbor::~Neighbor() {
    gDeleteArray(infos);
}

Bool Neighbor::Init(LONG pointCount, const CPolygon* polys, LONG polyCount, BaseSelect* sel) {
    // The upper limit keeps 4 * polyCount, the size of sides, within a signed 32-bit number.
    if (polyCount < 0 || polyCount > 0x1fffffff || (polyCount > 0 && !polys)) return FALSE;
    PolyInfo* table = gNewArray(PolyInfo, polyCount);
    Side* sides = table ? gNewArray(Side, 4 * polyCount) : nullptr;
    if (!sides) {
        gDeleteArray(table);
        return FALSE;
    }
    LONG sideCount = 0;
    for (LONG i = 0; i < polyCount; ++i) {
        std::fill(table[i].face, table[i].face + 4, -1);
        const CPolygon& p = polys[i];
        if (p.a == p.b || (sel && !sel->IsSelected(i))) continue;
        const LONG corner[4] = {p.a, p.b, p.c, p.d};
        for (LONG k = 0; k < 4; ++k) {
            LONG s = corner[k], e = corner[(k + 1) % 4];
            // A triangle (c == d) loses side 2 here, and its side 3 runs from d back to a.
            if (s == e || s < 0 || e < 0 || s >= pointCount || e >= pointCount) continue;
            sides[sideCount++] = Side{std::min(s, e), std::max(s, e), i, k};
        }
    }
    std::sort(sides, sides + sideCount, Before);
    for (LONG g = 0; g < sideCount;) {
        LONG end = g + 1;
        while (end < sideCount && SameEdge(sides[g], sides[end]))
            ++end;
        // A border edge gives one record and an edge of three polygons gives three; both keep -1
        // in face.
        if (end - g == 2 && sides[g].poly != sides[g + 1].poly) {
            table[sides[g].poly].face[sides[g].side] = sides[g + 1].poly;
            table[sides[g + 1].poly].face[sides[g + 1].side] = sides[g].poly;
        }
        g = end;
    }
    gDeleteArray(sides);
    // The old table goes only now, so a failed Init leaves it in use.
    gDeleteArray(infos);
    infos = table;
    count = polyCount;
    return TRUE;
}

PolyInfo* Neighbor::GetPolyInfo(LONG poly) {
    if (!infos || poly < 0 || poly >= count) return nullptr;
    return infos + poly;
}
