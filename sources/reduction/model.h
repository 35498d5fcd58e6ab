// QModel: the reduction model of one host polygon object. It binds to the object's point and polygon
// arrays in place, keeps a double-precision copy of the points for all geometry, mirrors the working
// region and the selection tags as soft selections, files every face under the points it uses, and
// keeps the UVW, vertex-map, normal and selection tags consistent through every pair contraction.
//
// Contract:
// - Ownership: obj, its arrays, tags and tag data belong to the host and are borrowed; the model owns
//   its own arrays, the mirrors' levels, the scratch lists and the history.
// - Invariant while bound: face f is in the list of point p exactly when polygon f is non-empty (a
//   differs from b) and p is one of its corners (a, b, c, and d when d differs from c); each face stands
//   once in a list. An emptied polygon is (0, 0, 0, 0). points[i] is the double of hostPoints[i].
// - pointSel level 1 = working point still present, 0 = outside the working region or removed;
//   activePoints counts the non-zero levels. polySel level 1 = working polygon at binding, 0 once
//   emptied. Point-selection tag mirrors hold 0/255 at binding and blended levels after contractions;
//   they reach the tags only through WriteTags.
// - Marks (pointMarks, faceMarks) are scratch of the walks and carry no meaning between operations; each
//   walk says which marks it sets and which it leaves set.
// - Stale bindings: the model and its history keep raw pointers into the object. Callers check
//   IsBindingCurrent before they let a decimator bind the model and before they move the history; the
//   model never tests it itself on every contraction.
// - Threads: Bind on the main thread; RecordHistory, the contractions and WriteTags on the reduction
//   worker; moving the history of a shown preview on the main thread. One thread at a time, no lock.
#pragma once
#include "ge_object.h"
#include "ge_select.h"
#include "ge_tag.h"
#include "ge_types.h"
#include "sources/Stack"
#include "sources/reduction/history.h"
#include "sources/reduction/pair_contraction.h"
#include "sources/reduction/plane.h"
#include "sources/reduction/sel255.h"

struct UVWMap {
    UVWTag* tag = nullptr; // borrowed
};

struct VertexMap {
    VariableTag* tag = nullptr; // borrowed
    Real* data = nullptr;       // one value per point; host-owned
};

// One face of the UV upkeep's lists; state 0 = open, 2 = in the group being processed, 1 = done.
struct UVMasterSlave {
    LONG face = 0;
    LONG state = 0;
};

// A tag of a kind the model keeps, as it was at binding (taken or skipped): the stale-binding check
// compares these with the object's tags without touching the remembered tag itself.
struct BoundTag {
    BaseTag* tag = nullptr;
    const void* data = nullptr; // data block, or the selection of a selection tag
    LONG count = 0;             // data count; 0 for selection tags
};

class QModel {
public:
    PolygonObject* obj = nullptr;
    Vector* hostPoints = nullptr;
    Stack<LVector> points;
    LONG pointCount = 0;
    CPolygon* polys = nullptr;
    LONG polyCount = 0;
    Sel255 pointSel;
    LONG activePoints = 0;
    Sel255 hiddenPoints;
    Sel255 polySel;
    Stack<ExtStack<LONG>> pointFaces;
    Stack<SCHAR> pointMarks;
    Stack<SCHAR> faceMarks;
    Stack<Sel255> pointSelTags;
    Stack<Sel255> polySelTags;
    Stack<VertexMap> vertexMaps;
    Stack<UVWMap> uvwMaps;
    VariableTag* normalTag = nullptr; // the last normal tag in tag order, or null
    Stack<UVMasterSlave> uvShared;    // UV upkeep scratch: faces around both points of the pair
    Stack<UVMasterSlave> uvFirst;     // faces around the kept point only
    Stack<UVMasterSlave> uvSecond;    // faces around the removed point only
    Bool recordHistory = FALSE;
    QOneHistory step;
    QHistory history;
    Stack<BoundTag> boundTags;

    QModel() = default;
    ~QModel();
    // The model holds pointers that describe one binding; a copy would share them.
    QModel(const QModel&) = delete;
    QModel& operator=(const QModel&) = delete;

    // --- Binding (model_bind.cpp) ---

    // Binds obj with the working region pointSel / polySel (selections of points and polygons; the
    // caller's own copies, borrowed). A model bound before is first forgotten, its history included.
    // FALSE, with nothing changed, for a null obj. FALSE, with the model cleared, for a null selection,
    // a non-empty polygon whose corner lies outside the point array, an array or mirror that cannot be
    // built, or a tag list that cannot grow. Tags whose data count does not match the object are
    // skipped with a console line. Polls no thread.
    Bool Bind(PolygonObject* op, BaseSelect* pointSel, BaseSelect* polySel);
    // Collects the UVW, selection, vertex-map and normal tags of obj (called by Bind).
    Bool ReadTags();
    // Forgets the binding: arrays, mirrors and tag lists emptied, counts (points, polygons, active
    // points) 0, host pointers null. obj, the recording flag, the step and the history stay.
    void Clear();
    // TRUE while the model is bound and obj still has the arrays, counts and tags the model was bound
    // to: same array addresses and counts, and the same tags of the kinds the model keeps (UVW,
    // selection, vertex-map, normal; taken or skipped) in the same order with the same data addresses
    // and counts. An unbound model holds no host pointer and answers TRUE. Cost: one walk of the tags.
    Bool IsBindingCurrent() const;
    Bool IsBound() const { return bound; }

    // Starts recording: the history is emptied and stands at the full mesh of activePoints points,
    // every following contraction stores one step. FALSE when the history cannot reserve its room
    // (recording is switched on anyway; a lost step then shows in UpdatePostContract's answer).
    Bool RecordHistory();
    // Writes every point-selection tag back from its levels (127 and above become selected).
    void WriteTags();

    // --- Tests and geometry (model_geometry.cpp); positions from `points` ---

    // Both points are working points.
    Bool IsEdgePossible(LONG p, LONG q) const;
    // Faces f and g differ in the membership of some polygon-selection tag.
    Bool IsTextureBorder(LONG f, LONG g) const;
    Plane4 PolyPlane(LONG f, Bool unit) const;
    LReal PolyArea(LONG f) const;
    // Triangle (b - a) x (c - a), quad (b - d) x (c - a); unit: divided by its length, a zero or
    // non-finite length giving (0, 0, 0).
    LVector PolyNormal(LONG f, Bool unit) const;
    // The angle at q between the sides to p and to r, in radians; a zero-length side gives pi/2.
    LReal CornerAngle(LONG p, LONG q, LONG r) const;

    // --- Neighbourhood walks (model_walks.cpp); "faces around p" = p's face list in stored order ---

    void MarkCorners(const ExtStack<LONG>& faces, SCHAR m);
    void MarkNeighborhood(LONG p, SCHAR m);
    void MarkNeighborhoodDelta(LONG p, SCHAR d);
    // Appends each corner of the listed faces whose point mark is 0, once (its mark becomes 1).
    void CollectUnmarkedCorners(const ExtStack<LONG>& faces, ExtStack<LONG>& out);
    // Appends the points that share a polygon side with p, once each. Leaves point mark 1 on every
    // corner of p's faces.
    void CollectPointStar(LONG p, ExtStack<LONG>& out);
    // Appends each face around p whose face mark is 0 (its mark becomes 1).
    void CollectUnmarkedNeighbors(LONG p, ExtStack<LONG>& out);
    // Appends the faces that hold both p and q, in the order of p's list. Leaves face mark 1 on every
    // face around p.
    void CollectEdgeNeighbors(LONG p, LONG q, ExtStack<LONG>& out);
    // Each face around p with a non-zero mark goes to high when the mark is at least threshold, else to
    // low; its mark becomes 0.
    void PartitionMarkedNeighbors(LONG p, SCHAR threshold, ExtStack<LONG>& low, ExtStack<LONG>& high);

    // --- One pair contraction, called in this order (model_contract.cpp, model_uv.cpp) ---
    //   ComputeContraction, UpdatePreContract, ApplyContraction, UpdatePostContract

    // Fills pair for keeping p and removing q with the merged point at target; a negative or non-finite
    // error is stored as 0. Leaves every face mark around p and q at 0.
    void ComputeContraction(LONG p, LONG q, PairContraction* pair, const LVector& target, LReal error);
    // Starts the step when recording, then re-interpolates the UVs of every UVW tag around the pair.
    // Must run while positions and faces are those before the merge.
    void UpdatePreContract(const PairContraction& pair);
    // Rewrites the UVs of the faces in the three UV lists for one tag.
    void KonvertUVW(const PairContraction& pair, UVWTag* tag);
    // Moves the kept point, empties the vanishing faces, remaps the removed point's faces, drops the
    // removed point.
    void ApplyContraction(const PairContraction& pair);
    // Empties face f: out of its corners' lists, written (0, 0, 0, 0), polySel level 0.
    void UnlinkPoly(LONG f);
    // Replaces corner `from` of face f by `to`; a quad that gets two equal neighbouring corners is turned
    // into triangle form with its UVWs and normal values; one whose corners a and b come to coincide
    // (possible only for a quad that had a repeated corner before) is emptied.
    void RemapPoints(LONG f, LONG from, LONG to);
    // Blends the selection-tag levels and vertex-map values at the kept point, hides the removed point
    // in the mirror, recomputes the normal tag around the kept point and, when recording, stores the
    // step. FALSE when this contraction lost something: a face list could not grow (the adjacency is
    // incomplete) or, recording, the step or one of its parts could not be stored (the history is then
    // broken). The decimation must stop on FALSE; the model may then differ from the object (a step
    // that could not be stored is reverted on the object only) and must be bound again before it
    // contracts anything else.
    Bool UpdatePostContract(const PairContraction& pair);
    // Recomputes the normal-tag values of face f at its corners with a non-zero point mark, if f's face
    // mark is not 0 (which it then clears).
    void ReCalcNormalTag(LONG f);
    // Recomputes the normal-tag values around a moved point, at the points whose face fans changed.
    void ReCalcNormalTagAroundPoint(LONG p);

    // Twice the area of T1 T2 T3 and the signed barycentric weights of P projected onto its plane; a
    // degenerate triangle gives area 0 and weights 1/3 each.
    static void CalcBaryCentric(const LVector& T1, const LVector& T2, const LVector& T3, const LVector& P,
                                LReal* area2, LReal* w1, LReal* w2, LReal* w3);

private:
    // Files every non-empty polygon under its distinct corners, each list reserved to its final size.
    Bool BuildFaceLists();
    // Rotates face f's UVWs and normal values: new corner i takes old corner from[i].
    void RotateTagsToTriangle(LONG f, const LONG from[4]);

    Bool bound = FALSE;
    Bool contractionLost = FALSE; // a face list could not grow during the contraction in progress
};
