/*
 * Draws points, lines, outlines and scaled bitmap copies into a raster stored row by row. Reset
 * sets the size that the other calls clip against. Lines and copies end in Plot, which drops
 * points outside the raster.
 */
#include "canvas.h"
#include "ge_bitmap.h"
#include <algorithm>
#include <cstdlib>

namespace host {

Rgb ToRgb(const Vector& colour) {
    // Clamps first, then rounds: 0.5 becomes 127.5 and is stored as 128.
    auto channel = [](Real v) {
        LReal c = std::clamp(LReal(v), 0.0, 1.0) * 255.0;
        return UCHAR(std::lround(c));
    };
    return Rgb{channel(colour.x), channel(colour.y), channel(colour.z)};
}

void Canvas::Reset(LONG w, LONG h, Rgb fill) {
    width = std::max<LONG>(w, 0);
    height = std::max<LONG>(h, 0);
    pixels.assign(size_t(width) * size_t(height), fill);
}

Rgb Canvas::Pixel(LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{};
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

void Canvas::Plot(LONG x, LONG y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[size_t(y) * size_t(width) + size_t(x)] = c;
}

void Canvas::Line(LONG x1, LONG y1, LONG x2, LONG y2, Rgb c) {
    // Bresenham in 64 bits, so far-away end points cannot overflow.
    LLONG x = x1, y = y1;
    // dy is kept negative, so err can be compared with both distances. From (0,0) to (4,2), dx is
    // 4, dy is -2 and err starts at 2; the points are (0,0), (1,1), (2,1), (3,2) and (4,2).
    const LLONG dx = std::llabs(LLONG(x2) - x1), dy = -std::llabs(LLONG(y2) - y1);
    const LLONG sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    LLONG err = dx + dy;
    for (;;) {
        // Tested in 64 bits before the casts, which could otherwise fold a far point back into the
        // raster.
        if (x >= 0 && y >= 0 && x < width && y < height) Plot(LONG(x), LONG(y), c);
        if (x == x2 && y == y2) break;
        // Stop once the line has left the raster for good.
        if ((sx > 0 ? x >= width : x < 0) || (sy > 0 ? y >= height : y < 0)) break;
        // Both tests use this one value, so a single pass can step in x and y together.
        LLONG e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::Outline(LONG x1, LONG y1, LONG x2, LONG y2, Rgb c) {
    Line(x1, y1, x2, y1, c);
    Line(x2, y1, x2, y2, c);
    Line(x2, y2, x1, y2, c);
    Line(x1, y2, x1, y1, c);
}

void Canvas::Blit(const BaseBitmap& src, LONG dx, LONG dy, LONG dw, LONG dh, LONG sx, LONG sy, LONG sw,
                  LONG sh) {
    // Also keeps the divisions by dw and dh below from dividing by zero.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const LONG x0 = std::max<LONG>(dx, 0), y0 = std::max<LONG>(dy, 0);
    // The far edges are added in 64 bits, so a large offset plus size cannot overflow before the
    // clip.
    const LONG x1 = LONG(std::min<LLONG>(LLONG(dx) + dw, width));
    const LONG y1 = LONG(std::min<LLONG>(LLONG(dy) + dh, height));
    for (LONG y = y0; y < y1; ++y) {
        // Scales the row offset with integer division: 2 source rows over 4 target rows give rows
        // 0, 0, 1, 1.
        LLONG fy = LLONG(sy) + (LLONG(y - dy) * sh) / dh;
        for (LONG x = x0; x < x1; ++x) {
            LLONG fx = LLONG(sx) + (LLONG(x - dx) * sw) / dw;
            if (fx < 0 || fy < 0 || fx >= src.GetBw() || fy >= src.GetBh()) continue;
            UWORD r, g, b;
            src.GetPixel(LONG(fx), LONG(fy), &r, &g, &b);
            Plot(x, y, Rgb{UCHAR(r), UCHAR(g), UCHAR(b)});
        }
    }
}

} // namespace host
