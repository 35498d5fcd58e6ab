// DRDialog: life cycle, the finish event, closing, and showing the parameters and the run state.
#include "sources/drabin/dr_dialog.h"
#include "ge_events.h"
#include "ge_resource.h"
#include "sources/drabin/dr_gadgets.h"
#include "sources/drabin/dr_weighting.h"

static_assert(DR_PLUGIN_ID == DR_FINISH_EVENT, "the worker's finish event carries the command's plug-in ID");

namespace {
const LONG USERAREA_FLAGS = 4;
// Redraw flags of DrawViews: while a drag goes on, when it ended, after the objects changed.
const LONG VIEWS_IN_DRAG = 1026;
const LONG VIEWS_MOVED = 6;
const LONG VIEWS_CHANGED = 2;
// The range of the real fields; 9.0e18 is the single-precision value nearest to it.
const Real REAL_MAX = 9.0e18f;
const LONG INT_MAX_FIELD = 2147483647;
} // namespace

DRDialog::DRDialog() {
    manager.param.owner = this;
}

DRDialog::~DRDialog() {
    manager.End(TRUE);
    if (manager.param.state == DR_STATE_PREVIEW) manager.CancelPreview();
}

Bool DRDialog::CreateLayout() {
    if (!GeDialog::CreateLayout() || !LoadDialogResource(DR_DIALOG_LAYOUT)) return FALSE;
    AttachUserArea(wheel, DR_WHEEL, USERAREA_FLAGS);
    return TRUE;
}

Bool DRDialog::InitValues() {
    if (!GeDialog::InitValues()) return FALSE;
    // Lets finish events through again after an earlier AskClose; with it still set, a run started
    // after reopening would never be finished here.
    closing = FALSE;
    Fill();
    ShowParameters();
    // This sets the field's range; Refresh below then replaces the content with the wheel's text.
    SetReal(DR_ERROR, Real(manager.param.targetError), 0.0f, REAL_MAX, 1.0f, REAL_FORMAT_PLAIN);
    SetString(DR_INFO, GeLoadString(DR_STR_INFO));
    Refresh();
    return TRUE;
}

void DRDialog::ShowParameters() {
    const DrabinParam& p = manager.param;
    SetLong(DR_WEIGHTING, WeightingButton(p.weighting));
    SetBool(DR_CHILDREN, p.children);
    SetBool(DR_PENALTIES, p.penalties);
    SetReal(DR_BOUNDARY, Real(p.boundaryWeight), 0.0f, REAL_MAX, 1.0f, REAL_FORMAT_PLAIN);
    SetReal(DR_COMPACTNESS, Real(p.compactnessWeight), 0.0f, REAL_MAX, 1.0f, REAL_FORMAT_PLAIN);
    SetReal(DR_INVERSION, Real(p.inversionWeight), 0.0f, REAL_MAX, 1.0f, REAL_FORMAT_PLAIN);
    SetLong(DR_DEGREE, LONG(p.degreeWeight), 0, INT_MAX_FIELD, 1);
    for (LONG id : {DR_COMPACTNESS, DR_INVERSION, DR_DEGREE})
        Enable(id, p.penalties);
}

// Clearing frees the reducers and with them the history that can restore a mesh, so a shown
// preview has to be settled first: DataChanged cancels it, FinalPreview commits it.
void DRDialog::Fill() {
    manager.Clear();
    manager.Fill();
    DrabinParam& p = manager.param;
    p.percent = 1.0f;
    // Read after manager.Fill, because the count belongs to the newly collected objects. Count and
    // percent only place the slider at the full mesh; the mode set below lets the error decide.
    p.targetCount = manager.MaxPoint();
    p.targetError = 0.0;
    p.sliderMode = DR_TARGET_ERROR;
}

void DRDialog::SetupSlider() {
    const DrabinParam& p = manager.param;
    if (manager.IsMulti())
        SetPercent(DR_SLIDER, p.percent, 0, 100, 1);
    else
        SetLong(DR_SLIDER, p.targetCount, 1, manager.MaxPoint(), 1);
    wheel.value = p.targetError;
    SetString(DR_ERROR, wheel.GetWertString());
}

// Stores the position reached in percent or targetCount but leaves sliderMode alone, so the error
// the user chose stays the target in force.
void DRDialog::FollowSlider() {
    DrabinParam& p = manager.param;
    if (manager.IsMulti()) {
        p.percent = manager.AktPercent();
        SetPercent(DR_SLIDER, p.percent, 0, 100, 1);
    } else {
        p.targetCount = manager.AktPoint();
        SetLong(DR_SLIDER, p.targetCount, 1, manager.MaxPoint(), 1);
    }
}

void DRDialog::UpdatePreviewButton() {
    const Bool shown = manager.param.state == DR_STATE_PREVIEW;
    SetString(DR_PREVIEW, GeLoadString(shown ? DR_STR_PREVIEW_SHOWN : DR_STR_PREVIEW));
    Enable(DR_PREVIEW, !shown);
}

void DRDialog::UpdateDLGButton() {
    SetString(DR_MAIN, GeLoadString(running ? DR_STR_STOP : DR_STR_REDUCE));
    Enable(DR_GROUP, !running);
}

void DRDialog::Refresh() {
    UpdatePreviewButton();
    UpdateDLGButton();
    SetupSlider();
}

void DRDialog::DataChanged() {
    if (manager.param.state == DR_STATE_PREVIEW) {
        manager.CancelPreview();
        DrawViews(VIEWS_CHANGED);
    }
    Fill();
    Refresh();
}

void DRDialog::ShowPreview(Bool inDrag) {
    // Without a shown preview the caller has only changed the target for a later run, so there is
    // no history to move.
    if (manager.param.state != DR_STATE_PREVIEW) return;
    manager.ShowPreview();
    if (manager.param.state != DR_STATE_PREVIEW) {
        // The objects changed under the preview: the manager dropped it and collected anew.
        Refresh();
        DrawViews(VIEWS_CHANGED);
        return;
    }
    DrawViews(inDrag ? VIEWS_IN_DRAG : VIEWS_MOVED);
}

void DRDialog::MakePreview() {
    if (running) return;
    // A run that could not start leaves this FALSE, so the dialog stays idle and waits for no
    // finish event.
    running = manager.MakePreview();
    UpdateDLGButton();
}

void DRDialog::MakeReduce() {
    if (running) return;
    running = manager.MakeReduce();
    UpdateDLGButton();
}

void DRDialog::FinalPreview() {
    manager.FinalPreview();
    Fill();
    Refresh();
}

void DRDialog::FinishRun() {
    // The worker posts its event at the very end of its run; wait for it to have returned.
    if (manager.IsRunning()) manager.Wait(FALSE);
    // Cleared before Refresh, which reads it to bring back the reduce caption and enable the
    // group.
    running = FALSE;
    if (manager.param.state == DR_STATE_PREVIEW) {
        // Moves the finished history to the target chosen before the run; the gadgets could not
        // change it meanwhile.
        manager.ShowPreview();
        DrawViews(VIEWS_MOVED);
    } else {
        // A reduction, or a preview run that failed or was stopped, leaves reducers already spent,
        // so new ones are collected.
        Fill();
    }
    Refresh();
    DrawViews(VIEWS_CHANGED);
}

Bool DRDialog::CoreMessage(LONG id, const BaseContainer& msg) {
    if (id == DR_FINISH_EVENT && !closing && running) FinishRun();
    return GeDialog::CoreMessage(id, msg);
}

Bool DRDialog::AskClose() {
    closing = TRUE;
    if (manager.IsRunning()) {
        // The worker must have returned before the lines below touch the objects and free the
        // reducers it works on.
        manager.End(TRUE);
        manager.Wait(FALSE);
    }
    running = FALSE;
    // Must come before Clear: cancelling replays the history held by the reducers, and without it
    // the user's objects would stay decimated.
    if (manager.param.state == DR_STATE_PREVIEW) manager.CancelPreview();
    manager.Clear();
    DrawViews(VIEWS_CHANGED);
    return FALSE;
}
