/*
 * Attaches the engine to one polygon object. Counts and borrowed arrays are read first, because
 * the corner check, the tag lists and the pick planes are all measured against them. The corner
 * check comes before the planes, which index the point array with no check of their own. The
 * selection of touched polygons is the one resource owned here; it lives as long as the engine and
 * is emptied by each successful binding.
 */
#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"
#include <cassert>

namespace {
// TRUE when every corner of every live polygon indexes a point.
bool CornersInRange(const CPolygon* polys, LONG polyCount, LONG pointCount) {
    for (LONG i = 0; i < polyCount; ++i) {
        const CPolygon& q = polys[i];
        if (IsDeadPoly(q)) continue;
        // All four slots are tested, so a triangle's repeated corner d is covered too and any slot
        // of a live polygon can index the points.
        for (LONG k = 0; k < 4; ++k) {
            LONG index = CornerAt(q, k);
            if (index < 0 || index >= pointCount) return false;
        }
    }
    return true;
}
} // namespace

Daubel::Daubel() : touchedPolys(BaseSelect::Alloc()) {}

Daubel::~Daubel() {
    BaseSelect::Free(touchedPolys);
}

Bool Daubel::Init(PolygonObject* op) {
    assert(op);
    if (!touchedPolys) return FALSE;
    obj = op;
    pointCount = op->GetPointCount();
    polyCount = op->GetPolygonCount();
    points = op->GetPointW();
    polys = op->GetPolygonW();
    if (!CornersInRange(polys, polyCount, pointCount)) return FALSE;
    ReadTags();
    if (!hiddenPolys.LoadBool(op->GetPolygonH(), polyCount)) return FALSE;
    pickPlanes.Clear();
    if (!pickPlanes.SetCount(polyCount)) return FALSE;
    for (LONG i = 0; i < polyCount; ++i)
        if (!IsDeadPoly(polys[i])) SetPickPlanes(i);
    touchedPolys->DeselectAll();
    return TRUE;
}

Bool Daubel::ReadTags() {
    pointSelTags.Clear();
    polySelTags.Clear();
    vertexMaps.Clear();
    uvwTags.Clear();
    for (BaseTag* tag = obj->GetFirstTag(); tag; tag = tag->GetNext()) {
        switch (tag->GetType()) {
        case Tpolygonselection:
            polySelTags.Add(static_cast<SelectionTag*>(tag)->GetBaseSelect());
            break;
        case Tpointselection:
            pointSelTags.Add(static_cast<SelectionTag*>(tag)->GetBaseSelect());
            break;
        case Tvertexmap: {
            VariableTag* map = static_cast<VariableTag*>(tag);
            Real* weights = static_cast<Real*>(map->GetDataAddressW());
            // Only the raw pointer is stored, without its length, so the count has to be matched
            // here.
            if (weights && map->GetDataCount() == pointCount) vertexMaps.Add(weights);
            break;
        }
        case Tuvw: {
            UVWTag* uvw = static_cast<UVWTag*>(tag);
            if (uvw->GetDataCount() == polyCount) uvwTags.Add(uvw);
            break;
        }
        default:
            break;
        }
    }
    return TRUE;
}

void Daubel::SetPickPlanes(LONG q) {
    const CPolygon& poly = polys[q];
    PolyEbene& planes = pickPlanes[q];
    // A triangle leaves acd as it was, even a stale one from its time as a quad; Intersect reads
    // only abc for triangles.
    if (IsTrianglePoly(poly))
        planes.abc.Set(points[poly.a], points[poly.b], points[poly.c]);
    else
        planes.Set(points[poly.a], points[poly.b], points[poly.c], points[poly.d]);
}

SWORD* Daubel::NormalData() const {
    VariableTag* tag = static_cast<VariableTag*>(obj->GetTag(Tnormal));
    if (!tag || tag->GetDataCount() != polyCount) return nullptr;
    return static_cast<SWORD*>(tag->GetDataAddressW());
}
