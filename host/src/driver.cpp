// The driver's gadget actions and observers.
#include "driver.h"
#include "dialog_registry.h"
#include "runtime.h"
#include <cmath>

namespace host {
namespace ui {
namespace {

// Always FALSE, so an action can log and leave in one return statement.
Bool Refuse(const GeDialog& dialog, const char* action, LONG id, const std::string& why) {
    Record("ui-refused", std::string(action) + " " + std::to_string(id) + ": " + why, {id}, &dialog);
    return FALSE;
}

// The gadget an action may operate: the dialog open, the id known, its kind one of `kinds`, the
// gadget effectively enabled. Null (and a log entry) otherwise.
GadgetModel* Operable(GeDialog& dialog, const char* action, LONG id,
                      std::initializer_list<GadgetKind> kinds) {
    AssertMainThread(action);
    DialogState& state = StateOf(dialog);
    // The checks run from the dialog down to the gadget's flags and the first failure gives the
    // logged reason: a disabled gadget of the wrong kind is reported for its kind.
    if (!state.open) {
        Refuse(dialog, action, id, "the dialog is not open");
        return nullptr;
    }
    GadgetModel* g = FindGadget(state, id);
    if (!g) {
        Refuse(dialog, action, id, "unknown gadget");
        return nullptr;
    }
    bool fits = false;
    for (GadgetKind k : kinds)
        fits = fits || k == g->kind;
    if (!fits) {
        Refuse(dialog, action, id, std::string("not for a ") + GadgetKindName(g->kind));
        return nullptr;
    }
    if (!EffectivelyEnabled(state, *g)) {
        Refuse(dialog, action, id, "disabled");
        return nullptr;
    }
    // Points into the dialog's gadget table, so it holds only until something rebuilds that table,
    // which a Command handler may do.
    return g;
}

bool IsPercent(const GadgetModel& g) {
    return g.kind == GadgetKind::EDITPERCENT ||
           (g.kind == GadgetKind::SLIDER && g.form == SliderForm::PERCENT);
}

// The user's number clamped into the gadget's range, in the gadget's unit (percent fields take and give
// a fraction, their range is in percent). FALSE when the range is empty or the input not a number.
bool ClampInput(const GadgetModel& g, LReal input, LReal& out) {
    // Both cases need their own test: NaN fails every comparison and would pass the clamps below
    // unchanged, and with min above max the two clamps would contradict each other.
    if (std::isnan(input) || g.min > g.max) return false;
    const LReal scale = IsPercent(g) ? 100.0 : 1.0;
    out = input;
    // Compares in the range's unit but answers in the input's. A percent field with range 0 to 50
    // given 0.8 compares 80 with 50 and yields 50 / 100 = 0.5.
    if (input * scale < g.min) out = g.min / scale;
    if (input * scale > g.max) out = g.max / scale;
    return true;
}

// The clamped input as the gadget stores it: LONG for integer forms, Real otherwise.
GeData NumberValue(const GadgetModel& g, LReal clamped) {
    bool integer =
        g.kind == GadgetKind::EDITNUMBER || (g.kind == GadgetKind::SLIDER && g.form == SliderForm::INTEGER);
    // llround takes halves away from zero: 2.5 is stored as 3 and -2.5 as -3. Clamping first cuts
    // an input like 1e12 to the gadget's maximum before it is narrowed to LONG.
    if (integer) return GeData(LONG(std::llround(clamped)));
    return GeData(Real(clamped));
}

// NONE leaves the in-drag key out of the message, while OFF sends it as 0, which marks the end of
// a drag.
enum class InDrag { NONE, ON, OFF };

// Builds the message from the gadget itself, so the caller must have stored the new value first.
// The answer of Command only reaches the log.
Bool Deliver(GeDialog& dialog, const GadgetModel& g, InDrag drag) {
    BaseContainer msg(ACTION_MSG_ID);
    msg.SetLong(ACTION_KEY_ID, g.id);
    msg.SetData(ACTION_KEY_VALUE, g.value);
    if (g.kind == GadgetKind::COLORFIELD) msg.SetReal(ACTION_KEY_BRIGHTNESS, g.brightness);
    if (drag != InDrag::NONE) msg.SetLong(ACTION_KEY_INDRAG, drag == InDrag::ON ? 1 : 0);
    const LONG id = g.id; // the handler may rebuild the gadget table
    // From here on g may dangle; only the saved id is used afterwards.
    Bool answer = dialog.Command(id, msg);
    Record("ui", "Command " + std::to_string(id), {id, answer}, &dialog);
    return TRUE;
}

} // namespace

Bool Press(GeDialog& dialog, LONG id) {
    GadgetModel* g = Operable(dialog, "Press", id, {GadgetKind::BUTTON});
    if (!g) return FALSE;
    g->value = GeData(LONG(0));
    return Deliver(dialog, *g, InDrag::NONE);
}

Bool SetCheck(GeDialog& dialog, LONG id, Bool on) {
    GadgetModel* g = Operable(dialog, "SetCheck", id, {GadgetKind::CHECKBOX});
    if (!g) return FALSE;
    g->value = GeData(LONG(on ? 1 : 0));
    return Deliver(dialog, *g, InDrag::NONE);
}

Bool ChooseRadio(GeDialog& dialog, LONG groupId, LONG buttonId) {
    GadgetModel* g = Operable(dialog, "ChooseRadio", groupId, {GadgetKind::RADIOGROUP});
    if (!g) return FALSE;
    bool child = false;
    for (LONG b : g->buttons)
        child = child || b == buttonId;
    if (!child) return Refuse(dialog, "ChooseRadio", groupId, "no button " + std::to_string(buttonId));
    // The group passing its check says nothing about the button's own flag, so the button is
    // checked separately and a refusal is logged under its id. Only null or not matters here; the
    // value goes to the group.
    if (!Operable(dialog, "ChooseRadio", buttonId, {GadgetKind::RADIOBUTTON})) return FALSE;
    g->value = GeData(buttonId);
    return Deliver(dialog, *g, InDrag::NONE);
}

Bool Slide(GeDialog& dialog, LONG id, Real value, Bool inDrag) {
    GadgetModel* g = Operable(dialog, "Slide", id, {GadgetKind::SLIDER});
    if (!g) return FALSE;
    LReal clamped = 0;
    if (!ClampInput(*g, value, clamped)) return Refuse(dialog, "Slide", id, "empty range or not a number");
    g->value = NumberValue(*g, clamped);
    // Must follow the new value, since ShownText formats what the gadget holds.
    g->text = ShownText(*g);
    return Deliver(dialog, *g, inDrag ? InDrag::ON : InDrag::OFF);
}

Bool SlideDrag(GeDialog& dialog, LONG id, const std::vector<Real>& values) {
    // Also guards values.back() below, which needs at least one element.
    if (values.empty()) return Refuse(dialog, "SlideDrag", id, "no values");
    // Each step looks the slider up again, so a handler that closes the dialog or disables the
    // slider makes the next step refuse and ends the drag without the closing call. The values 0.2
    // and 0.5 give three Commands: 0.2 and 0.5 in drag, then 0.5 with in-drag 0.
    for (Real v : values)
        if (!Slide(dialog, id, v, TRUE)) return FALSE;
    return Slide(dialog, id, values.back(), FALSE);
}

Bool TypeNumber(GeDialog& dialog, LONG id, Real value) {
    GadgetModel* g = Operable(dialog, "TypeNumber", id,
                              {GadgetKind::EDITNUMBER, GadgetKind::EDITREAL, GadgetKind::EDITPERCENT});
    if (!g) return FALSE;
    LReal clamped = 0;
    if (!ClampInput(*g, value, clamped))
        return Refuse(dialog, "TypeNumber", id, "empty range or not a number");
    g->value = NumberValue(*g, clamped);
    g->text = ShownText(*g);
    return Deliver(dialog, *g, InDrag::NONE);
}

Bool TypeText(GeDialog& dialog, LONG id, const String& text) {
    GadgetModel* g = Operable(dialog, "TypeText", id, {GadgetKind::EDITTEXT});
    if (!g) return FALSE;
    g->value = GeData(text);
    g->text = text;
    return Deliver(dialog, *g, InDrag::NONE);
}

Bool SetColor(GeDialog& dialog, LONG id, const Vector& colour, Real brightness) {
    GadgetModel* g = Operable(dialog, "SetColor", id, {GadgetKind::COLORFIELD});
    if (!g) return FALSE;
    // Without the NaN test, fmax would turn NaN into 0 and the call would go through. The lower
    // bound is fixed at 0, so a negative maximum means an empty range.
    if (std::isnan(brightness) || g->maxBrightness < 0)
        return Refuse(dialog, "SetColor", id, "empty range or not a number");
    g->value = GeData(colour);
    // With a maximum of 1, a brightness of 3 becomes 1 and -0.5 becomes 0. The colour is stored as
    // given.
    g->brightness = std::fmin(std::fmax(brightness, Real(0)), g->maxBrightness);
    return Deliver(dialog, *g, InDrag::NONE);
}

Bool CloseDialog(GeDialog& dialog) {
    AssertMainThread("CloseDialog");
    // The id 0 in the log entry stands for no gadget, as the refusal concerns the whole dialog.
    if (!dialog.IsOpen()) return Refuse(dialog, "CloseDialog", 0, "the dialog is not open");
    return dialog.Close();
}

GadgetState Gadget(const GeDialog& dialog, LONG id) {
    GadgetState out;
    const DialogState& state = StateOf(dialog);
    const GadgetModel* g = FindGadget(state, id);
    if (!g) return out;
    // Copies only the GadgetModel part, leaving the two observer fields to be set below. The
    // result is a snapshot that later changes to the gadget don't reach, though its userArea still
    // points to the live area.
    static_cast<GadgetModel&>(out) = *g;
    out.exists = true;
    out.effectivelyEnabled = EffectivelyEnabled(state, *g);
    return out;
}

Bool IsOpen(const GeDialog& dialog) {
    return dialog.IsOpen();
}

} // namespace ui
} // namespace host
