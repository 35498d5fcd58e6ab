// What the stand-in keeps for one user area: its binding, its drawing log and its off-screen image;
// and the input script that GetInputState reads. Main thread only.
#pragma once
#include "canvas.h"
#include "ge_userarea.h"
#include <string>
#include <vector>

namespace host {

// One recorded drawing call. call: "frame" (a Redraw or DrawUserArea begins), "offscreen", "border",
// "pen", "line", "bitmap". args: the call's LONG arguments in order. pen: the pen when the call was
// made (for "pen" the new one). bitmap/bitmapFile: identity of a drawn bitmap.
struct DrawCall {
    std::string call;
    std::vector<LONG> args;
    Vector pen;
    const BaseBitmap* bitmap = nullptr;
    std::string bitmapFile;
};

struct UserAreaState {
    GeDialog* dialog = nullptr; // null while not attached
    LONG id = 0;
    Bool initResult = FALSE;
    bool hasMinSize = false;
    LONG minW = 0, minH = 0;
    Vector pen;
    std::vector<DrawCall> drawLog;
    Canvas canvas;
};

// Binds the area to gadget id of dialog (detaching it from a former one) and clears its log.
void BindUserArea(GeUserArea& area, GeDialog& dialog, LONG id);
// Forgets the binding on both sides; nothing when not attached.
void DetachUserArea(GeUserArea& area);
// A frame: sizes and clears the image, records "frame", calls DrawMsg over the gadget rectangle.
void PaintUserArea(GeUserArea& area);

// One scripted answer of GetInputState, in dialog coordinates.
struct InputSample {
    LONG x = 0, y = 0;
    bool down = false;
    LONG channel = INPUT_CHANNEL_LEFT;
};
void QueueInputSample(const InputSample& sample);
// Drops what is left, so one event's script never leaks into the next.
void ClearInputScript();

} // namespace host
