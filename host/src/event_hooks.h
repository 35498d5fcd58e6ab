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

// Each setter installs its hook (null removes it) and answers the previous one, so a test can put it
// back. Registrations survive host::test::Reset. Main thread (or static initialisation).
EventDispatcher SetEventDispatcher(EventDispatcher dispatcher);
TimerPump SetTimerPump(TimerPump pump);
ViewDrawer SetViewDrawer(ViewDrawer drawer);
} // namespace host
