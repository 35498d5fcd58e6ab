#include "sources/baker/NMOctree.h"
#include "ge_memory.h"
#include "ge_thread.h"
#include "sources/baker/NMAppend.h"
#include "sources/baker/NMRayTriangle.h"
#include <cassert>
#include <cmath>

namespace {
// Batch size at the root and the most a cell holds before it splits.
const LONG kBatch = 30;
const LONG kFirstRoom = 10;
const double kFar = 9e18;
// Cells are pruned against the best |t| with this slack, so that rounding of the box tests against
// the triangle tests can never drop a hit that ties the best one.
const double kReachSlack = 1e-9;

// The corners of the packed triangles of a run, for NMRayFrame::HitEach, passing over those whose
// box the line does not meet within [t0, t1].
auto Corners(const NMPackedTriangle* run, const NMPackedBox* boxes, const NMSlabRay& ray, const double& t0,
             const double& t1) {
    return [run, boxes, &ray, &t0, &t1](LONG j, const LVector*& p0, const LVector*& p1, const LVector*& p2) {
        if (!boxes[j].Meets(ray, t0, t1)) return FALSE;
        p0 = &run[j].p0;
        p1 = &run[j].p1;
        p2 = &run[j].p2;
        return TRUE;
    };
}
} // namespace

NMOctree::~NMOctree() {
    gDelete(root);
}

Bool NMOctree::Setup(Stack<NMTriangle>* tris, const NMBoundingBox& box) {
    gDelete(root);
    layout.Clear();
    triangles = tris;
    root = gNew(NMOctreeCell);
    if (!root) return FALSE;
    root->SetBox(box.min, box.max);
    return TRUE;
}

Bool NMOctree::Overlaps(LONG i, const NMOctreeCell& cell) const {
    assert(i >= 0 && i < triangles->count);
    return NMOctreeCell::Holds(triangles->data[i], cell.box.min, cell.box.max);
}

// Hands the parent's indices to its children and empties the parent's list. While filling, a child
// is pushed for further splitting only when it is over the batch size; when finishing, every child
// that can split is pushed so that inner cells pass their lists on.
Bool NMOctree::Distribute(NMOctreeCell& parent, Bool filling) {
    if (!parent.CreateChilds()) return FALSE;
    for (NMOctreeCell* c : parent.child) {
        if (!c) continue;
        for (LONG j = 0; j < parent.indices.count; ++j) {
            LONG index = parent.indices.data[j];
            if (!Overlaps(index, *c)) continue;
            if (c->indices.capacity == 0 && !c->indices.Reserve(kFirstRoom)) return FALSE;
            if (!NMAppend(c->indices, index)) return FALSE;
        }
        Bool split = filling ? c->indices.count > kBatch && c->CanSplit() : c->CanSplit();
        if (split && !NMAppend(work, c)) return FALSE;
    }
    parent.indices.Reset();
    return TRUE;
}

Bool NMOctree::FillEinzel(LONG i, BaseThread* bt) {
    assert(root && triangles);
    if (!Overlaps(i, *root)) return TRUE;
    if (!NMAppend(root->indices, i)) return FALSE;
    if (root->indices.count < kBatch || !root->CanSplit()) return TRUE;
    work.Reset();
    if (!NMAppend(work, root)) return FALSE;
    while (work.count > 0) {
        if (bt && bt->TestBreak()) return FALSE;
        if (!Distribute(*work.pop_back(), TRUE)) return FALSE;
    }
    return TRUE;
}

Bool NMOctree::FillEinzelFinish(BaseThread* bt) {
    assert(root && triangles);
    work.Reset();
    if (!NMAppend(work, root)) return FALSE;
    while (work.count > 0) {
        if (bt && bt->TestBreak()) return FALSE;
        NMOctreeCell* cell = work.pop_back();
        if (cell->IsLeaf()) continue;
        if (!Distribute(*cell, FALSE)) return FALSE;
    }
    return layout.Build(*root, *triangles);
}

Bool NMOctree::IntersectionIsBetter(const LVector& direction, const LVector& normal, const LVector& hit,
                                    Bool found, const LVector& bestNormal, const LVector& bestHit) const {
    double alignment = Dot(direction, normal);
    if (alignment < minNormalDot) return FALSE;
    double t = std::fabs(hit.x);
    if (!(t < kFar)) return FALSE;
    if (!found) return TRUE;
    double best = std::fabs(bestHit.x);
    if (t != best) return t < best;
    return alignment > Dot(direction, bestNormal);
}

void NMOctree::GetPerturbedNormal(const NMTriangle& tri, double a, double b, double c, const NMImage3* bump,
                                  LVector& normal) const {
    if (!bump) return;
    const NMCorner* k = tri.corner;
    double u = a * k[0].uvw.x + b * k[1].uvw.x + c * k[2].uvw.x;
    double v = a * k[0].uvw.y + b * k[1].uvw.y + c * k[2].uvw.y;
    LVector tangentNormal(bump->GetPixel(u, v));
    normal =
        NMBlendTangentSpaces(k[0].space, k[1].space, k[2].space, a, b, c).FromTangentSpace(tangentNormal);
}

Bool NMOctree::FindBestIntersection(const LVector& origin, const LVector& direction, const NMImage3* bump,
                                    LVector& normal, LVector& position, double* distance) {
    normal = position = LVector();
    *distance = 0;
    NMRayFrame frame(origin, direction);
    NMSlabRay ray(origin, direction);
    Bool found = FALSE;
    LVector best, bestNormal, bestPosition;
    double reach = kFar, behind = -kFar;
    auto test = [&](const NMPackedTriangle* run, const NMPackedBox* boxes, LONG count) {
        frame.HitEach(count, Corners(run, boxes, ray, behind, reach), [&](LONG j, const LVector& hit) {
            // A farther hit can never be better; skip its interpolation.
            if (found && std::fabs(hit.x) > std::fabs(best.x)) return FALSE;
            const NMTriangle& tri = triangles->data[run[j].index];
            double w = 1 - hit.y - hit.z;
            LVector p, n;
            tri.InterpolateMesh(w, hit.y, hit.z, p, n);
            if (!IntersectionIsBetter(direction, n, hit, found, bestNormal, best)) return FALSE;
            GetPerturbedNormal(tri, w, hit.y, hit.z, bump, n);
            found = TRUE;
            best = hit;
            bestNormal = n;
            bestPosition = p;
            reach = std::fabs(hit.x) * (1 + kReachSlack);
            behind = -reach;
            return FALSE;
        });
        return FALSE;
    };
    // In front first: the texel rays mostly meet the detailed surface there, and the hit found
    // narrows the search behind the origin.
    layout.Walk(ray, FALSE, reach, test);
    layout.Walk(ray, TRUE, reach, test);
    if (!found) return FALSE;
    normal = bestNormal;
    position = bestPosition;
    *distance = best.x;
    return TRUE;
}

Bool NMOctree::RayIsBlocked(const LVector& origin, const LVector& direction) {
    NMRayFrame frame(origin, direction);
    Bool blocked = FALSE;
    NMSlabRay ray(origin, direction);
    const double reach = kFar, front = 0;
    layout.Walk(ray, FALSE, reach, [&](const NMPackedTriangle* run, const NMPackedBox* boxes, LONG count) {
        frame.HitEach(count, Corners(run, boxes, ray, front, reach),
                      [&](LONG, const LVector& hit) { return blocked = hit.x > 0; });
        return blocked;
    });
    return blocked;
}

NMOctree::Figures NMOctree::Measure() const {
    return root ? root->Measure() : Figures();
}
