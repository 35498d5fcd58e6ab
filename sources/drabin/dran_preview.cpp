// DRan: moving, cancelling and committing the shown previews on the main thread, and the readouts.
#include "sources/drabin/dran.h"
#include "ge_console.h"
#include "ge_sceneids.h"
#include "ge_string.h"

void DRan::ShowPreview() {
    if (param.state != DR_STATE_PREVIEW) return;
    // One stale reducer is enough to drop the move for all of them; Rebind leaves no preview
    // shown, and the user has to start a new one.
    if (!BindingsCurrent()) {
        Rebind();
        return;
    }
    if (param.sliderMode == DR_TARGET_PERCENT) GePrint(RealToString(param.percent));
    for (LONG i = 0; i < list.count; ++i) {
        Drabin& r = *list[i];
        if (param.sliderMode == DR_TARGET_ERROR)
            r.ShowPreviewError(param.targetError, TRUE);
        else
            r.ShowPreviewCount(TargetCount(r), TRUE);
    }
}

void DRan::CancelPreview() {
    if (!BindingsCurrent()) {
        Rebind();
        return;
    }
    for (LONG i = 0; i < list.count; ++i)
        list[i]->CancelPreview();
    param.state = DR_STATE_NONE;
}

// Works in two passes. The first brings the objects back to the user's state and records them in
// one undo block; the second replays each history from the full mesh to the target and cleans up.
// Committing inside the first pass would not change the undo steps, but the histories must survive
// RestoreFull for the second pass to work.
void DRan::FinalPreview() {
    if (param.state != DR_STATE_PREVIEW) return;
    if (!BindingsCurrent()) {
        Rebind();
        return;
    }
    StopAllThreads();
    if (doc) doc->StartUndo();
    for (LONG i = 0; i < list.count; ++i) {
        // The undo step holds the object as the user had it: full mesh, selections, Phong tag.
        list[i]->RestoreFull();
        if (doc && list[i]->obj) doc->AddUndo(UNDO_OBJECT_CHANGED, list[i]->obj);
    }
    if (doc) doc->EndUndo();
    for (LONG i = 0; i < list.count; ++i) {
        Drabin& r = *list[i];
        if (param.sliderMode == DR_TARGET_ERROR)
            r.FinalPreviewError(param.targetError, TRUE);
        else
            r.FinalPreviewCount(TargetCount(r), TRUE);
    }
    param.state = DR_STATE_REDUCED;
    param.action = DR_ACTION_IDLE;
}

LONG DRan::AktPoint() {
    return list.count > 0 ? list[0]->CurrentCount() : 0;
}

LONG DRan::MaxPoint() {
    return list.count > 0 ? list[0]->maxPoints : 0;
}

// A plain mean that ignores object size: errors of 0.2 and 0.4 give 0.3.
LReal DRan::AktError() {
    if (list.count == 0) return 0.0;
    LReal sum = 0.0;
    for (LONG i = 0; i < list.count; ++i)
        sum += list[i]->CurrentError();
    return sum / list.count;
}

// Averages the fractions, not the points: 50 of 100 and 900 of 1000 give (0.5 + 0.9) / 2 = 0.7,
// not 950 / 1100.
Real DRan::AktPercent() {
    if (list.count == 0) return 1.0f;
    LReal sum = 0.0;
    for (LONG i = 0; i < list.count; ++i) {
        const Drabin& r = *list[i];
        sum += r.maxPoints > 0 ? LReal(r.CurrentCount()) / r.maxPoints : 1.0;
    }
    return Real(sum / list.count);
}
