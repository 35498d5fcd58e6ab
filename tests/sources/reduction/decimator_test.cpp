// QDecimator placement, penalties and the decimation loops: exact errors on a unit square, known ends of
// known shapes, borders and selection seams, counts, history replay, stops, scale and the status bar.
#include "fixtures/decimation_meshes.h"
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "runtime.h"
#include "sources/reduction/decimation_case.h"
#include "support/host_test.h"
#include "threads.h"
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {
class DecimatorTest : public HostTest {};

// The reduction command's default penalty weights.
void UseReducerPenalties(QDecimator& d) {
    d.meshPenalties = TRUE;
    d.compactnessWeight = 100;
    d.inversionWeight = 100;
    d.degreeWeight = 10;
}

Vector HostPoint(const Decimation& d, LONG p) {
    return d.mesh.obj->GetPointR()[p];
}

} // namespace

// The unit square (one quad, every side an open border), measured in the frame where it is 256 wide:
// the edge 0-1 sums the border planes y = 0 (once from each end), x = 0 and x = 256, each weighing
// 1000, and the face twice. Its optimum is the side's midpoint with error 1000 * 128² * 2, times the squared side
// length 256² under weighting 1 and 4; the face plane holds the target, so the face weights do not
// show. Weighting 4 divides by the summed area 2 * (256² + 2). With the reducer's penalties the quad
// would become the triangle of the two far corners and the target: degree 10 * 1, compactness
// 100 * (1 - 4 sqrt(3) * 0.5 / 3.5), no face turned. All four sides are alike.
TEST_F(DecimatorTest, UnitSquareEdgeErrorsFollowTheFormulas) {
    const LReal side2 = 256.0 * 256.0;
    const LReal plain = 1000 * 128.0 * 128.0 * 2, byLength = plain * side2,
                byArea = byLength / (2 * (side2 + 2));
    const LReal penalty = 10 * 1 + 100 * (1 - 4 * std::sqrt(3.0) * 0.5 / 3.5);
    struct Case {
        LONG weighting;
        LReal error;
    };
    const Case cases[] = {{1, byLength}, {2, plain}, {3, plain}, {4, byArea}, {5, plain}};
    for (const Case& c : cases) {
        for (Bool penalties : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message()
                         << "weighting " << c.weighting << (penalties ? " with penalties" : ""));
            Decimation d(fixtures::MakeGrid(1, 1));
            d.dec.weighting = c.weighting;
            if (penalties) UseReducerPenalties(d.dec);
            ASSERT_TRUE(d.Bind());
            ASSERT_EQ(d.Edges().size(), 4u);
            for (const Edge* e : d.Edges()) {
                SCOPED_TRACE(testing::Message() << "edge " << e->first << "-" << e->second);
                EXPECT_DOUBLE_EQ(e->error, c.error);
                EXPECT_DOUBLE_EQ(e->heapKey, -c.error - (penalties ? penalty : 0));
                const LVector mid = (d.model.points[e->first] + d.model.points[e->second]) / 2.0;
                EXPECT_NEAR(Len(e->target - mid), 0, 1e-12);
            }
        }
    }
}

// The error loop compares the raw error; the history records the penalised one.
TEST_F(DecimatorTest, StopRuleUsesTheRawErrorHistoryThePenalisedOne) {
    const LReal error = 1000 * 128.0 * 128.0 * 2; // unweighted, as above
    const LReal penalty = 10 + 100 * (1 - 4 * std::sqrt(3.0) * 0.5 / 3.5);
    Decimation d(fixtures::MakeGrid(1, 1));
    d.dec.weighting = 3;
    UseReducerPenalties(d.dec);
    ASSERT_TRUE(d.Bind(nullptr, TRUE));
    EXPECT_TRUE(d.dec.Decimate(error + penalty / 2, TRUE, nullptr));
    ASSERT_GE(d.model.history.steps.count, 1);
    EXPECT_DOUBLE_EQ(d.model.history.steps[0].error, error + penalty);
    EXPECT_TRUE(d.Consistent());

    Decimation below(fixtures::MakeGrid(1, 1));
    below.dec.weighting = 3;
    ASSERT_TRUE(below.Bind());
    EXPECT_TRUE(below.dec.Decimate(error - 1, TRUE, nullptr));
    EXPECT_EQ(below.model.activePoints, 4);
    EXPECT_TRUE(EdgesAreLinked(below)); // the edge that ended the loop is listed nowhere
    EXPECT_EQ(below.dec.QueuedEdges(), 3);
    EXPECT_EQ(below.Edges().size(), 3u);
}

// Two inner points of a flat grid: no optimum and no segment optimum, both ends and the midpoint cost 0.
// The target is the model's own position (or midpoint) also when the frame's scale is no power of two.
TEST_F(DecimatorTest, TiesPlaceOnTheRemovedPointOrTheMidpoint) {
    struct Case {
        LONG placement;
        Vector target;
    };
    const Case cases[] = {
        {0, Vector(2, 1, 0)}, {1, Vector(1.5f, 1, 0)}, {2, Vector(1.5f, 1, 0)}, {3, Vector(1.5f, 1, 0)}};
    for (LONG width : {4, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "grid " << width << " x 2, placement " << c.placement);
            Decimation d(fixtures::MakeGrid(width, 2));
            d.dec.placement = c.placement;
            ASSERT_TRUE(d.Bind());
            const Edge* e = d.EdgeOf(fixtures::GridPoint(width, 1, 1), fixtures::GridPoint(width, 2, 1));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->first, fixtures::GridPoint(width, 1, 1));
            EXPECT_EQ(e->target, LVector(c.target));
            EXPECT_EQ(e->error, 0);
        }
    }
}

// A fan of six triangles around the origin; merging the centre into point 1 with the target at
// (-2, 0, 0) drops the two triangles of the pair and swings the four others over; the chords 3-4 and
// 4-5 face the target, so two of them turn over.
TEST_F(DecimatorTest, MeshPenaltiesCountFacesShapeAndTurnedFaces) {
    struct Case {
        const char* name;
        LReal degree, compactness, inversion;
        LVector target;
        LReal expected; // the penalty
    };
    const Case cases[] = {
        {"no weights", 0, 0, 0, LVector(-2, 0, 0), 0},
        {"negative weights add nothing", -1, -1, -1, LVector(-2, 0, 0), 0},
        {"degree counts the faces after the merge", 0.5, 0, 0, LVector(-2, 0, 0), 2},
        {"two faces turn over", 0, 0, 3, LVector(-2, 0, 0), 6},
        {"none turns at the midpoint", 0, 0, 3, LVector(0.5, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decimation d(redfix::MakeTriangleFan(6));
        d.dec.degreeWeight = c.degree;
        d.dec.compactnessWeight = c.compactness;
        d.dec.inversionWeight = c.inversion;
        ASSERT_TRUE(d.Bind());
        Edge e;
        e.first = 0;
        e.second = 1;
        e.target = c.target;
        e.heapKey = 0;
        d.dec.ApplyMeshPenalties(&e);
        EXPECT_DOUBLE_EQ(e.heapKey, -c.expected);
    }
}

TEST_F(DecimatorTest, TriangleCleanRotatesTheEqualCornersLast) {
    struct Case {
        LONG in[4];
        LONG out[4];
    };
    const Case cases[] = {
        {{7, 7, 8, 9}, {8, 9, 7, 7}}, {{6, 7, 7, 9}, {9, 6, 7, 7}}, {{6, 7, 8, 8}, {6, 7, 8, 8}},
        {{6, 7, 8, 6}, {7, 8, 6, 6}}, {{6, 7, 8, 9}, {6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        VPoly v;
        for (LONG i = 0; i < 4; ++i) {
            v.corners[i] = c.in[i];
            v.positions[i] = LVector(c.in[i], i, 0);
        }
        v.TriangleClean();
        for (LONG i = 0; i < 4; ++i) {
            EXPECT_EQ(v.corners[i], c.out[i]) << i;
            EXPECT_EQ(v.positions[i].x, c.out[i]) << i; // positions travel with their corners
        }
    }
}

// Without penalties: with them a pair of error 0 may rank below one with a small error and a smaller
// penalty, and the loop stops at that one.
TEST_F(DecimatorTest, SubdividedCubeReducesToItsCornersAtErrorZero) {
    for (LONG n : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << n << " x " << n << " quads per side");
        Decimation d(decfix::MakeSubdividedCube(n));
        ASSERT_TRUE(d.Bind());
        EXPECT_TRUE(d.dec.Decimate(0.0, TRUE, nullptr));
        EXPECT_EQ(d.model.activePoints, 8);
        for (LONG p : d.Working())
            EXPECT_TRUE(decfix::IsCubeCorner(HostPoint(d, p))) << HostPoint(d, p);
        EXPECT_TRUE(d.Consistent());
    }
}

TEST_F(DecimatorTest, FlatGridReducesToItsCornersAtErrorZero) {
    Decimation d(fixtures::MakeGrid(6, 4));
    ASSERT_TRUE(d.Bind());
    EXPECT_TRUE(d.dec.Decimate(0.0, TRUE, nullptr));
    std::vector<std::pair<Real, Real>> left;
    for (LONG p : d.Working()) {
        EXPECT_EQ(HostPoint(d, p).z, 0);
        left.emplace_back(HostPoint(d, p).x, HostPoint(d, p).y);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::pair<Real, Real>>{{0, 0}, {0, 4}, {6, 0}, {6, 4}}));
    EXPECT_TRUE(d.Consistent());
}

// A bumpy patch whose border runs along the four sides of the unit square, reduced from 169 to 30
// points: with the default border weight every border point that survives is still on them and the
// four corners are kept, to within a small fraction of the patch (the border planes are weighted, not
// absolute); without border planes the border is eaten away.
TEST_F(DecimatorTest, OpenBordersStayInPlace) {
    for (LReal weight : {1000.0, 0.0}) {
        SCOPED_TRACE(testing::Message() << "border weight " << weight);
        Decimation d(decfix::MakeBumpyPatch(12, 0.05f, 7));
        d.dec.boundaryWeight = weight;
        UseReducerPenalties(d.dec);
        std::vector<bool> border;
        for (LONG p = 0; p < d.mesh.obj->GetPointCount(); ++p)
            border.push_back(decfix::OnSquareBorder(d.mesh.obj->GetPointR()[p], 0));
        ASSERT_TRUE(d.Bind());
        ASSERT_TRUE(d.dec.Decimate(LONG(30), TRUE, nullptr));
        Real worst = 0;
        for (LONG p : d.Working()) {
            if (!border[size_t(p)]) continue;
            const Vector v = HostPoint(d, p);
            worst = std::fmax(worst, std::fmin(std::fmin(std::fabs(v.x), std::fabs(1 - v.x)),
                                               std::fmin(std::fabs(v.y), std::fabs(1 - v.y))));
            worst = std::fmax(worst, std::fabs(v.z));
        }
        LONG corners = 0;
        for (const Vector& corner : {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0)}) {
            Real nearest = 1;
            for (LONG p : d.Working())
                nearest = std::fmin(nearest, Len(HostPoint(d, p) - corner));
            if (nearest < 5e-3f) ++corners;
        }
        if (weight > 0) {
            EXPECT_LT(worst, 5e-3f);
            EXPECT_EQ(corners, 4);
        } else {
            EXPECT_GT(worst, 5e-2f);
        }
        EXPECT_TRUE(d.Consistent());
    }
}

// A polygon-selection tag over the left half of a bumpy patch (the seam x = 0.5 is straight and flat):
// after a deep reduction every face of the tag still lies left of the seam and every other face right
// of it; without the tag the halves mix.
TEST_F(DecimatorTest, SelectionSeamHolds) {
    for (bool tagged : {true, false}) {
        SCOPED_TRACE(tagged ? "seam tagged" : "no tag");
        PolygonObject* op = decfix::MakeBumpyPatch(12, 0.1f, 11, 6);
        std::vector<LONG> left;
        for (LONG j = 0; j < 12; ++j)
            for (LONG i = 0; i < 6; ++i)
                left.push_back(j * 12 + i);
        if (tagged) fixtures::AddSelectionTag(op, Tpolygonselection, "left", left);
        Decimation d(op);
        UseReducerPenalties(d.dec);
        ASSERT_TRUE(d.Bind());
        ASSERT_TRUE(d.dec.Decimate(LONG(30), TRUE, nullptr));
        std::vector<bool> inLeft(144, false);
        for (LONG f : left)
            inLeft[size_t(f)] = true;
        Real crossing = 0;
        for (const decfix::Face& f : decfix::LiveFaces(d.mesh.obj)) {
            for (LONG corner : {f.corners.a, f.corners.b, f.corners.c, f.corners.d}) {
                const Real x = HostPoint(d, corner).x;
                crossing = std::fmax(crossing, inLeft[size_t(f.index)] ? x - 0.5f : 0.5f - x);
            }
        }
        EXPECT_EQ(crossing < 1e-3f, tagged) << crossing;
        EXPECT_TRUE(d.Consistent());
    }
}

// Counts on a closed noisy sphere with UVs and a selection tag (146 points): every target is met
// exactly and leaves a valid model.
TEST_F(DecimatorTest, ReductionToACountMeetsItExactly) {
    for (LONG target : {146, 145, 100, 40, 10, 4}) {
        for (Bool penalties : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << "target " << target << (penalties ? " with penalties" : ""));
            Decimation d(decfix::MakeNoisySphere(6, 3));
            if (penalties) UseReducerPenalties(d.dec);
            ASSERT_TRUE(d.Bind());
            ASSERT_EQ(d.model.activePoints, 146);
            EXPECT_TRUE(d.dec.Decimate(target, TRUE, nullptr));
            EXPECT_EQ(d.model.activePoints, target);
            EXPECT_TRUE(d.Consistent());
            EXPECT_TRUE(EdgesAreLinked(d));
        }
    }
}

// Above the working count only contractions that cost exactly nothing go on: on a flat grid the pairs
// queued at error 0 and not placed again since; on a curved mesh none.
TEST_F(DecimatorTest, TargetAboveTheCountContractsOnlyFreePairs) {
    Decimation flat(fixtures::MakeGrid(4, 4));
    ASSERT_TRUE(flat.Bind(nullptr, TRUE));
    EXPECT_TRUE(flat.dec.Decimate(LONG(100), TRUE, nullptr));
    EXPECT_GT(flat.model.history.steps.count, 0);
    EXPECT_LT(flat.model.activePoints, 25);
    for (LONG i = 0; i < flat.model.history.steps.count; ++i)
        EXPECT_EQ(flat.model.history.steps[i].error, 0);
    EXPECT_TRUE(flat.Consistent());

    Decimation round(decfix::MakeNoisySphere(4, 5));
    ASSERT_TRUE(round.Bind());
    const LONG start = round.model.activePoints;
    EXPECT_TRUE(round.dec.Decimate(start + 1, TRUE, nullptr));
    EXPECT_EQ(round.model.activePoints, start);
    EXPECT_TRUE(round.dec.Decimate(start, TRUE, nullptr)); // already there
    EXPECT_EQ(round.model.activePoints, start);
}

// The preview records all the way down and moves back to the count; the direct road stops there.
TEST_F(DecimatorTest, DirectReductionAndReplayedHistoryGiveTheSamePolygons) {
    for (LONG target : {120, 60, 20}) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        Decimation preview(decfix::MakeNoisySphere(6, 9));
        UseReducerPenalties(preview.dec);
        ASSERT_TRUE(preview.Bind(nullptr, TRUE));
        ASSERT_TRUE(preview.dec.Decimate(LONG(1), TRUE, nullptr));
        preview.model.history.Go(target, preview.mesh.obj);
        ASSERT_EQ(preview.model.history.currentCount, target);

        Decimation direct(decfix::MakeNoisySphere(6, 9));
        UseReducerPenalties(direct.dec);
        ASSERT_TRUE(direct.Bind());
        ASSERT_TRUE(direct.dec.Decimate(target, TRUE, nullptr));
        EXPECT_EQ(decfix::LiveFaces(direct.mesh.obj), decfix::LiveFaces(preview.mesh.obj));
        for (LONG p = 0; p < direct.mesh.obj->GetPointCount(); ++p)
            EXPECT_LT(Len(LVector(HostPoint(direct, p)) - LVector(HostPoint(preview, p))), 1e-5) << p;
    }
}

// The same mesh at three scales reduces to the same polygons: errors are measured in the mesh's own
// frame, so also an error target means the same at every scale.
TEST_F(DecimatorTest, ScaleDoesNotChangeTheResult) {
    for (LONG weighting : {1, 2, 4, 5}) {
        for (Bool penalties : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message()
                         << "weighting " << weighting << (penalties ? " with penalties" : ""));
            std::vector<std::vector<decfix::Face>> byCount, byError;
            for (Real scale : {0.001f, 1.0f, 1000.0f}) {
                PolygonObject* op = decfix::MakeNoisySphere(6, 21);
                decfix::Scale(op, scale);
                Decimation d(op);
                d.dec.weighting = weighting;
                if (penalties) UseReducerPenalties(d.dec);
                ASSERT_TRUE(d.Bind());
                ASSERT_TRUE(d.dec.Decimate(LONG(50), TRUE, nullptr));
                byCount.push_back(decfix::LiveFaces(op));
            }
            EXPECT_EQ(byCount[0], byCount[1]);
            EXPECT_EQ(byCount[2], byCount[1]);
        }
    }
}

// With a clock that moves 51 ms per read every pass of the loop polls once: the k-th poll breaks after
// k - 1 contractions, answers FALSE and leaves a valid model and valid edges.
TEST_F(DecimatorTest, StopThroughTheBreakTestAnswersFalseAndLeavesAValidModel) {
    for (LONG k : {1, 2, 25}) {
        for (Bool byError : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message()
                         << "break at poll " << k << (byError ? " by error" : " by count"));
            host::test::Reset();
            Decimation d(decfix::MakeNoisySphere(6, 13));
            UseReducerPenalties(d.dec);
            BaseThread* breaker = host::test::StandaloneBreaker();
            ASSERT_TRUE(d.Bind(breaker, TRUE));
            host::test::UseSteppingClock(0, 51);
            host::test::BreakFromCall(breaker, k);
            const Bool answer =
                byError ? d.dec.Decimate(1e9, TRUE, breaker) : d.dec.Decimate(LONG(1), TRUE, breaker);
            EXPECT_FALSE(answer);
            EXPECT_EQ(d.model.activePoints, 146 - (k - 1));
            EXPECT_EQ(d.model.history.steps.count, k - 1);
            EXPECT_TRUE(d.Consistent());
            EXPECT_TRUE(EdgesAreLinked(d));
            EXPECT_EQ(host::test::LogTexts("status").back(), "Clear");
        }
    }
}

// The first contraction of a flat fan keeps the centre (error 0 at a rim point) and places its 199
// edges again. With a clock that moves 51 ms per read the break test comes after every 16 of them as
// well as once per pass of the loop; a break there answers FALSE after that one contraction, with the
// model whole.
TEST_F(DecimatorTest, BreakTestComesWithinAContractionOfHighValence) {
    for (Bool stop : {FALSE, TRUE}) {
        SCOPED_TRACE(stop ? "break within the contraction" : "no break");
        host::test::Reset();
        Decimation d(redfix::MakeTriangleFan(200));
        BaseThread* breaker = host::test::StandaloneBreaker();
        ASSERT_TRUE(d.Bind(breaker));
        const LLONG before = host::test::BreakTestCount(breaker);
        if (stop) host::test::BreakFromCall(breaker, 2); // the loop's first poll passes
        host::test::UseSteppingClock(0, 51);
        EXPECT_EQ(d.dec.Decimate(LONG(200), TRUE, breaker), !stop);
        EXPECT_EQ(d.model.activePoints, 200);
        EXPECT_EQ(d.model.pointSel.levels[0], 1);
        // Loop, 199 / 16 = 12 times while placing, loop again (it stops at the target).
        EXPECT_EQ(host::test::BreakTestCount(breaker) - before, stop ? 2 : 1 + 12 + 1);
        EXPECT_TRUE(d.Consistent());
        EXPECT_TRUE(EdgesAreLinked(d));
    }
}

// The status bar: untouched by a short run apart from the closing Clear; after 50 ms the count and,
// counting down from above the target, the share done.
TEST_F(DecimatorTest, StatusBarShowsCountAndShareAfterFiftyMilliseconds) {
    auto statusOf = [](Bool byError, Bool show, LONG target, LONG stepMs) {
        host::test::Reset();
        host::test::UseManualClock(0);
        Decimation d(fixtures::MakeGrid(4, 1)); // 10 points
        d.Bind();
        host::test::ClearLog();
        if (stepMs) host::test::UseSteppingClock(0, stepMs);
        if (byError)
            d.dec.Decimate(0.0, show, nullptr);
        else
            d.dec.Decimate(target, show, nullptr);
        return host::test::LogTexts("status");
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(statusOf(FALSE, TRUE, 4, 0), Texts{"Clear"});
    EXPECT_EQ(statusOf(FALSE, TRUE, 8, 51), (Texts{"SetText 10", "SetBar 0", "SetText 9", "SetBar 50",
                                                   "SetText 8", "SetBar 100", "Clear"}));
    EXPECT_EQ(statusOf(FALSE, FALSE, 8, 51), (Texts{"SetSpin", "SetSpin", "SetSpin", "Clear"}));
    // From below the target there is no share to show.
    const Texts below = statusOf(FALSE, TRUE, 20, 51);
    ASSERT_GE(below.size(), 3u);
    EXPECT_EQ(below[0], "SetText 10");
    EXPECT_EQ(below[1], "SetSpin");
    EXPECT_EQ(below.back(), "Clear");
    const Texts byError = statusOf(TRUE, TRUE, 0, 51);
    EXPECT_EQ(byError[0], "SetText 10");
    EXPECT_EQ(byError[1], "SetSpin");
    EXPECT_EQ(byError.back(), "Clear");
}

// Every single allocation failure while decimating (an edge list of the kept point that cannot grow, a
// face list, a history step): the loop answers, no edge is left listed at one end only, and a run that
// answers TRUE leaves a valid model. The fixture checks that nothing leaks.
TEST_F(DecimatorTest, AllocationFailuresWhileDecimatingKeepTheEdgesLinked) {
    auto decimateCount = [] {
        Decimation d(decfix::MakeNoisySphere(3, 17));
        UseReducerPenalties(d.dec);
        d.Bind(nullptr, TRUE);
        const LONG before = host::test::AllocationCount();
        d.dec.Decimate(LONG(1), TRUE, nullptr);
        return host::test::AllocationCount() - before;
    };
    const LONG total = decimateCount();
    ASSERT_GT(total, 20);
    for (LONG k = 1; k <= total; ++k) {
        SCOPED_TRACE(testing::Message() << "allocation " << k);
        Decimation d(decfix::MakeNoisySphere(3, 17));
        UseReducerPenalties(d.dec);
        ASSERT_TRUE(d.Bind(nullptr, TRUE));
        host::test::FailNthAllocation(k);
        const Bool done = d.dec.Decimate(LONG(1), TRUE, nullptr);
        host::test::ResetAllocationFaults();
        EXPECT_TRUE(EdgesAreLinked(d));
        if (done) {
            EXPECT_TRUE(d.Consistent());
        }
    }
}
