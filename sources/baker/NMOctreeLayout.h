// The query form of a finished octree. A finished cell tree is laid out again for queries: the cells
// flattened breadth first into small records (the children of a cell side by side, empty leaves left
// out), and the corners of every leaf's triangles copied into one contiguous run per leaf, so a query
// reads them in sequence.
//
// A query walks along one direction of its line from leaf to leaf in line order: it descends from
// the deepest cell that still holds the current line parameter, choosing each child from where the
// line crosses the cell's split planes. The crossing parameters are computed from the same plane
// values as the cells' boxes, so the pieces of the line that neighbouring cells hold meet exactly.
// Built once after the tree is filled; read-only afterwards except for its walk stack, so one walk at
// a time. One thread.
#pragma once
#include "ge_types.h"
#include "sources/Stack"
#include "sources/baker/NMOctreeCell.h"
#include "sources/baker/NMTriangle.h"

// The corners of one listed triangle and its index in the mesh.
struct NMPackedTriangle {
    LVector p0, p1, p2;
    LONG index = 0;
};

// A box around a listed triangle in single precision, rounded outwards and widened a little, for a
// cheap first test that never refuses a ray the exact test would accept. Kept apart from the
// corners, so that a query streams through the small boxes and fetches only the corners it needs.
struct NMPackedBox {
    float lo[3], hi[3];

    // TRUE when the line meets the box within the parameter range [t0, t1].
    Bool Meets(const NMSlabRay& ray, double t0, double t1) const {
        const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const double r[3] = {ray.inverse.x, ray.inverse.y, ray.inverse.z};
        for (LONG a = 0; a < 3; ++a) {
            double near = (lo[a] - o[a]) * r[a], far = (hi[a] - o[a]) * r[a];
            if (near > far) {
                double swap = near;
                near = far;
                far = swap;
            }
            if (near > t0) t0 = near;
            if (far < t1) t1 = far;
            if (t0 > t1) return FALSE;
        }
        return TRUE;
    }
};

struct NMLayoutNode {
    LVector center;      // the split planes
    LONG splits = 0;     // bit 0, 1, 2: the x, y, z extent is split
    LONG firstChild = 0; // node of the first existing child; the others follow in slot order
    LONG childMask = 0;  // bit k set: child slot k exists (NMOctreeCell::ChildBounds)
    LONG first = 0;      // the node's run in the packed corners
    LONG count = 0;
};

// A node on the walk's path and the piece [t0, t1] of the line that it holds.
struct NMLayoutStep {
    LONG node;
    double t0, t1;
};

class NMOctreeLayout {
public:
    Stack<NMLayoutNode> nodes;      // breadth first from the root (node 0)
    Stack<NMPackedTriangle> packed; // every leaf's triangles, leaf by leaf
    Stack<NMPackedBox> boxes;       // their boxes, in the same order
    Stack<NMLayoutStep> path;       // the walk's path from the root, reserved to the depth
    LVector rootMin, rootMax;

    // Lays out the tree below root over its mesh. FALSE without memory (the layout is then empty).
    Bool Build(const NMOctreeCell& root, const Stack<NMTriangle>& triangles);
    void Clear();
    Bool Ready() const { return nodes.count > 0; }

    // Walks the leaves that the line meets on one side of its origin, nearest first: t >= 0 forward,
    // t <= 0 backward. The backward walk skips the triangles of the leaf that also reaches t > 0,
    // which the forward walk has seen, so the two walks together test every triangle along the whole
    // line once. The walk ends at the first leaf that starts beyond reach; reach is read again after
    // every leaf, so the visitor may narrow it. visit(run, boxes, count) gets the leaf's packed
    // triangles and their boxes and answers TRUE to stop.
    template <class Visit> void Walk(const NMSlabRay& ray, Bool backward, const double& reach, Visit visit) {
        double rootT0, rootT1;
        if (!Ready() || !NMOctreeCell::LineInterval(rootMin, rootMax, ray, rootT0, rootT1)) return;
        if (backward ? rootT0 > 0 : rootT1 < 0) return;
        double t = backward ? (rootT1 < 0 ? rootT1 : 0) : (rootT0 > 0 ? rootT0 : 0);
        path.Reset();
        path.data[path.count++] = NMLayoutStep{0, rootT0, rootT1}; // room reserved by Build
        for (;;) {
            // Down from the deepest node on the path to the leaf, or the empty slot, that holds t.
            NMLayoutStep at = path.data[path.count - 1];
            Bool empty = FALSE;
            for (;;) {
                const NMLayoutNode& n = nodes.data[at.node];
                if (!n.childMask) break;
                LONG slot = Locate(n, ray, backward, t, at.t0, at.t1);
                if (!(n.childMask & (1 << slot))) {
                    empty = TRUE;
                    break;
                }
                at.node = n.firstChild + Rank(n.childMask, slot);
                path.data[path.count++] = at;
            }
            const NMLayoutNode& leaf = nodes.data[at.node];
            if (!empty && leaf.count > 0 && (!backward || at.t1 <= 0) &&
                visit(packed.data + leaf.first, boxes.data + leaf.first, leaf.count))
                return;
            // On along the line, back up to the deepest node that reaches beyond this piece.
            if (backward) {
                if (at.t0 <= rootT0 || -at.t0 > reach) return;
                t = at.t0;
                while (path.data[path.count - 1].t0 >= t)
                    --path.count;
            } else {
                if (at.t1 >= rootT1 || at.t1 > reach) return;
                t = at.t1;
                while (path.data[path.count - 1].t1 <= t)
                    --path.count;
            }
        }
    }

private:
    // The child slot of node n that holds the line at parameter t, narrowing [t0, t1] to its piece:
    // forward pieces are taken as [t0, t1), backward ones as (t0, t1].
    static LONG Locate(const NMLayoutNode& n, const NMSlabRay& ray, Bool backward, double t, double& t0,
                       double& t1) {
        LONG slot = 0;
        // Slot bits of the lower halves: x 4, y 1, z 2 (NMOctreeCell::ChildBounds).
        auto axis = [&](LONG split, double center, double o, double d, double inverse, LONG lowerBit) {
            if (!(n.splits & split)) return;
            if (d == 0) {
                // A line lying in the split plane is in both halves; either holds every triangle it meets.
                if (o < center) slot |= lowerBit;
                return;
            }
            double crossing = (center - o) * inverse;
            Bool before = backward ? t <= crossing : t < crossing;
            // Before a rising crossing, or after a falling one, the line is in the lower half.
            if (before == (d > 0)) slot |= lowerBit;
            if (before) {
                if (crossing < t1) t1 = crossing;
            } else if (crossing > t0) {
                t0 = crossing;
            }
        };
        axis(1, n.center.x, ray.origin.x, ray.direction.x, ray.inverse.x, 4);
        axis(2, n.center.y, ray.origin.y, ray.direction.y, ray.inverse.y, 1);
        axis(4, n.center.z, ray.origin.z, ray.direction.z, ray.inverse.z, 2);
        return slot;
    }

    // Rank of slot k among the existing children: the set bits of the mask below k.
    static LONG Rank(LONG mask, LONG k) {
        LONG m = mask & ((1 << k) - 1);
        m = m - ((m >> 1) & 0x55);
        m = (m & 0x33) + ((m >> 2) & 0x33);
        return (m + (m >> 4)) & 0x0F;
    }
};
