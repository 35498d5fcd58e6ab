// DRan: the reduction dialog's manager of objects and, at the same time, the worker thread that runs
// its long work. It collects the selected polygon objects of the active document into one reducer
// (Drabin) each, holds the shared parameters, runs a preview or a reduction over all reducers on its
// thread, moves and commits a shown preview on the main thread, records the undo steps and gives the
// dialog its readouts.
//
// Contract:
// - The reducers in `list` are owned, in collection order; `doc` is borrowed.
// - A run: the main thread calls MakePreview or MakeReduce when no run is in progress; Main runs on
//   the worker and ends, on every way out, with the status bar cleared, action 0 and the special event
//   DR_FINISH_EVENT posted once. state is then DR_STATE_PREVIEW (a preview is shown),
//   DR_STATE_REDUCED, or DR_STATE_NONE when the run failed, was stopped or had no objects. A run
//   stops at the first reducer that fails; a failed or stopped preview restores every object it
//   reached (full mesh, selections, Phong tag) before the event; a failed or stopped reduction leaves
//   the objects before reduced, the stopped one cleaned up and the rest untouched, and the undo block
//   recorded before the run returns all of them.
// - While a run is in progress the main thread does not refill, clear, move or commit the reducers and
//   does not change the parameters the run reads.
// - StopAllThreads precedes every undo block (MakeUndo, FinalPreview).
// - Stale bindings: before a preview is moved, committed or cancelled and before a run starts, the
//   manager checks every reducer (Drabin::IsBindingCurrent). If one no longer matches its object, the
//   preview is dropped (Phong tags back, nothing replayed on the stale arrays), the manager rebinds
//   (Clear, Fill) and the requested move or commit does not happen; state is DR_STATE_NONE then. A run
//   also rebinds first when a reducer was already run or a preview is shown.
// - Threads: Main on the worker; everything else on the main thread.
#pragma once
#include "ge_document.h"
#include "ge_thread.h"
#include "ge_types.h"
#include "sources/Stack"
#include "sources/drabin/drabin.h"
#include "sources/drabin/drabin_param.h"
#include <atomic>

// The reduction command's plug-in ID, also the identifier of the worker's finish event.
const LONG DR_FINISH_EVENT = 1015827;

class DRan : public HostThread {
public:
    Stack<Drabin*> list;
    Bool failed = FALSE; // a reducer failed (or was stopped) in the last run
    BaseDocument* doc = nullptr;
    DrabinParam param;

    DRan();
    // Stops and waits for a running worker, then frees the reducers (a preview still shown is the
    // owner's to cancel first; see Drabin::~Drabin).
    ~DRan() override;

    DrabinParam* Param() { return &param; }

    // Collects every selected polygon object of the active document (with param.children, also every
    // polygon object below it, each whole; without, in the document's edit mode). The list is expected
    // empty (Clear first). An object reached twice is collected once.
    void Fill();
    // Adds the polygon objects below op, each whole; FALSE when a reducer cannot be created.
    Bool FillChilds(BaseObject* op);
    // Creates, binds and appends one reducer, also when its binding fails; an object already in the
    // list is skipped. FALSE only when the reducer cannot be created (a list that cannot grow drops it
    // and still answers TRUE).
    Bool Add(PolygonObject* op, LONG mode);
    // TRUE unless exactly one polygon object is involved.
    Bool IsMulti();
    // Polygon objects among the descendants of op (0 for null).
    LONG PolyObjCount(BaseObject* op);

    // Start a preview run / record the undo block and start a reduction run. FALSE while a run is in
    // progress and when the thread does not start; action is then 0 and nothing is posted.
    Bool MakePreview();
    Bool MakeReduce();
    // One undo block with a changed-object step per reducer's object (needs doc).
    void MakeUndo();
    void Main() override;

    // Move every shown preview to the target of param.sliderMode (nothing unless a preview is shown).
    void ShowPreview();
    // Every object back to its full mesh, selections and Phong tag; state 0.
    void CancelPreview();
    // Commit every shown preview at the target, with one undo block holding the objects as the user
    // had them; state DR_STATE_REDUCED, action 0. Nothing unless a preview is shown.
    void FinalPreview();
    // Frees every reducer; doc null, state and action 0 (the list's storage stays).
    void Clear();

    // Readouts: the first reducer's current and maximum working points (0 without reducers), the mean
    // current error (0.0 without reducers), the mean kept fraction of working points (1.0 without
    // reducers; a reducer without working points counts 1.0).
    LONG AktPoint();
    LONG MaxPoint();
    LReal AktError();
    Real AktPercent();

    const char* GetThreadName() override { return "DRanThread"; }

private:
    // Every reducer's binding still matches its object.
    Bool BindingsCurrent() const;
    // Drops previews (restoring what can be restored), frees the reducers and collects anew.
    void Rebind();
    // Fresh bindings for a run; FALSE while a run is in progress.
    Bool PrepareRun();
    // Sets action and starts the thread; a failed start leaves action 0.
    Bool Launch(LONG action);
    void RunPreview();
    void RunReduce();
    // The working points the count and percent targets ask of r.
    LONG TargetCount(const Drabin& r) const;

    // From the start of a run until the worker is done with the reducers (just before it posts the
    // finish event); the thread itself may still be returning then.
    std::atomic<bool> runActive{false};
};
