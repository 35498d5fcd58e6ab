/*
 * Rescales texels in place; a vector whose squared length underflows to 0 also stays as it is.
 */
#include "sources/baker/NMImage3.h"
#include <cmath>

void NMImage3::Normalize() {
    for (LONG y = 0; y < height; ++y) {
        for (LONG x = 0; x < width; ++x) {
            Vector v = GetPixel(x, y);
            Real length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            if (length != 0) SetPixel(x, y, v * (1.0f / length));
        }
    }
}
