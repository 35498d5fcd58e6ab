// DRDialog: what each gadget does when the user operates it.
#include "ge_dialog.h"
#include "sources/drabin/dr_dialog.h"
#include "sources/drabin/dr_gadgets.h"
#include "sources/drabin/dr_weighting.h"

// Parameters and targets are guarded against a run in progress here; the preview and main buttons
// are not, because MakePreview and MainCommand check running themselves.
Bool DRDialog::Command(LONG id, const BaseContainer& msg) {
    switch (id) {
    case DR_CHILDREN:
    case DR_WEIGHTING:
    case DR_PENALTIES:
    case DR_BOUNDARY:
    case DR_COMPACTNESS:
    case DR_INVERSION:
    case DR_DEGREE:
        // During a run the parameters stay as the run reads them; the gadget shows them again.
        if (running)
            ShowParameters();
        else
            ParameterCommand(id, msg);
        break;
    case DR_PREVIEW:
        MakePreview();
        break;
    case DR_SLIDER:
    case DR_WHEEL:
    case DR_ERROR:
        // The target is the run's too; the slider, the wheel and the field show it again.
        if (running)
            SetupSlider();
        else if (id == DR_SLIDER)
            SliderCommand(msg);
        else if (id == DR_WHEEL)
            WheelCommand(msg);
        else
            ValueCommand(msg);
        break;
    case DR_MAIN:
        MainCommand();
        break;
    default:
        break;
    }
    return TRUE;
}

void DRDialog::ParameterCommand(LONG id, const BaseContainer& msg) {
    DrabinParam& p = manager.param;
    switch (id) {
    case DR_CHILDREN:
        p.children = msg.GetBool(ACTION_KEY_VALUE);
        break;
    case DR_WEIGHTING:
        // The button ids do not follow the weighting numbers: button 10006 gives 3 and button
        // 10007 gives 2.
        p.weighting = WeightingOfButton(msg.GetLong(ACTION_KEY_VALUE), p.weighting);
        break;
    case DR_PENALTIES:
        p.penalties = msg.GetBool(ACTION_KEY_VALUE);
        for (LONG gadget : {DR_COMPACTNESS, DR_INVERSION, DR_DEGREE})
            Enable(gadget, p.penalties);
        break;
    case DR_BOUNDARY:
        p.boundaryWeight = msg.GetReal(ACTION_KEY_VALUE);
        break;
    case DR_COMPACTNESS:
        p.compactnessWeight = msg.GetReal(ACTION_KEY_VALUE);
        break;
    case DR_INVERSION:
        p.inversionWeight = msg.GetReal(ACTION_KEY_VALUE);
        break;
    case DR_DEGREE:
        p.degreeWeight = msg.GetReal(ACTION_KEY_VALUE);
        break;
    default:
        return;
    }
    // Besides dropping a shown preview this resets the targets, so a count, percentage or error
    // chosen earlier is lost with every parameter change.
    DataChanged();
}

void DRDialog::SliderCommand(const BaseContainer& msg) {
    DrabinParam& p = manager.param;
    if (manager.IsMulti()) {
        p.sliderMode = DR_TARGET_PERCENT;
        p.percent = msg.GetReal(ACTION_KEY_VALUE);
    } else {
        p.sliderMode = DR_TARGET_COUNT;
        p.targetCount = msg.GetLong(ACTION_KEY_VALUE);
    }
    // The mode and target have to be set by now, since this moves the history to them. The error
    // is read afterwards, because it belongs to the position just reached.
    ShowPreview(msg.GetBool(ACTION_KEY_INDRAG));
    p.targetError = manager.AktError();
    wheel.value = p.targetError;
    SetString(DR_ERROR, wheel.GetWertString());
}

void DRDialog::WheelCommand(const BaseContainer& msg) {
    DrabinParam& p = manager.param;
    // Makes the error the target in force, replacing a count or percentage set by the slider.
    p.sliderMode = DR_TARGET_ERROR;
    p.targetError = wheel.value;
    SetString(DR_ERROR, wheel.GetWertString());
    ShowPreview(msg.GetBool(ACTION_KEY_INDRAG));
    // Comes after the move, so the slider shows the count or percentage that this error led to.
    FollowSlider();
}

void DRDialog::ValueCommand(const BaseContainer& msg) {
    DrabinParam& p = manager.param;
    p.sliderMode = DR_TARGET_ERROR;
    p.targetError = msg.GetReal(ACTION_KEY_VALUE);
    // The typed number goes through the wheel so that the field shows it in the wheel's own text
    // form.
    wheel.value = p.targetError;
    SetString(DR_ERROR, wheel.GetWertString());
    ShowPreview(FALSE);
    FollowSlider();
}

void DRDialog::MainCommand() {
    // Tested before the preview state: the worker may already have set that state while its finish
    // event is still on the way, and a click in between must not commit the preview.
    if (running) {
        // Only a worker that still runs can be stopped; its finish event follows either way.
        if (manager.IsRunning()) manager.End(TRUE);
    } else if (manager.param.state == DR_STATE_PREVIEW) {
        FinalPreview();
    } else {
        MakeReduce();
    }
}
