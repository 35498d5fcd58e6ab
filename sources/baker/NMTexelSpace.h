// Texel space of a baked map of W × H texels. A texture coordinate (u, v) lies at (u·(W − 1),
// v·(H − 1)), and texel (col, row) has its centre at (col, row): u = col/(W − 1) is the centre of
// column col, so u = 0 and u = 1 are the centres of the first and the last column. The bilinear
// lookup of the images (NMImage.h) uses the same mapping. Row 0 is v = 0 and the first row of every
// baked image, without a flip.
#pragma once
#include "ge_types.h"

inline double NMTexelX(double u, LONG width) {
    return u * (width - 1);
}
inline double NMTexelY(double v, LONG height) {
    return v * (height - 1);
}
