/*
 * Sorts the polygons around P into those that survive its collapse and those that vanish with it,
 * and answers the edge questions by which borders and seams are recognised. FillStructures has to
 * run first in a contraction, as the quadrics, the remap and the normal upkeep work from its
 * lists. Edge queries read the current polygons each time, so their answers change once corners
 * are rewired.
 */
#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"
#include <cassert>

namespace {
// TRUE when i1 and i2 are the ends of one side of q, in either direction.
bool HasSide(const CPolygon& q, LONG i1, LONG i2) {
    // With three corners the last side runs from c to a, so a triangle's repeated c-d is not taken
    // for a side.
    LONG n = CornerCount(q);
    for (LONG k = 0; k < n; ++k) {
        LONG from = CornerAt(q, k);
        LONG to = CornerAt(q, (k + 1) % n);
        if ((from == i1 && to == i2) || (from == i2 && to == i1)) return true;
    }
    return false;
}
} // namespace

void Daubel::FillStructures(LONG p) {
    for (Stack<LONG>& list : cornerPolys)
        list.Reset();
    deltaPolys.Reset();
    deadPolys.Reset();
    const CPolygon& P = polys[p];
    LONG corners = CornerCount(P);
    for (LONG i = 0; i < polyCount; ++i) {
        const CPolygon& q = polys[i];
        if (i == p || IsDeadPoly(q)) continue;
        LONG shared = 0;
        for (LONG k = 0; k < corners; ++k) {
            if (!HasCorner(q, CornerAt(P, k))) continue;
            ++shared;
            // P.a gets no list because it keeps its index. For P = (1, 2, 3, 3), the triangle (3,
            // 2, 7, 7) enters lists 0 and 1, shares two corners and so ends up in deadPolys.
            if (k > 0) cornerPolys[k - 1].Add(i);
        }
        if (shared == 0) continue;
        // A triangle survives one shared corner, a quad one or two (it then loses a side).
        LONG mostSurviving = IsTrianglePoly(q) ? 1 : 2;
        if (shared <= mostSurviving)
            deltaPolys.Add(i);
        else
            deadPolys.Add(i);
    }
}

LONG Daubel::FindIdx(const CPolygon& poly, LONG index) {
    for (LONG k = 0; k < 4; ++k)
        if (CornerAt(poly, k) == index) return k;
    return -1;
}

void Daubel::CollectEdgeNeighbors(LONG i1, LONG i2, LONG* first, LONG* second) const {
    assert(first && second);
    *first = *second = -1;
    for (LONG i = 0; i < polyCount; ++i) {
        const CPolygon& q = polys[i];
        if (IsDeadPoly(q) || !HasSide(q, i1, i2)) continue;
        if (*first == -1) {
            *first = i;
        } else {
            *second = i;
            return;
        }
    }
}

Bool Daubel::IsTextureBorder(LONG q1, LONG q2) const {
    for (LONG t = 0; t < polySelTags.count; ++t) {
        const BaseSelect* sel = polySelTags[t];
        if (sel->IsSelected(q1) != sel->IsSelected(q2)) return TRUE;
    }
    return FALSE;
}
