/*
 * Turns heights into unit normals: a texel's eight neighbours give two weighted differences, which
 * become x and y of a vector whose z is 1 before it is normalised.
 */
#include "sources/baker/NMBumpToNormal.h"

Bool NMNormalenMapFromBump(NMImage3& normals, const NMImage1& bump, double strength) {
    const LONG w = bump.W(), h = bump.H();
    if (!normals.Init(w, h)) return FALSE;
    auto p = [&bump](LONG x, LONG y) { return double(bump.GetPixel(x, y)); };
    for (LONG y = 0; y < h; ++y) {
        // Adding h before the modulo keeps row 0 from giving −1: with h = 4 its upper row is 3.
        const LONG up = (y + h - 1) % h, down = (y + 1) % h;
        for (LONG x = 0; x < w; ++x) {
            const LONG left = (x + w - 1) % w, right = (x + 1) % w;
            double dX = strength * (p(right, up) + 2 * p(right, y) + p(right, down) - p(left, up) -
                                    2 * p(left, y) - p(left, down));
            // Rows grow with v, so the slope along +v is the lower row minus the upper one.
            double dY = strength * (p(left, down) + 2 * p(x, down) + p(right, down) - p(left, up) -
                                    2 * p(x, up) - p(right, up));
            normals.SetPixel(x, y, Normalize(Vector(Real(-dX), Real(-dY), 1.0f)));
        }
    }
    return TRUE;
}
