/*
 * Flattens a cell tree into the arrays that the query walk reads. Build measures the tree,
 * reserves all storage, then goes through the cells breadth first, writing one node per cell and
 * copying the corners and a single-precision box of each triangle listed there. Nodes refer to
 * children and triangles by position, so the order of the Adds matters.
 */
#include "sources/baker/NMOctreeLayout.h"

#include <cmath>

namespace {
Bool EmptyLeaf(const NMOctreeCell& cell) {
    return cell.indices.count == 0 && cell.IsLeaf();
}

// The box of the corners in single precision, rounded outwards and widened by a margin far above the
// rounding of the double-precision box test, so that the box holds the triangle with room to spare.
NMPackedBox BoxOf(const NMPackedTriangle& t) {
    NMPackedBox box;
    const LVector* p[3] = {&t.p0, &t.p1, &t.p2};
    for (LONG a = 0; a < 3; ++a) {
        auto c = [a](const LVector* v) { return a == 0 ? v->x : (a == 1 ? v->y : v->z); };
        double lo = std::fmin(c(p[0]), std::fmin(c(p[1]), c(p[2]))),
               hi = std::fmax(c(p[0]), std::fmax(c(p[1]), c(p[2])));
        // The 1e-30 keeps the margin above zero when the corners lie at 0. Corners spanning 1 to 3
        // get a margin of about 4e-7.
        double margin = 1e-7 * (std::fabs(lo) + std::fabs(hi)) + 1e-30;
        float flo = float(lo - margin), fhi = float(hi + margin);
        // Conversion to float may round inwards; one step to the next float puts the bound outside
        // again.
        if (double(flo) > lo - margin) flo = std::nextafter(flo, -INFINITY);
        if (double(fhi) < hi + margin) fhi = std::nextafter(fhi, INFINITY);
        box.lo[a] = flo;
        box.hi[a] = fhi;
    }
    return box;
}
} // namespace

void NMOctreeLayout::Clear() {
    nodes.Clear();
    packed.Clear();
    boxes.Clear();
    path.Clear();
}

Bool NMOctreeLayout::Build(const NMOctreeCell& root, const Stack<NMTriangle>& triangles) {
    Clear();
    NMOctreeFigures f = root.Measure();
    Stack<const NMOctreeCell*> order;
    // Walk pushes onto path without checking for room, so it needs one entry per level including
    // the root.
    if (f.listed > INT32_MAX || !order.Reserve(f.cells) || !nodes.Reserve(f.cells) ||
        !packed.Reserve(LONG(f.listed)) || !boxes.Reserve(LONG(f.listed)) || !path.Reserve(f.depth + 1)) {
        Clear();
        return FALSE;
    }
    rootMin = root.box.min;
    rootMax = root.box.max;
    // Room for every Add below was reserved above.
    order.Add(&root);
    for (LONG i = 0; i < order.count; ++i) {
        const NMOctreeCell& cell = *order.data[i];
        NMLayoutNode node;
        node.center = cell.box.center;
        node.splits = (cell.box.half.x > NMOctreeCell::kMinHalf ? 1 : 0) |
                      (cell.box.half.y > NMOctreeCell::kMinHalf ? 2 : 0) |
                      (cell.box.half.z > NMOctreeCell::kMinHalf ? 4 : 0);
        node.first = packed.count;
        node.count = cell.indices.count;
        for (LONG j = 0; j < cell.indices.count; ++j) {
            NMPackedTriangle t;
            t.index = cell.indices.data[j];
            const NMCorner* c = triangles.data[t.index].corner;
            t.p0 = c[0].pos;
            t.p1 = c[1].pos;
            t.p2 = c[2].pos;
            packed.Add(t);
            boxes.Add(BoxOf(t));
        }
        // A cell's position in order is also its node number, as each pass adds one node. The
        // children queued next therefore start at order.count: a root with three kept children
        // gets firstChild 1, and the first of these gets 4.
        node.firstChild = order.count;
        for (LONG k = 0; k < 8; ++k) {
            const NMOctreeCell* c = cell.child[k];
            // If this skips every child, the mask stays 0 and the walk stops descending here as at
            // a leaf.
            if (!c || EmptyLeaf(*c)) continue;
            node.childMask |= 1 << k;
            order.Add(c);
        }
        nodes.Add(node);
    }
    return TRUE;
}
