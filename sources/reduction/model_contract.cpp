#include "sources/reduction/model.h"
#include "sources/reduction/polygon_corners.h"
#include <cmath>

LReal PairContraction::SplitRatio() const {
    const LReal toKept = Len(moveFirst);
    const LReal sum = toKept + Len(moveSecond);
    if (!(sum > 0) || !std::isfinite(sum)) return 0.5;
    return toKept / sum;
}

namespace {
// Where the corners of a quad that got two equal neighbouring corners come from once it is turned into
// triangle form (the equal pair last); null when it stays as it is.
const LONG* TriangleRotation(const LONG c[4]) {
    static const LONG kAB[4] = {2, 3, 0, 1}; // a = b: (c, d, a, b)
    static const LONG kBC[4] = {3, 0, 1, 2}; // b = c: (d, a, b, c)
    static const LONG kDA[4] = {1, 2, 3, 0}; // d = a: (b, c, d, a)
    if (c[0] == c[1]) return kAB;
    if (c[1] == c[2]) return kBC;
    if (c[2] == c[3]) return nullptr; // already a triangle
    if (c[3] == c[0]) return kDA;
    return nullptr;
}

// The pair lies on a side of the quad once q is replaced by p.
Bool PairOnSide(const CPolygon& poly, LONG p, LONG q) {
    LONG c[4];
    PolyCorners(poly, c);
    for (LONG& corner : c)
        if (corner == q) corner = p;
    return c[0] == c[1] || c[1] == c[2] || c[2] == c[3] || c[3] == c[0];
}
} // namespace

void QModel::ComputeContraction(LONG p, LONG q, PairContraction* pair, const LVector& target, LReal error) {
    pair->first = p;
    pair->second = q;
    pair->moveFirst = target - points[p];
    pair->moveSecond = target - points[q];
    pair->error = error >= 0 ? error : 0.0;
    pair->deltaFaces.Reset();
    pair->deadFaces.Reset();
    // Room for every face of both points up front: a face left out would be neither kept nor emptied.
    const LONG most = pointFaces[p].count + pointFaces[q].count;
    if (!pair->deltaFaces.Reserve(most) || !pair->deadFaces.Reserve(most)) contractionLost = TRUE;

    // Faces of one point get mark 1, faces of both mark 2.
    MarkNeighborhood(q, 0);
    MarkNeighborhood(p, 1);
    MarkNeighborhoodDelta(q, 1);
    PartitionMarkedNeighbors(p, 2, pair->deltaFaces, pair->deadFaces);
    pair->deltaPivot = pair->deltaFaces.count;
    PartitionMarkedNeighbors(q, 2, pair->deltaFaces, pair->deadFaces);

    // A quad that holds the pair on one side survives as a triangle. Walking backwards keeps RemoveAt's
    // refill (the last entry) already examined.
    for (LONG i = pair->deadFaces.count - 1; i >= 0; --i) {
        const LONG f = pair->deadFaces.data[i];
        if (polys[f].c == polys[f].d || !PairOnSide(polys[f], p, q)) continue;
        pair->deltaFaces.Add(f);
        pair->deadFaces.RemoveAt(i);
    }
}

void QModel::ApplyContraction(const PairContraction& pair) {
    const LONG k = pair.first, r = pair.second;
    const Vector before = hostPoints[k];
    points[k] += pair.moveFirst;
    hostPoints[k] = Vector(points[k]);
    if (recordHistory) {
        // The difference of the host values themselves, so that a replay lands where the model wrote.
        step.movedPoint = k;
        step.delta = hostPoints[k] - before;
    }
    for (LONG i = 0; i < pair.deadFaces.count; ++i)
        UnlinkPoly(pair.deadFaces.data[i]);
    // The kept point's own faces keep their indices; only the removed point's faces are rewritten.
    for (LONG i = pair.deltaPivot; i < pair.deltaFaces.count; ++i)
        RemapPoints(pair.deltaFaces.data[i], r, k);
    if (pointSel.levels[r] != 0) {
        pointSel.levels[r] = 0;
        --activePoints;
    }
    pointFaces[r].Clear();
}

void QModel::UnlinkPoly(LONG f) {
    const CPolygon before = polys[f];
    LONG c[4];
    const LONG n = PolyCorners(before, c);
    for (LONG i = 0; i < n; ++i) {
        ExtStack<LONG>& faces = pointFaces[c[i]];
        LONG at;
        if (faces.Find(f, at)) faces.RemoveAt(at);
    }
    polys[f] = CPolygon(0, 0, 0, 0);
    if (recordHistory) step.Add(QHistPoly::Of(f, before, polys[f]));
    polySel.levels[f] = 0;
}

void QModel::RemapPoints(LONG f, LONG from, LONG to) {
    ExtStack<LONG>& toFaces = pointFaces[to];
    LONG at;
    if (!toFaces.Find(f, at)) {
        const LONG before = toFaces.count;
        toFaces.Add(f);
        if (toFaces.count == before) contractionLost = TRUE;
    }
    const CPolygon before = polys[f];
    LONG c[4];
    const LONG n = PolyCorners(before, c);
    for (LONG i = 0; i < n; ++i) {
        if (c[i] != from) continue;
        c[i] = to;
        if (n == 3 && i == 2) c[3] = to; // a triangle's c stands for d as well
        break;
    }
    const LONG* rotation = n == 4 ? TriangleRotation(c) : nullptr;
    if (rotation) {
        const LONG turned[4] = {c[rotation[0]], c[rotation[1]], c[rotation[2]], c[rotation[3]]};
        polys[f] = CPolygon(turned[0], turned[1], turned[2], turned[3]);
        RotateTagsToTriangle(f, rotation);
    } else {
        polys[f] = CPolygon(c[0], c[1], c[2], c[3]);
    }
    if (recordHistory) step.Add(QHistPoly::Of(f, before, polys[f]));
    // Only a quad that was degenerate before (a repeated corner) can collapse this far.
    if (polys[f].a == polys[f].b) UnlinkPoly(f);
}

void QModel::RotateTagsToTriangle(LONG f, const LONG from[4]) {
    for (LONG i = 0; i < uvwMaps.count; ++i) {
        UVWTag* tag = uvwMaps.data[i].tag;
        UVWStruct before;
        tag->Get(f, before);
        UVWStruct after;
        for (LONG corner = 0; corner < 4; ++corner)
            Corner(after, corner) = Corner(before, from[corner]);
        tag->Set(f, after);
        if (recordHistory) step.Add(QHistUVW::Of(tag, f, before, after));
    }
    if (!normalTag) return;
    SWORD* values = static_cast<SWORD*>(normalTag->GetDataAddressW()) + 12 * f;
    SWORD before[12];
    for (LONG i = 0; i < 12; ++i)
        before[i] = values[i];
    for (LONG corner = 0; corner < 4; ++corner)
        for (LONG axis = 0; axis < 3; ++axis)
            values[3 * corner + axis] = before[3 * from[corner] + axis];
    if (recordHistory) step.Add(QHistNormalTag::Of(normalTag, f, before, values));
}

Bool QModel::UpdatePostContract(const PairContraction& pair) {
    const LONG k = pair.first, r = pair.second;
    const LReal t = pair.SplitRatio();
    for (LONG i = 0; i < pointSelTags.count; ++i) {
        Sel255& tagSel = pointSelTags.data[i];
        const UCHAR a = tagSel.levels[k], b = tagSel.levels[r];
        QHistSel part;
        part.Start(tagSel.sel, k, a);
        const UCHAR blended = UCHAR(LONG(a + (LReal(b) - a) * t));
        tagSel.levels[k] = blended;
        part.End(blended);
        if (recordHistory) step.Add(part);
    }
    for (LONG i = 0; i < vertexMaps.count; ++i) {
        Real* data = vertexMaps.data[i].data;
        const Real a = data[k], b = data[r];
        data[k] = Real(a + (LReal(b) - a) * t);
        if (recordHistory) step.Add(QHistVertex::Of(data, k, a, data[k]));
    }
    if (recordHistory) {
        // Only the mirror hides the point now; the history shows it on the host.
        QHistSel part;
        part.Start(hiddenPoints.sel, r, hiddenPoints.levels[r]);
        hiddenPoints.levels[r] = 255;
        part.End(255);
        step.Add(part);
    }
    ReCalcNormalTagAroundPoint(k);

    Bool kept = !contractionLost;
    contractionLost = FALSE;
    if (recordHistory) {
        step.error = pair.error;
        step.pointsLeft = activePoints;
        if (!history.Append(step, obj)) kept = FALSE;
    }
    return kept;
}
