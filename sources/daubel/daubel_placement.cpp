#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"

namespace {
const LONG kOptimalWithFallbacks = 3;
const LONG kByAreaNormalised = 4;

inline LReal ErrorAt(const Quadric& q, const LVector& v) {
    return q.evaluate(v.x, v.y, v.z);
}

// The fallback when the quadric has no unique optimum: P's centroid, beaten only by a strictly better
// corner, then the best point of each edge, where later edges win ties. Returns the error at best.
LReal PlaceOnPolygon(const Quadric& sum, const LVector* corner, LONG corners, LVector& best) {
    LVector centroid;
    for (LONG k = 0; k < corners; ++k)
        centroid += corner[k];
    best = centroid * (corners == 3 ? 1.0 / 3.0 : 0.25);
    LReal err = ErrorAt(sum, best);
    for (LONG k = 0; k < corners; ++k) {
        LReal e = ErrorAt(sum, corner[k]);
        if (e < err) {
            best = corner[k];
            err = e;
        }
    }
    for (LONG k = 0; k < corners; ++k) {
        LVector v;
        if (!sum.optimize(v, corner[k], corner[(k + 1) % corners])) continue;
        LReal e = ErrorAt(sum, v);
        if (e <= err) {
            best = v;
            err = e;
        }
    }
    return err;
}
} // namespace

Real Daubel::ComputeTargetPlacement(LONG p, Vector& pos) {
    const CPolygon& P = polys[p];
    LONG corners = CornerCount(P);
    Quadric sum = cornerQuadrics[0];
    for (LONG k = 1; k < corners; ++k)
        sum += cornerQuadrics[k];

    LVector best;
    LReal err;
    if (placement == kOptimalWithFallbacks && sum.optimize(best)) {
        err = ErrorAt(sum, best);
    } else {
        LVector corner[4];
        for (LONG k = 0; k < corners; ++k)
            corner[k] = LVector(points[CornerAt(P, k)]);
        err = PlaceOnPolygon(sum, corner, corners, best);
    }
    if (weighting == kByAreaNormalised) err /= sum.area;
    pos = Vector(best);
    return Real(err);
}
