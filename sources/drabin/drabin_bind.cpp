// Drabin: life cycle and binding (the choice of the working region).
#include "sources/drabin/drabin.h"
#include "ge_modeling.h"
#include "ge_sceneids.h"

namespace {
// Selections above these counts make the region a selected part in points and polygons mode.
const LONG kMinRestrictedPoints = 4;
const LONG kMinRestrictedPolygons = 3;

void SendSelectionCommand(PolygonObject* op, LONG command, LONG mode) {
    ModelingCommandData mcd;
    mcd.op = op;
    mcd.mode = mode;
    SendModelingCommand(command, mcd);
}
} // namespace

Drabin::Drabin() : workPoints(BaseSelect::Alloc()), workPolys(BaseSelect::Alloc()) {}

Drabin::~Drabin() {
    BaseSelect::Free(workPoints);
    BaseSelect::Free(workPolys);
    ForgetSelections();
    BaseTag::Free(phongTag);
}

Bool Drabin::Bind(PolygonObject* op, LONG mode) {
    if (!op || !workPoints || !workPolys || !op->GetDocument()) return FALSE;
    obj = op;
    restricted = FALSE;
    maxPoints = 0;

    // The commands below select on the object itself; the user's selections come back afterwards.
    BaseSelect* userPoints = obj->GetPointS()->GetClone();
    BaseSelect* userPolys = obj->GetPolygonS()->GetClone();
    if (!userPoints || !userPolys) {
        BaseSelect::Free(userPoints);
        BaseSelect::Free(userPolys);
        return FALSE;
    }
    SelectRegion(mode);
    obj->GetPointS()->CopyTo(workPoints);
    obj->GetPolygonS()->CopyTo(workPolys);
    userPoints->CopyTo(obj->GetPointS());
    userPolys->CopyTo(obj->GetPolygonS());
    BaseSelect::Free(userPoints);
    BaseSelect::Free(userPolys);

    const Bool bound = model.Bind(obj, workPoints, workPolys);
    // The model's count leaves out selected indices that name no point.
    maxPoints = bound ? model.activePoints : 0;
    return bound;
}

void Drabin::SelectRegion(LONG mode) {
    if (mode == DOCMODE_POINTS && obj->GetPointS()->GetCount() >= kMinRestrictedPoints) {
        restricted = TRUE;
        SendSelectionCommand(obj, MCMD_POINTS_TO_POLYGON_SELECTION, 0);
        SendSelectionCommand(obj, MCMD_ADJUST_POINT_SELECTION, 2);
    } else if (mode == DOCMODE_POLYGONS && obj->GetPolygonS()->GetCount() >= kMinRestrictedPolygons) {
        restricted = TRUE;
        SendSelectionCommand(obj, MCMD_POLYGONS_TO_POINT_SELECTION, 0);
        SendSelectionCommand(obj, MCMD_ADJUST_POLYGON_SELECTION, 1);
    } else {
        const LONG polygons = obj->GetPolygonCount();
        if (polygons > 0) obj->GetPolygonS()->SelectAll(0, polygons - 1);
        SendSelectionCommand(obj, MCMD_POLYGONS_TO_POINT_SELECTION, 0);
    }
}
