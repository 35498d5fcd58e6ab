// GeDialog's gadget calls: setters, getters, enabling, rectangles.
#include "dialog_state.h"
#include "ge_dialog.h"
#include "runtime.h"
#include <cfloat>
#include <initializer_list>

namespace {
using host::GadgetKind;
using host::GadgetModel;

// Which kinds each call fits; anything else is refused, which catches typos in gadget ids.
struct CallFit {
    // Serves both as the label in the refusal log and as the name given to the main thread
    // assertion.
    const char* call;
    std::initializer_list<GadgetKind> kinds;
};
const CallFit kSetLong{"SetLong", {GadgetKind::RADIOGROUP, GadgetKind::SLIDER, GadgetKind::EDITNUMBER}};
const CallFit kSetReal{"SetReal", {GadgetKind::EDITREAL}};
const CallFit kSetPercent{"SetPercent", {GadgetKind::SLIDER, GadgetKind::EDITPERCENT}};
const CallFit kSetBool{"SetBool", {GadgetKind::CHECKBOX}};
// The number kinds are accepted here, but for them only the shown text changes; see SetString.
const CallFit kSetString{"SetString",
                         {GadgetKind::EDITTEXT, GadgetKind::STATICTEXT, GadgetKind::BUTTON,
                          GadgetKind::EDITNUMBER, GadgetKind::EDITREAL, GadgetKind::EDITPERCENT}};
const CallFit kColor{"ColorField", {GadgetKind::COLORFIELD}};
const CallFit kGetLong{
    "GetLong", {GadgetKind::RADIOGROUP, GadgetKind::SLIDER, GadgetKind::EDITNUMBER, GadgetKind::EDITREAL}};
const CallFit kGetReal{
    "GetReal", {GadgetKind::SLIDER, GadgetKind::EDITNUMBER, GadgetKind::EDITREAL, GadgetKind::EDITPERCENT}};
const CallFit kGetBool{"GetBool", {GadgetKind::CHECKBOX}};
// Narrower than kSetString: buttons and number fields are left out because their value does not
// hold the text that SetString gave them.
const CallFit kGetString{"GetString", {GadgetKind::EDITTEXT, GadgetKind::STATICTEXT}};

bool Fits(const CallFit& fit, GadgetKind kind) {
    for (GadgetKind k : fit.kinds)
        if (k == kind) return true;
    return false;
}

// Shared by both lookups, so a refused call leaves the same kind of log entry whether the id or
// the kind was wrong. The caller still has to return FALSE itself.
void Refuse(const GeDialog* dialog, const char* call, LONG id, const std::string& why) {
    host::RecordDialog("gadget-refused", dialog, std::string(call) + " " + std::to_string(id) + ": " + why,
                       {id});
}

// The gadget `id` when it exists and fits the call; else null and a log entry.
const GadgetModel* Lookup(const GeDialog* dialog, const CallFit& fit, LONG id) {
    host::AssertMainThread(fit.call);
    const GadgetModel* g = host::FindGadget(host::StateOf(*dialog), id);
    if (!g) {
        Refuse(dialog, fit.call, id, "unknown gadget");
        return nullptr;
    }
    if (!Fits(fit, g->kind)) {
        Refuse(dialog, fit.call, id, std::string("does not fit a ") + host::GadgetKindName(g->kind));
        return nullptr;
    }
    return g;
}

// Reuses the checks of the const overload. Casting const away is legitimate because the dialog
// came in as non-const.
GadgetModel* Lookup(GeDialog* dialog, const CallFit& fit, LONG id) {
    return const_cast<GadgetModel*>(Lookup(static_cast<const GeDialog*>(dialog), fit, id));
}

} // namespace

namespace host {
// Gives a gadget its state before the first setter call. The wide integer range set first is the
// default, which the real-valued kinds then replace with the float range.
void SetInitialValue(GadgetModel& g) {
    g.step = 1;
    g.min = -2147483647.0;
    g.max = 2147483647.0;
    switch (g.kind) {
    case GadgetKind::EDITREAL:
    case GadgetKind::EDITPERCENT:
        // Stored as a real, not as LONG 0, because ShownText picks its formatting by the kind of
        // the stored value.
        g.value = GeData(Real(0));
        g.min = -LReal(FLT_MAX);
        g.max = LReal(FLT_MAX);
        g.format = REAL_FORMAT_PLAIN;
        break;
    case GadgetKind::EDITTEXT:
    case GadgetKind::STATICTEXT:
        g.value = GeData(String());
        break;
    case GadgetKind::COLORFIELD:
        g.value = GeData(Vector());
        g.maxBrightness = 1;
        break;
    // Sliders, number fields, check boxes and the kinds without a value of their own start with an
    // integer 0.
    default:
        g.value = GeData(LONG(0));
        break;
    }
    // Has to come after the switch, since ShownText reads the value just stored. The other kinds
    // do not get a number as their text.
    if (g.kind == GadgetKind::EDITNUMBER || g.kind == GadgetKind::EDITREAL ||
        g.kind == GadgetKind::EDITPERCENT || g.kind == GadgetKind::SLIDER)
        g.text = ShownText(g);
}

// Derives the text of a number gadget from its value alone; the range plays no part. Percent
// gadgets hold a fraction, so a value of 0.25 is formatted as 25 and followed by "%".
String ShownText(const GadgetModel& g) {
    bool percent =
        g.kind == GadgetKind::EDITPERCENT || (g.kind == GadgetKind::SLIDER && g.form == SliderForm::PERCENT);
    if (percent) return RealToString(Real(LReal(g.value.GetReal()) * 100.0)) + "%";
    if (g.value.GetKind() == GeData::REAL) return RealToString(g.value.GetReal());
    return LongToString(g.value.GetLong());
}
} // namespace host

namespace {
// Only stores the limits. No setter clamps to them: SetLong with value 12 and max 10 keeps 12.
void SetRange(GadgetModel& g, LReal min, LReal max, LReal step) {
    g.min = min;
    g.max = max;
    g.step = step;
}
} // namespace

Bool GeDialog::SetLong(LONG id, LONG value, LONG min, LONG max, LONG step) {
    GadgetModel* g = Lookup(this, kSetLong, id);
    if (!g) return FALSE;
    g->value = GeData(value);
    SetRange(*g, min, max, step);
    // A slider can switch between integer and percent use. The form must be set before ShownText
    // runs, or a slider last set by SetPercent would still show its integer as a fraction times
    // 100.
    g->form = host::SliderForm::INTEGER;
    g->text = host::ShownText(*g);
    return TRUE;
}

Bool GeDialog::SetReal(LONG id, Real value, Real min, Real max, Real step, LONG format) {
    GadgetModel* g = Lookup(this, kSetReal, id);
    if (!g) return FALSE;
    g->value = GeData(value);
    SetRange(*g, min, max, step);
    g->format = format;
    g->text = host::ShownText(*g);
    return TRUE;
}

// Takes and stores the fraction, so 0.5 means 50 percent and GetReal reads the fraction back. The
// factor of 100 exists only in the shown text.
Bool GeDialog::SetPercent(LONG id, Real fraction, Real min, Real max, Real step) {
    GadgetModel* g = Lookup(this, kSetPercent, id);
    if (!g) return FALSE;
    g->value = GeData(fraction);
    SetRange(*g, min, max, step);
    // Decides the display of a slider; an EDITPERCENT gadget shows percent whatever its form.
    g->form = host::SliderForm::PERCENT;
    g->text = host::ShownText(*g);
    return TRUE;
}

Bool GeDialog::SetBool(LONG id, Bool value) {
    GadgetModel* g = Lookup(this, kSetBool, id);
    if (!g) return FALSE;
    // Any nonzero Bool is stored as 1.
    g->value = GeData(LONG(value ? 1 : 0));
    return TRUE;
}

// What changes depends on the kind: a button gets a new caption, a text gadget gets both value and
// text. In a number field the text may then differ from the value: GetLong and GetReal go on
// answering the old number until a numeric setter replaces both.
Bool GeDialog::SetString(LONG id, const String& text) {
    GadgetModel* g = Lookup(this, kSetString, id);
    if (!g) return FALSE;
    switch (g->kind) {
    case GadgetKind::BUTTON:
        g->caption = text;
        break;
    case GadgetKind::EDITTEXT:
    case GadgetKind::STATICTEXT:
        g->value = GeData(text);
        g->text = text;
        break;
    default:
        g->text = text;
        break; // a number field: only what it shows
    }
    return TRUE;
}

// Colour and brightness are kept apart and never multiplied, so GetColorField hands back the same
// pair.
Bool GeDialog::SetColorField(LONG id, const Vector& colour, Real brightness, Real maxBrightness, LONG flags) {
    GadgetModel* g = Lookup(this, kColor, id);
    if (!g) return FALSE;
    g->value = GeData(colour);
    g->brightness = brightness;
    g->maxBrightness = maxBrightness;
    g->colorFlags = flags;
    return TRUE;
}

// Like the other getters, it leaves the outputs untouched when the call is refused, so a caller
// that ignores the result keeps its own defaults.
Bool GeDialog::GetColorField(LONG id, Vector& colour, Real& brightness) const {
    const GadgetModel* g = Lookup(this, kColor, id);
    if (!g) return FALSE;
    colour = g->value.GetVector();
    brightness = g->brightness;
    return TRUE;
}

// Also fits EDITREAL, whose value is stored as a real; GeData does the conversion.
Bool GeDialog::GetLong(LONG id, LONG& value) const {
    const GadgetModel* g = Lookup(this, kGetLong, id);
    if (!g) return FALSE;
    value = g->value.GetLong();
    return TRUE;
}

Bool GeDialog::GetReal(LONG id, Real& value) const {
    const GadgetModel* g = Lookup(this, kGetReal, id);
    if (!g) return FALSE;
    value = g->value.GetReal();
    return TRUE;
}

Bool GeDialog::GetBool(LONG id, Bool& value) const {
    const GadgetModel* g = Lookup(this, kGetBool, id);
    if (!g) return FALSE;
    value = g->value.GetBool();
    return TRUE;
}

Bool GeDialog::GetString(LONG id, String& text) const {
    const GadgetModel* g = Lookup(this, kGetString, id);
    if (!g) return FALSE;
    text = g->value.GetString();
    return TRUE;
}

namespace {
// Any kind: only the id is checked.
GadgetModel* LookupAny(GeDialog* dialog, const char* call, LONG id) {
    host::AssertMainThread(call);
    GadgetModel* g = host::FindGadget(host::StateOf(*dialog), id);
    if (!g) Refuse(dialog, call, id, "unknown gadget");
    return g;
}
} // namespace

Bool GeDialog::Enable(LONG id, Bool on) {
    GadgetModel* g = LookupAny(this, "Enable", id);
    if (!g) return FALSE;
    g->enabled = on ? TRUE : FALSE;
    return TRUE;
}

// Changes nothing in the model; it only checks the id and leaves a log entry.
Bool GeDialog::LayoutChanged(LONG id) {
    if (!LookupAny(this, "LayoutChanged", id)) return FALSE;
    host::RecordDialog("dialog", this, "LayoutChanged " + std::to_string(id), {id});
    return TRUE;
}

Bool GeDialog::GetItemDim(LONG id, LONG* x, LONG* y, LONG* w, LONG* h) const {
    // The cast only serves to share LookupAny; nothing is written through the result.
    const GadgetModel* g = LookupAny(const_cast<GeDialog*>(this), "GetItemDim", id);
    if (!g) return FALSE;
    // Each output is optional, so a caller may pass null for the values it does not want.
    if (x) *x = g->x;
    if (y) *y = g->y;
    if (w) *w = g->w;
    if (h) *h = g->h;
    return TRUE;
}
