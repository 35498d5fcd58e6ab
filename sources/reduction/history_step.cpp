/*
 * Gathers the changes of one contraction and replays them with the moved point's shift, first to
 * last in Make and last to first in MakeNeg.
 */
#include "sources/reduction/history_step.h"
#include <cassert>

Bool QOneHistory::Add(const QOneHistPart& part) {
    if (part.ChangesNothing()) return TRUE;
    const LONG before = parts.count;
    parts.Add(part);
    if (parts.count == before) {
        partsLost = TRUE;
        return FALSE;
    }
    return TRUE;
}

void QOneHistory::Clear() {
    parts.Reset();
    partsLost = FALSE;
}

void QOneHistory::Make(PolygonObject* obj) const {
    assert(obj && movedPoint >= 0 && movedPoint < obj->GetPointCount());
    obj->GetPointW()[movedPoint] += delta;
    for (LONG i = 0; i < parts.count; ++i)
        parts[i].Make(obj);
}

void QOneHistory::MakeNeg(PolygonObject* obj) const {
    assert(obj && movedPoint >= 0 && movedPoint < obj->GetPointCount());
    obj->GetPointW()[movedPoint] -= delta;
    // Order matters when parts share an element: if an index was selected and then deselected,
    // undoing the selection first would leave it selected.
    for (LONG i = parts.count - 1; i >= 0; --i)
        parts[i].MakeNeg(obj);
}
