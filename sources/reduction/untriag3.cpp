#include "sources/reduction/untriag3.h"
#include "ge_memory.h"
#include "sources/reduction/bent_quad.h"
#include "sources/reduction/cleanup_tags.h"
#include "sources/reduction/plane.h"
#include "sources/reduction/polygon_corners.h"
#include "sources/reduction/uv_match.h"
#include <cassert>
#include <cmath>

namespace {
// The sides a pair may share, in the order they are tried, with the slots of their ends p and q. Side 2
// of a triangle runs c to d and has no length.
struct SideEnds {
    LONG side, p, q;
};
const SideEnds kSides[] = {{0, 0, 1}, {1, 1, 2}, {3, 2, 0}};

// A consistently wound neighbour runs the shared side from q to p: one of its rotations is (q, p, x).
// Each row: the neighbour's slot on q, on p, and of its fourth corner x.
const LONG kNeighborRotations[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};

// The quad of a pair, for point indices and for UVWs alike: the triangle's corners in their order with
// the neighbour's fourth corner (slot nX) right after p (slot triP).
template <class Corners>
Corners MergeCorners(const Corners& tri, const Corners& neighbor, LONG triP, LONG nX) {
    Corners quad;
    LONG k = 0;
    for (LONG slot = 0; slot < 3; ++slot) {
        Corner(quad, k++) = Corner(tri, slot);
        if (slot == triP) Corner(quad, k++) = Corner(neighbor, nX);
    }
    return quad;
}

} // namespace

UnTriag3::UnTriag3() {
    heap.Reserve(8);
}

UnTriag3::~UnTriag3() {
    for (LONG i = 0; i < heap.Size(); ++i) {
        DreieckInfo* pair = static_cast<DreieckInfo*>(heap.At(i));
        gDelete(pair);
    }
}

Bool UnTriag3::Optimize(PolygonObject* op, BaseSelect* working) {
    if (!op) return FALSE;
    obj = op;
    points = op->GetPointR();
    pointCount = op->GetPointCount();
    polys = op->GetPolygonW();
    polyCount = op->GetPolygonCount();

    Bool loaded = working ? polySel.LoadBool(working, polyCount) : polySel.InitFill(polyCount, 1);
    if (!loaded || !ReadTags()) return FALSE;

    Neighbor* neighbors = gNew(Neighbor);
    if (!neighbors) return FALSE;
    if (!neighbors->Init(pointCount, polys, polyCount, working)) {
        gDelete(neighbors);
        return FALSE;
    }
    for (LONG t = 0; t < polyCount; ++t)
        if (IsCandidate(t)) Make(t, neighbors->GetPolyInfo(t));

    // A merge moves no point, so the scores of the other pairs stay valid; a pair whose triangles have
    // been taken by a better one is passed over.
    while (Heapable* top = heap.extract()) {
        DreieckInfo* pair = static_cast<DreieckInfo*>(top);
        const CPolygon& tri = polys[pair->tri];
        const CPolygon& other = polys[pair->neighbor];
        if (!IsEmptyPolygon(tri) && IsTriangle(tri) && !IsEmptyPolygon(other) && IsTriangle(other))
            Flutsch(pair);
        gDelete(pair);
    }
    gDelete(neighbors);
    return TRUE;
}

Bool UnTriag3::ReadTags() {
    uvwTags.Clear();
    polySelTags.Clear();
    Stack<SelectionTag*> selTags;
    CollectCleanupTags(obj, uvwTags, selTags);
    for (LONG i = 0; i < selTags.count; ++i) {
        LONG slot = polySelTags.count;
        polySelTags.Add(Sel255());
        if (polySelTags.count == slot) continue; // the list cannot grow: the tag is left out
        if (!polySelTags[slot].LoadBool(selTags[i]->GetBaseSelect(), polyCount)) return FALSE;
    }
    return TRUE;
}

Bool UnTriag3::IsCandidate(LONG poly) const {
    const CPolygon& p = polys[poly];
    return polySel.levels[poly] != 0 && !IsEmptyPolygon(p) && IsTriangle(p) && p.b != p.c && p.c != p.a &&
           CornersInRange(p, pointCount);
}

void UnTriag3::Make(LONG tri, const PolyInfo* info) {
    assert(info);
    for (const SideEnds& s : kSides) {
        LONG f = info->face[s.side];
        // Each unordered pair is considered once, from its lower index; never with itself.
        if (f <= tri || !IsCandidate(f)) continue;
        Bool sameTags = TRUE;
        for (LONG i = 0; i < polySelTags.count && sameTags; ++i)
            sameTags = polySelTags[i].levels[tri] == polySelTags[i].levels[f];
        PairCorners corners;
        if (!sameTags || !FindCorners(tri, f, s.side, corners) || !UVWOK(tri, f, corners)) continue;

        DreieckInfo* pair = gNew(DreieckInfo);
        if (!pair) continue;
        pair->tri = tri;
        pair->neighbor = f;
        pair->side = s.side;
        if (!Fill(pair) || !heap.insert(pair, pair->heapKey)) gDelete(pair);
    }
}

Bool UnTriag3::FindCorners(LONG tri, LONG neighbor, LONG side, PairCorners& out) const {
    const CPolygon& t = polys[tri];
    const CPolygon& n = polys[neighbor];
    for (const SideEnds& s : kSides) {
        if (s.side != side) continue;
        LONG p = Corner(t, s.p), q = Corner(t, s.q);
        for (const LONG* rot : kNeighborRotations) {
            if (Corner(n, rot[0]) != q || Corner(n, rot[1]) != p) continue;
            LONG x = Corner(n, rot[2]);
            if (x == t.a || x == t.b || x == t.c) return FALSE;
            out.triP = s.p;
            out.triQ = s.q;
            out.nQ = rot[0];
            out.nP = rot[1];
            out.nX = rot[2];
            return TRUE;
        }
    }
    return FALSE;
}

Bool UnTriag3::UVWOK(LONG tri, LONG neighbor, const PairCorners& corners) const {
    for (LONG i = 0; i < uvwTags.count; ++i) {
        UVWStruct t, n;
        uvwTags[i]->Get(tri, t);
        uvwTags[i]->Get(neighbor, n);
        if (!UVMatch(Corner(t, corners.triP), Corner(n, corners.nP)) ||
            !UVMatch(Corner(t, corners.triQ), Corner(n, corners.nQ)))
            return FALSE;
    }
    return TRUE;
}

UnTriag3::PairCorners UnTriag3::CornersOf(const DreieckInfo* pair) const {
    PairCorners corners;
    Bool found = FindCorners(pair->tri, pair->neighbor, pair->side, corners);
    assert(found); // a recorded pair was accepted by FindCorners, and its triangles have not changed
    (void)found;
    return corners;
}

CPolygon UnTriag3::Quad(const DreieckInfo* pair) const {
    PairCorners corners = CornersOf(pair);
    return MergeCorners(polys[pair->tri], polys[pair->neighbor], corners.triP, corners.nX);
}

Bool UnTriag3::Fill(DreieckInfo* pair) const {
    CPolygon quad = Quad(pair);
    // A bent quad would only be split again by the next repair.
    if (IsKonkave(points, quad) || IsBentQuad(points, quad)) {
        pair->heapKey = -1.0;
        return FALSE;
    }
    // Shape plus flatness: the normals of the two triangles on the diagonal b-d. 2 for a flat square.
    const Vector &a = points[quad.a], &b = points[quad.b], &c = points[quad.c], &d = points[quad.d];
    Vector n1 = Normalize(CornerNormal(points, quad, 0));
    Vector n2 = Normalize(CornerNormal(points, quad, 2));
    Real score = Real(ViereckCompactness(a, b, c, d)) + Dot(n1, n2);
    pair->heapKey = score;
    return TRUE;
}

Bool UnTriag3::IsKonkave(const Vector* points, const CPolygon& quad) {
    Vector n[4];
    for (LONG k = 0; k < 4; ++k)
        n[k] = Normalize(CornerNormal(points, quad, k));
    return Dot(n[0], n[1]) < 0 || Dot(n[1], n[2]) < 0 || Dot(n[2], n[3]) < 0;
}

void UnTriag3::Flutsch(const DreieckInfo* pair) {
    PairCorners corners = CornersOf(pair);
    for (LONG i = 0; i < uvwTags.count; ++i) {
        UVWStruct t, n;
        uvwTags[i]->Get(pair->tri, t);
        uvwTags[i]->Get(pair->neighbor, n);
        uvwTags[i]->Set(pair->tri, MergeCorners(t, n, corners.triP, corners.nX));
    }
    polys[pair->tri] = Quad(pair);
    polys[pair->neighbor] = CPolygon(0, 0, 0, 0);
}
