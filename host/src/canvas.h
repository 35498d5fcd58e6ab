// A plain RGB raster that user areas render into (uncounted host bookkeeping, so drawing never takes
// from the module's allocation budget). Everything is clipped to the raster.
#pragma once
#include "ge_types.h"
#include <vector>

class BaseBitmap;

namespace host {

struct Rgb {
    UCHAR r = 0, g = 0, b = 0;
};
// A 0..1 colour as 0..255 channels, clamped and rounded.
Rgb ToRgb(const Vector& colour);

class Canvas {
public:
    // Resizes to w x h (negative sizes count as 0) and fills it with `fill`.
    void Reset(LONG w, LONG h, Rgb fill);
    LONG Width() const { return width; }
    LONG Height() const { return height; }
    // Black outside the raster.
    Rgb Pixel(LONG x, LONG y) const;
    void Plot(LONG x, LONG y, Rgb c);
    // Both end points included.
    void Line(LONG x1, LONG y1, LONG x2, LONG y2, Rgb c);
    // One-pixel outline of the rectangle spanned by the two corners.
    void Outline(LONG x1, LONG y1, LONG x2, LONG y2, Rgb c);
    // Copies src's rectangle (sx, sy, sw, sh) into (dx, dy, dw, dh), nearest pixel; source pixels outside
    // the bitmap are skipped.
    void Blit(const BaseBitmap& src, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw, LONG sh);

private:
    LONG width = 0, height = 0;
    std::vector<Rgb> pixels;
};

} // namespace host
