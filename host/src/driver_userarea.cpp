// The driver's user-area actions and drawing observers.
#include "driver.h"
#include "ge_bitmap.h"
#include "runtime.h"

namespace host {
namespace ui {
namespace {

// The area attached to a USERAREA gadget the user may operate; null (logged) otherwise.
GeUserArea* OperableArea(GeDialog& dialog, const char* action, LONG id) {
    AssertMainThread(action);
    DialogState& state = StateOf(dialog);
    const GadgetModel* g = FindGadget(state, id);
    // Stays empty when every check passes, which is the success test below. The order of the chain
    // matters: the null test on g must come before the branches that read its kind and area.
    std::string why;
    if (!state.open)
        why = "the dialog is not open";
    else if (!g)
        why = "unknown gadget";
    else if (g->kind != GadgetKind::USERAREA)
        why = std::string("not for a ") + GadgetKindName(g->kind);
    else if (!g->userArea)
        why = "no user area attached";
    else if (!EffectivelyEnabled(state, *g))
        why = "disabled";
    if (why.empty()) return g->userArea;
    Record("ui-refused", std::string(action) + " " + std::to_string(id) + ": " + why, {id}, &dialog);
    return nullptr;
}

// Sends the press at dialog position (x, y) with the samples already queued, then drops the rest.
Bool SendPress(GeUserArea& area, LONG x, LONG y, LONG channel) {
    BaseContainer event(INPUT_MSG_ID);
    event.SetLong(INPUT_KEY_DEVICE, INPUT_DEVICE_MOUSE);
    event.SetLong(INPUT_KEY_CHANNEL, channel);
    event.SetReal(INPUT_KEY_X, Real(x));
    event.SetReal(INPUT_KEY_Y, Real(y));
    event.SetLong(INPUT_KEY_VALUE, 1);
    // The area reads the queued samples during this call, so they must be in place before it. Its
    // answer is not passed on.
    area.InputEvent(event);
    ClearInputScript();
    return TRUE;
}

// Checks neither kind, open state nor enabled flags, so the observers can also read the area of a
// closed or disabled gadget.
const GeUserArea* AttachedArea(const GeDialog& dialog, LONG id) {
    const GadgetModel* g = FindGadget(StateOf(dialog), id);
    return g ? g->userArea : nullptr;
}
} // namespace

Bool DragInUserArea(GeDialog& dialog, LONG id, LONG x, LONG y, const std::vector<LONG>& dx, LONG channel) {
    GeUserArea* area = OperableArea(dialog, "DragInUserArea", id);
    if (!area) return FALSE;
    // Can't be null here, because OperableArea has just found the same id.
    const GadgetModel* g = FindGadget(StateOf(dialog), id);
    const LONG px = g->x + x, py = g->y + y;
    // Samples left from earlier would otherwise be read ahead of this drag's own.
    ClearInputScript();
    LONG at = px;
    for (LONG step : dx) {
        // The steps add up. With the gadget at x 10, a press at local x 5 and steps 3 and -1, the
        // press is at 15, the button-down samples at 18 and 17, and the release at 17.
        at += step;
        QueueInputSample(InputSample{at, py, true, channel});
    }
    QueueInputSample(InputSample{at, py, false, channel});
    return SendPress(*area, px, py, channel);
}

Bool ClickUserArea(GeDialog& dialog, LONG id, LONG x, LONG y, LONG channel) {
    return DragInUserArea(dialog, id, x, y, {}, channel);
}

Bool DrawUserArea(GeDialog& dialog, LONG id) {
    AssertMainThread("DrawUserArea");
    // The cast is needed because the lookup is shared with the const observers, while painting
    // changes the area.
    GeUserArea* area = const_cast<GeUserArea*>(AttachedArea(dialog, id));
    if (!dialog.IsOpen() || !area) {
        Record("ui-refused", "DrawUserArea " + std::to_string(id) + ": no open dialog with an attached area",
               {id}, &dialog);
        return FALSE;
    }
    PaintUserArea(*area);
    return TRUE;
}

std::vector<DrawCall> DrawLog(const GeDialog& dialog, LONG id) {
    const GeUserArea* area = AttachedArea(dialog, id);
    // Returns a copy, so drawing later doesn't alter a log the caller already holds.
    return area ? StateOf(*area).drawLog : std::vector<DrawCall>();
}

BaseBitmap* RenderUserArea(const GeDialog& dialog, LONG id) {
    const GeUserArea* area = AttachedArea(dialog, id);
    if (!area) return nullptr;
    const Canvas& canvas = StateOf(*area).canvas;
    // A canvas without a pixel means no frame has been drawn yet.
    if (canvas.Width() < 1 || canvas.Height() < 1) return nullptr;
    BaseBitmap* bmp = BaseBitmap::Alloc();
    // The order of the condition keeps Init from being called on a failed allocation.
    if (!bmp || bmp->Init(canvas.Width(), canvas.Height()) != IMAGE_OK) {
        BaseBitmap::Free(bmp);
        return nullptr;
    }
    for (LONG y = 0; y < canvas.Height(); ++y)
        for (LONG x = 0; x < canvas.Width(); ++x) {
            Rgb c = canvas.Pixel(x, y);
            bmp->SetPixel(x, y, c.r, c.g, c.b);
        }
    return bmp;
}

LONG SaveUserAreaImage(const GeDialog& dialog, LONG id, const Filename& file, LONG format) {
    BaseBitmap* bmp = RenderUserArea(dialog, id);
    if (!bmp) return IMAGE_WRONG_FORMAT;
    LONG result = bmp->Save(file, format, nullptr, 8);
    // The bitmap belongs to this call and is freed whether or not saving worked.
    BaseBitmap::Free(bmp);
    return result;
}

} // namespace ui
} // namespace host
