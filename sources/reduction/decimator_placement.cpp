// QDecimator placement and penalties: where a pair's merged point goes, what it costs, and how the
// shape of the faces around it lowers its priority.
#include "sources/reduction/decimator.h"
#include "sources/reduction/plane.h"
#include <cmath>

namespace {
// A copy of q scaled by the power of two nearest its trace, for the optimum and segment tests: their
// singularity thresholds are absolute, so without it they would depend on the mesh's density. A power
// of two leaves every result bit for bit as it is. FALSE when q has no usable tensor.
Bool Conditioned(const Quadric& q, Quadric& out) {
    const LReal trace = q.a2 + q.b2 + q.c2;
    if (!(trace > 0) || !std::isfinite(trace)) return FALSE;
    int exponent = 0;
    std::frexp(trace, &exponent);
    out = q;
    out *= std::ldexp(1.0, -exponent);
    return TRUE;
}

inline Bool Finite(const LVector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline LReal Evaluate(const Quadric& q, const LVector& v) {
    return q.evaluate(v.x, v.y, v.z);
}

inline Bool IsTriangle(const LONG corners[4]) {
    return corners[2] == corners[3];
}

inline LVector UnitOrZero(const LVector& v) {
    const LReal length = Len(v);
    return length > 0 ? v / length : LVector();
}
} // namespace

void VPoly::TriangleClean() {
    // Which old corner each new corner comes from, by the first pair of equal neighbours.
    static const LONG kFrom[3][4] = {{2, 3, 0, 0}, {3, 0, 1, 1}, {1, 2, 0, 0}};
    LONG rule;
    if (corners[0] == corners[1])
        rule = 0;
    else if (corners[1] == corners[2])
        rule = 1;
    else if (corners[2] == corners[3])
        return; // already a triangle
    else if (corners[3] == corners[0])
        rule = 2;
    else
        return; // still a quad
    const VPoly old = *this;
    for (LONG i = 0; i < 4; ++i) {
        corners[i] = old.corners[kFrom[rule][i]];
        positions[i] = old.positions[kFrom[rule][i]];
    }
}

void QDecimator::ComputeTargetPlacement(Edge* e) {
    Quadric q = quadrics[e->first];
    q += quadrics[e->second];
    Quadric decisive;
    const Bool conditioned = Conditioned(q, decisive);

    // Errors are evaluated in the frame; an end or the midpoint is taken from the model's own positions,
    // so that a target on a point is exactly that point.
    LVector framed;
    LReal error = 0;
    if (placement == 3 && conditioned && decisive.optimize(framed) && Finite(framed)) {
        error = Evaluate(q, framed);
        e->target = framed / frameScale;
    } else {
        const LVector p = FramePoint(e->first), r = FramePoint(e->second);
        framed = LVector();
        if (placement > 1 && conditioned && decisive.optimize(framed, p, r)) {
            error = Evaluate(q, framed);
            e->target = framed / frameScale;
        } else {
            const LReal atP = Evaluate(q, p), atR = Evaluate(q, r);
            if (atP >= atR) { // a tie takes the removed point's position
                e->target = model->points[e->second];
                error = atR;
            } else {
                e->target = model->points[e->first];
                error = atP;
            }
            if (placement > 0) {
                const LReal atMiddle = Evaluate(q, (p + r) / 2.0);
                if (error >= atMiddle) { // a tie takes the midpoint
                    e->target = (model->points[e->first] + model->points[e->second]) / 2.0;
                    error = atMiddle;
                }
            }
        }
    }
    if (weighting == 4 && q.area > 0) {
        const LReal perArea = error / q.area;
        if (std::isfinite(perArea)) error = perArea;
    }
    if (!std::isfinite(error)) error = kSinkingError;
    e->error = error;
    e->heapKey = -error;
}

void QDecimator::AddVPoly(LONG face, const CPolygon& corners, LONG merged, const LVector& target,
                          Bool clean) {
    VPoly v;
    v.face = face;
    v.corners[0] = corners.a;
    v.corners[1] = corners.b;
    v.corners[2] = corners.c;
    v.corners[3] = corners.d;
    for (LONG i = 0; i < 4; ++i)
        v.positions[i] = v.corners[i] == merged ? target : model->points[v.corners[i]];
    if (clean) v.TriangleClean();
    vpolys.Add(v);
}

void QDecimator::ApplyMeshPenalties(Edge* e) {
    if (!(degreeWeight > 0) && !(compactnessWeight > 0) && !(inversionWeight > 0)) return;
    const LONG p = e->first, q = e->second;
    model->MarkNeighborhood(q, 0);
    model->MarkNeighborhood(p, 1);
    model->MarkNeighborhoodDelta(q, 1);

    auto merged = [p, q](CPolygon poly) {
        if (poly.a == q) poly.a = p;
        if (poly.b == q) poly.b = p;
        if (poly.c == q) poly.c = p;
        if (poly.d == q) poly.d = p;
        return poly;
    };
    vpolys.Reset();
    const ExtStack<LONG>& aroundP = model->pointFaces[p];
    for (LONG i = 0; i < aroundP.count; ++i) {
        const LONG f = aroundP.data[i];
        const CPolygon& poly = model->polys[f];
        if (model->faceMarks[f] == 1) {
            AddVPoly(f, poly, p, e->target, FALSE);
        } else if (poly.c != poly.d) {
            // A quad of both points survives as a triangle when the pair is one of its sides; on its
            // diagonal it vanishes, as does a triangle of both.
            const CPolygon m = merged(poly);
            if (m.a == m.b || m.b == m.c || m.c == m.d || m.d == m.a) AddVPoly(f, m, p, e->target, TRUE);
        }
    }
    const ExtStack<LONG>& aroundQ = model->pointFaces[q];
    for (LONG i = 0; i < aroundQ.count; ++i) {
        const LONG f = aroundQ.data[i];
        if (model->faceMarks[f] == 1) AddVPoly(f, merged(model->polys[f]), p, e->target, FALSE);
    }

    const LONG n = vpolys.count;
    LReal penalty = 0;
    if (degreeWeight > 0) penalty = degreeWeight * n;
    if (compactnessWeight > 0 && n > 0) {
        LReal worst = 1.0;
        for (LONG i = 0; i < n; ++i) {
            const VPoly& v = vpolys.data[i];
            const LReal c =
                IsTriangle(v.corners)
                    ? TriangleCompactness(v.positions[0], v.positions[1], v.positions[2])
                    : ViereckCompactness(v.positions[0], v.positions[1], v.positions[2], v.positions[3]);
            if (c < worst) worst = c;
        }
        penalty += (1 - worst) * compactnessWeight;
    }
    if (inversionWeight > 0) penalty += CheckLocalInversion();
    if (!std::isfinite(penalty)) penalty = kSinkingError;
    e->heapKey -= penalty;
}

LReal QDecimator::CheckLocalInversion() const {
    LONG turned = 0;
    for (LONG i = 0; i < vpolys.count; ++i) {
        const VPoly& v = vpolys.data[i];
        const LVector* at = v.positions;
        const LVector would =
            IsTriangle(v.corners) ? Cross(at[1] - at[0], at[2] - at[0]) : Cross(at[1] - at[3], at[2] - at[0]);
        if (!(Dot(UnitOrZero(would), model->PolyNormal(v.face, TRUE)) >= 0)) ++turned;
    }
    return turned * inversionWeight;
}

void QDecimator::Requeue(Edge* e) {
    ComputeTargetPlacement(e);
    if (meshPenalties) ApplyMeshPenalties(e);
    if (e->heapPos == Heapable::kNotInHeap)
        heap.insert(e, e->heapKey);
    else
        heap.update(e, e->heapKey);
}
