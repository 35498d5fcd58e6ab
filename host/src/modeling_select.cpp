#include "ge_object.h"
#include "modeling_commands.h"

namespace {
// Every corner of the selected polygons becomes the point selection; stale polygon indices are skipped.
void PolygonsToPoints(PolygonObject* op) {
    BaseSelect* points = op->GetPointS();
    const BaseSelect* polys = op->GetPolygonS();
    const CPolygon* p = op->GetPolygonR();
    LONG count = op->GetPolygonCount();
    points->DeselectAll();
    LONG first, last;
    for (LONG seg = 0; polys->GetRange(seg, &first, &last); ++seg) {
        for (LONG i = first; i <= last && i < count; ++i) {
            points->Select(p[i].a);
            points->Select(p[i].b);
            points->Select(p[i].c);
            points->Select(p[i].d);
        }
    }
}

// The polygons whose corners are all selected points become the polygon selection.
void PointsToPolygons(PolygonObject* op) {
    const BaseSelect* points = op->GetPointS();
    BaseSelect* polys = op->GetPolygonS();
    const CPolygon* p = op->GetPolygonR();
    polys->DeselectAll();
    for (LONG i = 0; i < op->GetPolygonCount(); ++i) {
        if (points->IsSelected(p[i].a) && points->IsSelected(p[i].b) && points->IsSelected(p[i].c) &&
            points->IsSelected(p[i].d))
            polys->Select(i);
    }
}
} // namespace

namespace host {
Bool SelectionCommand(LONG command, ModelingCommandData& mcd) {
    if (!mcd.op->IsInstanceOf(Opolygon)) return FALSE;
    PolygonObject* op = static_cast<PolygonObject*>(mcd.op);
    if (command == MCMD_POLYGONS_TO_POINT_SELECTION) PolygonsToPoints(op);
    if (command == MCMD_POINTS_TO_POLYGON_SELECTION) PointsToPolygons(op);
    return TRUE;
}
} // namespace host
