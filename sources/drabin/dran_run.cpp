// DRan: starting runs, the undo block before a reduction, and the worker's run.
#include "sources/drabin/dran.h"
#include "ge_events.h"
#include "ge_status.h"

namespace {
const LONG kPriority = 1;
} // namespace

Bool DRan::PrepareRun() {
    if (runActive) return FALSE;
    Wait(); // a run whose finish event has been posted may still be returning
    // A reducer serves one run only. A shown preview, a stale binding or a used reducer leads to
    // Rebind, which also returns the previewed objects to their full mesh before they are bound
    // again.
    Bool fresh = param.state != DR_STATE_PREVIEW && BindingsCurrent();
    for (LONG i = 0; fresh && i < list.count; ++i)
        fresh = !list[i]->IsSpent();
    if (!fresh) Rebind();
    return TRUE;
}

Bool DRan::Launch(LONG action) {
    // Both values are set before Start, because Main reads action at once and may clear runActive
    // before Start has even returned.
    param.action = action;
    runActive = true;
    if (Start(TRUE, kPriority, FALSE)) return TRUE;
    runActive = false;
    param.action = DR_ACTION_IDLE;
    return FALSE;
}

Bool DRan::MakePreview() {
    return PrepareRun() && Launch(DR_ACTION_PREVIEW);
}

Bool DRan::MakeReduce() {
    if (!PrepareRun()) return FALSE;
    // Comes after PrepareRun, which may replace the list and doc, and before Launch, so that the
    // undo steps hold the objects before the worker touches them.
    MakeUndo();
    return Launch(DR_ACTION_REDUCE);
}

void DRan::MakeUndo() {
    if (!doc) return;
    StopAllThreads();
    doc->StartUndo();
    for (LONG i = 0; i < list.count; ++i)
        if (list[i]->obj) doc->AddUndo(UNDO_OBJECT_CHANGED, list[i]->obj);
    doc->EndUndo();
}

void DRan::Main() {
    failed = FALSE;
    if (param.action == DR_ACTION_PREVIEW)
        RunPreview();
    else if (param.action == DR_ACTION_REDUCE)
        RunReduce();
    // The event comes last: its handler may read the results and start another run, which
    // PrepareRun refuses as long as runActive is set.
    param.action = DR_ACTION_IDLE;
    StatusClear();
    runActive = false;
    SpecialEventAdd(DR_FINISH_EVENT, 0, 0);
}

void DRan::RunPreview() {
    LONG reached = 0;
    // reached counts the failing reducer too, since it may have contracted part of its mesh. If
    // the third of five fails, reached is 3: the first three are cancelled and the last two were
    // never touched.
    while (reached < list.count && !failed) {
        if (!list[reached]->CalcPreview(param, TRUE)) failed = TRUE;
        ++reached;
    }
    if (!failed) {
        param.state = list.count > 0 ? DR_STATE_PREVIEW : DR_STATE_NONE;
        return;
    }
    // A history cut short stands at its last recorded step and goes back over what was recorded.
    for (LONG i = 0; i < reached; ++i)
        list[i]->CancelPreview();
}

// Nothing is rolled back on failure; the undo block from MakeReduce is the way back.
void DRan::RunReduce() {
    for (LONG i = 0; i < list.count && !failed; ++i) {
        Drabin& r = *list[i];
        const Bool ok = param.sliderMode == DR_TARGET_ERROR ? r.Reduce(param.targetError, param, TRUE)
                                                            : r.Reduce(TargetCount(r), param, TRUE);
        if (!ok) failed = TRUE;
    }
    if (!failed && list.count > 0) param.state = DR_STATE_REDUCED;
}

// A percentage is taken of each object's own points: 0.25 gives 250 for 1000 points and 50 for
// 200. targetCount applies unchanged to every object. Callers handle the error target before they
// come here.
LONG DRan::TargetCount(const Drabin& r) const {
    return param.sliderMode == DR_TARGET_PERCENT ? PercentCount(r.maxPoints, param.percent)
                                                 : param.targetCount;
}
