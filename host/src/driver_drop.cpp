// The driver's drag and drop onto dialogs.
#include "driver.h"
#include "drag_message.h"
#include "ge_atomarray.h"
#include "runtime.h"

namespace host {
namespace ui {

LONG Drop(GeDialog& dialog, LONG x, LONG y, const std::vector<GeAtom*>& items, Bool finished) {
    AssertMainThread("Drop");
    if (!dialog.IsOpen()) {
        Record("ui-refused", "Drop: the dialog is not open", {x, y}, &dialog);
        return -1;
    }
    // The host's own array, on the stack: it lives for the call only and costs the module's allocation
    // budget nothing.
    AtomArray dragged;
    for (GeAtom* atom : items)
        dragged.Append(atom);
    DialogState& state = StateOf(dialog);
    state.dragCursor = -1;
    for (Bool drop : {FALSE, TRUE}) {
        if (drop && !finished) break;
        BaseContainer msg = MakeDragMessage(x, y, DRAG_TYPE_ATOMARRAY, &dragged, drop);
        BaseContainer result;
        dialog.Message(msg, result);
    }
    Record("ui", "Drop", {x, y, LLONG(items.size()), finished, state.dragCursor}, &dialog);
    return state.dragCursor;
}

LONG DropOnGadget(GeDialog& dialog, LONG gadgetId, const std::vector<GeAtom*>& items, Bool finished) {
    AssertMainThread("DropOnGadget");
    const GadgetModel* g = FindGadget(StateOf(dialog), gadgetId);
    if (!g) {
        Record("ui-refused", "DropOnGadget " + std::to_string(gadgetId) + ": unknown gadget", {gadgetId},
               &dialog);
        return -1;
    }
    return Drop(dialog, g->x + g->w / 2, g->y + g->h / 2, items, finished);
}

} // namespace ui
} // namespace host
