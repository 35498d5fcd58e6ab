/*
 * Builds and releases a layer's four images and turns their sums into averages that two layers can
 * share. Init makes the images, NormalizeFound divides by the hit counts, and CopyEdges fills gaps
 * from a second layer. The copy leaves found alone, so NormalizeFound has to run on both layers
 * before it; otherwise a copied sum no longer matches the count at its texel.
 */
#include "sources/baker/NMImageLayer.h"
#include "ge_memory.h"
#include "sources/baker/NMBreak.h"

namespace {
template <class Base, class Solid, class Block> Base* MakeImage(LONG storage) {
    if (storage == NMImageLayer::kSolidStorage) return gNew(Solid);
    if (storage == NMImageLayer::kBlockStorage) return gNew(Block);
    return nullptr;
}

Bool Usable(const NMImage1* image) {
    return image && !image->Empty();
}

// An edge-layer texel has something to give once a component reaches the limit.
Bool EdgeHasNormal(const Vector& e) {
    // A component of exactly the limit passes here although IsEmpty still calls such a texel
    // empty, so the two tests overlap at that value.
    const Real limit = NMImageLayer::kEmpty;
    return std::fabs(e.x) >= limit || std::fabs(e.y) >= limit || std::fabs(e.z) >= limit;
}
} // namespace

void NMImageLayer::Release() {
    gDelete(normals);
    gDelete(occlusion);
    gDelete(displacement);
    gDelete(found);
    width = height = 0;
    dispScale = 0;
}

Bool NMImageLayer::Init(LONG storage, LONG w, LONG h, Bool withOcclusion, Bool withDisplacement) {
    Release();
    normals = MakeImage<NMImage3, NMImage3Solid, NMImage3Block>(storage);
    occlusion = MakeImage<NMImage1, NMImage1Solid, NMImage1Block>(storage);
    displacement = MakeImage<NMImage1, NMImage1Solid, NMImage1Block>(storage);
    found = MakeImage<NMImageL, NMImageLSolid, NMImageLBlock>(storage);
    if (!normals || !occlusion || !displacement || !found) return FALSE;
    if (!normals->Init(w, h)) return FALSE;
    if (withOcclusion && !occlusion->Init(w, h)) return FALSE;
    if (withDisplacement && !displacement->Init(w, h)) return FALSE;
    if ((withOcclusion || withDisplacement) && !found->Init(w, h)) return FALSE;
    // Recorded last, so that after a failed Init the row loops below visit nothing.
    width = w;
    height = h;
    return TRUE;
}

Bool NMImageLayer::NormalizeFound(BaseThread* bt) {
    // Without either map found is never sized, so there is nothing to average and the call
    // succeeds.
    if (!found || found->Empty()) return TRUE;
    Bool withOcclusion = Usable(occlusion), withDisplacement = Usable(displacement);
    for (LONG y = 0; y < height; ++y) {
        if (NMBreakRequested(bt)) return FALSE;
        for (LONG x = 0; x < width; ++x) {
            LONG n = found->GetPixel(x, y);
            // The skip avoids dividing by zero; three hits summing to 1.5 become 0.5. The counts
            // stay, so a second call would divide again.
            if (n == 0) continue;
            Real f = 1.0f / Real(n);
            if (withOcclusion) occlusion->SetPixel(x, y, f * occlusion->GetPixel(x, y));
            if (withDisplacement) displacement->SetPixel(x, y, f * displacement->GetPixel(x, y));
        }
    }
    return TRUE;
}

Bool NMImageLayer::CopyEdges(const NMImageLayer& edge, BaseThread* bt) {
    // Two layers that were never initialised also match in size, 0 × 0, hence the null tests.
    if (!SameSize(edge) || !normals || !edge.normals) return FALSE;
    Bool withOcclusion = Usable(occlusion) && Usable(edge.occlusion);
    Bool withDisplacement = Usable(displacement) && Usable(edge.displacement);
    for (LONG y = 0; y < height; ++y) {
        if (NMBreakRequested(bt)) return FALSE;
        for (LONG x = 0; x < width; ++x) {
            if (!IsEmpty(normals->GetPixel(x, y))) continue;
            const Vector& e = edge.normals->GetPixel(x, y);
            if (!EdgeHasNormal(e)) continue;
            normals->SetPixel(x, y, e);
            if (withOcclusion) occlusion->SetPixel(x, y, edge.occlusion->GetPixel(x, y));
            if (withDisplacement) displacement->SetPixel(x, y, edge.displacement->GetPixel(x, y));
        }
    }
    return TRUE;
}
