// GeDialog's side of drag and drop.
#include "dialog_state.h"
#include "drag_message.h"
#include "driver.h"
#include "ge_dialog.h"
#include "runtime.h"

namespace host {
namespace {
// -1 means that no cursor has been set since the last reset.
LONG lastCursor = -1;
void ResetDragCursor() {
    lastCursor = -1;
}
const bool registered = AddResetHook(ResetDragCursor);
} // namespace

namespace ui {
LONG LastDragCursor() {
    return lastCursor;
}
} // namespace ui

// Packs a drag step under the keys that GetDragPosition and GetDragObject read back, so the two
// sides must keep using the same keys.
BaseContainer MakeDragMessage(LONG x, LONG y, LONG type, void* object, Bool finished) {
    BaseContainer msg(DRAG_MSG_RECEIVE);
    msg.SetLong(DRAG_KEY_FINISHED, finished ? 1 : 0);
    msg.SetLong(kDragKeyX, x);
    msg.SetLong(kDragKeyY, y);
    msg.SetLong(kDragKeyType, type);
    msg.SetVoid(kDragKeyObject, object);
    return msg;
}
} // namespace host

Bool GeDialog::GetDragPosition(const BaseContainer& msg, LONG* x, LONG* y) const {
    host::AssertMainThread("GeDialog::GetDragPosition");
    // Both coordinates are checked before either output is written, so a FALSE answer leaves x and
    // y untouched.
    if (!msg.GetDataPointer(host::kDragKeyX) || !msg.GetDataPointer(host::kDragKeyY)) return FALSE;
    if (x) *x = msg.GetLong(host::kDragKeyX);
    if (y) *y = msg.GetLong(host::kDragKeyY);
    return TRUE;
}

// The type key alone decides the answer; without an object entry the object comes back null.
// Either output pointer may be null.
Bool GeDialog::GetDragObject(const BaseContainer& msg, LONG* type, void** object) const {
    host::AssertMainThread("GeDialog::GetDragObject");
    if (!msg.GetDataPointer(host::kDragKeyType)) return FALSE;
    if (type) *type = msg.GetLong(host::kDragKeyType);
    if (object) *object = msg.GetVoid(host::kDragKeyObject);
    return TRUE;
}

void GeDialog::SetDragDestination(LONG cursor) {
    host::AssertMainThread("GeDialog::SetDragDestination");
    host::StateOf(*this).dragCursor = cursor;
    // Shared by the dialogs, so LastDragCursor tells the latest cursor whichever dialog set it;
    // the line above keeps the dialog's own.
    host::lastCursor = cursor;
    host::RecordDialog("dialog", this, "SetDragDestination", {cursor});
}
