// DRDialog: the non-modal dialog of the reduction command. It embeds the manager DRan and the
// thumb-wheel Regler, shows the parameters of DrabinParam in the gadgets of layout 10001
// (dr_gadgets.h), starts preview and reduction runs on the manager's thread, moves a shown preview live
// while the slider, the thumb-wheel or the value field is used, and reacts to the worker's finish event
// (DR_FINISH_EVENT, delivered to CoreMessage).
//
// Visible state (captions by string id):
//   idle               Preview 10120, enabled; main button 10122 reduces directly; group 10002 enabled
//   run in progress    Preview 10120; main button 10123 stops the run; group 10002 disabled
//   preview shown      Preview 10121, disabled; main button 10122 commits the preview; group enabled
//
// Contract:
// - A run is in progress from the start the dialog asked for until its finish event has been
//   delivered here (not only while the thread runs: the worker has already set its result state when
//   it posts the event). Meanwhile no second run starts and no parameter or target the run reads
//   changes: Preview, the slider, the wheel, the value field and the parameter gadgets do nothing (the
//   gadgets are shown back as the parameters are); the main button only stops the worker.
// - A finish event while no run of this dialog is in progress (one left over from before a close) is
//   ignored. choice: one that arrives while the worker still runs (the dialog was closed and reopened
//   and a new run started before the old event was delivered) waits for the running worker and then
//   stands for it; that run's own event is then the left-over one.
// - Closing (AskClose) stops and waits for the worker, cancels a shown preview, frees the reducers and
//   allows the close. The dialog object lives on (its command owns it for the life of the module), so
//   the check boxes, the weighting and the weights survive; opening again collects the objects anew and
//   resets the targets.
// - The destructor does what closing does for the worker and a shown preview: it stops and waits for the
//   worker and cancels a preview still shown. The objects must still exist then (the host closes open
//   dialogs before it destroys the registered commands).
// - Main thread only.
#pragma once
#include "ge_dialog.h"
#include "sources/drabin/dran.h"
#include "sources/drabin/regler.h"

class DRDialog : public GeDialog {
public:
    DRan manager;
    Regler wheel;
    Bool closing = FALSE; // AskClose ran; finish events are ignored until the dialog opens again
    Bool running = FALSE; // a run was started and its finish event has not been delivered yet

    DRDialog();
    ~DRDialog() override;

    // The layout 10001; the wheel attached to its gadget with the user-area flags 4 (that result is not
    // examined). FALSE when the base or the layout fails.
    Bool CreateLayout() override;
    // Collects the objects (Fill) and shows every parameter, the buttons and the slider.
    Bool InitValues() override;
    // The finish event: a preview ready is shown at the current target; after any other run the dialog
    // collects anew. Every message goes on to the base.
    Bool CoreMessage(LONG id, const BaseContainer& msg) override;
    // The gadget reactions; TRUE for every id.
    Bool Command(LONG id, const BaseContainer& msg) override;
    // Stops the run, cancels a shown preview, frees the reducers; FALSE (the dialog may close).
    Bool AskClose() override;

    // Clears and refills the manager; targets reset: 100 %, the first object's working points, error
    // 0.0 in force.
    void Fill();
    // Slider form and value, the wheel's value and the value field's text from the parameters.
    void SetupSlider();
    void UpdatePreviewButton();
    void UpdateDLGButton();
    // A parameter changed: a shown preview is cancelled, the objects collected anew, all refreshed.
    void DataChanged();
    // Moves a shown preview to the target and redraws the views (1026 while dragging, 6 otherwise).
    void ShowPreview(Bool inDrag);
    // Start a preview run / record the undo step and start a reduction run, unless one is in progress.
    void MakePreview();
    void MakeReduce();
    // Commits a shown preview, then collects anew.
    void FinalPreview();

private:
    // The parameter gadgets (check boxes, weighting, weights, enabling by the penalty switch) from param.
    void ShowParameters();
    // Buttons and slider after the objects or the run state changed.
    void Refresh();
    // The slider after the wheel or a typed value moved the target: the first object's current count,
    // or the mean remaining percentage.
    void FollowSlider();
    // The reactions of the parameter gadgets; each ends in DataChanged.
    void ParameterCommand(LONG id, const BaseContainer& msg);
    void SliderCommand(const BaseContainer& msg);
    void WheelCommand(const BaseContainer& msg);
    void ValueCommand(const BaseContainer& msg);
    void MainCommand();
    void FinishRun();
};
