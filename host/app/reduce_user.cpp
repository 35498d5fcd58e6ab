#include "reduce_user.h"
#include "app_command.h"
#include "driver.h"
#include "events.h"
#include "progress_line.h"
#include "sources/drabin/dr_gadgets.h"
#include "sources/drabin/drabin_param.h"
#include <chrono>

namespace ui = host::ui;

namespace {
struct WeightingName {
    const char* name;
    LONG button;
};
const WeightingName WEIGHTINGS[] = {
    {"area", DR_WEIGHT_AREA},
    {"unweighted", DR_WEIGHT_NONE},
    {"angle", DR_WEIGHT_ANGLE},
    {"area-normalized", DR_WEIGHT_AREA_NORM},
};

// The dialog disables its parameter group from the start of a run until the run's finish event.
bool RunInProgress(const GeDialog& dialog) {
    return !ui::Gadget(dialog, DR_GROUP).enabled;
}

void WaitForRun(const GeDialog& dialog) {
    ProgressLine progress;
    while (RunInProgress(dialog))
        host::app::PumpUntil(
            [&] {
                progress.Update();
                return Bool(!RunInProgress(dialog));
            },
            100);
    progress.Finish();
}

LLONG MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// Every gadget action must be taken; a refusal means the dialog is not in the state the script expects.
struct Script {
    GeDialog& dialog;
    std::string& message;

    bool Took(Bool done, const std::string& what) {
        if (!done) message = "the reduction dialog refused " + what;
        return done;
    }
    bool Settings(const ReduceOptions& o) {
        for (const WeightingName& w : WEIGHTINGS)
            if (o.weighting == w.name &&
                !Took(ui::ChooseRadio(dialog, DR_WEIGHTING, w.button), "the weighting"))
                return false;
        const struct {
            const WeightOption& option;
            LONG gadget;
            const char* what;
        } weights[] = {
            {o.boundaryWeight, DR_BOUNDARY, "the boundary weight"},
            {o.compactnessWeight, DR_COMPACTNESS, "the compactness weight"},
            {o.inversionWeight, DR_INVERSION, "the inversion weight"},
            {o.degreeWeight, DR_DEGREE, "the degree weight"},
        };
        for (const auto& w : weights)
            if (w.option.given && !Took(ui::TypeNumber(dialog, w.gadget, Real(w.option.value)), w.what))
                return false;
        if (o.noPenalties && !Took(ui::SetCheck(dialog, DR_PENALTIES, FALSE), "--no-penalties")) return false;
        if (o.children && !Took(ui::SetCheck(dialog, DR_CHILDREN, TRUE), "--children")) return false;
        return true;
    }
    // The slider value the target asks for, checked against what the dialog collected: its slider is a
    // percentage for several objects and a point count up to the working points for one.
    int SliderValue(const ReduceOptions& o, Real& value) {
        const ui::GadgetState slider = ui::Gadget(dialog, DR_SLIDER);
        const bool several = slider.form == host::SliderForm::PERCENT;
        const LONG workingPoints = LONG(slider.max);
        if (o.target == ReduceTarget::POINTS) {
            if (several) {
                message = "--points needs exactly one polygon object; use --percent for several";
                return EXIT_USAGE;
            }
            if (o.points > workingPoints) {
                message = "--points " + std::to_string(o.points) + " is more than the " +
                          std::to_string(workingPoints) + " points of the object";
                return EXIT_USAGE;
            }
            value = Real(o.points);
        } else if (several) {
            value = Real(o.percent / 100.0);
        } else {
            value = Real(PercentCount(workingPoints, Real(o.percent / 100.0)));
        }
        return EXIT_OK;
    }
    // The target on the slider or in the value field; drag: as a user drags the slider (preview road).
    bool Target(const ReduceOptions& o, Real sliderValue, bool drag) {
        if (o.target == ReduceTarget::ERROR)
            return Took(ui::TypeNumber(dialog, DR_ERROR, Real(o.error)), "the error");
        const Bool done = drag ? ui::SlideDrag(dialog, DR_SLIDER, {sliderValue})
                               : ui::Slide(dialog, DR_SLIDER, sliderValue, FALSE);
        return Took(done, "the slider");
    }
    std::string ErrorShown() const { return ui::Gadget(dialog, DR_ERROR).text.Std(); }
};
} // namespace

int PlayReduction(GeDialog& dialog, const ReduceOptions& options, ReduceOutcome& out, std::string& message) {
    Script script{dialog, message};
    if (!script.Settings(options)) return EXIT_FAILURE_RUN;
    Real sliderValue = 0;
    if (options.target != ReduceTarget::ERROR)
        if (int code = script.SliderValue(options, sliderValue)) return code;
    const auto start = std::chrono::steady_clock::now();
    if (!options.preview) {
        if (!script.Target(options, sliderValue, false)) return EXIT_FAILURE_RUN;
        out.error = options.target == ReduceTarget::ERROR ? script.ErrorShown() : "-";
    } else {
        if (!script.Took(ui::Press(dialog, DR_PREVIEW), "Preview")) return EXIT_FAILURE_RUN;
        WaitForRun(dialog);
        // While a preview is shown, its button is disabled.
        if (ui::Gadget(dialog, DR_PREVIEW).enabled) {
            message = "the preview did not finish";
            return EXIT_FAILURE_RUN;
        }
        if (!script.Target(options, sliderValue, true)) return EXIT_FAILURE_RUN;
        out.error = script.ErrorShown();
    }
    // Reduces directly, or commits the preview shown.
    if (!script.Took(ui::Press(dialog, DR_MAIN), "the main button")) return EXIT_FAILURE_RUN;
    WaitForRun(dialog);
    out.ms = MillisecondsSince(start);
    return EXIT_OK;
}
