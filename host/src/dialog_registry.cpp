/*
 * Tracks the open dialogs and passes events, timer ticks and close requests on to them. Each
 * delivery loop walks a copy of the list and asks StillOpen before using an entry, because a
 * callback may close or destroy any dialog. Hooks installed during static initialisation connect
 * this to the event loop and the loader.
 */
#include "dialog_registry.h"
#include "dialog_state.h"
#include "driver.h"
#include "event_hooks.h"
#include "ge_timer.h"
#include "loader.h"
#include "runtime.h"
#include <algorithm>

namespace host {
namespace {
const LONG kParam1Key = 0x70617231; // 'par1'
const LONG kParam2Key = 0x70617232; // 'par2'

std::vector<GeDialog*> openDialogs;

// Compares addresses only, so it can be asked about a dialog that has already been destroyed.
bool StillOpen(const GeDialog* dialog) {
    return std::find(openDialogs.begin(), openDialogs.end(), dialog) != openDialogs.end();
}
} // namespace

void RegisterOpenDialog(GeDialog& dialog) {
    // A second entry would deliver each event twice.
    if (!StillOpen(&dialog)) openDialogs.push_back(&dialog);
}

void UnregisterDialog(GeDialog& dialog) {
    openDialogs.erase(std::remove(openDialogs.begin(), openDialogs.end(), &dialog), openDialogs.end());
}

std::vector<GeDialog*> OpenDialogs() {
    return openDialogs;
}

void DispatchSpecialEvent(LONG id, ULONG p1, ULONG p2) {
    AssertMainThread("special event delivery");
    BaseContainer msg(id);
    msg.SetLong(kParam1Key, LONG(p1));
    msg.SetLong(kParam2Key, LONG(p2));
    for (GeDialog* dialog : OpenDialogs())
        if (StillOpen(dialog)) dialog->CoreMessage(id, msg);
}

void PumpDialogTimers() {
    AssertMainThread("dialog timers");
    const LONG now = GeGetTimer();
    for (GeDialog* dialog : OpenDialogs()) {
        if (!StillOpen(dialog)) continue;
        DialogState& state = StateOf(*dialog);
        // A tick is due once the interval has passed: with 100 ms and a last tick at 1000, from
        // 1100 on. The difference is taken in 64 bits so it cannot overflow.
        if (state.timerMs <= 0 || LLONG(now) - state.lastTick < state.timerMs) continue;
        // Set before the callback, which may destroy the dialog and its state. Missed intervals
        // are not made up.
        state.lastTick = now;
        dialog->Timer(BaseContainer());
    }
}

namespace ui {
void CloseAllDialogs() {
    AssertMainThread("CloseAllDialogs");
    for (GeDialog* dialog : OpenDialogs()) {
        if (!StillOpen(dialog)) continue;
        dialog->AskClose(); // asked so that workers stop; the answer cannot keep the dialog open
        // AskClose may itself have closed or destroyed the dialog, so it is looked up again first.
        if (StillOpen(dialog)) CloseWindow(*dialog);
    }
}
} // namespace ui

namespace {
// The event loop and the loader reach the dialogs through these hooks, installed before main runs.
const bool hooksInstalled = [] {
    SetEventDispatcher(DispatchSpecialEvent);
    SetTimerPump(PumpDialogTimers);
    app::SetOpenDialogCloser(ui::CloseAllDialogs);
    return true;
}();
} // namespace

} // namespace host
