// The stand-in's drag message (DRAG_MSG_RECEIVE, ge_dialog.h): its internal keys (choice) and how the
// driver builds one.
#pragma once
#include "ge_container.h"

namespace host {
const LONG kDragKeyX = 0x64726778;      // 'drgx' LONG, dialog-local
const LONG kDragKeyY = 0x64726779;      // 'drgy' LONG
const LONG kDragKeyType = 0x64726774;   // 'drgt' LONG drag type
const LONG kDragKeyObject = 0x6472676F; // 'drgo' VOID pointer

BaseContainer MakeDragMessage(LONG x, LONG y, LONG type, void* object, Bool finished);
} // namespace host
