// A cell of the baker's ray-casting octree as it is built: an axis-aligned box, up to eight owned
// sub-cells and the indices of the mesh triangles that overlap it. Used by NMOctree on one thread.
#pragma once
#include "ge_types.h"
#include "sources/Stack"
#include "sources/baker/NMBoundingBox.h"
#include "sources/baker/NMTriangle.h"

// A ray (or line) prepared for box tests: the origin and the reciprocal direction per axis. Where a
// direction component is 0 the reciprocal is a huge finite factor instead: a slab test then keeps the
// whole line when the origin lies inside the slab and pushes the range out of every reach when it
// lies outside, without infinities or NaN.
struct NMSlabRay {
    LVector origin, direction, inverse;
    NMSlabRay(const LVector& o, const LVector& d)
        : origin(o), direction(d), inverse(Reciprocal(d.x), Reciprocal(d.y), Reciprocal(d.z)) {}
    static double Reciprocal(double c) { return c != 0 ? 1 / c : 1e300; }
};

// Size figures of a cell tree: cells, leaves, deepest level (the root is level 0), listed indices.
struct NMOctreeFigures {
    LONG cells = 0, leaves = 0, depth = 0;
    LLONG listed = 0;
};

struct NMOctreeCell {
    // Cells at or below this half extent on an axis are not split on that axis.
    static constexpr double kMinHalf = 0.001;

    NMBoundingBox box;           // min, max, half and center always set
    NMOctreeCell* child[8] = {}; // owned; all null for a leaf
    Stack<LONG> indices;         // triangles overlapping the cell

    NMOctreeCell() = default;
    ~NMOctreeCell();
    NMOctreeCell(const NMOctreeCell&) = delete;
    NMOctreeCell& operator=(const NMOctreeCell&) = delete;

    // Sets the box from its corners (half and center derived as NMBoundingBox::CalcHalfCenter does).
    void SetBox(const LVector& min, const LVector& max);

    Bool IsLeaf() const;
    // TRUE when the half extent exceeds kMinHalf on at least one axis.
    Bool CanSplit() const;

    // Child k covers an octant: bit 2 of k selects the lower x half, bit 0 the lower y half, bit 1
    // the lower z half; upper is [center, max], lower [min, center], so neighbours share their faces
    // exactly. An axis whose half extent is kMinHalf or less is not split: the children keep the full
    // extent on it, and the slots that would be its lower twins stay empty, so a flat region does
    // not breed identical cells. The bounds of child k of the box (min, max), computed from the box
    // corners alone so that a traversal can rebuild them bit for bit; FALSE for an empty slot.
    static Bool ChildBounds(const LVector& min, const LVector& max, LONG k, LVector& lo, LVector& hi) {
        Bool x = AxisBounds(min.x, max.x, (k & 4) != 0, lo.x, hi.x);
        Bool y = AxisBounds(min.y, max.y, (k & 1) != 0, lo.y, hi.y);
        Bool z = AxisBounds(min.z, max.z, (k & 2) != 0, lo.z, hi.z);
        return x && y && z;
    }
    // One axis of a child: the upper or lower half, or the whole extent (upper slot only) when the
    // axis is not split. FALSE for the lower slot of an axis that is not split.
    static Bool AxisBounds(double min, double max, Bool lower, double& lo, double& hi) {
        double half = (max - min) * 0.5, center = min + half;
        if (half <= kMinHalf) {
            lo = min;
            hi = max;
            return !lower;
        }
        lo = lower ? min : center;
        hi = lower ? center : max;
        return TRUE;
    }

    // The overlap rule of the tree: the closed triangle/box test against the box (min, max), widened
    // by a tiny tolerance relative to the box's position and size, so that a triangle lying in a
    // cell face is never lost to rounding on either side.
    static Bool Holds(const NMTriangle& triangle, const LVector& min, const LVector& max);

    // Creates every missing child of a non-empty slot. FALSE at the first failed allocation
    // (children made before stay).
    Bool CreateChilds();

    // The line origin + t·direction against the closed box: its parameter interval [t0, t1]; FALSE
    // when the line misses the box. An axis with a zero direction component keeps the whole line when
    // the origin lies in that slab (closed), else misses.
    Bool LineInterval(const NMSlabRay& ray, double& t0, double& t1) const {
        return LineInterval(box.min, box.max, ray, t0, t1);
    }
    // The same for the box (min, max).
    static Bool LineInterval(const LVector& min, const LVector& max, const NMSlabRay& ray, double& t0,
                             double& t1);
    // Forward only: TRUE when the ray meets the box at some t >= 0 (a box containing the origin is hit).
    Bool RayIntersectsBox(const LVector& origin, const LVector& direction) const;

    // Figures of the tree below and including this cell.
    NMOctreeFigures Measure() const;
};
