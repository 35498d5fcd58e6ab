// GeUserArea: a gadget the module draws and handles itself, attached to a USERAREA gadget of a dialog
// (GeDialog::AttachUserArea).
//
// Headless: drawing calls are recorded per area and rendered into an off-screen RGB image of the
// gadget's size (at least its minimum size) that tests and people can look at (host::ui). Input comes
// from the driver, which scripts what GetInputState answers. All calls are main-thread only (asserted).
#pragma once
#include "ge_container.h"
#include "ge_input.h"

class BaseBitmap;
class GeDialog;
class GeUserArea;

namespace host {
struct UserAreaState;
UserAreaState& StateOf(const GeUserArea& area);
} // namespace host

// Border type of a thin frame (GetBorderSize, DrawBorder).
const LONG BORDER_THIN = 1;

class GeUserArea {
public:
    GeUserArea();
    // Detaches the area from its dialog.
    virtual ~GeUserArea();
    GeUserArea(const GeUserArea&) = delete;
    GeUserArea& operator=(const GeUserArea&) = delete;

    // Called by AttachUserArea; its result is only logged. TRUE.
    virtual Bool Init();
    // Not called by the stand-in. TRUE.
    virtual Bool InitValues();
    // Read after Init and recorded when TRUE. FALSE.
    virtual Bool GetMinSize(LONG& w, LONG& h);
    // Not called by the stand-in.
    virtual void Sized(LONG w, LONG h);
    virtual void Draw(LONG x1, LONG y1, LONG x2, LONG y2);
    // The area's contents: called by Redraw and by the driver (host::ui::DrawUserArea) with the area's
    // local rectangle and an empty container.
    virtual void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg);
    // An input event from the driver (keys in ge_input.h, position in dialog coordinates). FALSE.
    virtual Bool InputEvent(const BaseContainer& msg);
    // Not called by the stand-in. TRUE / nothing / 0.
    virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
    virtual void Timer(const BaseContainer& msg);
    virtual LONG Message(const BaseContainer& msg, BaseContainer& result);

    // The gadget id; 0 while not attached.
    LONG GetId() const;
    // choice: 1 on every side for every type (host::test::SetBorderSize changes it). Null pointers are
    // skipped. TRUE.
    Bool GetBorderSize(LONG type, LONG* l, LONG* t, LONG* r, LONG* b) const;

    // Drawing, in area-local pixels, clipped to the area's image. Each call is recorded (call, arguments,
    // current pen, bitmap identity). OffScreenOn only records. DrawBorder draws a one-pixel grey frame
    // of (x1, y1)-(x2, y2). DrawSetPen takes an RGB colour in 0..1. DrawLine draws with the pen, both
    // end points included. DrawBitmap copies the bitmap's rectangle (x, y, w, h) into the area's
    // rectangle (wx, wy, ww, wh), scaled by nearest pixel; mode is recorded only. A null bitmap draws
    // nothing.
    void OffScreenOn();
    void DrawBorder(LONG type, LONG x1, LONG y1, LONG x2, LONG y2);
    void DrawSetPen(const Vector& rgb);
    void DrawLine(LONG x1, LONG y1, LONG x2, LONG y2);
    void DrawBitmap(BaseBitmap* bmp, LONG wx, LONG wy, LONG ww, LONG wh, LONG x, LONG y, LONG w, LONG h,
                    LONG mode);

    // Subtracts the gadget rectangle's origin (dialog to area coordinates). FALSE while not attached.
    Bool Global2Local(LONG* x, LONG* y) const;
    // Pops the next sample the driver scripted: res gets INPUT_KEY_X/Y (dialog coordinates, Real),
    // INPUT_KEY_VALUE (1 down, 0 up), INPUT_KEY_DEVICE and INPUT_KEY_CHANNEL. choice: an empty script
    // answers "up" at the last position. FALSE for a device other than the mouse. Any mouse channel
    // reads the same script.
    Bool GetInputState(LONG device, LONG channel, BaseContainer& res);
    // choice: synchronous DrawMsg(0, 0, w - 1, h - 1, {}) over the gadget rectangle, recorded as the start
    // of a frame; threaded is ignored. Nothing while not attached.
    void Redraw(Bool threaded = FALSE);
    // Synchronous parent.Command(msg.GetLong(ACTION_KEY_ID), msg); TRUE. FALSE while not attached.
    Bool SendParentMessage(const BaseContainer& msg);

private:
    friend host::UserAreaState& host::StateOf(const GeUserArea& area);
    host::UserAreaState* state;
};
