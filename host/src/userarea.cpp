// GeUserArea: binding to a dialog gadget, drawing (recorded and rendered), input script, parent messages.
#include "dialog_state.h"
#include "driver.h"
#include "ge_bitmap.h"
#include "ge_dialog.h"
#include "runtime.h"
#include "userarea_state.h"
#include <algorithm>
#include <deque>

namespace host {
namespace {
const Rgb kBackground{192, 192, 192};
const Rgb kBorder{96, 96, 96};

std::deque<InputSample> inputScript;
// Repeated by GetInputState once the script has run out, so the position stays where the last
// scripted sample left it.
InputSample lastSample;
LONG borderSize[4] = {1, 1, 1, 1}; // left, top, right, bottom

void ResetUserAreas() {
    inputScript.clear();
    lastSample = InputSample();
    std::fill(std::begin(borderSize), std::end(borderSize), 1);
}
const bool registered = AddResetHook(ResetUserAreas);

// The gadget the area is attached to, or null.
const GadgetModel* GadgetOf(const UserAreaState& s) {
    // Looked up by id on every call instead of keeping a pointer, so a gadget the dialog no longer
    // has gives null.
    return s.dialog ? FindGadget(StateOf(*s.dialog), s.id) : nullptr;
}

// Appends one entry with the pen copied as it is now. The bitmap pointer only identifies the
// bitmap; its file name is copied, so a test can read it without following the pointer.
void Log(GeUserArea& area, const char* call, std::vector<LONG> args, const BaseBitmap* bmp = nullptr) {
    UserAreaState& s = StateOf(area);
    DrawCall c;
    c.call = call;
    c.args = std::move(args);
    c.pen = s.pen;
    c.bitmap = bmp;
    if (bmp) c.bitmapFile = bmp->GetLoadedName().GetString().Std();
    s.drawLog.push_back(std::move(c));
}
} // namespace

UserAreaState& StateOf(const GeUserArea& area) {
    return *area.state;
}

// The gadget must exist, which AttachUserArea checks first. Both old partners are released before
// the new link is made, so an area has one gadget and a gadget one area. Attaching an area again
// to its own gadget works too: the first detach has already emptied the gadget.
void BindUserArea(GeUserArea& area, GeDialog& dialog, LONG id) {
    DetachUserArea(area);
    UserAreaState& s = StateOf(area);
    GadgetModel* g = FindGadget(StateOf(dialog), id);
    if (g->userArea) DetachUserArea(*g->userArea);
    g->userArea = &area;
    s.dialog = &dialog;
    s.id = id;
    s.hasMinSize = false;
    s.drawLog.clear();
    s.canvas.Reset(0, 0, kBackground);
}

// Reads the dialog's state, so the dialog must still be alive while an area is bound to it.
void DetachUserArea(GeUserArea& area) {
    UserAreaState& s = StateOf(area);
    if (!s.dialog) return;
    GadgetModel* g = FindGadget(StateOf(*s.dialog), s.id);
    // The gadget may be gone or hold another area by now; only a link that points back to this
    // area is cleared.
    if (g && g->userArea == &area) {
        g->userArea = nullptr;
        g->userAreaFlags = 0;
    }
    s.dialog = nullptr;
    s.id = 0;
}

void PaintUserArea(GeUserArea& area) {
    UserAreaState& s = StateOf(area);
    const GadgetModel* g = GadgetOf(s);
    if (!g) return;
    // The real host never makes an area smaller than it asks for; neither does the image.
    LONG w = std::max(g->w, s.hasMinSize ? s.minW : 0), h = std::max(g->h, s.hasMinSize ? s.minH : 0);
    // A gadget of 100 × 20 with a minimum of 120 × 10 gets an image of 120 × 20, while DrawMsg is
    // still given 0, 0, 99, 19. The corners are inclusive, hence the − 1.
    s.canvas.Reset(w, h, kBackground);
    // Logged before DrawMsg, so "frame" separates one redraw's calls from those before it; the log
    // itself grows until the next bind.
    Log(area, "frame", {0, 0, g->w - 1, g->h - 1});
    area.DrawMsg(0, 0, g->w - 1, g->h - 1, BaseContainer());
}

void QueueInputSample(const InputSample& sample) {
    inputScript.push_back(sample);
}
void ClearInputScript() {
    inputScript.clear();
}

namespace test {
void SetBorderSize(LONG l, LONG t, LONG r, LONG b) {
    borderSize[0] = l;
    borderSize[1] = t;
    borderSize[2] = r;
    borderSize[3] = b;
}
} // namespace test
} // namespace host

using host::StateOf;

GeUserArea::GeUserArea() : state(new host::UserAreaState) {}

// Detaching comes first because it reads state, and because the gadget would otherwise keep a
// pointer to a dead area.
GeUserArea::~GeUserArea() {
    host::DetachUserArea(*this);
    delete state;
}

Bool GeUserArea::Init() {
    return TRUE;
}
Bool GeUserArea::InitValues() {
    return TRUE;
}
// FALSE means no wish: AttachUserArea then records no minimum and the gadget's size alone decides.
Bool GeUserArea::GetMinSize(LONG&, LONG&) {
    return FALSE;
}
void GeUserArea::Sized(LONG, LONG) {}
void GeUserArea::Draw(LONG, LONG, LONG, LONG) {}
void GeUserArea::DrawMsg(LONG, LONG, LONG, LONG, const BaseContainer&) {}
Bool GeUserArea::InputEvent(const BaseContainer&) {
    return FALSE;
}
Bool GeUserArea::CoreMessage(LONG, const BaseContainer&) {
    return TRUE;
}
void GeUserArea::Timer(const BaseContainer&) {}
LONG GeUserArea::Message(const BaseContainer&, BaseContainer&) {
    return 0;
}

LONG GeUserArea::GetId() const {
    return state->dialog ? state->id : 0;
}

// The same four widths answer for every border type, and a null output is skipped.
Bool GeUserArea::GetBorderSize(LONG, LONG* l, LONG* t, LONG* r, LONG* b) const {
    host::AssertMainThread("GeUserArea::GetBorderSize");
    LONG* out[] = {l, t, r, b};
    for (size_t i = 0; i < 4; ++i)
        if (out[i]) *out[i] = host::borderSize[i];
    return TRUE;
}

void GeUserArea::OffScreenOn() {
    host::AssertMainThread("GeUserArea::OffScreenOn");
    host::Log(*this, "offscreen", {});
}

// The type reaches only the log; the image shows the same one-colour outline for all types.
void GeUserArea::DrawBorder(LONG type, LONG x1, LONG y1, LONG x2, LONG y2) {
    host::AssertMainThread("GeUserArea::DrawBorder");
    host::Log(*this, "border", {type, x1, y1, x2, y2});
    state->canvas.Outline(x1, y1, x2, y2, host::kBorder);
}

void GeUserArea::DrawSetPen(const Vector& rgb) {
    host::AssertMainThread("GeUserArea::DrawSetPen");
    // Set before logging, since Log copies the pen from the state.
    state->pen = rgb;
    host::Log(*this, "pen", {});
}

void GeUserArea::DrawLine(LONG x1, LONG y1, LONG x2, LONG y2) {
    host::AssertMainThread("GeUserArea::DrawLine");
    host::Log(*this, "line", {x1, y1, x2, y2});
    state->canvas.Line(x1, y1, x2, y2, host::ToRgb(state->pen));
}

// A null bitmap is still logged but draws nothing. The mode is logged only and does not affect the
// image.
void GeUserArea::DrawBitmap(BaseBitmap* bmp, LONG wx, LONG wy, LONG ww, LONG wh, LONG x, LONG y, LONG w,
                            LONG h, LONG mode) {
    host::AssertMainThread("GeUserArea::DrawBitmap");
    host::Log(*this, "bitmap", {wx, wy, ww, wh, x, y, w, h, mode}, bmp);
    if (bmp) state->canvas.Blit(*bmp, wx, wy, ww, wh, x, y, w, h);
}

// Subtracts the gadget's origin: with the gadget at (30, 40), the dialog point (35, 50) becomes
// (5, 10). Unattached, the values stay untouched.
Bool GeUserArea::Global2Local(LONG* x, LONG* y) const {
    host::AssertMainThread("GeUserArea::Global2Local");
    const host::GadgetModel* g = host::GadgetOf(*state);
    if (!g) return FALSE;
    if (x) *x -= g->x;
    if (y) *y -= g->y;
    return TRUE;
}

Bool GeUserArea::GetInputState(LONG device, LONG channel, BaseContainer& res) {
    host::AssertMainThread("GeUserArea::GetInputState");
    if (device != INPUT_DEVICE_MOUSE) return FALSE;
    // With no script left, the answer is the last position with the button up, so a loop that
    // polls until release ends. After samples (10, 10) down and (20, 10) down, the third call
    // gives (20, 10) with value 0.
    host::InputSample s = host::lastSample;
    s.down = false;
    s.channel = channel;
    if (!host::inputScript.empty()) {
        s = host::inputScript.front();
        host::inputScript.pop_front();
        host::lastSample = s;
    }
    res.SetLong(INPUT_KEY_DEVICE, INPUT_DEVICE_MOUSE);
    res.SetLong(INPUT_KEY_CHANNEL, s.channel);
    res.SetReal(INPUT_KEY_X, Real(s.x));
    res.SetReal(INPUT_KEY_Y, Real(s.y));
    res.SetLong(INPUT_KEY_VALUE, s.down ? 1 : 0);
    return TRUE;
}

// Paints before returning, so calling this from DrawMsg would recurse without end.
void GeUserArea::Redraw(Bool) {
    host::AssertMainThread("GeUserArea::Redraw");
    host::PaintUserArea(*this);
}

Bool GeUserArea::SendParentMessage(const BaseContainer& msg) {
    host::AssertMainThread("GeUserArea::SendParentMessage");
    if (!state->dialog) return FALSE;
    // Command runs inside this call; TRUE says only that a dialog was there to receive it.
    state->dialog->Command(msg.GetLong(ACTION_KEY_ID), msg);
    return TRUE;
}

Bool GeDialog::AttachUserArea(GeUserArea& ua, LONG id, LONG flags) {
    host::AssertMainThread("GeDialog::AttachUserArea");
    host::GadgetModel* g = host::FindGadget(*state, id);
    // Checked before anything is unbound, so a refused attach leaves existing bindings as they
    // were.
    if (!g || g->kind != host::GadgetKind::USERAREA) {
        host::RecordDialog(
            "gadget-refused", this,
            "AttachUserArea " + std::to_string(id) + (g ? ": not a USERAREA" : ": unknown gadget"), {id});
        return FALSE;
    }
    host::BindUserArea(ua, *this, id);
    // Must follow BindUserArea, whose detaching sets the flags of a reused gadget to 0.
    g->userAreaFlags = flags;
    host::UserAreaState& s = StateOf(ua);
    // Runs once bound, so Init can already use GetId. A FALSE result is recorded but does not undo
    // the attachment.
    s.initResult = ua.Init();
    LONG w = 0, h = 0;
    if (ua.GetMinSize(w, h)) {
        s.hasMinSize = true;
        s.minW = w;
        s.minH = h;
    }
    host::RecordDialog("dialog", this, "AttachUserArea " + std::to_string(id), {id, flags, s.initResult});
    return TRUE;
}
