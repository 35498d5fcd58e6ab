// QDecimator set-up: the frame, the per-point quadrics, the border constraints and the candidate edges.
#include "ge_status.h"
#include "ge_timer.h"
#include "sources/reduction/decimator.h"
#include "sources/reduction/polygon_corners.h"
#include <algorithm>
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
    lastPoll = GeGetTimer();

    if (!CollectQuadrics()) return FALSE;
    if (!ConstrainBoundaries()) return FALSE;
    return CollectEdges();
}

Bool QDecimator::PhaseTick(LONG index) {
    if (index % kTickEvery != 0) return TRUE;
    StatusSetSpin();
    return !(thread && thread->TestBreak());
}

Bool QDecimator::BreakDue() {
    const LONG now = GeGetTimer();
    if (now - lastPoll <= kPollAfterMs) return FALSE;
    lastPoll = now;
    return thread && thread->TestBreak();
}

Bool QDecimator::CollectQuadrics() {
    for (LONG p = 0; p < quadrics.count; ++p)
        quadrics.data[p] = Quadric();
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
                byAngle *=
                    model->CornerAngle(corner[(i + corners - 1) % corners], here, corner[(i + 1) % corners]);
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
        // Every other corner of every face around p, grouped by corner: a group lists the faces that
        // hold both points, in the order of p's face list, and tells whether the two share a side. One
        // walk of p's faces instead of one per side keeps a point of high valence linear.
        around.Reset();
        const ExtStack<LONG>& faces = model->pointFaces[p];
        for (LONG i = 0; i < faces.count; ++i) {
            LONG corner[4];
            const LONG n = PolyCorners(model->polys[faces.data[i]], corner);
            LONG at = 0;
            while (at < n && corner[at] != p)
                ++at;
            for (LONG j = 0; j < n; ++j)
                if (corner[j] != p)
                    around.Add(CornerOfFace{corner[j], i, faces.data[i],
                                            j == (at + 1) % n || j == (at + n - 1) % n});
        }
        std::sort(around.data, around.data + around.count, [](const CornerOfFace& a, const CornerOfFace& b) {
            return a.corner != b.corner ? a.corner < b.corner : a.order < b.order;
        });

        LONG own = 0;
        for (LONG g = 0; g < around.count;) {
            const LONG q = around.data[g].corner;
            Bool side = FALSE;
            sideFaces.Reset();
            for (; g < around.count && around.data[g].corner == q; ++g) {
                side = side || around.data[g].side;
                if (sideFaces.count == 0 || sideFaces.data[sideFaces.count - 1] != around.data[g].face)
                    sideFaces.Add(around.data[g].face);
            }
            if (!side) continue; // a quad's opposite corner
            // The sides are p's future edges; sizing its list now spares its growth later.
            if (model->IsEdgePossible(p, q)) {
                ++own;
                if (q > p) ++candidatePairs;
            }
            if (q < p) continue; // each side once, from its lower end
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
            if (i % kPollEvery == kPollEvery - 1 && BreakDue()) return FALSE;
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
