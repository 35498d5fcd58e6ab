/*
 * Shows a non-negative value as a stack of picture rows that the user turns by dragging sideways.
 * A press is mapped to a row, and the drag loop passes each horizontal movement to Turn, which
 * changes the value by that row's step and moves the row on to another picture. The parent gets a
 * message for each movement and a last one when the button is released. The constructor loads the
 * pictures and Init measures again with the real border sizes; drawing and hit testing both rely
 * on that layout. The value is kept apart from the pictures, which do not show its digits.
 */
#include "sources/drabin/regler.h"
#include "ge_dialog.h"
#include "ge_filename.h"
#include "ge_input.h"
#include <cmath>
#include <cstdint>
#include <string>

namespace {
// Value change per pixel of drag, from the bottom row up, each step 100 times the one below. Five
// pixels in row 3 add 5; in row 0 they add 0.000005.
const LReal STEPS[Regler::ROWS] = {0.000001, 0.0001, 0.01, 1.0, 100.0, 10000.0};
// The separator between row 2 (0.01) and row 3 (1.0) marks the decimal point.
const LONG POINT_SEPARATOR = 3;

// File names count from 1: row 0, frame 0 is Regler1_1.tif.
String FramePath(LONG row, LONG frame) {
    String file = String("Regler") + LongToString(row + 1) + "_" + LongToString(frame + 1) + ".tif";
    return (GeGetPluginPath() + "res" + "Regler" + file).GetString();
}

// Decimal digits of a non-negative integer of any size up to 2^64 (LongToString stops at 2^31).
String UnsignedToString(uint64_t n) {
    std::string digits;
    // The test comes after the first digit, so 0 gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), char('0' + n % 10));
        n /= 10;
    } while (n);
    return String(digits);
}
} // namespace

Regler::Regler() {
    // All slots are nulled first because LoadFrames may stop early and the destructor frees every
    // slot.
    for (LONG r = 0; r < SLOTS; ++r)
        for (LONG f = 0; f < SLOTS; ++f)
            bitmaps[r][f] = nullptr;
    for (LONG r = 0; r < ROWS; ++r) {
        frame[r] = 0;
        step[r] = STEPS[r];
    }
    LoadFrames();
    Measure();
}

Regler::~Regler() {
    for (LONG r = 0; r < SLOTS; ++r)
        for (LONG f = 0; f < SLOTS; ++f)
            BaseBitmap::Free(bitmaps[r][f]);
}

// Stops at the first picture that cannot be read. Those already loaded stay and are drawn, but
// loaded is not set, and Init reports that to the dialog.
void Regler::LoadFrames() {
    for (LONG r = 0; r < ROWS; ++r)
        for (LONG f = 0; f < FrameCount(r); ++f) {
            BaseBitmap* bmp = BaseBitmap::Alloc();
            if (!bmp) return;
            if (bmp->Init(Filename(FramePath(r, f))) != IMAGE_OK) {
                BaseBitmap::Free(bmp);
                return;
            }
            bitmaps[r][f] = bmp;
        }
    loaded = TRUE;
}

void Regler::FrameSize(LONG& w, LONG& h) const {
    const BaseBitmap* first = bitmaps[0][0];
    w = first ? first->GetBw() : FALLBACK_W;
    h = first ? first->GetBh() : FALLBACK_H;
}

void Regler::Measure() {
    LONG w, h;
    FrameSize(w, h);
    minWidth = w + borderLeft + borderRight;
    // The 7 is one pixel for each separator line, one more than the six rows. DrawMsg's topmost
    // line thus lands exactly on borderTop.
    minHeight = borderTop + ROWS * h + borderBottom + 7;
}

Bool Regler::Init() {
    GetBorderSize(BORDER_THIN, &borderLeft, &borderTop, &borderRight, &borderBottom);
    Measure();
    for (LONG r = 0; r < ROWS; ++r)
        frame[r] = 0;
    value = 0.0;
    return loaded;
}

Bool Regler::GetMinSize(LONG& w, LONG& h) {
    w = minWidth;
    h = minHeight;
    return TRUE;
}

void Regler::DrawMsg(LONG, LONG, LONG, LONG, const BaseContainer&) {
    LONG w, h;
    FrameSize(w, h);
    const LONG base = minHeight - borderBottom - 1;
    OffScreenOn();
    DrawBorder(BORDER_THIN, 0, 0, minWidth - 1, minHeight - 1);
    for (LONG i = 0; i <= ROWS; ++i) {
        DrawSetPen(i == POINT_SEPARATOR ? Vector(0.5f, 0, 0) : Vector(0, 0, 0));
        const LONG y = base - i * (h + 1);
        DrawLine(borderLeft, y, minWidth - borderRight - 1, y);
    }
    for (LONG r = 0; r < ROWS; ++r) {
        BaseBitmap* bmp = bitmaps[r][frame[r]];
        if (bmp) DrawBitmap(bmp, borderLeft, base - h - r * (h + 1), w, h, 0, 0, w, h, 0);
    }
}

// Rows are numbered from the bottom but y grows downward, hence the subtraction. With h = 20 and
// borderTop = 2, y = 50 gives 46 / 21 = 2 and so row 3; y = 140 gives 6 and so -1, below the rows.
LONG Regler::RowAt(LONG localY) const {
    LONG w, h;
    FrameSize(w, h);
    const LONG row = ROWS - 1 - (localY - borderTop - 2) / (h + 1);
    return row >= 0 && row < ROWS ? row : -1;
}

void Regler::Turn(LONG row, LONG dx) {
    value += dx * step[row];
    // Stopping at zero leaves the picture where it was, so the row stands still when the value
    // cannot fall further.
    if (value < 0.0) {
        value = 0.0;
        return;
    }
    const LONG n = FrameCount(row);
    // The remainder keeps the sign of a leftward turn, so it is lifted back into range: with 10
    // frames, frame 1 and dx = -3 give -2, then 8.
    LONG f = (frame[row] + dx) % n;
    while (f < 0)
        f += n;
    frame[row] = f;
}

Bool Regler::InputEvent(const BaseContainer& msg) {
    if (msg.GetLong(INPUT_KEY_DEVICE) != INPUT_DEVICE_MOUSE) return TRUE;
    BaseContainer action(ACTION_MSG_ID);
    action.SetLong(ACTION_KEY_ID, GetId());
    action.SetLong(ACTION_KEY_VALUE, 0);

    const LONG channel = msg.GetLong(INPUT_KEY_CHANNEL);
    if (channel == INPUT_CHANNEL_LEFT) {
        LONG lastX = msg.GetLong(INPUT_KEY_X), y = msg.GetLong(INPUT_KEY_Y);
        Global2Local(&lastX, &y);
        const LONG row = RowAt(y);
        if (row < 0) return TRUE;
        BaseContainer state;
        while (GetInputState(INPUT_DEVICE_MOUSE, INPUT_CHANNEL_LEFT, state) &&
               state.GetLong(INPUT_KEY_VALUE)) {
            // The samples come in the same frame as the press.
            LONG x = state.GetLong(INPUT_KEY_X), sy = state.GetLong(INPUT_KEY_Y);
            Global2Local(&x, &sy);
            const LONG dx = x - lastX;
            if (!dx) continue; // the mouse did not move: nothing changed, nothing to tell
            Turn(row, dx);
            Redraw();
            action.SetLong(ACTION_KEY_INDRAG, 1);
            SendParentMessage(action);
            // Moved on only after a turn, so dx is the distance since the last one and no pixel
            // counts twice.
            lastX = x;
        }
        Redraw();
        action.SetLong(ACTION_KEY_INDRAG, 0);
        SendParentMessage(action);
    } else if (channel == INPUT_CHANNEL_WHEEL) {
        Redraw();
        SendParentMessage(action);
    }
    return TRUE;
}

String Regler::GetWertString() const {
    // The integer part and the rounded micro-units of the fraction are taken separately, so neither
    // overflows; a fraction that rounds up to a whole carries into the integer part.
    const LReal whole = std::floor(value);
    // Negative values, not-a-number and values from 2^64 up do not fit the integer conversion
    // below and take the plain route.
    if (!(whole >= 0.0) || whole >= 18446744073709551616.0) return RealToString(Real(value), -1, 6);
    uint64_t n = uint64_t(whole);
    // 2.9999997 gives 1000000 micro-units, which carry over to "3.000000".
    LReal micros = std::floor((value - whole) * 1000000.0 + 0.5);
    if (micros >= 1000000.0) {
        n += 1;
        micros = 0.0;
    }
    // Padded with zeros to six places, so that 0.05, which is 50000 micro-units, reads "0.050000"
    // and not "0.50000".
    return UnsignedToString(n) + "." + RealToString(Real(micros), 6, 0, FALSE, '0');
}
