// QDecimator set-up: the frame, the per-point quadrics, the border constraints and the candidate edges.
#include "ge_status.h"
#include "sources/reduction/decimator.h"
#include "sources/reduction/polygon_corners.h"
#include <cassert>
#include <cmath>

namespace {
// The set-up phases show progress and poll for a break at every multiple of this many elements.
const LONG kTickEvery = 1000;

// The frame's largest side: about the size of the host's default objects, where the penalty weights
// weigh against the errors as the reduction command's defaults intend, and a power of two, so that a
// mesh whose largest side is a power of two is measured without rounding.
const LReal kFrameSide = 256.0;

// kFrameSide / the largest side of the points' bounding box; 1 when that side is zero or not finite.
LReal FrameScaleOf(const Stack<LVector>& points) {
    if (points.count == 0) return 1.0;
    LVector lo = points.data[0], hi = lo;
    for (LONG i = 1; i < points.count; ++i) {
        const LVector& p = points.data[i];
        lo = LVector(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = LVector(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    }
    const LReal side = std::fmax(hi.x - lo.x, std::fmax(hi.y - lo.y, hi.z - lo.z));
    const LReal scale = kFrameSide / side;
    return side > 0 && std::isfinite(scale) ? scale : 1.0;
}
} // namespace

QDecimator::QDecimator() {
    heap.Reserve(8);
}

QDecimator::~QDecimator() = default;

Bool QDecimator::Bind(QModel* m, BaseThread* t) {
    thread = t;
    if (!m) return FALSE;
    assert(!model && "a decimator serves one run");
    model = m;
    heap.Reserve(100);

    const LONG n = model->pointCount;
    edges.Clear();
    edges.SetCount(n);
    if (edges.count != n) return FALSE;
    quadrics.Clear();
    quadrics.SetCount(n);
    if (quadrics.count != n) return FALSE;
    frameScale = FrameScaleOf(model->points);

    if (!CollectQuadrics()) return FALSE;
    if (!ConstrainBoundaries()) return FALSE;
    return CollectEdges();
}

Bool QDecimator::PhaseTick(LONG index) {
    if (index % kTickEvery != 0) return TRUE;
    StatusSetSpin();
    return !(thread && thread->TestBreak());
}

Bool QDecimator::CollectQuadrics() {
    for (LONG p = 0; p < quadrics.count; ++p) quadrics.data[p] = Quadric();
    const LReal s = frameScale, s2 = s * s;
    for (LONG f = 0; f < model->polyCount; ++f) {
        if (!PhaseTick(f)) return FALSE;
        const CPolygon& poly = model->polys[f];
        if (poly.a == poly.b) continue;

        // The plane in frame units: a unit normal keeps its length and the offset scales with the
        // positions; a raw normal grows with the area and its offset with area times length.
        const Bool raw = weighting == 5;
        const Plane4 plane = model->PolyPlane(f, !raw);
        const LReal area = model->PolyArea(f) * s2;
        Quadric q;
        if (raw)
            q.init(plane.x * s2, plane.y * s2, plane.z * s2, plane.d * s2 * s, area);
        else
            q.init(plane.x, plane.y, plane.z, plane.d * s, area);

        LONG corner[4];
        const LONG corners = PolyCorners(poly, corner);
        if (weighting == 1 || weighting == 4) q *= area;
        for (LONG i = 0; i < corners; ++i) {
            const LONG here = corner[i];
            if (weighting == 2) {
                Quadric byAngle = q;
                byAngle *= model->CornerAngle(corner[(i + corners - 1) % corners], here,
                                              corner[(i + 1) % corners]);
                quadrics[here] += byAngle;
            } else {
                quadrics[here] += q;
            }
        }
    }
    return TRUE;
}

Bool QDecimator::ConstrainBoundaries() {
    candidatePairs = 0;
    for (LONG p = 0; p < model->pointCount; ++p) {
        if (!PhaseTick(p)) return FALSE;
        star.Reset();
        model->CollectPointStar(p, star);
        // The star is the set of p's future edges; sizing the list now spares its growth later.
        LONG own = 0;
        for (LONG i = 0; i < star.count; ++i) {
            const LONG q = star.data[i];
            if (model->IsEdgePossible(p, q)) {
                ++own;
                if (q > p) ++candidatePairs;
            }
            if (q < p) continue; // each side once, from its lower end
            sideFaces.Reset();
            model->CollectEdgeNeighbors(p, q, sideFaces);
            if (sideFaces.count == 1 ||
                (sideFaces.count == 2 && model->IsTextureBorder(sideFaces.data[0], sideFaces.data[1])))
                DiscontinuityConstraint(p, q, sideFaces);
        }
        edges[p].Reserve(own);
    }
    return TRUE;
}

void QDecimator::DiscontinuityConstraint(LONG p, LONG q, const ExtStack<LONG>& faces) {
    const LVector from = FramePoint(p);
    const LVector side = FramePoint(q) - from;
    for (LONG i = 0; i < faces.count; ++i) {
        const LVector cut = Cross(side, model->PolyNormal(faces.data[i], TRUE));
        const LReal length = Len(cut);
        const LVector c = length > 0 ? cut / length : LVector();
        Quadric constraint;
        constraint.init(c.x, c.y, c.z, -Dot(c, from), 1.0);
        constraint *= boundaryWeight;
        if (weighting == 1 || weighting == 4) constraint *= LenSq(side);
        quadrics[p] += constraint;
        quadrics[q] += constraint;
    }
}

Bool QDecimator::CollectEdges() {
    // Edges are handed out from one block that never moves, so their addresses stay valid.
    if (!edgeBlock.Reserve(candidatePairs)) return FALSE;
    heap.Reserve(candidatePairs);
    for (LONG p = 0; p < model->pointCount; ++p) {
        if (!PhaseTick(p)) return FALSE;
        if (model->pointSel.levels[p] == 0) continue;
        star.Reset();
        model->CollectPointStar(p, star);
        for (LONG i = 0; i < star.count; ++i) {
            const LONG q = star.data[i];
            if (q > p && model->IsEdgePossible(p, q)) CreateEdge(p, q);
        }
    }
    return TRUE;
}

void QDecimator::CreateEdge(LONG p, LONG q) {
    if (edgeBlock.count == edgeBlock.capacity) return; // the block is sized to the pairs counted
    edgeBlock.Add(Edge());
    Edge* e = &edgeBlock.data[edgeBlock.count - 1];
    e->first = p;
    e->second = q;
    ExtStack<Edge*>& atP = edges[p];
    const LONG before = atP.count;
    atP.Add(e);
    if (atP.count == before) {
        Retire(e);
        return;
    }
    ExtStack<Edge*>& atQ = edges[q];
    const LONG beforeQ = atQ.count;
    atQ.Add(e);
    if (atQ.count == beforeQ) {
        atP.RemoveAt(atP.count - 1); // listed at one end only, a contraction would miss it
        Retire(e);
        return;
    }
    Requeue(e);
}
