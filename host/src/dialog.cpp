// GeDialog's lifecycle: open, close, layouts, timers.
#include "dialog_registry.h"
#include "dialog_state.h"
#include "ge_resource.h"
#include "ge_timer.h"
#include "ge_userarea.h"
#include "runtime.h"
#include "userarea_state.h"
#include <cassert>
#include <sstream>

namespace host {

DialogState& StateOf(const GeDialog& dialog) {
    return *dialog.state;
}

void RecordDialog(const std::string& kind, const GeDialog* dialog, const std::string& text,
                  std::vector<LLONG> ints) {
    Record(kind, text, std::move(ints), dialog);
}

// The pointer leads into the gadget table and must not be kept while gadgets are added or the
// table is cleared.
GadgetModel* FindGadget(DialogState& state, LONG id) {
    for (GadgetModel& g : state.gadgets)
        if (g.id == id) return &g;
    return nullptr;
}

const GadgetModel* FindGadget(const DialogState& state, LONG id) {
    // The search itself changes nothing, so both overloads can share it; the return type restores
    // the const.
    return FindGadget(const_cast<DialogState&>(state), id);
}

// A gadget is enabled only if it and each parent found above it are. Parent 0, or an id not in the
// table, ends the walk.
bool EffectivelyEnabled(const DialogState& state, const GadgetModel& gadget) {
    // Layout parents are defined before their children, so the walk ends; the bound guards a cycle.
    const GadgetModel* g = &gadget;
    for (size_t depth = 0; g && depth <= state.gadgets.size(); ++depth) {
        if (!g->enabled) return false;
        g = g->parent ? FindGadget(state, g->parent) : nullptr;
    }
    return true;
}

namespace {
// User areas are detached first, because the pointers to them vanish with the table.
void ForgetGadgets(DialogState& state) {
    for (GadgetModel& g : state.gadgets)
        if (g.userArea) DetachUserArea(*g.userArea);
    state.gadgets.clear();
}
} // namespace

// Closes without asking AskClose; callers that want the answer ask beforehand. It also serves a
// dialog whose InitValues failed, which is not registered yet.
void CloseWindow(GeDialog& dialog) {
    DialogState& state = StateOf(dialog);
    // Runs while the gadgets are still there, so an override can still read them.
    dialog.DestroyWindow();
    state.timerMs = 0;
    ForgetGadgets(state);
    state.open = false;
    UnregisterDialog(dialog);
    RecordDialog("dialog", &dialog, "closed");
}

namespace {
// The window of a closed dialog: a fresh gadget table, CreateLayout (FALSE: no window), then InitValues
// (FALSE: the window closes again); TRUE leaves it registered as open.
Bool BuildWindow(GeDialog& dialog) {
    DialogState& state = StateOf(dialog);
    ForgetGadgets(state);
    // A layout that fails is cleared without a call to DestroyWindow, unlike a failure of
    // InitValues.
    if (!dialog.CreateLayout()) {
        ForgetGadgets(state);
        RecordDialog("dialog", &dialog, "CreateLayout failed");
        return FALSE;
    }
    // Runs after the layout, so the gadgets exist, but before open is set: IsOpen still answers
    // FALSE inside it.
    if (!dialog.InitValues()) {
        RecordDialog("dialog", &dialog, "InitValues failed");
        CloseWindow(dialog);
        return FALSE;
    }
    // Only from here on do events and timer ticks reach the dialog, as they go by the registry.
    state.open = true;
    RegisterOpenDialog(dialog);
    return TRUE;
}
} // namespace

// A panel that is already open is left as it is; otherwise it goes through the same steps as
// GeDialog::Open.
Bool ShowSubDialog(SubDialog& panel) {
    AssertMainThread("ShowSubDialog");
    RecordDialog("dialog", &panel, "ShowSubDialog");
    return StateOf(panel).open ? TRUE : BuildWindow(panel);
}

} // namespace host

using host::DialogState;
using host::RecordDialog;
using host::StateOf;

GeDialog::GeDialog() : state(new DialogState) {}

// Takes the dialog out of the registry and off its user areas before the state goes. DestroyWindow
// is not called here, so cleanup placed there needs a close first.
GeDialog::~GeDialog() {
    if (state->open) host::UnregisterDialog(*this);
    for (host::GadgetModel& g : state->gadgets)
        if (g.userArea) host::DetachUserArea(*g.userArea);
    delete state;
}

// The flag is what the assertion in Open checks to reject a SubDialog.
SubDialog::SubDialog() {
    StateOf(*this).sub = true;
}

// The defaults let a dialog open without overriding anything: TRUE from CreateLayout and
// InitValues means success.
Bool GeDialog::CreateLayout() {
    return TRUE;
}
Bool GeDialog::InitValues() {
    return TRUE;
}
Bool GeDialog::CoreMessage(LONG, const BaseContainer&) {
    return TRUE;
}
Bool GeDialog::Command(LONG, const BaseContainer&) {
    return TRUE;
}
// FALSE means no objection; TRUE makes Close refuse.
Bool GeDialog::AskClose() {
    return FALSE;
}
void GeDialog::Timer(const BaseContainer&) {}
void GeDialog::DestroyWindow() {}
LONG GeDialog::Message(const BaseContainer&, BaseContainer&) {
    return 0;
}

// The call is recorded even when the dialog is already open, but then nothing is rebuilt and the
// new position and size have no effect.
Bool GeDialog::Open(Bool async, LONG pluginId, LONG x, LONG y, LONG w, LONG h, LONG subId) {
    host::AssertMainThread("GeDialog::Open");
    assert(async && "modal dialogs are not supported");
    assert(!state->sub && "a SubDialog is shown by the attribute panel, not opened");
    RecordDialog("dialog", this, "Open", {async, pluginId, x, y, w, h, subId});
    return state->open ? TRUE : host::BuildWindow(*this);
}

// The secret is only recorded, as text and as a number; Open receives just the plugin id.
Bool GeDialog::RestoreLayout(LONG pluginId, LONG subId, void* secret) {
    host::AssertMainThread("GeDialog::RestoreLayout");
    std::ostringstream data;
    data << "RestoreLayout " << secret;
    RecordDialog("dialog", this, data.str(), {pluginId, subId, LLONG(reinterpret_cast<intptr_t>(secret))});
    return Open(TRUE, pluginId);
}

// Closing a closed dialog succeeds without asking AskClose.
Bool GeDialog::Close() {
    host::AssertMainThread("GeDialog::Close");
    if (!state->open) return TRUE;
    if (AskClose()) {
        RecordDialog("dialog", this, "close refused by AskClose");
        return FALSE;
    }
    host::CloseWindow(*this);
    return TRUE;
}

Bool GeDialog::IsOpen() const {
    return state->open;
}

Bool GeDialog::LoadDialogResource(LONG id, GeResource*, LONG) {
    host::AssertMainThread("GeDialog::LoadDialogResource");
    const host::DialogLayout* layout = host::FindDialogLayout(id);
    if (!layout) {
        RecordDialog("gadget-refused", this, "LoadDialogResource " + std::to_string(id) + ": no such layout",
                     {id});
        return FALSE;
    }
    // Loading replaces the gadgets already in the table. An unknown layout id has returned above
    // and leaves them alone.
    host::ForgetGadgets(*state);
    for (const host::GadgetLine& line : layout->gadgets) {
        host::GadgetModel g;
        g.id = line.id;
        g.kind = line.kind;
        g.parent = line.parent;
        g.x = line.x;
        g.y = line.y;
        g.w = line.w;
        g.h = line.h;
        // Caption 0 means that the gadget has no caption string.
        if (line.caption) g.caption = GeLoadString(line.caption);
        // Comes after the fields above, so the initial value can depend on the gadget's kind.
        host::SetInitialValue(g);
        state->gadgets.push_back(g);
    }
    // A second pass, because a button can be linked only once its group is in the table. The
    // layout must list the parent of each radio button; buttons join the group in layout order.
    for (const host::GadgetLine& line : layout->gadgets)
        if (line.kind == host::GadgetKind::RADIOBUTTON)
            host::FindGadget(*state, line.parent)->buttons.push_back(line.id);
    RecordDialog("dialog", this, "LoadDialogResource " + std::to_string(id), {id});
    return TRUE;
}

void GeDialog::SetTimer(LONG ms) {
    host::AssertMainThread("GeDialog::SetTimer");
    // Zero or a negative interval stops the timer, as PumpDialogTimers skips 0.
    state->timerMs = ms > 0 ? ms : 0;
    // Counting starts now, so the first tick comes one full interval after this call.
    state->lastTick = GeGetTimer();
    RecordDialog("dialog", this, "SetTimer", {ms});
}
