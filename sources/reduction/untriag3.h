// UnTriag3: the quad rebuilding pass. Merges pairs of adjacent triangles of a polygon object into quads,
// the best-shaped pair first, after a reduction or a brush stroke has left triangles behind.
//
// Contract:
// - A pair is merged only when both triangles are working polygons, both lie in the same
//   polygon-selection tags, their UVWs agree along the shared side in every UVW tag (each component
//   closer than 0.0001), the neighbour runs the shared side the other way (consistent winding) and the
//   quad they form is neither concave (IsKonkave) nor bent (IsBentQuad). A triangle is never merged with
//   itself.
// - The quad replaces the lower-indexed triangle in place: the triangle's corners in their order with the
//   neighbour's fourth corner inserted in the shared side's place; its UVWs likewise. The other triangle
//   becomes (0, 0, 0, 0) and keeps its UVWs and selection memberships; the host's optimize command, which
//   every caller runs next, removes it.
// - Only the polygon array and the UVW tags change. Points, vertex maps, normal tags, selection tags and
//   the object's own selections stay as they are.
// - Single precision on the host's arrays, in the caller's thread, with no break test. Nobody else may
//   change the object meanwhile.
// - One object serves one Optimize call (a further call starts afresh).
//
// Choices:
// - A polygon with a == b counts as empty. A triangle takes part only with three distinct corners that
//   all name points of the object; a neighbour whose fourth corner is a corner of the triangle (a
//   back-to-back copy) is refused, since their quad would be degenerate.
// - A pair whose neighbour runs the shared side the same way (inconsistent winding) is refused when the
//   pair is considered: its arrangement has no valid fourth corner.
// - A quad that the bent-quad repair would split (an almost straight or twisted corner, which the
//   concavity test lets pass) is not built: the finish step of a reduction runs the repair first, and
//   the two passes must not undo each other.
// - The shape score uses the engine's quad compactness (ViereckCompactness, in double precision) rounded
//   to single precision.
#pragma once
#include "ge_neighbor.h"
#include "ge_object.h"
#include "sources/Stack"
#include "sources/reduction/heap.h"
#include "sources/reduction/sel255.h"

class UnTriag3 {
public:
    UnTriag3();
    // Deletes the pair records still in the heap and frees the lists. The object, its tags and its
    // selections are not freed.
    ~UnTriag3();
    UnTriag3(const UnTriag3&) = delete;
    UnTriag3& operator=(const UnTriag3&) = delete;

    // Runs the pass on obj. polySel names the working polygons (borrowed; null = all polygons). TRUE when
    // the pass ran, whether or not anything was merged; FALSE when obj is null or a preparation step
    // (working selection, a selection tag's levels, the neighbourhood) fails, and then nothing has
    // changed. A pair record that cannot be allocated or stored is passed over.
    Bool Optimize(PolygonObject* op, BaseSelect* working);

    // Whether the quad's corner normals (normalised) turn against each other at a, b or c: the dot
    // products nA.nB, nB.nC and nC.nD are tested in this order, a product below 0 is concave, exactly 0
    // passes; nD.nA is not tested. The corners must index into points.
    static Bool IsKonkave(const Vector* points, const CPolygon& quad);

private:
    // One candidate pair, keyed by its merge score (larger merges earlier; -1 for a refused pair).
    struct DreieckInfo : Heapable {
        LONG tri = 0;      // receives the quad; always the lower index of the pair
        LONG neighbor = 0; // the adjacent triangle that is emptied
        LONG side = 0;     // side of tri the two share: 0, 1 or 3
    };

    // Where the shared side and the fourth corner lie in the pair's two triangles.
    struct PairCorners {
        LONG triP = 0, triQ = 0;     // slots (0..2) in tri of the shared side's ends p and q
        LONG nP = 0, nQ = 0, nX = 0; // slots in the neighbour of p, q and its fourth corner x
    };

    // Fills the soft selections of the selection tags and the UVW-tag list; FALSE when a selection
    // tag's levels cannot be had.
    Bool ReadTags();
    // Considers the pairs of the working triangle tri with the triangles across its sides 0, 1 and 3.
    void Make(LONG tri, const PolyInfo* info);
    // FALSE unless neighbor runs tri's side from q to p and its fourth corner is none of tri's corners.
    Bool FindCorners(LONG tri, LONG neighbor, LONG side, PairCorners& out) const;
    // Whether the UVWs of the shared side's ends agree in every UVW tag.
    Bool UVWOK(LONG tri, LONG neighbor, const PairCorners& corners) const;
    // Scores the pair into its heapKey; FALSE (key -1) when its quad is concave or bent.
    Bool Fill(DreieckInfo* pair) const;
    // Merges the pair: the quad and its UVWs into tri, the neighbour emptied.
    void Flutsch(const DreieckInfo* pair);
    // poly is a working triangle with three distinct corners that name points of the object.
    Bool IsCandidate(LONG poly) const;
    // The corners of a recorded pair, whose triangles are unchanged since it was made.
    PairCorners CornersOf(const DreieckInfo* pair) const;
    // The quad of a recorded pair.
    CPolygon Quad(const DreieckInfo* pair) const;

    PolygonObject* obj = nullptr;
    const Vector* points = nullptr;
    LONG pointCount = 0;
    CPolygon* polys = nullptr;
    LONG polyCount = 0;
    Sel255 polySel;            // working polygons: level 1 may take part, 0 is left alone
    Stack<Sel255> polySelTags; // per polygon-selection tag, in tag order: 1 where the tag holds the polygon
    Stack<UVWTag*> uvwTags;    // in tag order; borrowed
    Heap heap;                 // candidate pairs; the records belong to this object
};
