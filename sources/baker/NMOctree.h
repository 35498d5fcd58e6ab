// NMOctree: the baker's ray-casting octree over one mesh's triangles, for the texel rays into the
// detailed mesh (best hit along a whole line) and for occlusion rays (any hit in front).
//
// Build: Setup, then FillEinzel for every triangle index in order, then FillEinzelFinish; a FALSE from
// any of them means the tree is unusable and is to be discarded. Triangles gather at the root and move
// down in batches of 30; a cell splits when it holds more than 30 and is larger than
// NMOctreeCell::kMinHalf on some axis (axes at or below it are not split at all). A triangle is listed
// in every cell it overlaps, with a tiny relative tolerance so that one lying in a cell face is not
// lost to rounding; after the build only leaves hold indices.
//
// Queries: only after FillEinzelFinish, which lays the tree out for queries (NMOctreeLayout) with its
// traversal stack reserved, so queries never allocate. A tree without a root (Setup failed or never
// ran) or not finished finds nothing and blocks nothing. Everything runs on one thread, and one
// operation at a time per tree.
#pragma once
#include "ge_types.h"
#include "sources/Stack"
#include "sources/baker/NMBoundingBox.h"
#include "sources/baker/NMImage3.h"
#include "sources/baker/NMOctreeCell.h"
#include "sources/baker/NMOctreeLayout.h"
#include "sources/baker/NMTriangle.h"

class BaseThread;

class NMOctree {
public:
    Stack<NMTriangle>* triangles =
        nullptr;                  // borrowed; must outlive the tree and stay unchanged after the build
    NMOctreeCell* root = nullptr; // owned; null until Setup
    Stack<NMOctreeCell*> work;    // cell stack of the build
    double minNormalDot = 0.1;    // least direction·normal for a hit to count (about 84°)
    NMOctreeLayout layout;        // the query form; ready after FillEinzelFinish

    NMOctree() = default;
    ~NMOctree();
    NMOctree(const NMOctree&) = delete;
    NMOctree& operator=(const NMOctree&) = delete;

    // Discards an existing tree and makes a root with a copy of the box (the mesh's box, no margin).
    // FALSE when the root cannot be allocated (root stays null).
    Bool Setup(Stack<NMTriangle>* triangles, const NMBoundingBox& box);

    // Adds triangle i (ignored when it does not overlap the root). bt may be null; with a thread the
    // break test runs once per cell pushed down. FALSE on a break, a cell that cannot be allocated or
    // a list that cannot grow.
    Bool FillEinzel(LONG i, BaseThread* bt);
    // Pushes every index still held by an inner cell down to the leaves and lays the tree out for
    // queries. FALSE as FillEinzel, or when the layout finds no memory.
    Bool FillEinzelFinish(BaseThread* bt);

    // The best hit along the whole line origin + t·direction, in front of the origin or behind it:
    // the nearest |t| whose interpolated unit normal n has direction·n >= minNormalDot, on equal |t| the
    // one better aligned with the direction (the earlier on a tie). TRUE with the hit's normal,
    // position and signed distance t (in lengths of direction). With a bump image the normal is the
    // perturbed, unnormalised one (GetPerturbedNormal); candidates are still judged by the
    // interpolated normal, and a later candidate at equal |t| is compared with the stored one. FALSE
    // with all three zero when nothing acceptable is hit.
    Bool FindBestIntersection(const LVector& origin, const LVector& direction, const NMImage3* bump,
                              LVector& normal, LVector& position, double* distance);

    // The acceptance rule of FindBestIntersection. hit and bestHit are (t, u, v); found tells whether
    // a best hit has been taken yet.
    Bool IntersectionIsBetter(const LVector& direction, const LVector& normal, const LVector& hit, Bool found,
                              const LVector& bestNormal, const LVector& bestHit) const;

    // Without a bump image the normal stays. Otherwise the tangent-space normal of the bump image at the
    // point's (u, v) (weights a, b, c of corners 0, 1, 2), taken out of the blended, unnormalised
    // corner frame; the result is not normalised.
    void GetPerturbedNormal(const NMTriangle& triangle, double a, double b, double c, const NMImage3* bump,
                            LVector& normal) const;

    // TRUE when some triangle is hit at t > 0 (either side of it, any distance): the ray is blocked.
    Bool RayIsBlocked(const LVector& origin, const LVector& direction);

    // Size figures of the cell tree (all zero without a root), for tests and benchmarks.
    typedef NMOctreeFigures Figures;
    Figures Measure() const;

private:
    Bool Overlaps(LONG i, const NMOctreeCell& cell) const;
    Bool Distribute(NMOctreeCell& parent, Bool filling);
};
