#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"
#include <cassert>

namespace {
// Turns the four corner slots of one polygon's data, `stride` values per slot: new slot k takes old
// slot (k + shift) % 4.
template <class T> void Rotate(T* values, LONG shift, LONG stride = 1) {
    assert(stride >= 1 && stride <= kNormalsPerCorner);
    T old[4 * kNormalsPerCorner];
    for (LONG i = 0; i < 4 * stride; ++i)
        old[i] = values[i];
    for (LONG k = 0; k < 4; ++k)
        for (LONG j = 0; j < stride; ++j)
            values[k * stride + j] = old[((k + shift) % 4) * stride + j];
}

// The rotation that brings a quad's two equal neighbouring corners into the triangle slots c and d,
// keeping the cyclic order: 2 for a = b, 3 for b = c, 1 for d = a; 0 when none (c = d needs none).
LONG TriangleShift(const CPolygon& q) {
    if (q.a == q.b) return 2;
    if (q.b == q.c) return 3;
    if (q.d == q.a) return 1;
    return 0;
}
} // namespace

void Daubel::DelDeadPolys() {
    for (LONG i = 0; i < deadPolys.count; ++i)
        polys[deadPolys[i]] = CPolygon(0, 0, 0, 0);
}

void Daubel::RemapDeltaPolys(LONG p) {
    SWORD* normals = NormalData();
    const CPolygon& P = polys[p];
    for (LONG k = 1; k < CornerCount(P); ++k) {
        LONG from = CornerAt(P, k);
        const Stack<LONG>& holders = cornerPolys[k - 1];
        for (LONG i = 0; i < holders.count; ++i) {
            CPolygon& q = polys[holders[i]];
            // Emptied with P: (0, 0, 0, 0) must stay as it is even when point 0 is one of P's corners.
            if (IsDeadPoly(q)) continue;
            for (LONG slot = 0; slot < 4; ++slot)
                if (CornerAt(q, slot) == from) CornerAt(q, slot) = P.a;
        }
    }
    for (LONG i = 0; i < deltaPolys.count; ++i) {
        LONG s = deltaPolys[i];
        CPolygon& q = polys[s];
        LONG shift = TriangleShift(q);
        if (shift == 0) continue;
        LONG corners[4] = {q.a, q.b, q.c, q.d};
        Rotate(corners, shift);
        q = CPolygon(corners[0], corners[1], corners[2], corners[3]);
        for (LONG t = 0; t < uvwTags.count; ++t) {
            UVWStruct uv;
            uvwTags[t]->Get(s, uv);
            Vector slots[4] = {uv.a, uv.b, uv.c, uv.d};
            Rotate(slots, shift);
            uvwTags[t]->Set(s, UVWStruct(slots[0], slots[1], slots[2], slots[3]));
        }
        if (normals) Rotate(NormalAt(normals, s, 0), shift, kNormalsPerCorner);
    }
}

void Daubel::UpdatePolyEbenen() {
    for (LONG i = 0; i < deltaPolys.count; ++i)
        SetPickPlanes(deltaPolys[i]);
}
