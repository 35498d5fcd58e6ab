/*
 * Moves pixels between the baker's images and host bitmaps, one texel at a time. The public
 * functions fix the image type, and two templates hold the shared path, in which the overloads of
 * Decode and Encode choose the colour code from the element type. Loading goes from file to bitmap
 * to image; saving fills a whole bitmap first and writes the file last.
 */
#include "sources/baker/NMImageFiles.h"
#include "ge_bitmap.h"
#include "ge_container.h"
#include "sources/baker/NMBreak.h"
#include "sources/baker/NMGreyCode.h"
#include "sources/baker/NMNormalCode.h"
#include <cassert>

namespace {
// Per-element-type colour codes.
Real Decode(const NMImage1&, UWORD r, UWORD g, UWORD b) {
    // The cast to double keeps the fraction: channels 10, 20 and 40 give level 23.33 rather than
    // 23.
    return NMDecodeGrey((double(r) + g + b) / 3.0);
}
Vector Decode(const NMImage3&, UWORD r, UWORD g, UWORD b) {
    return Vector(NMDecodeNormal(r, g, b));
}

void Encode(Real v, LONG& r, LONG& g, LONG& b) {
    r = g = b = NMEncodeGrey(v);
}
void Encode(const Vector& v, LONG& r, LONG& g, LONG& b) {
    r = NMEncodeNormalComponent(v.x);
    g = NMEncodeNormalComponent(v.y);
    b = NMEncodeNormalComponent(v.z);
}

template <class Image> Bool Load(Image& image, const Filename& name) {
    BaseBitmap* bitmap = BaseBitmap::Alloc();
    if (!bitmap) return FALSE;
    // Each test guards the next: the size is read only once the host has loaded the file, and
    // image.Init is skipped for a bitmap without texels.
    Bool ok = bitmap->Init(name, -1, nullptr) == IMAGE_OK && bitmap->GetBw() > 0 && bitmap->GetBh() > 0 &&
              image.Init(bitmap->GetBw(), bitmap->GetBh());
    for (LONG y = 0; ok && y < image.H(); ++y) {
        for (LONG x = 0; x < image.W(); ++x) {
            UWORD r = 0, g = 0, b = 0;
            bitmap->GetPixel(x, y, &r, &g, &b);
            image.SetPixel(x, y, Decode(image, r, g, b));
        }
    }
    BaseBitmap::Free(bitmap);
    // If the host could not read the file, image.Init never ran and older texels may still be
    // there.
    if (!ok) image.Clear();
    return ok;
}

template <class Image>
Bool Save(const Image& image, const Filename& name, LONG saverId, LONG depth, BaseThread* bt) {
    assert(depth == 8);
    (void)depth;
    if (image.Empty()) return FALSE;
    BaseBitmap* bitmap = BaseBitmap::Alloc();
    if (!bitmap) return FALSE;
    Bool ok = bitmap->Init(image.W(), image.H(), 24, 0) == IMAGE_OK;
    for (LONG y = 0; ok && y < image.H(); ++y) {
        if (NMBreakRequested(bt)) {
            ok = FALSE;
            break;
        }
        for (LONG x = 0; x < image.W(); ++x) {
            LONG r, g, b;
            Encode(image.GetPixel(x, y), r, g, b);
            bitmap->SetPixel(x, y, r, g, b);
        }
    }
    // After a stop request ok is FALSE, so no partly filled bitmap is written, yet it is still
    // freed below.
    if (ok) {
        BaseContainer settings;
        ok = bitmap->Save(name, saverId, &settings, 0) == IMAGE_OK;
    }
    BaseBitmap::Free(bitmap);
    return ok;
}
} // namespace

Bool NMLoadImage(NMImage1& image, const Filename& name) {
    return Load(image, name);
}
Bool NMLoadImage(NMImage3& image, const Filename& name) {
    return Load(image, name);
}

Bool NMSaveImage(const NMImage1& image, const Filename& name, LONG saverId, LONG depth, BaseThread* bt) {
    return Save(image, name, saverId, depth, bt);
}
Bool NMSaveImage(const NMImage3& image, const Filename& name, LONG saverId, LONG depth, BaseThread* bt) {
    return Save(image, name, saverId, depth, bt);
}
