/*
 * Rebuilds the stored normals after a contraction. The survivors' corner points are gathered in a
 * selection, so a shared point is handled once; each point then gets the normalised sum of the
 * face normals around it. This must run after the polygons are rewired and the kept point is
 * moved, since it reads both.
 */
#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"
#include <cmath>

namespace {
// Calls visit(i) for every selected index, ascending.
template <class Visit> void ForEachSelected(const BaseSelect* sel, Visit visit) {
    LONG segments = sel->GetSegments();
    for (LONG seg = 0; seg < segments; ++seg) {
        LONG first, last;
        if (!sel->GetRange(seg, &first, &last)) continue;
        for (LONG i = first; i <= last; ++i)
            visit(i);
    }
}

// The tag's encoding of one unit-normal component, truncated toward zero.
inline SWORD Encode(Real component) {
    return SWORD(LReal(component) * NORMALTAG_SCALE);
}
} // namespace

void Daubel::UpdateNormalTag() {
    SWORD* normals = NormalData();
    if (!normals) return;
    BaseSelect* corners = BaseSelect::Alloc();
    BaseSelect* around = BaseSelect::Alloc();
    if (corners && around) {
        for (LONG i = 0; i < deltaPolys.count; ++i)
            for (LONG slot = 0; slot < 4; ++slot)
                corners->Select(CornerAt(polys[deltaPolys[i]], slot));
        ForEachSelected(corners, [&](LONG point) {
            around->DeselectAll();
            Vector sum;
            for (LONG j = 0; j < polyCount; ++j) {
                if (IsDeadPoly(polys[j]) || FindIdx(polys[j], point) == -1) continue;
                // Unit normals are added without an area weight, so a sliver counts as much as a
                // large face.
                sum += CalcFaceNormal(j);
                around->Select(j);
            }
            Real length = Len(sum);
            // As the reduction engine does: no usable direction is written as 0.
            Vector n = length > 0 && std::isfinite(length) ? sum / length : Vector();
            // The direction is known only once the whole ring is summed, hence a second pass. It
            // also writes to polygons that are not survivors, but only at this point, and fills
            // both c and d of a triangle.
            ForEachSelected(around, [&](LONG j) {
                for (LONG slot = 0; slot < 4; ++slot) {
                    if (CornerAt(polys[j], slot) != point) continue;
                    SWORD* value = NormalAt(normals, j, slot);
                    value[0] = Encode(n.x);
                    value[1] = Encode(n.y);
                    value[2] = Encode(n.z);
                }
            });
        });
    }
    BaseSelect::Free(corners);
    BaseSelect::Free(around);
}
