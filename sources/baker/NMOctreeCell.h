// A cell of the baker's ray-casting octree: an axis-aligned box, up to eight owned sub-cells and the
// indices of the mesh triangles that overlap it. Used by NMOctree on one thread.
#pragma once
#include "ge_types.h"
#include "sources/Stack"
#include "sources/baker/NMBoundingBox.h"

// A ray (or line) prepared for box tests: the origin and the reciprocal direction per axis.
struct NMSlabRay {
    LVector origin, direction, inverse;
    NMSlabRay(const LVector& o, const LVector& d)
        : origin(o), direction(d), inverse(d.x != 0 ? 1 / d.x : 0, d.y != 0 ? 1 / d.y : 0, d.z != 0 ? 1 / d.z : 0) {}
};

struct NMOctreeCell {
    // Cells at or below this half extent on an axis are not split on that axis.
    static constexpr double kMinHalf = 0.001;

    NMBoundingBox box;                 // min, max, half and center always set
    NMOctreeCell* child[8] = {};       // owned; all null for a leaf
    Stack<LONG> indices;               // triangles overlapping the cell

    NMOctreeCell() = default;
    ~NMOctreeCell();
    NMOctreeCell(const NMOctreeCell&) = delete;
    NMOctreeCell& operator=(const NMOctreeCell&) = delete;

    // Sets the box from its corners (half and center derived).
    void SetBox(const LVector& min, const LVector& max);

    Bool IsLeaf() const;
    // TRUE when the half extent exceeds kMinHalf on at least one axis.
    Bool CanSplit() const;

    // Creates every missing child. Child k covers an octant: bit 2 of k selects the lower x half, bit 0
    // the lower y half, bit 1 the lower z half; upper is [center, max], lower [min, center], so
    // neighbours share their faces exactly. An axis whose half extent is kMinHalf or less is not split:
    // the children keep the full extent on it and the slots that would be its lower twins stay null,
    // so a flat region does not breed identical cells. FALSE at the first failed allocation (children
    // made before stay).
    Bool CreateChilds();

    // The line origin + t·direction against the closed box: its parameter interval [t0, t1]; FALSE
    // when the line misses the box. An axis with a zero direction component keeps the whole line when
    // the origin lies in that slab (closed), else misses.
    Bool LineInterval(const NMSlabRay& ray, double& t0, double& t1) const;
    // Forward only: TRUE when the ray meets the box at some t >= 0 (a box containing the origin is hit).
    Bool RayIntersectsBox(const LVector& origin, const LVector& direction) const;
};
