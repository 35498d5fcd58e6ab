// Drabin: the worker runs (preview with history, direct reduction) and the finish clean-up.
#include "sources/drabin/drabin.h"
#include "ge_container.h"
#include "ge_modeling.h"
#include "ge_sceneids.h"
#include "ge_thread.h"
#include "sources/reduction/decimator.h"
#include "sources/reduction/polydoctor.h"
#include "sources/reduction/untriag3.h"
#include <cassert>

namespace {
BaseThread* Breaker(const DrabinParam& param) {
    return param.worker ? param.worker->Get() : nullptr;
}
} // namespace

void Drabin::Setup(QDecimator& slim, const DrabinParam& param) const {
    slim.placement = param.placement;
    slim.weighting = param.weighting;
    slim.meshPenalties = param.penalties;
    slim.boundaryWeight = param.boundaryWeight;
    slim.compactnessWeight = param.compactnessWeight;
    slim.inversionWeight = param.inversionWeight;
    slim.degreeWeight = param.degreeWeight;
}

Bool Drabin::BindDecimator(QDecimator& slim, const DrabinParam& param) {
    // Set before the bind can fail: a reducer whose bind failed counts as used too, and
    // DRan::PrepareRun then collects anew instead of running it again.
    spent = TRUE;
    Setup(slim, param);
    return slim.Bind(&model, Breaker(param));
}

Bool Drabin::CalcPreview(DrabinParam& param, Bool showStatus) {
    QDecimator slim;
    if (!obj) return FALSE;
    assert(!phongTag && "a binding serves one preview");
    // Recording starts before the decimator binds, so that a run cut short can always be reverted.
    model.RecordHistory();
    if (!BindDecimator(slim, param)) return FALSE;
    // Aims at a single point, so that the history covers the counts and errors a later preview
    // move can ask for. The cast picks the overload that takes a count over the one that takes an
    // error.
    if (!slim.Decimate(LONG(1), showStatus, Breaker(param))) return FALSE;
    model.WriteTags();
    model.history.Clean();
    if (!restricted) ClearSelections();
    // Once removed, the tag is owned here: GiveBackPhong inserts it again or frees it, and the
    // destructor frees one that is still held.
    phongTag = obj->GetTag(Tphong);
    if (phongTag) phongTag->Remove();
    Notify();
    return TRUE;
}

Bool Drabin::Reduce(LReal error, DrabinParam& param, Bool showStatus) {
    QDecimator slim;
    if (!obj || !BindDecimator(slim, param)) return FALSE;
    return Commit(slim.Decimate(error, showStatus, Breaker(param)));
}

Bool Drabin::Reduce(LONG count, DrabinParam& param, Bool showStatus) {
    QDecimator slim;
    if (!obj || !BindDecimator(slim, param)) return FALSE;
    return Commit(slim.Decimate(count, showStatus, Breaker(param)));
}

// Passes on the decimator's answer alone, so a stopped run reports FALSE although its object has
// been cleaned up.
Bool Drabin::Commit(Bool decimated) {
    // Also after a stop: the contractions made leave emptied polygons, which only the clean-up removes.
    model.WriteTags();
    Finish();
    Notify();
    return decimated;
}

void Drabin::Finish() {
    if (!obj) return;
    // Turns CanReplay off: the clean-up below removes points and polygons, after which the
    // recorded steps no longer fit the arrays.
    finished = TRUE;
    {
        PolyDoctor doctor;
        doctor.Repair(obj, workPolys);
    }
    {
        UnTriag3 untriag;
        untriag.Optimize(obj, workPolys);
    }
    obj->GetPointH()->DeselectAll();

    // With merging off, points that share a position stay separate; the command is asked only to
    // drop collapsed polygons and points left without a polygon.
    BaseContainer bc;
    bc.SetLong(OPTIMIZE_TOLERANCE, 0);
    bc.SetBool(OPTIMIZE_MERGE_POINTS, FALSE);
    bc.SetBool(OPTIMIZE_REMOVE_COLLAPSED_POLYGONS, TRUE);
    bc.SetBool(OPTIMIZE_REMOVE_UNUSED_POINTS, TRUE);
    ModelingCommandData mcd;
    mcd.op = obj;
    mcd.bc = &bc;
    mcd.mode = 0;
    SendModelingCommand(MCMD_OPTIMIZE, mcd);

    // An unrestricted binding selected the whole mesh for its own use, so nothing selected is
    // worth keeping; a restricted one keeps the selections of its part.
    if (!restricted) {
        obj->GetPointS()->DeselectAll();
        obj->GetPolygonS()->DeselectAll();
    }
}
