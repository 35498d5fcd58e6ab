/*
 * Gives octree cells their boxes and children, and answers the overlap, line and size questions
 * asked of them. SetBox fixes a cell's extent, CreateChilds derives the children's boxes from it
 * through ChildBounds, and Holds decides whether a box takes a triangle. Line tests intersect one
 * parameter interval per axis, and Measure sums its figures recursively.
 */
#include "sources/baker/NMOctreeCell.h"
#include "ge_memory.h"
#include <cmath>
#include <utility>

NMOctreeCell::~NMOctreeCell() {
    for (NMOctreeCell*& c : child)
        gDelete(c);
}

void NMOctreeCell::SetBox(const LVector& min, const LVector& max) {
    box.min = min;
    box.max = max;
    box.valid = 1;
    box.CalcHalfCenter();
}

Bool NMOctreeCell::IsLeaf() const {
    for (const NMOctreeCell* c : child)
        if (c) return FALSE;
    return TRUE;
}

Bool NMOctreeCell::CanSplit() const {
    return box.half.x > kMinHalf || box.half.y > kMinHalf || box.half.z > kMinHalf;
}

Bool NMOctreeCell::Holds(const NMTriangle& triangle, const LVector& min, const LVector& max) {
    LVector half = (max - min) * 0.5, center = min + half;
    // Rounding errors grow with the coordinates, so the tolerance does too: a box centred at (100,
    // 0, 0) with half extents of 1 is widened by 1e-9 · 103, about 1e-7.
    double tolerance =
        1e-9 * (std::fabs(center.x) + std::fabs(center.y) + std::fabs(center.z) + half.x + half.y + half.z);
    return triangle.IsInBox(center, half + LVector(tolerance));
}

Bool NMOctreeCell::CreateChilds() {
    for (LONG k = 0; k < 8; ++k) {
        LVector lo, hi;
        // Children already made are kept, so a call after a failed allocation creates just those
        // still absent.
        if (child[k] || !ChildBounds(box.min, box.max, k, lo, hi)) continue;
        child[k] = gNew(NMOctreeCell);
        if (!child[k]) return FALSE;
        child[k]->SetBox(lo, hi);
    }
    return TRUE;
}

namespace {
// Narrows [t0, t1] to the part of the line between two parallel planes. With min 0, max 2, o 3 and
// d −1 the crossings are 3 and 1, and the swap orders them as [1, 3].
Bool Slab(double min, double max, double o, double d, double inverse, double& t0, double& t1) {
    if (d == 0) return o >= min && o <= max;
    double a = (min - o) * inverse, b = (max - o) * inverse;
    if (a > b) std::swap(a, b);
    if (a > t0) t0 = a;
    if (b < t1) t1 = b;
    return t0 <= t1;
}
} // namespace

Bool NMOctreeCell::LineInterval(const LVector& min, const LVector& max, const NMSlabRay& ray, double& t0,
                                double& t1) {
    t0 = -9e18;
    t1 = 9e18;
    return Slab(min.x, max.x, ray.origin.x, ray.direction.x, ray.inverse.x, t0, t1) &&
           Slab(min.y, max.y, ray.origin.y, ray.direction.y, ray.inverse.y, t0, t1) &&
           Slab(min.z, max.z, ray.origin.z, ray.direction.z, ray.inverse.z, t0, t1);
}

Bool NMOctreeCell::RayIntersectsBox(const LVector& origin, const LVector& direction) const {
    double t0, t1;
    // t1 is where the line leaves the box; it is negative when the whole box lies behind the
    // origin.
    return LineInterval(NMSlabRay(origin, direction), t0, t1) && t1 >= 0;
}

namespace {
void MeasureInto(const NMOctreeCell& cell, LONG depth, NMOctreeFigures& f) {
    ++f.cells;
    f.listed += cell.indices.count;
    if (depth > f.depth) f.depth = depth;
    Bool leaf = TRUE;
    for (const NMOctreeCell* c : cell.child) {
        if (!c) continue;
        leaf = FALSE;
        MeasureInto(*c, depth + 1, f);
    }
    if (leaf) ++f.leaves;
}
} // namespace

NMOctreeFigures NMOctreeCell::Measure() const {
    NMOctreeFigures f;
    MeasureInto(*this, 0, f);
    return f;
}
