// Regler: the thumb-wheel control. A user area that edits one non-negative double value with six
// stacked wheels; a horizontal mouse drag on a wheel changes the value by that wheel's step per pixel,
// from 0.000001 on the bottom wheel (row 0) to 10000.0 on the top wheel (row 5), twelve decades in all.
// The wheels are drawn from bitmaps whose frames turn as the mouse moves. While the user drags, the
// control redraws and sends its dialog an action message (ge_dialog.h: ACTION_MSG_ID, the gadget id,
// value 0, in-drag 1) after every step that moved the mouse, and one with in-drag 0 at the release.
//
// Contract:
// - The frames are res/Regler/Regler<row + 1>_<frame + 1>.tif in the module's folder (GeGetPluginPath),
//   row r holding r + 3 frames, 33 files, all the size of Regler1_1.tif. The constructor loads them and
//   stops at the first that does not load; the bitmaps are owned and freed by the destructor.
// - choice: when a frame is missing the control still sizes itself from the first frame (or, when that
//   one is missing too, from the standard frame size below) and draws its border and separators; a
//   missing frame is simply not drawn. No empty slot is ever dereferenced.
// - value is public: the dialog reads it after an action message and writes it when its target
//   changes. A drag never takes it below 0.0.
// - Main thread only, like every user area.
#pragma once
#include "ge_bitmap.h"
#include "ge_string.h"
#include "ge_userarea.h"

class Regler : public GeUserArea {
public:
    static const LONG ROWS = 6;
    static const LONG SLOTS = 10; // bitmap slots per row and rows of slots; row r uses r + 3 of them
    // Frame size used for measuring when Regler1_1.tif did not load.
    static const LONG FALLBACK_W = 120;
    static const LONG FALLBACK_H = 12;

    // Frames shown by row r: r + 3.
    static LONG FrameCount(LONG row) { return row + 3; }

    BaseBitmap* bitmaps[SLOTS][SLOTS]; // [row][frame]; null where nothing is loaded
    LReal step[ROWS];                  // value change per pixel of drag, by row
    LONG frame[ROWS];                  // frame shown by each row, 0 .. FrameCount(row) - 1
    LReal value = 0.0;
    Bool loaded = FALSE; // all 33 frames loaded
    LONG minWidth = 0;
    LONG minHeight = 0;
    LONG borderLeft = 1, borderRight = 1, borderTop = 1, borderBottom = 1;

    Regler();
    ~Regler() override;

    // Measures the borders (type 1) and the minimum size; frames back to 0, value 0.0. Answers loaded.
    Bool Init() override;
    // minWidth and minHeight; TRUE.
    Bool GetMinSize(LONG& w, LONG& h) override;
    // The border, seven separators (the one between the 0.01 and the 1.0 wheels dark red, the others
    // black) and each row's current frame, measured from the minimum size. The arguments are unused.
    void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer& msg) override;
    // Left button: the drag described above, on the row under the press (a press outside the six rows
    // does nothing). Wheel channel (100): redraw and one message without in-drag; the value stays.
    // Other devices are ignored. TRUE.
    Bool InputEvent(const BaseContainer& msg) override;

    // The value as "<integer part>.<six fraction digits>", rounded to the sixth digit (3.9999996 gives
    // "4.000000"); correct for every value up to 2^64.
    String GetWertString() const;

    // The row under local y, or -1 outside the six rows: t = (y - borderTop - 2) / (h + 1) truncated
    // toward zero, row 5 - t.
    LONG RowAt(LONG localY) const;
    // One drag step of dx pixels on row r: the value moves by dx steps; the frame turns with it unless
    // the value would drop below 0.0, which clamps it to 0.0 and leaves the frame.
    void Turn(LONG row, LONG dx);

private:
    // Frame size the control is measured in: Regler1_1.tif's, or the fallback.
    void FrameSize(LONG& w, LONG& h) const;
    void Measure();
    void LoadFrames();
};
