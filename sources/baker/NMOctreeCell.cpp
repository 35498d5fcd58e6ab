#include "sources/baker/NMOctreeCell.h"
#include "ge_memory.h"
#include <utility>

NMOctreeCell::~NMOctreeCell() {
    for (NMOctreeCell*& c : child) gDelete(c);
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

namespace {
// One axis of a child: the upper or lower half, or the whole extent when the axis is not split.
void ChildRange(double min, double center, double max, Bool split, Bool lower, double& lo, double& hi) {
    lo = split && !lower ? center : min;
    hi = split && lower ? center : max;
}
} // namespace

Bool NMOctreeCell::CreateChilds() {
    Bool splitX = box.half.x > kMinHalf, splitY = box.half.y > kMinHalf, splitZ = box.half.z > kMinHalf;
    for (LONG k = 0; k < 8; ++k) {
        Bool lowerX = (k & 4) != 0, lowerY = (k & 1) != 0, lowerZ = (k & 2) != 0;
        if (child[k] || (lowerX && !splitX) || (lowerY && !splitY) || (lowerZ && !splitZ)) continue;
        child[k] = gNew(NMOctreeCell);
        if (!child[k]) return FALSE;
        LVector lo, hi;
        ChildRange(box.min.x, box.center.x, box.max.x, splitX, lowerX, lo.x, hi.x);
        ChildRange(box.min.y, box.center.y, box.max.y, splitY, lowerY, lo.y, hi.y);
        ChildRange(box.min.z, box.center.z, box.max.z, splitZ, lowerZ, lo.z, hi.z);
        child[k]->SetBox(lo, hi);
    }
    return TRUE;
}

namespace {
Bool Slab(double min, double max, double o, double d, double inverse, double& t0, double& t1) {
    if (d == 0) return o >= min && o <= max;
    double a = (min - o) * inverse, b = (max - o) * inverse;
    if (a > b) std::swap(a, b);
    if (a > t0) t0 = a;
    if (b < t1) t1 = b;
    return t0 <= t1;
}
} // namespace

Bool NMOctreeCell::LineInterval(const NMSlabRay& ray, double& t0, double& t1) const {
    t0 = -9e18;
    t1 = 9e18;
    return Slab(box.min.x, box.max.x, ray.origin.x, ray.direction.x, ray.inverse.x, t0, t1) &&
           Slab(box.min.y, box.max.y, ray.origin.y, ray.direction.y, ray.inverse.y, t0, t1) &&
           Slab(box.min.z, box.max.z, ray.origin.z, ray.direction.z, ray.inverse.z, t0, t1);
}

Bool NMOctreeCell::RayIntersectsBox(const LVector& origin, const LVector& direction) const {
    double t0, t1;
    return LineInterval(NMSlabRay(origin, direction), t0, t1) && t1 >= 0;
}
