/*
 * Checks the baker's occlusion query: the rotation that turns the ray set from +Z onto a point's
 * normal, the share of ray weight that gets away, the bent normal, and the half-spaces that block
 * without triangles. Most tests fill a stack of triangles, build an octree over it, make rays with
 * Rays and ask through Query. The occlusion value counts openness, so 1 is a fully open point and
 * 0 a closed one.
 */
#include "bake_fixtures.h"
#include "sources/baker/NMOcclusion.h"
#include "sources/baker/NMRaySet.h"
#include <random>

class OcclusionTest : public HostTest {};

namespace {
// Reads the matrix by columns: m[0..2] is where +x goes, m[4..6] where +y goes and m[8..10] where
// +z goes. The direction (1, 0, 0) thus gives (m[0], m[1], m[2]); the translation cells are left
// out.
LVector Apply(const double* m, const LVector& d) {
    return LVector(d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
                   d.x * m[2] + d.y * m[6] + d.z * m[10]);
}

void ExpectNear(const LVector& got, const LVector& want, double tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

struct Result {
    LVector bent;
    // Starts outside the range of the expected answers, so a query that leaves it unwritten fails
    // the comparisons.
    double occlusion = -1;
};

// The default blocker 0 stops no direction, so only triangles count unless a test passes another
// one.
Result Query(NMOctree& tree, const LVector& position, const LVector& normal, const Stack<NMRay>& rays,
             LONG blocker = 0) {
    Result r;
    NMComputeOcclusion(tree, position, normal, rays, blocker, r.bent, &r.occlusion);
    return r;
}

// Uses EXPECT_TRUE because the fatal ASSERT macros need a function that returns void; a failed
// call is reported and the test goes on.
Stack<NMRay> Rays(LONG density = 6) {
    Stack<NMRay> rays;
    EXPECT_TRUE(NMCalcRays(rays, density, 1.0f));
    return rays;
}
} // namespace

TEST_F(OcclusionTest, RotationCarriesFromOntoToAndStaysProper) {
    std::mt19937 rng(7);
    std::normal_distribution<double> g;
    auto unit = [&] { return Normalize(LVector(g(rng), g(rng), g(rng))); };
    // The fixed pairs hold the special cases: for equal or opposite directions the cross product
    // is zero and gives no rotation axis. The random pairs added below cover the general case,
    // with a fixed seed so that a failure repeats.
    std::vector<std::pair<LVector, LVector>> cases = {{LVector(0, 0, 1), LVector(0, 0, 1)},
                                                      {LVector(0, 0, 1), LVector(0, 0, -1)},
                                                      {LVector(0, 0, 1), LVector(1, 0, 0)},
                                                      {LVector(1, 0, 0), LVector(-1, 0, 0)}};
    for (int i = 0; i < 200; ++i)
        cases.push_back({unit(), unit()});
    for (const auto& c : cases) {
        double m[16];
        NMCalcRotMatrix(m, c.first, c.second);
        ExpectNear(Apply(m, c.first), c.second, 1e-12, "R·from");
        LVector x = Apply(m, LVector(1, 0, 0)), y = Apply(m, LVector(0, 1, 0)),
                z = Apply(m, LVector(0, 0, 1));
        EXPECT_NEAR(Dot(x, y), 0, 1e-12);
        EXPECT_NEAR(Dot(y, z), 0, 1e-12);
        EXPECT_NEAR(Len(x), 1, 1e-12);
        // The triple product of the turned axes is +1 for a rotation and −1 for a mirror.
        EXPECT_NEAR(Dot(Cross(x, y), z), 1, 1e-12) << "a rotation, not a mirror";
        // In this layout cells 3, 7 and 11 are the fourth row and must be zero, or the matrix
        // would not be a plain rotation.
        EXPECT_EQ(m[3], 0);
        EXPECT_EQ(m[7], 0);
        EXPECT_EQ(m[11], 0);
        EXPECT_EQ(m[12], 0);
        EXPECT_EQ(m[15], 1);
    }
}

TEST_F(OcclusionTest, RotationOfTheZenithOntoItselfIsTheIdentityAndOntoNadirAHalfTurn) {
    double m[16];
    NMCalcRotMatrix(m, LVector(0, 0, 1), LVector(0, 0, 1));
    ExpectNear(Apply(m, LVector(0.6, 0.8, 0)), LVector(0.6, 0.8, 0), 1e-15, "identity");
    NMCalcRotMatrix(m, LVector(0, 0, 1), LVector(0, 0, -1));
    // A half turn about any horizontal axis carries +Z onto −Z, so only what they share is
    // checked: z changes sign and the sideways part (0.6, 0.8) keeps its length 1.
    LVector d = Apply(m, LVector(0.6, 0.8, 0.5));
    EXPECT_NEAR(d.z, -0.5, 1e-15);
    EXPECT_NEAR(Len(LVector(d.x, d.y, 0)), 1.0, 1e-15);
}

TEST_F(OcclusionTest, PointInsideAClosedBoxIsFullyOccluded) {
    Stack<NMTriangle> box;
    AddClosedBox(box, LVector(-1, -1, 0), LVector(1, 1, 1), 4); // 192 triangles: a real tree
    NMOctree tree;
    BuildTree(tree, box);
    Stack<NMRay> rays = Rays();
    // The point lies on the box's floor, so its rays go up into the walls and the ceiling.
    Result floor = Query(tree, LVector(0.2, -0.3, 0), LVector(0, 0, 1), rays);
    EXPECT_EQ(floor.occlusion, 0);
    ExpectNear(floor.bent, LVector(0, 0, 1), 1e-15, "no free ray: the normal");
    Result inside = Query(tree, LVector(0.5, 0.5, 0.5), Normalize(LVector(1, -2, 0.5)), rays);
    EXPECT_EQ(inside.occlusion, 0);
}

TEST_F(OcclusionTest, PointOnAnOpenPlaneIsFullyOpenWithTheBentNormalAlongThePlanesNormal) {
    Stack<NMTriangle> plane;
    AddFlatSquare(plane, -2, 2, 0, 8);
    NMOctree tree;
    BuildTree(tree, plane);
    Stack<NMRay> rays = Rays();
    // The point lies on a shared corner of the grid: the lifted origin keeps its own rays free.
    Result r = Query(tree, LVector(0, 0, 0), LVector(0, 0, 1), rays);
    // The query must not count the plane that holds the point as a blocker.
    EXPECT_EQ(r.occlusion, 1);
    ExpectNear(r.bent, LVector(0, 0, 1), 1e-12, "symmetric open hemisphere");
}

TEST_F(OcclusionTest, WallBesideThePointBlocksPartAndBendsAway) {
    Stack<NMTriangle> scene;
    AddFlatSquare(scene, -4, 4, 0, 4);
    // A wall x = 0.5 from z = 0 up to z = 100, across y ∈ [−100, 100]: nearly a half-space.
    scene.Add(FlatTriangle(LVector(0.5, -100, 0), LVector(0.5, 100, 0), LVector(0.5, 100, 100)));
    scene.Add(FlatTriangle(LVector(0.5, -100, 0), LVector(0.5, 100, 100), LVector(0.5, -100, 100)));
    NMOctree tree;
    BuildTree(tree, scene);
    Stack<NMRay> rays = Rays();
    // A ray leaning to +x passes over the wall only if it climbs 100 within 0.5, a slope of 200,
    // so about half of the weight is blocked. The free rays lean to −x and pull the bent normal
    // there, while their y parts cancel.
    Result r = Query(tree, LVector(0, 0, 0), LVector(0, 0, 1), rays);
    EXPECT_GT(r.occlusion, 0.4);
    EXPECT_LT(r.occlusion, 0.6);
    EXPECT_LT(r.bent.x, -0.1);
    EXPECT_NEAR(r.bent.y, 0, 1e-12);
}

TEST_F(OcclusionTest, BlockerCountsAHalfSpaceWithoutTracing) {
    NMOctree empty; // no triangles: only the blocker blocks
    Stack<NMRay> rays = Rays();
    // Normal (1, 0, 0): +Z turns onto +x by a quarter turn about y, taking local +x to world −z, so
    // blocker 5 (w.z < −0.5) stops the rays with d.x > 0.5.
    double total = 0, open = 0;
    // Works out the expected share straight from the rays. The comparison is strict, as in the
    // blocker's own rule: a component of exactly 0.5 is not stopped.
    for (LONG i = 0; i < rays.count; ++i) {
        total += rays[i].weight;
        if (!(rays[i].dir.x > 0.5)) open += rays[i].weight;
    }
    Result side = Query(empty, LVector(0, 0, 0), LVector(1, 0, 0), rays, 5);
    EXPECT_NEAR(side.occlusion, open / total, 1e-12);
    EXPECT_LT(side.occlusion, 1);
    // With the normal up no hemisphere ray points below −0.5: the blocker changes nothing.
    EXPECT_EQ(Query(empty, LVector(0, 0, 0), LVector(0, 0, 1), rays, 5).occlusion, 1);
}

TEST_F(OcclusionTest, BlockerTable) {
    struct Case {
        LONG blocker;
        LVector w;
        Bool stops;
    };
    // Blockers 1 to 6 stand for −x, +x, −y, +y, −z and +z, and look at that one component only:
    // (0.9, 0.9, 0.4) passes blocker 6. Numbers outside 1 to 6 stop nothing.
    const Case cases[] = {
        {0, LVector(-1, 0, 0), FALSE},    {1, LVector(-0.6, 0, 0), TRUE},     {1, LVector(-0.5, 0, 0), FALSE},
        {2, LVector(0.6, 0, 0), TRUE},    {2, LVector(-0.6, 0, 0), FALSE},    {3, LVector(0, -0.6, 0), TRUE},
        {4, LVector(0, 0.6, 0), TRUE},    {4, LVector(0, 0.5, 0), FALSE},     {5, LVector(0, 0, -0.6), TRUE},
        {6, LVector(0, 0, 0.6), TRUE},    {6, LVector(0.9, 0.9, 0.4), FALSE}, {7, LVector(0, 0, -1), FALSE},
        {-1, LVector(-1, -1, -1), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NMBlockerStops(c.blocker, c.w), c.stops) << "blocker " << c.blocker;
}

TEST_F(OcclusionTest, NormalIsNormalisedAndAZeroNormalIsOpenWithoutABentNormal) {
    Stack<NMTriangle> box;
    AddClosedBox(box, LVector(-1, -1, -1), LVector(1, 1, 1), 1);
    NMOctree tree;
    BuildTree(tree, box);
    Stack<NMRay> rays = Rays(3);
    Result longNormal = Query(tree, LVector(0, 0, -1), LVector(0, 0, 5), rays);
    EXPECT_EQ(longNormal.occlusion, 0);
    ExpectNear(longNormal.bent, LVector(0, 0, 1), 1e-15, "unit");
    // A zero normal has no hemisphere to trace. The answer is open even though this point lies on
    // the wall of a closed box.
    Result zero = Query(tree, LVector(0, 0, -1), LVector(0, 0, 0), rays);
    EXPECT_EQ(zero.occlusion, 1);
    EXPECT_EQ(zero.bent, LVector(0, 0, 0));
}

TEST_F(OcclusionTest, WeightlessRaysGiveZeroAndTheNormal) {
    NMOctree empty;
    Stack<NMRay> rays = Rays(0);
    // With a total weight of zero the open share would be 0 / 0; the query has to answer 0 and
    // fall back to the normal.
    for (LONG i = 0; i < rays.count; ++i)
        rays[i].weight = 0;
    Result r = Query(empty, LVector(1, 2, 3), LVector(0, 1, 0), rays);
    EXPECT_EQ(r.occlusion, 0);
    ExpectNear(r.bent, LVector(0, 1, 0), 1e-15, "normal");
}

// Switching to random rays changes the noise, not the expected occlusion.
TEST_F(OcclusionTest, StochasticRaysEstimateTheSameOcclusionAsTheFixedSet) {
    // A square ceiling over the point: it covers the zenith, where a draw even in θ would crowd.
    Stack<NMTriangle> scene;
    AddFlatSquare(scene, -1, 1, 1, 2);
    NMOctree tree;
    BuildTree(tree, scene);
    // The denser fixed set serves as the reference for the coarser random one.
    Stack<NMRay> fixed = Rays(24);
    double reference = Query(tree, LVector(0, 0, 0), LVector(0, 0, 1), fixed).occlusion;
    Stack<NMRay> rays = Rays(6);
    Random random;
    random.Init(3);
    double sum = 0;
    const LONG draws = 400;
    // One draw is noisy; the mean of 400 independent draws has about a twentieth of its spread.
    // The tolerance 0.03 leaves room for the reference's own error and still catches a draw even
    // in θ.
    for (LONG i = 0; i < draws; ++i) {
        NMCalcStochasticRays(rays, 1.0f, random);
        sum += Query(tree, LVector(0, 0, 0), LVector(0, 0, 1), rays).occlusion;
    }
    // The fixed grid of z is itself off by about 0.013 here; a draw even in θ would be off by 0.2.
    EXPECT_NEAR(sum / draws, reference, 0.03);
}
