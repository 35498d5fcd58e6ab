/*
 * Answers messages sent to an object: a polygon-count change resizes its polygon data, update and
 * change messages are simply accepted, and every other type gets FALSE. Whatever the answer, the
 * call is logged with its counts.
 */
#include "ge_object.h"
#include "runtime.h"
#include "scene_internal.h"
#include "tag_data.h"
#include <string>

namespace {
// MSG_POLYGONS_CHANGED: the polygon array and every polygon-sized tag to vc->new_cnt.
Bool ResizePolygons(BaseObject* op, const VariableChanged* vc) {
    if (!op->IsInstanceOf(Opolygon) || !vc) return FALSE;
    PolygonObject* poly = static_cast<PolygonObject*>(op);
    // The sender's old count must match the real one, so a stale message is refused, as is one
    // that carries a map.
    if (vc->old_cnt != poly->GetPolygonCount() || vc->new_cnt < 0 || vc->map || host::Message2Fails())
        return FALSE;
    host::TagDataRebuild rebuild;
    host::PrepareResize(rebuild, op, host::SizedBy::POLYGONS, vc->new_cnt);
    // Commit runs only after Ok, so a failed preparation is never installed.
    if (!rebuild.Ok()) return FALSE;
    rebuild.Commit();
    return TRUE;
}
} // namespace

Bool BaseObject::Message(LONG type, void* data) {
    const VariableChanged* vc =
        type == MSG_POLYGONS_CHANGED ? static_cast<const VariableChanged*>(data) : nullptr;
    Bool result = FALSE;
    if (type == MSG_POLYGONS_CHANGED)
        result = ResizePolygons(this, vc);
    else if (type == MSG_UPDATE || type == MSG_CHANGE)
        result = TRUE;
    LONG oldCnt = vc ? vc->old_cnt : 0, newCnt = vc ? vc->new_cnt : 0;
    std::string text = "Message " + std::to_string(type);
    if (vc) text += " old " + std::to_string(oldCnt) + " new " + std::to_string(newCnt);
    host::Record("message", text + (result ? " -> TRUE" : " -> FALSE"), {type, oldCnt, newCnt, result}, this);
    return result;
}
