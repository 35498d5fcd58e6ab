// Stand-in-only scene calls: opening and closing documents, the active document, and the scene's test
// hooks (injected faults, undo depths). Main thread.
//
// Choice: every reset (host::test::Reset, also within host::app::Init and Shutdown) closes and frees every
// open document and clears the faults below; host::app::Init then opens one empty active document.
#pragma once
#include "ge_document.h"
#include <vector>

namespace host {
namespace scene {
// Opens a new empty document; makeActive makes it the active one. Null on allocation failure.
BaseDocument* NewDocument(Bool makeActive = TRUE);
// Opens a free document (from BaseDocument::Alloc or a reader); it belongs to the registry from now on.
void OpenDocument(BaseDocument* doc, Bool makeActive = TRUE);
// doc must be open (asserted) or null (no active document).
void SetActiveDocument(BaseDocument* doc);
// Closes and frees an open document (asserted open); closing the active one leaves none active.
void CloseDocument(BaseDocument* doc);
// The open documents in opening order.
std::vector<BaseDocument*> OpenDocuments();
} // namespace scene

namespace test {
// Each fault holds until it is switched off or the next reset.
void FailPolygonize(Bool on);
void FailAddUndo(Bool on);
void FailMessage2(Bool on);

// How MCMD_CURRENT_STATE_TO_OBJECT answers under injection. As with a real answer, the objects in an
// injected result belong to the caller, who frees them.
enum class Fault245 {
    NONE,
    ANSWER_FALSE, // FALSE, no array
    NO_ARRAY,     // TRUE, result stays null
    NO_ENTRY,     // TRUE, an empty array
    TWO_ENTRIES,  // TRUE, two copies of op
    NULL_ENTRY,   // TRUE, one null element
};
void Fail245(Fault245 mode);

// Closed undo blocks, and blocks undone since the last StartUndo.
LONG UndoDepth(const BaseDocument* doc);
LONG RedoDepth(const BaseDocument* doc);
} // namespace test
} // namespace host
