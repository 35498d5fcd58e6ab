// QDecimator: reduction of a bound QModel by the quadric error metric, extended to quads. Candidate
// pairs are the points that share a polygon side; the cheapest pair is contracted again and again
// until a target point count or a target error is reached.
//
// Contract:
// - One run per decimator: construct, write the public settings, Bind once, and if it answers TRUE
//   call one Decimate; then destroy. The model is borrowed; it must be bound (QModel::Bind) and, for a
//   preview, recording (QModel::RecordHistory) before Bind, and nothing else may touch it or its
//   object until the decimator is destroyed.
// - Frame: every error is measured with the model scaled so that the largest side of its points'
//   bounding box is 256 (an empty or point-sized model is taken as it is). choice: so that a copy of a
//   mesh at any scale reduces alike, the penalties weigh the same against the errors for a small and a
//   large object (as for an object of the host's usual size), and a target error means the same on
//   both. For a mesh of that size the errors are exactly those of the formulas below; a mesh whose
//   largest side is a power of two is scaled without rounding. Targets (Edge::target) are in the
//   model's units.
// - Errors are never NaN: a non-finite error or penalty counts as kSinkingError, so such a pair sinks
//   to the bottom of the heap and the heap stays ordered.
// - The decimator owns its edges; they live in one block sized at Bind, so each is freed exactly once,
//   whichever way it left use (contracted, duplicate of an edge of the kept point, refused by the
//   heap, or taken out at a stop).
// - Threads: Bind and Decimate run on the reduction worker (or the main thread when no worker is
//   used); the given BaseThread is only polled for a break. One thread at a time, no lock.
#pragma once
#include "ge_thread.h"
#include "ge_types.h"
#include "sources/Stack"
#include "sources/reduction/heap.h"
#include "sources/reduction/model.h"
#include "sources/reduction/pair_contraction.h"
#include "sources/reduction/quadric.h"

// A candidate pair. `first` survives the contraction, `second` is removed. The heap key is
// -error - penalties, so the top of the heap holds the cheapest contraction.
struct Edge : Heapable {
    LONG first = 0; // the lower index when the edge is created
    LONG second = 0;
    LVector target;  // position of the merged point, model units
    LReal error = 0; // error at target without penalties, in the frame (see above)
};

// A face around a candidate pair as it would be after the merge: scratch of the mesh penalties.
struct VPoly {
    LONG face = 0;
    LONG corners[4] = {0, 0, 0, 0}; // a triangle has c equal to d
    LVector positions[4];           // the merged point stands at the pair's target

    // Rotates a would-be quad with two equal neighbouring corners into triangle form (equal corners
    // last), as QModel::RemapPoints does: a = b gives (c, d, a, a), b = c (d, a, b, b), d = a (b, c, a, a);
    // c = d or no equal neighbours leave it as it is.
    void TriangleClean();
};

class QDecimator {
public:
    // The error given to a pair whose error or penalty is not a finite number.
    static constexpr LReal kSinkingError = 1e30;
    // Progress and the break test come after more than this many milliseconds; within the work of one
    // point or one contraction the timer is read after every kPollEvery edges.
    static constexpr LONG kPollAfterMs = 50;
    static constexpr LONG kPollEvery = 16;

    // Settings, written by the reducer after construction and before Bind.
    LONG placement = 3;        // 3 quadric optimum, 2 best on the segment, 1 ends or midpoint, 0 ends
    LONG weighting = 1;        // see CollectQuadrics
    Bool meshPenalties = TRUE; // lower the heap keys by the penalties below
    LReal boundaryWeight = 1000.0;
    LReal compactnessWeight = 0.0; // times (1 - the worst compactness of the faces after the merge)
    LReal inversionWeight = 0.0;   // times the number of faces whose normal would turn over
    LReal degreeWeight = 0.0;      // times the number of faces around the merged point
    // A weight of 0 or below (or not a number) adds nothing.

    QDecimator();
    ~QDecimator();
    // Edges record their slots in the heap and pointers into the edge block; a copy would lie.
    QDecimator(const QDecimator&) = delete;
    QDecimator& operator=(const QDecimator&) = delete;

    // Builds the quadrics, the border constraints and one edge per candidate pair for the model's
    // current mesh. Shows the spinner and polls thread (null: no test) at every 1000th polygon or point
    // of each phase and, while a point's edges are built, whenever more than 50 ms have passed. FALSE
    // for a null model, when an array or the edge block cannot be sized (the array diagnostic is
    // printed), and on a break in any of the three phases (choice: also in the last, so that a stop
    // never contracts on half a set of candidates); what was built stays until destruction. An empty
    // model (failed binding) binds to TRUE with nothing to contract.
    Bool Bind(QModel* model, BaseThread* thread);

    // Contracts the cheapest pair until the next one's raw error is above maxError (or not a number), or
    // no pair is left: TRUE. The error recorded for each contraction is the penalised one.
    // Contracts until the model's working point count reaches target, or no pair is left: TRUE. Below
    // the target only contractions whose key is exactly 0 go on.
    // Both: whenever more than 50 ms have passed the status bar shows the working point count (and,
    // counting down from above the target, the share done, 0 to 100) and thread (null: none) is polled,
    // also within a contraction that places many edges again; a break answers FALSE at once. FALSE also when
    // the model reports a contraction it could not keep whole (a face list that could not grow, or a history
    // step lost). Either way the contractions made stay in the model. choice: showStatus / showBar FALSE
    // shows only the spinner.
    Bool Decimate(LReal maxError, Bool showStatus, BaseThread* thread);
    Bool Decimate(LONG target, Bool showBar, BaseThread* thread);

    // --- The phases and steps, public for tests; Bind and Decimate run them in order ---

    // Per point: the sum of the quadrics of its faces. Weighting 1 and 4: unit face plane scaled by the
    // face area, added to each corner; 2: unit plane, added to each corner scaled by the face's angle
    // there; 5: the raw plane (a larger face weighs more through its normal's length); any other value:
    // unit plane, unscaled. Every face adds its area to each corner's `area`. FALSE on a break.
    Bool CollectQuadrics();
    // Adds a constraint plane per face along every open border side (one face) and every side between
    // faces of different polygon-selection-tag membership (two faces). Also sizes every point's edge
    // list and the edge block from the stars it walks. FALSE on a break or when the edge block cannot
    // be had.
    Bool ConstrainBoundaries();
    // For each listed face: the plane through the side p-q perpendicular to the face, scaled by
    // boundaryWeight (and by the squared side length under weighting 1 and 4), with area 1.0, added
    // to the quadrics of p and q.
    void DiscontinuityConstraint(LONG p, LONG q, const ExtStack<LONG>& faces);
    // One edge per pair of working points that share a polygon side; never a quad's diagonal. FALSE on
    // a break.
    Bool CollectEdges();
    // Creates, places and queues the edge p-q (p below q). A pair whose edge cannot be stored or listed
    // gets no edge; one the heap cannot take stays listed, unqueued, until a re-placement queues it.
    void CreateEdge(LONG p, LONG q);

    // Target, error and key of e by the placement policy (weighting 4 divides the error by the pair's
    // summed area when that is positive and the quotient finite).
    void ComputeTargetPlacement(Edge* e);
    // Lowers the key of e by the penalties of the faces around the pair as they would be after it.
    // Leaves face marks around both ends set.
    void ApplyMeshPenalties(Edge* e);
    // inversionWeight times the number of would-be faces in vpolys whose normal turns against the face's
    // current one (a dot product below 0 or not a number).
    LReal CheckLocalInversion() const;
    // The model's pre-contract step, then the removed point's edges move to the kept point; duplicates
    // of edges the kept point already has are dropped.
    void UpdatePreContract(const PairContraction& pair);
    // One full contraction: merged quadric, relinking, the model's contraction, re-placement of every
    // edge at the kept point. FALSE when the model could not keep the contraction whole, or when a break
    // came while the edges were placed again (the model is whole then; the keys left are stale).
    Bool ApplyContraction(const PairContraction& pair);

    // Read-only views for tests.
    const Quadric& QuadricOf(LONG p) const { return quadrics[p]; }
    const ExtStack<Edge*>& EdgesOf(LONG p) const { return edges[p]; }
    LONG QueuedEdges() const { return heap.Size(); }

private:
    // Progress and the break test of the set-up phases: at every multiple of 1000. FALSE on a break.
    Bool PhaseTick(LONG index);
    // The break test once more than 50 ms have passed since the last poll: also within one element of
    // a set-up phase or one contraction, whose work grows with the valence, so that a stop is prompt
    // on any mesh. TRUE on a break.
    Bool BreakDue();
    // What the status bar shows during a run (decimator_loop.cpp).
    struct Progress;
    // The decimation loop; keepGoing(edge, n) tells whether the extracted edge may be contracted.
    template <class Rule> Bool Run(Rule keepGoing, const Progress& progress);
    // Contracts e (taken out of the heap) and retires it.
    Bool Contract(Edge* e);
    // Places and penalises e, then queues or moves it in the heap.
    void Requeue(Edge* e);
    // Takes an extracted edge out of both ends' lists and retires it.
    void Drop(Edge* e);
    void Retire(Edge* e);
    void Unlist(LONG p, Edge* e);
    LONG OtherEnd(const Edge* e, LONG p) const { return e->first == p ? e->second : e->first; }
    LVector FramePoint(LONG p) const { return model->points[p] * frameScale; }
    void AddVPoly(LONG face, const CPolygon& corners, LONG merged, const LVector& target, Bool clean);

    QModel* model = nullptr;
    Stack<Quadric> quadrics;
    Stack<ExtStack<Edge*>> edges; // per point, the edges that touch it
    Heap heap;
    BaseThread* thread = nullptr;
    ExtStack<LONG> neighbors; // relinking scratch
    Stack<VPoly> vpolys;      // penalty scratch
    Stack<Edge> edgeBlock;    // every edge; reserved once, never grown, so pointers stay valid
    LONG candidatePairs = 0;  // edges CollectEdges will create, counted by ConstrainBoundaries
    LReal frameScale = 1.0;
    LONG lastPoll = 0;    // timer at the last break test (or the start of the phase)
    PairContraction pair; // refilled for every contraction
    // A corner of a face around the point whose sides are being constrained.
    struct CornerOfFace {
        LONG corner;
        LONG order; // the face's place in the point's face list
        LONG face;
        Bool side; // the corner is next to the point along the face's sides
    };
    Stack<CornerOfFace> around; // scratch of ConstrainBoundaries
    ExtStack<LONG> sideFaces;   // the faces that hold a side
    ExtStack<LONG> star;        // scratch of CollectEdges
};
