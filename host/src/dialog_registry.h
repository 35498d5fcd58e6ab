// The open dialogs, in opening order, and the window teardown they share. The registry hands special
// events and timer ticks to them for the event loop (event_hooks.h). Main thread only.
#pragma once
#include "ge_dialog.h"
#include <vector>

namespace host {

void RegisterOpenDialog(GeDialog& dialog);
void UnregisterDialog(GeDialog& dialog);
// Snapshot, in opening order.
std::vector<GeDialog*> OpenDialogs();

// The event loop's hooks (registered with it at start-up): one special event to every open dialog's
// CoreMessage in opening order (msg id = event id, 'par1'/'par2' = p1/p2 as LONG); and one tick for each
// open dialog whose timer is due by GeGetTimer, read once per pump. A dialog closed or destroyed by an
// earlier handler of the same round is skipped.
void DispatchSpecialEvent(LONG id, ULONG p1, ULONG p2);
void PumpDialogTimers();

// Closes the window without asking: DestroyWindow, timer stopped, user areas detached, gadgets
// forgotten, unregistered. The caller has asked AskClose where that is due.
void CloseWindow(GeDialog& dialog);

// For the host's attribute panel: shows a SubDialog as GeDialog::Open shows a dialog (a fresh gadget
// table, CreateLayout, then InitValues; TRUE on a shown panel without calls). TRUE when both succeed;
// the panel then counts as open for the driver, the event loop and CloseAllDialogs. On FALSE nothing is
// shown. Hidden by deleting it
// (gDelete), or closed by host::ui::CloseAllDialogs at unload.
Bool ShowSubDialog(SubDialog& panel);

} // namespace host
