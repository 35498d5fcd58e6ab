// What the scene areas share inside the stand-in: injected faults (set through scene.h) and the open
// document registry's hook for BaseDocument::Free.
#pragma once
#include "scene.h"

namespace host {
Bool PolygonizeFails();
Bool AddUndoFails();
Bool Message2Fails();
test::Fault245 Current245Fault();
// Removes doc from the open documents (and as the active one) when it is open.
void ForgetOpenDocument(BaseDocument* doc);
} // namespace host
