// NMImage<T>: a raster of W × H elements of one type, the base of the baker's images (grey values,
// vectors, counts). Texel (x, y) is column x, row y; row 0 is the first row of a loaded or saved
// bitmap and v = 0 of the UV layout. The concrete storage classes (NMImageStorage.h) own the texels.
// An image is used by one thread at a time (the baking worker's).
#pragma once
#include "ge_types.h"
#include <cmath>
#include <cstddef>
#include <cstdint>

template <class T> class NMImage {
public:
    using Element = T;

    virtual ~NMImage() = default;

    LONG W() const { return width; }
    LONG H() const { return height; }
    // TRUE while the width is 0 (never initialised, cleared, or a failed Init); the height is not
    // looked at, so a W × 0 image is not empty.
    Bool Empty() const { return width == 0; }

    // Makes the image w × h with every element zero. FALSE, and the image reads as empty, when the
    // size is negative, when w·h or its byte size does not fit, or when memory runs out.
    virtual Bool Init(LONG w, LONG h) = 0;
    // Releases the storage; width and height 0.
    virtual void Clear() = 0;

    // Element access; callers keep 0 <= x < W and 0 <= y < H (the storage's bounds test reports a
    // bad index on the console and yields a stand-in element).
    virtual void SetPixel(LONG x, LONG y, const T& value) = 0;
    // element += value (per component for vectors).
    virtual void AddPixel(LONG x, LONG y, const T& value) = 0;
    virtual const T& GetPixel(LONG x, LONG y) const = 0;

protected:
    LONG width = 0;
    LONG height = 0;

    // Sizes Init accepts: non-negative, w·h elements countable in 32 bits and addressable in bytes.
    static Bool SizeFits(LONG w, LONG h) {
        if (w < 0 || h < 0) return FALSE;
        int64_t texels = int64_t(w) * int64_t(h);
        return texels <= INT32_MAX && uint64_t(texels) <= (SIZE_MAX / 2) / sizeof(T);
    }
};

// Bilinear lookup at a texture coordinate. u and v clamp to [0, 1] (NaN counts as 0); texel centres
// sit at u = x/(W − 1) and v = y/(H − 1), the mapping of the bake's rasteriser, so u = 0 is the centre
// of column 0 and u = 1 that of column W − 1. Coordinates and fractions in double, the weighted sum
// in single precision. An image without texels gives the zero element.
template <class T> T NMBilinear(const NMImage<T>& image, double u, double v) {
    LONG w = image.W(), h = image.H();
    if (w <= 0 || h <= 0) return T();
    auto clamp01 = [](double c) { return c > 0 ? (c < 1 ? c : 1.0) : 0.0; };
    double x = clamp01(u) * (w - 1), y = clamp01(v) * (h - 1);
    double x0 = std::floor(x), y0 = std::floor(y);
    double fx = x - x0, fy = y - y0;
    LONG ix0 = LONG(x0), iy0 = LONG(y0), ix1 = LONG(std::ceil(x)), iy1 = LONG(std::ceil(y));
    T sum = image.GetPixel(ix0, iy0) * Real((1 - fx) * (1 - fy));
    sum += image.GetPixel(ix1, iy0) * Real(fx * (1 - fy));
    sum += image.GetPixel(ix0, iy1) * Real((1 - fx) * fy);
    sum += image.GetPixel(ix1, iy1) * Real(fx * fy);
    return sum;
}
