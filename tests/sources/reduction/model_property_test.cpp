// Seeded runs of random contractions on every fixture mesh, down to the last pair: after each one the
// model is checked as a whole and the recorded step is made and unmade; at the end the whole history is
// walked back and forth against the object as it was before each step.
#include "sources/reduction/model.h"
#include "fixtures/model_validator.h"
#include "fixtures/reduction_meshes.h"
#include "fixtures/scene_fixtures.h"
#include "support/host_test.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
class ModelPropertyTest : public HostTest {};

using MeshCheck = std::function<::testing::AssertionResult(QModel&)>;

// Contracts random side pairs until none is left, checking after each contraction; then replays the
// history. Answers the number of contractions.
LONG RunToTheEnd(PolygonObject* op, unsigned seed, const MeshCheck& check) {
    redfix::Mesh mesh(op);
    QModel m;
    EXPECT_TRUE(mesh.Bind(m));
    EXPECT_TRUE(m.RecordHistory());
    const modelcheck::Baseline base = modelcheck::Baseline::Of(m);
    modelcheck::StepChecker steps(m);
    std::vector<modelcheck::ObjectState> before;
    PairContraction pair;
    modelcheck::RandomPair next;
    LONG made = 0;
    while (modelcheck::PickRandomPair(m, seed, &next)) {
        SCOPED_TRACE(testing::Message()
                     << "contraction " << made << ": " << next.keep << " <- " << next.remove);
        before.push_back(modelcheck::ObjectState::Of(op, &m));
        steps.Before();
        const bool contracted =
            modelcheck::Contract(m, pair, next.keep, next.remove, next.target, LReal(made));
        ++made;
        const ::testing::AssertionResult consistent = modelcheck::ModelIsConsistent(m, base);
        const ::testing::AssertionResult replayed = steps.Check();
        const ::testing::AssertionResult kept = check(m);
        EXPECT_TRUE(contracted);
        EXPECT_TRUE(consistent);
        EXPECT_TRUE(replayed);
        EXPECT_TRUE(kept);
        if (!contracted || !consistent || !replayed || !kept) return made;
    }
    EXPECT_EQ(m.history.steps.count, made);
    EXPECT_EQ(m.history.currentCount, m.activePoints);

    m.WriteTags();
    const modelcheck::ObjectState end = modelcheck::ObjectState::Of(op);
    for (LONG i = made - 1; i >= 0; --i) {
        m.history.Go(m.history.currentCount + 1, op);
        EXPECT_EQ(m.history.current, i - 1);
        EXPECT_TRUE(modelcheck::SameState(before[size_t(i)], modelcheck::ObjectState::Of(op), 1e-4f))
            << "step " << i;
    }
    m.history.Go(LONG(0), op);
    EXPECT_TRUE(modelcheck::SameState(end, modelcheck::ObjectState::Of(op), 1e-4f));
    return made;
}

::testing::AssertionResult NoCheck(QModel&) {
    return ::testing::AssertionSuccess();
}

// Every surviving corner's UV equals its point's position.
::testing::AssertionResult UVsArePositions(QModel& m) {
    UVWTag* tag = m.uvwMaps[0].tag;
    for (LONG f = 0; f < m.polyCount; ++f) {
        const CPolygon& p = m.polys[f];
        if (p.a == p.b) continue;
        UVWStruct uv;
        tag->Get(f, uv);
        const LONG corners[4] = {p.a, p.b, p.c, p.d};
        const Vector* uvs[4] = {&uv.a, &uv.b, &uv.c, &uv.d};
        for (LONG j = 0; j < (p.c == p.d ? 3 : 4); ++j) {
            const Vector& at = m.hostPoints[corners[j]];
            const Vector& have = *uvs[j];
            if (std::fabs(have.x - at.x) > 1e-4f || std::fabs(have.y - at.y) > 1e-4f || have.z != 0)
                return ::testing::AssertionFailure()
                       << "polygon " << f << " corner " << j << " has UV " << have << " at " << at;
        }
    }
    return ::testing::AssertionSuccess();
}

// No face spans the seam: a torn corner would join u near 0 with u near 1 in one face, while faces
// that only grow (these runs stay below 0.75) keep a narrower range. Normal values follow the fans.
::testing::AssertionResult SeamHoldsAndNormalsFollow(QModel& m) {
    UVWTag* tag = m.uvwMaps[0].tag;
    for (LONG f = 0; f < m.polyCount; ++f) {
        const CPolygon& p = m.polys[f];
        if (p.a == p.b) continue;
        UVWStruct uv;
        tag->Get(f, uv);
        const Real us[4] = {uv.a.x, uv.b.x, uv.c.x, uv.d.x};
        const LONG n = p.c == p.d ? 3 : 4;
        const Real lo = *std::min_element(us, us + n), hi = *std::max_element(us, us + n);
        if (hi - lo >= 0.9f)
            return ::testing::AssertionFailure() << "polygon " << f << " spans u " << lo << ".." << hi;
    }
    return modelcheck::NormalsMatchFans(m);
}
} // namespace

TEST_F(ModelPropertyTest, GridKeepsEveryUVOnItsPosition) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        EXPECT_GT(RunToTheEnd(redfix::MakeUVGrid(5, 4), seed, UVsArePositions), 20);
    }
}

TEST_F(ModelPropertyTest, SphereKeepsItsSeamNormalsAndTags) {
    for (unsigned seed : {5u, 6u, 7u}) {
        SCOPED_TRACE(seed);
        EXPECT_GT(RunToTheEnd(redfix::MakeUVSphere(8, 5), seed, SeamHoldsAndNormalsFollow), 30);
    }
}

TEST_F(ModelPropertyTest, CubeOfQuads) {
    for (unsigned seed : {8u, 9u, 10u, 11u}) {
        SCOPED_TRACE(seed);
        EXPECT_GT(RunToTheEnd(redfix::MakeQuadCube(), seed, NoCheck), 4);
    }
}

TEST_F(ModelPropertyTest, TriangleFan) {
    for (unsigned seed : {12u, 13u}) {
        SCOPED_TRACE(seed);
        EXPECT_GT(RunToTheEnd(redfix::MakeTriangleFan(9), seed, NoCheck), 3);
    }
}

// Only part of the object works: points outside stay where they are and are never removed.
TEST_F(ModelPropertyTest, WorkingRegionLimitsTheContractions) {
    PolygonObject* op = redfix::MakeUVGrid(4, 4);
    redfix::Mesh mesh(op);
    mesh.workPoints->DeselectAll();
    for (LONG j = 0; j <= 2; ++j)
        for (LONG i = 0; i <= 2; ++i)
            mesh.workPoints->Select(fixtures::GridPoint(4, i, j));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_EQ(m.activePoints, 9);
    const modelcheck::Baseline base = modelcheck::Baseline::Of(m);
    const std::vector<Vector> start = fixtures::Points(op);
    unsigned seed = 21;
    PairContraction pair;
    modelcheck::RandomPair next;
    while (modelcheck::PickRandomPair(m, seed, &next)) {
        ASSERT_TRUE(modelcheck::Contract(m, pair, next.keep, next.remove, next.target));
        ASSERT_TRUE(modelcheck::ModelIsConsistent(m, base));
        ASSERT_TRUE(UVsArePositions(m));
    }
    EXPECT_EQ(m.activePoints, 1);
    for (LONG p = 0; p < m.pointCount; ++p)
        if (!mesh.workPoints->IsSelected(p)) {
            EXPECT_EQ(op->GetPointR()[p], start[size_t(p)]) << p;
        }
}
