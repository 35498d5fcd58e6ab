// NMImageLayer::Normalize: unit normals, clamped occlusion, and the displacement scaled by its range
// with the outermost percent of the hit texels trimmed off by a histogram.
#include "ge_console.h"
#include "sources/Stack"
#include "sources/baker/NMBreak.h"
#include "sources/baker/NMImageLayer.h"

namespace {
const LONG kBins = 50;

Real Clamp01(Real v) {
    return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
} // NaN gives 0

// Bin of a displacement d in [lo, lo + range]: truncated, limited to 0 … kBins − 1 (NaN to 0).
LONG BinOf(Real d, Real lo, Real range) {
    Real f = (d - lo) / range * Real(kBins);
    if (!(f > 0)) return 0;
    if (f >= Real(kBins - 1)) return kBins - 1;
    return LONG(f);
}

// Lowers lo past the end bins that together hold at most 1% of the counted texels, bin by bin from
// the bottom, and raises hi likewise from the top.
void TrimByHistogram(const Stack<LONG>& bins, LONG total, Real& lo, Real& hi) {
    const LONG threshold = total / 100;
    const Real width = (hi - lo) / Real(kBins);
    LONG sum = 0;
    for (LONG i = 0; i < kBins && sum + bins.data[i] <= threshold; ++i) {
        sum += bins.data[i];
        lo += width;
    }
    sum = 0;
    for (LONG i = kBins - 1; i >= 0 && sum + bins.data[i] <= threshold; --i) {
        sum += bins.data[i];
        hi -= width;
    }
}
} // namespace

Bool NMImageLayer::Normalize(BaseThread* bt) {
    if (!normals) return FALSE;
    normals->Normalize();
    if (occlusion && !occlusion->Empty()) {
        for (LONG y = 0; y < height; ++y) {
            if (NMBreakRequested(bt)) return FALSE;
            for (LONG x = 0; x < width; ++x)
                occlusion->SetPixel(x, y, Clamp01(occlusion->GetPixel(x, y)));
        }
    }
    if (!displacement || displacement->Empty()) return TRUE;

    // The range always includes 0, the displacement of a texel on the low surface itself.
    Real lo = 0, hi = 0;
    for (LONG y = 0; y < height; ++y) {
        if (NMBreakRequested(bt)) return FALSE;
        for (LONG x = 0; x < width; ++x) {
            Real d = displacement->GetPixel(x, y);
            if (d < lo)
                lo = d;
            else if (d > hi)
                hi = d;
        }
    }
    Real range = hi - lo;
    if (range != 0) {
        Stack<LONG> bins;
        if (bins.SetCount(kBins)) {
            for (LONG i = 0; i < kBins; ++i)
                bins.data[i] = 0;
            LONG total = 0;
            for (LONG y = 0; y < height; ++y) {
                if (NMBreakRequested(bt)) return FALSE;
                for (LONG x = 0; x < width; ++x) {
                    if (normals->GetPixel(x, y) == Vector(0, 0, 0)) continue;
                    ++bins.data[BinOf(displacement->GetPixel(x, y), lo, range)];
                    ++total;
                }
            }
            TrimByHistogram(bins, total, lo, hi);
        } else {
            GePrint("Displacement scale from the untrimmed range: no memory for its histogram");
        }
    }

    dispScale = std::fabs(lo) > std::fabs(hi) ? std::fabs(lo) : std::fabs(hi);
    // Without any displacement every texel is white, as the scale file then says 0.
    Real k = dispScale != 0 ? (1.0f / dispScale) * 0.5f : 0;
    for (LONG y = 0; y < height; ++y) {
        if (NMBreakRequested(bt)) return FALSE;
        for (LONG x = 0; x < width; ++x) {
            Real d = dispScale != 0 ? Clamp01(k * displacement->GetPixel(x, y) + 0.5f) : 1.0f;
            displacement->SetPixel(x, y, d);
        }
    }
    return TRUE;
}
