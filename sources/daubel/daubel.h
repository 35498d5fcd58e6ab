// Daubel: the brush's own mesh engine. It binds to one polygon object for one stroke and contracts
// single polygons on request: the polygon P collapses into its first corner's point, placed where the
// summed plane quadrics of the surrounding polygons are smallest, every neighbour is either rewired
// onto that point (a survivor, `deltaPolys`) or emptied with P (`deadPolys`), and the object's UVW,
// point-selection, vertex-map and normal tags follow. A contraction is refused when its error is too
// large or not a number, when it would change too many survivors, or (with `checkFlips`) when a
// survivor would fold over or lose its area.
//
// Contract:
// - Works directly on the object's point and polygon arrays, in single precision; the quadrics, the
//   polygon planes, areas and corner angles that feed them and the placement candidates are double.
//   It keeps no adjacency: neighbours are found by scanning all polygons for every contraction.
// - Polygons: a dead one has a = b; a triangle has c = d (sources/daubel/poly_corners.h). Vanishing
//   polygons become (0, 0, 0, 0); point and polygon counts never change during a stroke (the host's
//   optimize command at the end of the stroke removes what is left over).
// - The pick takes a ray in the object's own space, computed by the caller (the stroke turns the mouse
//   position into it through the view and the object's matrix), so the engine needs no view.
// - Ownership: `touchedPolys` is owned (BaseSelect::Alloc / Free); the object, its arrays, tags and tag
//   data are borrowed and must stay where they are between Init and the end of the stroke (no resize,
//   no undo in between).
// - Main thread only (the tool's mouse handler); one engine per stroke, created on the stack.
// - Sequence: construct, Init once, set the settings, then any number of Intersect / ContractPoly; the
//   stroke drives this sequence and tidies up after it.
#pragma once
#include "ge_object.h"
#include "ge_select.h"
#include "ge_tag.h"
#include "ge_types.h"
#include "sources/Stack"
#include "sources/daubel/tri_ebene.h"
#include "sources/reduction/plane.h"
#include "sources/reduction/quadric.h"
#include "sources/reduction/sel255.h"

class Daubel {
public:
    PolygonObject* obj = nullptr;
    Vector* points = nullptr;
    CPolygon* polys = nullptr;
    LONG pointCount = 0;
    LONG polyCount = 0;
    // One level per polygon from the object's hidden-polygon selection; not 0 = hidden (never picked).
    Sel255 hiddenPolys;

    // Settings, set by the tool before the first contraction.
    LONG placement = 3;            // 3: optimal position with fallbacks (the only policy)
    LONG weighting = 1;            // 1 by area, 2 by corner angle, 4 by area with the error divided by the
                                   // summed area, anything else unweighted
    LONG maxDeltaPolys = 10;       // most survivors one contraction may change
    Bool checkFlips = TRUE;        // refuse contractions that fold or flatten a survivor
    Real boundaryWeight = 1000.0f; // weight of the border and seam constraint planes
    Real maxError = 100.0f;        // largest accepted error

    // Exactly polyCount pairs after Init; dead polygons keep default planes.
    Stack<PolyEbene> pickPlanes;

    // Scratch state of the current contraction of P.
    Stack<LONG> cornerPolys[3]; // the polygons holding P.b, P.c, P.d (dead ones included)
    Stack<LONG> deltaPolys;     // survivors: triangles sharing one corner, quads sharing one or two
    Stack<LONG> deadPolys;      // vanish with P: triangles sharing two or more, quads three or more
    Quadric cornerQuadrics[4];  // gathered at P.a, P.b, P.c, P.d

    // Tags collected by ReadTags, in tag order; tags whose data count does not match the object are left
    // out.
    Stack<BaseSelect*> pointSelTags;
    Stack<BaseSelect*> polySelTags;
    Stack<Real*> vertexMaps; // one Real per point
    Stack<UVWTag*> uvwTags;

    // Polygons changed by the stroke so far (survivors of some contraction that are still alive); null
    // when the allocation failed, which makes Init fail.
    BaseSelect* touchedPolys = nullptr;

    Daubel();
    ~Daubel();
    Daubel(const Daubel&) = delete;
    Daubel& operator=(const Daubel&) = delete;

    // Binding (daubel_bind.cpp).
    // Binds to op (not null). FALSE, and no stroke may run, when `touchedPolys` could not be
    // allocated, a live polygon has a corner index outside the point array, or the hidden-polygon
    // levels or the pick planes cannot be built.
    Bool Init(PolygonObject* op);
    // Collects the tag lists afresh; always TRUE.
    Bool ReadTags();

    // Picking (daubel_pick.cpp).
    // The nearest live, visible polygon hit by origin + t*dir (object space), -1 for none. Ties go to
    // the lowest index, and within a quad to (a, b, c). Hits behind the origin (t < 0) count only when
    // ortho is TRUE (an orthographic axis view); then the smallest t wins, negative or not.
    LONG Intersect(const Vector& origin, const Vector& dir, Bool ortho) const;

    // One contraction (daubel_contract.cpp).
    // Contracts polygon p (-1 = nothing hit: FALSE). TRUE when done; FALSE when refused, with mesh and
    // tags unchanged. err receives the placement error whenever it was computed, also on a refusal.
    // p must lie below polyCount; a dead p is refused.
    Bool ContractPoly(LONG p, Real& err);
    // Survivor test: TRUE when polygon s would fold or lose its area with P's corners moved to pos.
    Bool IsDegenerated(LONG p, const Vector& pos, LONG s) const;
    // Triangle test: the triangle (a, b, c) against the old normal n.
    static Bool IsDegenerated(const Vector& n, const Vector& a, const Vector& b, const Vector& c);
    // Quad test: the quad (a, b, c, d) against the old normal n.
    static Bool IsDegenerated(const Vector& n, const Vector& a, const Vector& b, const Vector& c,
                              const Vector& d);

    // Neighbourhood (daubel_neighbors.cpp).
    // Fills cornerPolys, deltaPolys and deadPolys for P = polygon p (p live). Dead polygons are skipped;
    // hidden ones are classified like all others.
    void FillStructures(LONG p);
    // The first slot (0..3 for a, b, c, d) of poly that holds index, -1 if none.
    static LONG FindIdx(const CPolygon& poly, LONG index);
    // The first two live polygons (index order, P and hidden ones included) that have i1 and i2 as
    // adjacent corners in either direction; -1 where there are fewer.
    void CollectEdgeNeighbors(LONG i1, LONG i2, LONG* first, LONG* second) const;
    // TRUE when some polygon-selection tag selects one of q1, q2 and not the other.
    Bool IsTextureBorder(LONG q1, LONG q2) const;

    // Quadrics and placement (daubel_quadrics.cpp, daubel_placement.cpp).
    // Builds the corner quadrics of P = polygon p from the neighbourhood of FillStructures and returns
    // the error of the placement written to pos.
    Real CalcVNew(LONG p, Vector& pos);
    // Adds polygon q's plane quadric to the corner quadrics of P (nothing for a dead q).
    void CalcQuadrics(LONG p, LONG q);
    // Border and seam constraints of P, of the dead and of the surviving neighbours.
    void ConstrainBoundaries(LONG p);
    // Border and seam constraints along the edges of polygon q that touch P.
    void ConstrainBoundaries(LONG p, LONG q);
    // The plane through the edge e1-e2 perpendicular to the face normal n, weighted by boundaryWeight
    // (and |e|^2 for weighting 1 and 4), added to the corner quadrics k1 and k2 (-1 = none).
    void DiscontinuityConstraint(const Vector& e1, const Vector& e2, const Vector& n, LONG k1, LONG k2);
    // The position of least summed corner quadric error, with fallbacks to P's centroid, corners and
    // edges; the error, divided by the summed area for weighting 4.
    Real ComputeTargetPlacement(LONG p, Vector& pos);
    // The unit plane of q (TrianglePlane or ViereckPlane).
    Plane4 PolyPlane(const CPolygon& q) const;
    // The area of q; a quad split along b-d.
    LReal PolyArea(const CPolygon& q) const;
    // The angle at corner between prev and next, 0..pi.
    LReal CornerAngle(LONG prev, LONG corner, LONG next) const;
    // Unit face normal of polygon q in single precision, (0, 0, 0) when it has none:
    // (b - a) x (c - a) for a triangle, (c - a) x (d - b) for a quad.
    Vector CalcFaceNormal(LONG q) const;

    // Tag and attribute upkeep inside a contraction (daubel_tags.cpp, daubel_remap.cpp,
    // daubel_normals.cpp), in the order ContractPoly runs them.
    // UVs of pos into the survivors' corners on P (a corner across a UV seam keeps its own); zero UVs
    // for P and the dead polygons.
    void UpdateUVW(LONG p, const Vector& pos);
    // The kept point P.a is selected in a point-selection tag when more than half of P's corners are.
    void UpdatePointSel(LONG p);
    // The kept point gets the mean weight of P's corners in every vertex map.
    void UpdateVertexMaps(LONG p);
    // Every dead polygon becomes (0, 0, 0, 0).
    void DelDeadPolys();
    // Survivors' corners onto P.a; a quad that gets two equal neighbouring corners becomes a triangle,
    // its UVs and normal-tag corners rotated with it.
    void RemapDeltaPolys(LONG p);
    // Normal-tag entries at every corner of every survivor recomputed from the live polygons around it.
    void UpdateNormalTag();
    // Pick planes of the survivors set again from their current corners.
    void UpdatePolyEbenen();

private:
    // Sets the pick planes of live polygon q from its corner positions.
    void SetPickPlanes(LONG q);
    // The writable normal-tag data (12 SWORD per polygon), null without a normal tag or when its count
    // does not match the object.
    SWORD* NormalData() const;
};
