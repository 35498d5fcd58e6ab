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
} // namespace

NMOctree::~NMOctree() { gDelete(root); }

Bool NMOctree::Setup(Stack<NMTriangle>* tris, const NMBoundingBox& box) {
    gDelete(root);
    triangles = tris;
    root = gNew(NMOctreeCell);
    if (!root) return FALSE;
    root->SetBox(box.min, box.max);
    return TRUE;
}

Bool NMOctree::Overlaps(LONG i, const NMOctreeCell& cell) const {
    assert(i >= 0 && i < triangles->count);
    const NMBoundingBox& b = cell.box;
    double tolerance = 1e-9 * (std::fabs(b.center.x) + std::fabs(b.center.y) + std::fabs(b.center.z) + b.half.x +
                               b.half.y + b.half.z);
    return triangles->data[i].IsInBox(b.center, b.half + LVector(tolerance));
}

Bool NMOctree::Push(NMOctreeCell* cell, double near) {
    NMOctreeVisit visit;
    visit.cell = cell;
    visit.near = near;
    return NMAppend(work, visit);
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
        if (split && !Push(c, 0)) return FALSE;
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
    if (!Push(root, 0)) return FALSE;
    while (work.count > 0) {
        if (bt && bt->TestBreak()) return FALSE;
        if (!Distribute(*work.pop_back().cell, TRUE)) return FALSE;
    }
    return TRUE;
}

Bool NMOctree::FillEinzelFinish(BaseThread* bt) {
    assert(root && triangles);
    work.Reset();
    if (!Push(root, 0)) return FALSE;
    while (work.count > 0) {
        if (bt && bt->TestBreak()) return FALSE;
        NMOctreeCell* cell = work.pop_back().cell;
        if (cell->IsLeaf()) continue;
        if (!Distribute(*cell, FALSE)) return FALSE;
    }
    // A traversal holds at most seven pending siblings per level besides the cell at hand.
    return work.Reserve(8 * (Measure().depth + 1));
}

void NMOctree::PushChildren(const NMOctreeCell& cell, const NMSlabRay& ray, Bool twoSided, double reach) {
    NMOctreeVisit order[8];
    LONG n = 0;
    for (NMOctreeCell* c : cell.child) {
        double t0, t1;
        if (!c || !c->LineInterval(ray, t0, t1)) continue;
        double near;
        if (twoSided) {
            near = t0 > 0 ? t0 : (t1 < 0 ? -t1 : 0);
        } else {
            if (t1 < 0) continue;
            near = t0 > 0 ? t0 : 0;
        }
        if (near > reach) continue;
        // Kept sorted from far to near, so that the nearest is pushed last and popped first.
        LONG j = n++;
        while (j > 0 && order[j - 1].near < near) {
            order[j] = order[j - 1];
            --j;
        }
        order[j].cell = c;
        order[j].near = near;
    }
    for (LONG j = 0; j < n; ++j) Push(order[j].cell, order[j].near);
}

Bool NMOctree::IntersectionIsBetter(const LVector& direction, const LVector& normal, const LVector& hit, Bool found,
                                    const LVector& bestNormal, const LVector& bestHit) const {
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
    normal = NMBlendTangentSpaces(k[0].space, k[1].space, k[2].space, a, b, c).FromTangentSpace(tangentNormal);
}

Bool NMOctree::FindBestIntersection(const LVector& origin, const LVector& direction, const NMImage3* bump,
                                    LVector& normal, LVector& position, double* distance) {
    normal = position = LVector();
    *distance = 0;
    if (!root) return FALSE;
    NMRayFrame frame(origin, direction);
    NMSlabRay ray(origin, direction);
    Bool found = FALSE;
    LVector best, bestNormal, bestPosition;
    double reach = kFar;
    work.Reset();
    Push(root, 0);
    while (work.count > 0) {
        NMOctreeVisit visit = work.pop_back();
        if (visit.near > reach) continue;
        const NMOctreeCell& cell = *visit.cell;
        for (LONG j = 0; j < cell.indices.count; ++j) {
            const NMTriangle& tri = triangles->data[cell.indices.data[j]];
            LVector hit;
            if (!frame.Hit(tri.corner[0].pos, tri.corner[1].pos, tri.corner[2].pos, hit)) continue;
            // A farther hit can never be better; skip its interpolation.
            if (found && std::fabs(hit.x) > std::fabs(best.x)) continue;
            double w = 1 - hit.y - hit.z;
            LVector p, n;
            tri.InterpolateMesh(w, hit.y, hit.z, p, n);
            if (!IntersectionIsBetter(direction, n, hit, found, bestNormal, best)) continue;
            GetPerturbedNormal(tri, w, hit.y, hit.z, bump, n);
            found = TRUE;
            best = hit;
            bestNormal = n;
            bestPosition = p;
            reach = std::fabs(hit.x) * (1 + kReachSlack);
        }
        PushChildren(cell, ray, TRUE, reach);
    }
    if (!found) return FALSE;
    normal = bestNormal;
    position = bestPosition;
    *distance = best.x;
    return TRUE;
}

Bool NMOctree::RayIsBlocked(const LVector& origin, const LVector& direction) {
    if (!root) return FALSE;
    NMRayFrame frame(origin, direction);
    NMSlabRay ray(origin, direction);
    work.Reset();
    Push(root, 0);
    while (work.count > 0) {
        const NMOctreeCell& cell = *work.pop_back().cell;
        for (LONG j = 0; j < cell.indices.count; ++j) {
            const NMTriangle& tri = triangles->data[cell.indices.data[j]];
            LVector hit;
            if (frame.Hit(tri.corner[0].pos, tri.corner[1].pos, tri.corner[2].pos, hit) && hit.x > 0) return TRUE;
        }
        PushChildren(cell, ray, FALSE, kFar);
    }
    return FALSE;
}

namespace {
void MeasureCell(const NMOctreeCell& cell, LONG depth, NMOctree::Figures& f) {
    ++f.cells;
    f.listed += cell.indices.count;
    if (depth > f.depth) f.depth = depth;
    Bool leaf = TRUE;
    for (const NMOctreeCell* c : cell.child) {
        if (!c) continue;
        leaf = FALSE;
        MeasureCell(*c, depth + 1, f);
    }
    if (leaf) ++f.leaves;
}
} // namespace

NMOctree::Figures NMOctree::Measure() const {
    Figures f;
    if (root) MeasureCell(*root, 0, f);
    return f;
}
