// The two storages of the baker's images, as mix-ins over an element class (NMImage1, NMImage3,
// NMImageL):
// - NMSolidImage: one array of W·H elements, texel (x, y) at y·W + x;
// - NMBlockImage: one array per band of 100 rows, so no single block needs the whole image; texel
//   (x, y) in band y / 100 at (y mod 100)·W + x. There are (H − 1)/100 + 1 bands (H = 0 gives one
//   band of 0 elements); every band but the last holds 100·W elements.
// The image owns its storage and releases it when it is cleared, initialised anew or destroyed.
#pragma once
#include "sources/Stack"

template <class Kind> class NMSolidImage : public Kind {
public:
    using T = typename Kind::Element;
    using Kind::GetPixel;

    Bool Init(LONG w, LONG h) override {
        Clear();
        if (!Kind::SizeFits(w, h) || !texels.SetCount(w * h)) return FALSE;
        for (LONG i = 0; i < texels.count; ++i)
            texels.data[i] = T();
        this->width = w;
        this->height = h;
        return TRUE;
    }
    void Clear() override {
        texels.Clear();
        this->width = this->height = 0;
    }
    void SetPixel(LONG x, LONG y, const T& value) override { texels[y * this->width + x] = value; }
    void AddPixel(LONG x, LONG y, const T& value) override { texels[y * this->width + x] += value; }
    const T& GetPixel(LONG x, LONG y) const override { return texels[y * this->width + x]; }

private:
    Stack<T> texels;
};

template <class Kind> class NMBlockImage : public Kind {
public:
    using T = typename Kind::Element;
    using Kind::GetPixel;
    static const LONG kBandRows = 100;

    // The size is recorded only after the last band is ready.
    Bool Init(LONG w, LONG h) override {
        Clear();
        if (!Kind::SizeFits(w, h)) return FALSE;
        LONG bandCount = (h - 1) / kBandRows + 1;
        if (!bands.SetCount(bandCount)) return FALSE;
        for (LONG b = 0; b < bandCount; ++b) {
            LONG rows = b < bandCount - 1 ? kBandRows : h - kBandRows * (bandCount - 1);
            Stack<T>& band = bands.data[b];
            if (!band.SetCount(rows * w)) return FALSE;
            for (LONG i = 0; i < band.count; ++i)
                band.data[i] = T();
        }
        this->width = w;
        this->height = h;
        return TRUE;
    }
    void Clear() override {
        for (LONG b = 0; b < bands.count; ++b)
            bands.data[b].Clear();
        bands.Clear();
        this->width = this->height = 0;
    }
    void SetPixel(LONG x, LONG y, const T& value) override { Texel(x, y) = value; }
    void AddPixel(LONG x, LONG y, const T& value) override { Texel(x, y) += value; }
    const T& GetPixel(LONG x, LONG y) const override {
        return bands[y / kBandRows][(y % kBandRows) * this->width + x];
    }

    LONG BandCount() const { return bands.count; }
    LONG BandSize(LONG b) const { return bands[b].count; }

private:
    Stack<Stack<T>> bands;

    T& Texel(LONG x, LONG y) { return bands[y / kBandRows][(y % kBandRows) * this->width + x]; }
};
