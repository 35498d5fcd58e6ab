/*
 * Finds the polygon under a ray by testing the prepared pick planes of each live, visible polygon
 * and keeping the smallest ray parameter.
 */
#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"

LONG Daubel::Intersect(const Vector& origin, const Vector& dir, Bool ortho) const {
    if (pickPlanes.count == 0) return -1;
    LONG best = -1;
    Real bestT = -1.0f;
    for (LONG i = 0; i < polyCount; ++i) {
        const CPolygon& q = polys[i];
        if (IsDeadPoly(q) || hiddenPolys.levels[i] != 0) continue;
        const PolyEbene& planes = pickPlanes[i];
        const TriEbene* candidates[2] = {&planes.abc, IsTrianglePoly(q) ? nullptr : &planes.acd};
        for (const TriEbene* candidate : candidates) {
            Real t;
            if (!candidate || !candidate->Intersect(origin, dir, &t)) continue;
            // With hits at t = -5 and t = 3, an orthographic pick takes -5 and any other pick
            // takes 3.
            if (!ortho && t < 0) continue;
            // Strictly nearer only: an equal distance keeps the lower index.
            if (best == -1 || t < bestT) {
                best = i;
                bestT = t;
            }
        }
    }
    return best;
}
