// QDecimator::Bind: candidate pairs, per-point quadrics by weighting policy, border and selection-seam
// constraints, break polling, empty models and allocation failures.
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "runtime.h"
#include "sources/reduction/decimation_case.h"
#include "support/host_test.h"
#include "threads.h"
#include <cmath>
#include <utility>

namespace {
class DecimatorSetupTest : public HostTest {};

const LReal kPi = 3.141592653589793;
// The decimator measures with the mesh scaled to a largest side of 256; the meshes below have a largest
// side of 1, so their frame is exactly 256 times their size.
const LReal kFrame = 256;

std::vector<std::pair<LONG, LONG>> Pairs(const Decimation& d) {
    std::vector<std::pair<LONG, LONG>> pairs;
    for (const Edge* e : d.Edges())
        pairs.emplace_back(e->first, e->second);
    return pairs;
}

void UseReducerPenaltyWeights(QDecimator& d) {
    d.compactnessWeight = 100;
    d.inversionWeight = 100;
    d.degreeWeight = 10;
}

// The rectangle [0, 1] x [0, 0.125] as one quad in MakeGrid numbering: a = 0, b = 1, c = 3, d = 2.
PolygonObject* MakeRectangle() {
    return fixtures::MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 0.125f, 0), Vector(1, 0.125f, 0)},
                              {CPolygon(0, 1, 3, 2)});
}

// The unit square as two triangles (0, 1, 3) and (0, 3, 2) that share the side 0-3.
PolygonObject* MakeTwoTriangles() {
    return fixtures::MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0)},
                              {CPolygon(0, 1, 3), CPolygon(0, 3, 2)});
}
} // namespace

TEST_F(DecimatorSetupTest, CandidatesAreThePolygonSidesNeverADiagonal) {
    Decimation d(fixtures::MakeGrid(1, 1)); // quad (0, 1, 3, 2)
    ASSERT_TRUE(d.Bind());
    EXPECT_EQ(Pairs(d), (std::vector<std::pair<LONG, LONG>>{{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
    EXPECT_EQ(d.dec.QueuedEdges(), 4);
    EXPECT_TRUE(EdgesAreLinked(d));

    Decimation grid(fixtures::MakeGrid(3, 2));
    ASSERT_TRUE(grid.Bind());
    EXPECT_EQ(grid.dec.QueuedEdges(), 3 * 3 + 4 * 2); // horizontal and vertical sides
    EXPECT_TRUE(EdgesAreLinked(grid));
}

// Corner 0 of the rectangle holds the face (area 0.125, normal +z) and the border planes of its two
// sides: y = 0 along the side of length 1 (b2) and x = 0 along the side of length 0.125 (a2), each
// 1000 times, and by the squared side length under weighting 1 and 4. Its area is the face's area
// plus 1 per border plane. Lengths and areas in the frame.
TEST_F(DecimatorSetupTest, CornerQuadricFollowsTheWeightingPolicy) {
    struct Case {
        LONG weighting;
        LReal a2, b2, c2;
    };
    const Case cases[] = {
        // face scaled by its area; borders by the squared side length
        {1, 1000 * (0.125 * kFrame) * (0.125 * kFrame), 1000 * kFrame * kFrame, 0.125 * kFrame * kFrame},
        {4, 1000 * (0.125 * kFrame) * (0.125 * kFrame), 1000 * kFrame * kFrame, 0.125 * kFrame * kFrame},
        {2, 1000, 1000, kPi / 2}, // face scaled by the corner's angle; borders unscaled
        {3, 1000, 1000, 1},       // unweighted
        // raw plane: normal (b - d) x (c - a), of length twice the area
        {5, 1000, 1000, (0.25 * kFrame * kFrame) * (0.25 * kFrame * kFrame)},
        {0, 1000, 1000, 1}, // any other value: unweighted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weighting " << c.weighting);
        Decimation d(MakeRectangle());
        d.dec.weighting = c.weighting;
        ASSERT_TRUE(d.Bind());
        const Quadric& q = d.dec.QuadricOf(0);
        EXPECT_EQ(q.a2, c.a2);
        EXPECT_EQ(q.b2, c.b2);
        EXPECT_EQ(q.c2, c.c2);
        EXPECT_EQ(q.area, 0.125 * kFrame * kFrame + 2);
        EXPECT_EQ(q.ab, 0);
        EXPECT_EQ(q.ad, 0);
        EXPECT_EQ(q.bd, 0);
        EXPECT_EQ(q.cd, 0);
        EXPECT_EQ(q.d2, 0);
    }
}

TEST_F(DecimatorSetupTest, BoundaryWeightScalesTheBorderPlanes) {
    Decimation d(MakeRectangle());
    d.dec.weighting = 3;
    d.dec.boundaryWeight = 10;
    ASSERT_TRUE(d.Bind());
    // Corner 3 = (1, 0.125): planes x = 1 and y = 0.125, in the frame x = 256 and y = 32.
    const Quadric& q = d.dec.QuadricOf(3);
    EXPECT_EQ(q.a2, 10);
    EXPECT_EQ(q.ad, -10 * kFrame);
    EXPECT_EQ(q.b2, 10);
    EXPECT_EQ(q.bd, -10 * 32);
    EXPECT_EQ(q.d2, 10 * (kFrame * kFrame + 32 * 32));
}

// The shared side 0-3 runs along x = y; a plane through it perpendicular to the faces adds -1/2 to
// ab per unit weight, and nothing else at corner 0 has an xy term.
TEST_F(DecimatorSetupTest, SharedSideIsConstrainedWhenItSeparatesSelectionTagMembership) {
    struct Case {
        const char* name;
        std::vector<std::vector<LONG>> tags;
        LONG planes;
    };
    const Case cases[] = {
        {"no tag", {}, 0},
        {"both in one tag", {{0, 1}}, 0},
        {"first only", {{0}}, 2},
        {"second only", {{1}}, 2},
        {"same in one tag, different in another", {{0, 1}, {1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonObject* op = MakeTwoTriangles();
        for (const std::vector<LONG>& members : c.tags)
            fixtures::AddSelectionTag(op, Tpolygonselection, "part", members);
        Decimation d(op);
        d.dec.weighting = 3;
        ASSERT_TRUE(d.Bind());
        EXPECT_NEAR(d.dec.QuadricOf(0).ab, -500.0 * c.planes, 1e-9);
        EXPECT_NEAR(d.dec.QuadricOf(3).ab, -500.0 * c.planes, 1e-9);
        // two triangles of area 0.5, two border planes and the shared side's
        EXPECT_EQ(d.dec.QuadricOf(0).area, kFrame * kFrame + 2 + c.planes);
    }
}

TEST_F(DecimatorSetupTest, PointOutsideTheWorkingRegionHasAQuadricButNoEdge) {
    Decimation d(fixtures::MakeGrid(2, 1)); // points 0 1 2 / 3 4 5
    d.mesh.workPoints->Deselect(0);
    d.dec.weighting = 3;
    ASSERT_TRUE(d.Bind());
    EXPECT_EQ(d.dec.EdgesOf(0).count, 0);
    for (const Edge* e : d.Edges()) {
        EXPECT_NE(e->first, 0);
        EXPECT_NE(e->second, 0);
    }
    EXPECT_EQ(d.dec.QueuedEdges(), 7 - 2);
    EXPECT_EQ(d.dec.QuadricOf(0).a2, 1000); // border x = 0
    EXPECT_EQ(d.dec.QuadricOf(0).b2, 1000); // border y = 0
}

TEST_F(DecimatorSetupTest, EmptyPolygonAddsNothing) {
    Decimation plain(fixtures::MakeGrid(1, 1));
    ASSERT_TRUE(plain.Bind());
    Decimation withEmpty(
        fixtures::MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0)},
                           {CPolygon(0, 1, 3, 2), CPolygon(0, 0, 0, 0)}));
    ASSERT_TRUE(withEmpty.Bind());
    for (LONG p = 0; p < 4; ++p) {
        const Quadric &a = plain.dec.QuadricOf(p), &b = withEmpty.dec.QuadricOf(p);
        EXPECT_EQ(a.a2, b.a2);
        EXPECT_EQ(a.b2, b.b2);
        EXPECT_EQ(a.c2, b.c2);
        EXPECT_EQ(a.d2, b.d2);
        EXPECT_EQ(a.area, b.area);
    }
    EXPECT_EQ(withEmpty.dec.QueuedEdges(), 4);
}

// A 40 x 30 grid has 1200 polygons and 1271 points: every phase polls at elements 0 and 1000.
TEST_F(DecimatorSetupTest, BreakInAnyPhaseAnswersFalse) {
    struct Case {
        LONG breakAt; // the break test call that answers TRUE
        Bool bound;
        bool someEdges;
    };
    const Case cases[] = {
        {1, FALSE, false}, // quadrics, polygon 0
        {2, FALSE, false}, // quadrics, polygon 1000
        {3, FALSE, false}, // constraints, point 0
        {5, FALSE, false}, // candidates, point 0
        {6, FALSE, true},  // candidates, point 1000: the edges built so far stay until destruction
        {7, TRUE, true},   // no break
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "break at call " << c.breakAt);
        host::test::Reset();
        BaseThread* breaker = host::test::StandaloneBreaker();
        host::test::BreakFromCall(breaker, c.breakAt);
        Decimation d(fixtures::MakeGrid(40, 30));
        EXPECT_EQ(d.Bind(breaker), c.bound);
        EXPECT_EQ(host::test::BreakTestCount(breaker), std::min<LLONG>(c.breakAt, 6));
        EXPECT_EQ(d.dec.QueuedEdges() > 0, c.someEdges);
        if (c.bound) {
            EXPECT_EQ(d.dec.QueuedEdges(), 40 * 31 + 41 * 30);
            EXPECT_EQ(host::test::LogTexts("status"), std::vector<std::string>(6, "SetSpin"));
        }
    }
}

TEST_F(DecimatorSetupTest, EmptyModelBindsAndDecimatesToTrueAndNullModelFails) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    QModel failed;
    ASSERT_FALSE(failed.Bind(mesh.obj, nullptr, mesh.workPolys)); // a null selection clears the model
    QDecimator d;
    EXPECT_TRUE(d.Bind(&failed, nullptr));
    EXPECT_EQ(d.QueuedEdges(), 0);
    EXPECT_TRUE(d.Decimate(LONG(1), TRUE, nullptr));
    EXPECT_TRUE(d.Decimate(0.5, TRUE, nullptr));
    EXPECT_EQ(mesh.Polys()[0], CPolygon(0, 1, 4, 3));

    QDecimator none;
    EXPECT_FALSE(none.Bind(nullptr, host::test::StandaloneBreaker()));
}

// Zero-area faces make every area 0 (weighting 4 would divide 0 by 0) and a point at NaN makes errors
// that are not numbers: every key must still be a finite number and the loop must run.
TEST_F(DecimatorSetupTest, KeysStayFiniteOnDegenerateGeometry) {
    const Real nan = std::nanf("");
    struct Case {
        const char* name;
        Vector fourth;
    };
    const Case cases[] = {{"all points equal", Vector(0, 0, 0)}, {"a point at NaN", Vector(nan, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decimation d(
            fixtures::MakeMesh({Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0), c.fourth},
                               {CPolygon(0, 1, 2), CPolygon(0, 3, 1), CPolygon(1, 3, 2), CPolygon(2, 3, 0)}));
        d.dec.weighting = 4;
        d.dec.compactnessWeight = d.dec.inversionWeight = d.dec.degreeWeight = 1;
        ASSERT_TRUE(d.Bind());
        ASSERT_EQ(d.dec.QueuedEdges(), 6);
        for (const Edge* e : d.Edges()) {
            EXPECT_TRUE(std::isfinite(e->heapKey));
            EXPECT_TRUE(std::isfinite(e->error));
        }
        EXPECT_TRUE(d.dec.Decimate(LONG(1), TRUE, nullptr));
    }
}

// Every single allocation failure, and every one followed by a failure of all growth while the edges
// are built: Bind answers either way, no edge is ever listed at one end only or left unqueued, and
// what was bound decimates to a valid model. The fixture checks that nothing leaks.
TEST_F(DecimatorSetupTest, AllocationFailuresLeaveConsistentEdges) {
    auto bindCount = [] {
        Decimation d(fixtures::MakeGrid(4, 3));
        d.mesh.Bind(d.model);
        const LONG before = host::test::AllocationCount();
        d.dec.Bind(&d.model, nullptr);
        return host::test::AllocationCount() - before;
    };
    const LONG total = bindCount();
    ASSERT_GT(total, 20);
    for (Bool starveEdges : {FALSE, TRUE}) {
        for (LONG k = 1; k <= total; ++k) {
            SCOPED_TRACE(testing::Message() << "allocation " << k << (starveEdges ? " then no growth" : ""));
            Decimation d(fixtures::MakeGrid(4, 3));
            ASSERT_TRUE(d.mesh.Bind(d.model));
            d.base = modelcheck::Baseline::Of(d.model);
            host::test::FailNthAllocation(k);
            if (starveEdges) host::test::FailAllocationsFrom(total + 1);
            const Bool bound = d.dec.Bind(&d.model, nullptr);
            host::test::ResetAllocationFaults();
            EXPECT_TRUE(EdgesAreLinked(d));
            if (!bound) continue;
            EXPECT_TRUE(d.dec.Decimate(LONG(4), TRUE, nullptr));
            EXPECT_TRUE(d.Consistent());
        }
    }
}

// The centre of a fan has an edge to every rim point, each placed with penalties over the whole fan:
// with a clock that moves 51 ms per read the break test also comes within that one point's edges.
TEST_F(DecimatorSetupTest, BreakTestComesWithinAPointOfHighValence) {
    Decimation d(redfix::MakeTriangleFan(200));
    UseReducerPenaltyWeights(d.dec);
    BaseThread* breaker = host::test::StandaloneBreaker();
    // One tick per phase (point and polygon 0), then the centre's edges.
    host::test::BreakFromCall(breaker, 4);
    host::test::UseSteppingClock(0, 51);
    EXPECT_FALSE(d.Bind(breaker));
    EXPECT_EQ(host::test::BreakTestCount(breaker), 4);
    EXPECT_EQ(d.dec.QueuedEdges(), QDecimator::kPollEvery);
}
