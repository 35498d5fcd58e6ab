// How the event loop (events area) reaches the dialogs (dialog area) without either including the other.
#pragma once
#include "ge_types.h"

namespace host {
// Delivers one special event to every open dialog's CoreMessage, in opening order (main thread).
typedef void (*EventDispatcher)(LONG id, ULONG p1, ULONG p2);
// Fires the dialog timers that are due, at most one tick per dialog (main thread).
typedef void (*TimerPump)();
// Calls the active tool's Draw for each view (main thread), from DrawViews.
typedef void (*ViewDrawer)(LONG flags);

void SetEventDispatcher(EventDispatcher dispatcher);
void SetTimerPump(TimerPump pump);
void SetViewDrawer(ViewDrawer drawer);
} // namespace host
