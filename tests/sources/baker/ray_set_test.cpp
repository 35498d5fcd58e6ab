/*
 * Pins down two ways of filling a stack with weighted directions on the upper hemisphere.
 * NMCalcRays builds a fixed set from a density and an exponent, and the tests check its size, ray
 * order, mirror symmetry and weights. NMCalcStochasticRays then redraws the rays of an existing
 * stack in place, so a set must be sized before the call. FixedSet supplies most of the input, and
 * the last test holds both kinds of set against the same area on the unit disk.
 */
#include "support/host_test.h"
#include "sources/baker/NMRaySet.h"
#include <cmath>
#include <gtest/gtest.h>

class RaySetTest : public HostTest {};
class StochasticRaysTest : public HostTest {};

namespace {
// A failed NMCalcRays is recorded with EXPECT, so the stack is still returned and the calling test
// goes on with whatever it holds.
Stack<NMRay> FixedSet(LONG density, Real exponent) {
    Stack<NMRay> rays;
    EXPECT_TRUE(NMCalcRays(rays, density, exponent));
    return rays;
}
} // namespace

TEST_F(RaySetTest, SizesFollowFourKSquaredPlusFive) {
    // Negative densities count as 0, which leaves only the 5 extra rays. Density 3 gives 4 · 9 + 5
    // = 41 and density 6 gives 4 · 36 + 5 = 149.
    const LONG densities[][2] = {{-2, 5}, {0, 5}, {1, 9}, {3, 41}, {6, 149}};
    for (const auto& d : densities)
        EXPECT_EQ(FixedSet(d[0], 1.0f).count, d[1]) << "density " << d[0];
}

TEST_F(RaySetTest, FirstRayAndItsMirrorsForDensityOne) {
    Stack<NMRay> rays = FixedSet(1, 1.0f);
    // With K = 1 the single row lies at z = 1/2, so its radius is √(1 − 1/4) = √3/2. At an azimuth
    // of 45° both x and y are that radius over √2, which is √6/4 ≈ 0.612.
    const double a = std::sqrt(6.0) / 4;
    const LVector want[9] = {LVector(a, a, 0.5),   LVector(a, -a, 0.5), LVector(-a, a, 0.5),
                             LVector(-a, -a, 0.5), LVector(1, 0, 0),    LVector(-1, 0, 0),
                             LVector(0, 1, 0),     LVector(0, -1, 0),   LVector(0, 0, 1)};
    // Exponent 1 makes the weight equal to z: 0.5 for the four mirrored rays, 0 for the four on
    // the horizon and 1 for the pole.
    const double weights[9] = {0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0, 1};
    for (LONG i = 0; i < 9; ++i) {
        EXPECT_NEAR(rays[i].dir.x, want[i].x, 1e-15) << i;
        EXPECT_NEAR(rays[i].dir.y, want[i].y, 1e-15) << i;
        EXPECT_NEAR(rays[i].dir.z, want[i].z, 1e-15) << i;
        EXPECT_DOUBLE_EQ(rays[i].weight, weights[i]) << i;
    }
}

TEST_F(RaySetTest, QuadrantsMirrorEachOtherAndCoverTheHemisphereEvenly) {
    const LONG k = 4;
    Stack<NMRay> rays = FixedSet(k, 1.0f);
    const LONG n = k * k;
    for (LONG q = 0; q < n; ++q) {
        const LVector& d = rays[q].dir;
        EXPECT_GT(d.x, 0);
        EXPECT_GT(d.y, 0);
        EXPECT_NEAR(Len(d), 1.0, 1e-15);
        // The order of the quadrant blocks is part of the contract: y flipped, then x, then both.
        const double signs[3][2] = {{1, -1}, {-1, 1}, {-1, -1}};
        for (LONG m = 0; m < 3; ++m) {
            // For k = 4 a block holds 16 rays, so ray 3 has its mirrors at 19, 35 and 51. The
            // comparisons are exact because a mirror differs in sign only, not by a rounding step.
            const NMRay& mirror = rays[(m + 1) * n + q];
            EXPECT_EQ(mirror.dir.x, signs[m][0] * d.x);
            EXPECT_EQ(mirror.dir.y, signs[m][1] * d.y);
            EXPECT_EQ(mirror.dir.z, d.z);
            EXPECT_EQ(mirror.weight, rays[q].weight);
        }
    }
    // z runs through (i + 1)/(K + 1) row by row, each row holding K azimuths.
    for (LONG i = 0; i < k; ++i)
        for (LONG j = 0; j < k; ++j)
            EXPECT_NEAR(rays[i * k + j].dir.z, (i + 1) / 5.0, 1e-15);
}

TEST_F(RaySetTest, WeightsFollowTheExponent) {
    struct Case {
        double z;
        Real exponent;
        double weight;
    };
    // The expected weights follow 1 − (1 − z)^exponent. For z = 0.25 and exponent 2 that is 1 −
    // 0.5625 = 0.4375.
    const Case cases[] = {{0.5, 1, 0.5}, {0.5, 2, 0.75}, {0.25, 2, 0.4375}, {1, 2, 1},
                          {0, 2, 0},     {0, 1, 0},      {1, 1, 1},         {0.5, 0.5f, 1 - std::sqrt(0.5)}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NMRayWeight(c.z, c.exponent), c.weight) << c.z << " " << c.exponent;
    Stack<NMRay> rays = FixedSet(1, 2.0f);
    EXPECT_DOUBLE_EQ(rays[0].weight, 0.75);
    EXPECT_DOUBLE_EQ(rays[8].weight, 1.0);
    EXPECT_DOUBLE_EQ(rays[4].weight, 0.0);
}

TEST_F(RaySetTest, ReservationFailureFails) {
    Stack<NMRay> rays;
    // Armed only after the stack exists, so the allocation that fails is the one made for the 149
    // rays.
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(NMCalcRays(rays, 6, 1.0f));
    EXPECT_EQ(rays.count, 0);
}

TEST_F(StochasticRaysTest, RedrawsEveryRayAsAUnitHemisphereDirection) {
    Stack<NMRay> rays = FixedSet(3, 2.0f);
    Random random;
    random.Init(5);
    NMCalcStochasticRays(rays, 2.0f, random);
    ASSERT_EQ(rays.count, 41);
    for (LONG i = 0; i < rays.count; ++i) {
        EXPECT_NEAR(Len(rays[i].dir), 1.0, 1e-12);
        EXPECT_GE(rays[i].dir.z, 0.0);
        // The fixed set contains the pole at z = 1, so the strict bound also catches a pole ray
        // that was left in place.
        EXPECT_LT(rays[i].dir.z, 1.0);
        EXPECT_DOUBLE_EQ(rays[i].weight, NMRayWeight(rays[i].dir.z, 2.0f));
    }
}

TEST_F(StochasticRaysTest, DrawsAzimuthFirstThenTheCosine) {
    Stack<NMRay> rays;
    rays.SetCount(1);
    Random random, copy;
    random.Init(9);
    // The same seed lets copy replay the two numbers that the call draws from random.
    copy.Init(9);
    NMCalcStochasticRays(rays, 1.0f, random);
    // Swapping the two draws would keep the distribution but change the rays for a given seed,
    // which is what this order guards.
    double phi = double(copy.Get01()) * 2 * 3.14159265358979323846;
    double z = copy.Get01();
    double r = std::sqrt(1 - z * z);
    EXPECT_NEAR(rays[0].dir.x, r * std::cos(phi), 1e-15);
    EXPECT_NEAR(rays[0].dir.y, r * std::sin(phi), 1e-15);
    EXPECT_NEAR(rays[0].dir.z, z, 1e-15);
    EXPECT_DOUBLE_EQ(rays[0].weight, rays[0].dir.z);
}

TEST_F(StochasticRaysTest, ConsecutiveDrawsDiffer) {
    Stack<NMRay> first = FixedSet(2, 1.0f), second = FixedSet(2, 1.0f);
    Random random;
    // One generator serves both calls and is not seeded in between, so the second set has to
    // continue the sequence.
    NMCalcStochasticRays(first, 1.0f, random);
    NMCalcStochasticRays(second, 1.0f, random);
    LONG same = 0;
    for (LONG i = 0; i < first.count; ++i)
        same += first[i].dir == second[i].dir;
    EXPECT_EQ(same, 0);
}

// Equal solid angle: z is uniform, so with cosine weights the weighted directions project evenly onto
// the unit disk, and the weighted share of any region of the disk is its area over π. The fixed set
// has the same density, so both estimate the same share.
TEST_F(StochasticRaysTest, WeightedShareMatchesTheFixedSetAndTheDiskArea) {
    // Divides by the summed weight, so the set needs at least one ray of positive weight.
    auto weightedShareBelow = [](const Stack<NMRay>& rays, double x) {
        double total = 0, part = 0;
        for (LONG i = 0; i < rays.count; ++i) {
            total += rays[i].weight;
            if (rays[i].dir.x < x) part += rays[i].weight;
        }
        return part / total;
    };
    const double pi = 3.14159265358979323846;
    // The segment's area is acos(h) − h·√(1 − h²) with h = 0.5, about 0.614, which makes the share
    // about 0.1955.
    const double disk = (std::acos(0.5) - 0.5 * std::sqrt(0.75)) / pi;      // segment x < −0.5 of the disk
    EXPECT_NEAR(weightedShareBelow(FixedSet(24, 1.0f), -0.5), disk, 0.015); // a coarse grid of z
    Stack<NMRay> rays;
    // With this many rays the sampling error of the share is near 0.001, well within the tolerance
    // of 0.005.
    rays.SetCount(200000);
    Random random;
    random.Init(1);
    NMCalcStochasticRays(rays, 1.0f, random);
    EXPECT_NEAR(weightedShareBelow(rays, -0.5), disk, 0.005);
}
