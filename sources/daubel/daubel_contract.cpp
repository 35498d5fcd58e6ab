#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"
#include <cassert>
#include <cmath>

namespace {
inline bool IsFinite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Bool Daubel::ContractPoly(LONG p, Real& err) {
    if (p < 0) return FALSE;
    assert(p < polyCount && touchedPolys);
    if (IsDeadPoly(polys[p])) return FALSE;

    FillStructures(p);
    Vector pos;
    err = CalcVNew(p, pos);
    // Written so that an error that is not a number is refused too.
    if (!(err <= maxError) || !IsFinite(pos)) return FALSE;
    if (deltaPolys.count > maxDeltaPolys) return FALSE;
    if (checkFlips)
        for (LONG i = 0; i < deltaPolys.count; ++i)
            if (IsDegenerated(p, pos, deltaPolys[i])) return FALSE;

    // Tags first, while P, its neighbours and the points are as they were.
    UpdateUVW(p, pos);
    UpdatePointSel(p);
    UpdateVertexMaps(p);
    DelDeadPolys();
    RemapDeltaPolys(p);
    // P collapses into its first corner's point.
    points[polys[p].a] = pos;
    polys[p] = CPolygon(0, 0, 0, 0);
    UpdateNormalTag();
    UpdatePolyEbenen();

    for (LONG i = 0; i < deadPolys.count; ++i)
        touchedPolys->Deselect(deadPolys[i]);
    for (LONG i = 0; i < deltaPolys.count; ++i)
        touchedPolys->Select(deltaPolys[i]);
    touchedPolys->Deselect(p);
    obj->Message(MSG_UPDATE);
    return TRUE;
}
