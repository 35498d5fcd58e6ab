// Host events and view redraws.
#pragma once
#include "ge_types.h"
#include <cstddef>

class BaseDraw;

// Posts a special event for the open dialogs. Any thread; never blocks on the main thread: the event
// waits in a FIFO queue until the main thread's event loop delivers it to every open dialog's
// CoreMessage (message id = id, 'par1' = p1, 'par2' = p2). An event with no open dialog is dropped.
void SpecialEventAdd(LONG id, ULONG p1 = 0, ULONG p2 = 0);
// Tells the host the document changed. Main thread only (asserted); recorded, no other effect.
void EventAdd(LONG flags = 0);
// Redraws the views: the active tool draws into each view before this returns. bd (may be null)
// names one view. Changes no object; TRUE. Main thread only (asserted); recorded.
Bool DrawViews(LONG flags, BaseDraw* bd = NULL);
// Mouse pointer: 3 busy, 2 normal. Main thread only (asserted); recorded.
void GeShowMouse(LONG type);
