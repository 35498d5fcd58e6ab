// NMImageLayer::Dilate: grows the filled texels into the empty ones around them, one ring per pass.
#include "sources/Stack"
#include "sources/baker/NMBreak.h"
#include "sources/baker/NMImageLayer.h"
#include <cstdint>

namespace {
Bool Usable(const NMImage1* image) {
    return image && !image->Empty();
}

// Which maps a pass carries: those present in both the layer and its scratch layer.
struct DilateMaps {
    Bool occlusion, displacement;
};

// Fills tmp's texel (x, y) from the filled ones among the eight neighbours in layer, wrapping around
// the borders. TRUE when at least one neighbour was filled.
Bool Gather(const NMImageLayer& layer, NMImageLayer& tmp, const DilateMaps& maps, LONG x, LONG y) {
    const LONG w = layer.width, h = layer.height;
    const LONG left = (x + w - 1) % w, right = (x + 1) % w, up = (y + h - 1) % h, down = (y + 1) % h;
    const LONG around[8][2] = {{left, up}, {x, up},      {right, up}, {left, y},
                               {right, y}, {left, down}, {x, down},   {right, down}};
    Vector normal;
    Real occlusion = 0, displacement = 0;
    LONG n = 0;
    for (const auto& at : around) {
        const Vector& c = layer.normals->GetPixel(at[0], at[1]);
        if (NMImageLayer::IsEmpty(c)) continue;
        normal += c;
        if (maps.occlusion) occlusion += layer.occlusion->GetPixel(at[0], at[1]);
        if (maps.displacement) displacement += layer.displacement->GetPixel(at[0], at[1]);
        ++n;
    }
    if (n == 0) return FALSE;
    tmp.normals->SetPixel(x, y, Normalize(normal));
    if (maps.occlusion) tmp.occlusion->SetPixel(x, y, occlusion / Real(n));
    if (maps.displacement) tmp.displacement->SetPixel(x, y, displacement / Real(n));
    return TRUE;
}
} // namespace

Bool NMImageLayer::Dilate(NMImageLayer& tmp, LONG passes, BaseThread* bt) {
    if (!SameSize(tmp) || !normals || !tmp.normals) return FALSE;
    const DilateMaps maps = {Usable(occlusion) && Usable(tmp.occlusion),
                             Usable(displacement) && Usable(tmp.displacement)};
    Stack<LONG> flags;
    int64_t texels = int64_t(width) * height;
    if (texels > INT32_MAX || !flags.SetCount(LONG(texels))) return FALSE;
    for (LONG i = 0; i < flags.count; ++i)
        flags.data[i] = 0;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            tmp.normals->SetPixel(x, y, Vector(0, 0, 0));

    for (LONG pass = 0; pass < passes; ++pass) {
        Bool stopped = FALSE;
        for (LONG y = 0; y < height; ++y) {
            if (NMBreakRequested(bt)) {
                stopped = TRUE;
                break;
            }
            for (LONG x = 0; x < width; ++x) {
                if (!IsEmpty(normals->GetPixel(x, y))) continue;
                if (Gather(*this, tmp, maps, x, y)) flags.data[y * width + x] = 1;
            }
        }
        // Copy back only after the scan, so that texels filled in this pass do not feed each other.
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                LONG& flag = flags.data[y * width + x];
                if (!flag) continue;
                normals->SetPixel(x, y, tmp.normals->GetPixel(x, y));
                if (maps.occlusion) occlusion->SetPixel(x, y, tmp.occlusion->GetPixel(x, y));
                if (maps.displacement) displacement->SetPixel(x, y, tmp.displacement->GetPixel(x, y));
                flag = 0;
            }
        }
        if (stopped) return FALSE;
    }
    return TRUE;
}
