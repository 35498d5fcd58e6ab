#include "sources/daubel/bary_center.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>

namespace {

struct Coefficients {
    LReal u, v, w;
};

BaryCenter Solve(const LVector& a, const LVector& b, const LVector& c, const LVector& p,
                 Bool* solved = nullptr) {
    BaryCenter bc;
    Bool ok = bc.Init(a, b, c, p);
    if (solved) *solved = ok;
    return bc;
}

TEST(BaryCenterTest, WorkedTrianglesSolveExactly) {
    struct Case {
        const char* what;
        LVector a, b, c, p;
        Coefficients expected;
    };
    const Case cases[] = {
        // Plane through the object's origin, in the plane z = 0.
        {"z = 0 inside", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25, 0.25, 0}, {0.5, 0.25, 0.25}},
        // Every triangle of a flat object at y = 0.
        {"y = 0 inside", {0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0.5, 0, 1}, {0.25, 0.25, 0.5}},
        {"at corner a", {3, 1, 2}, {7, -1, 5}, {-2, 4, 1}, {3, 1, 2}, {1, 0, 0}},
        {"at corner b", {3, 1, 2}, {7, -1, 5}, {-2, 4, 1}, {7, -1, 5}, {0, 1, 0}},
        {"at corner c", {3, 1, 2}, {7, -1, 5}, {-2, 4, 1}, {-2, 4, 1}, {0, 0, 1}},
        // The unit square at z = 1 split along a-c, at its centroid.
        {"square abc", {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0.5, 0.5, 1}, {0.5, 0, 0.5}},
        {"square acd", {0, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, 0.5, 1}, {0.5, 0.5, 0}},
        // Tilted, through the origin, in no coordinate plane: solved, not the neutral thirds.
        {"tilted through origin", {0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {0.25, 0.25, 0.5}, {0.5, 0.25, 0.25}},
        // Off the plane: the coefficients of the projection.
        {"above z = 0", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25, 0.25, 7}, {0.5, 0.25, 0.25}},
        {"outside", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, -1, 0}, {0, 2, -1}},
    };
    for (const Case& c : cases) {
        Bool solved = FALSE;
        BaryCenter bc = Solve(c.a, c.b, c.c, c.p, &solved);
        EXPECT_TRUE(solved) << c.what;
        EXPECT_EQ(bc.u, c.expected.u) << c.what;
        EXPECT_EQ(bc.v, c.expected.v) << c.what;
        EXPECT_EQ(bc.w, c.expected.w) << c.what;
    }
}

TEST(BaryCenterTest, DegenerateTrianglesGiveTheNeutralThirds) {
    const LReal nan = std::numeric_limits<LReal>::quiet_NaN();
    struct Case {
        const char* what;
        LVector a, b, c;
    };
    const Case cases[] = {
        {"collinear", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
        {"coincident", {5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
        {"two equal corners", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"needle", {0, 0, 0}, {1, 0, 0}, {2, 1e-7, 0}},
        {"not a number", {0, 0, 0}, {nan, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        Bool solved = TRUE;
        BaryCenter bc = Solve(c.a, c.b, c.c, LVector(0.5, 0.5, 0), &solved);
        EXPECT_FALSE(solved) << c.what;
        EXPECT_EQ(bc.u, 1.0 / 3.0) << c.what;
        EXPECT_EQ(bc.v, 1.0 / 3.0) << c.what;
        EXPECT_EQ(bc.w, 1.0 / 3.0) << c.what;
    }
}

// Degeneracy is judged against the triangle's own size: a tiny and a huge copy of the same shape solve.
TEST(BaryCenterTest, ScaleDoesNotDecideDegeneracy) {
    for (LReal scale : {1e-6, 1e-3, 1.0, 1e3, 1e6}) {
        Bool solved = FALSE;
        BaryCenter bc = Solve(LVector(0, 0, 0), LVector(scale, 0, 0), LVector(0, scale, 0),
                              LVector(0.25 * scale, 0.5 * scale, 0), &solved);
        EXPECT_TRUE(solved) << scale;
        EXPECT_NEAR(bc.u, 0.25, 1e-12) << scale;
        EXPECT_NEAR(bc.v, 0.25, 1e-12) << scale;
        EXPECT_NEAR(bc.w, 0.5, 1e-12) << scale;
    }
}

// Moving triangle and point together (as moving an object's origin does) keeps the coefficients, and
// they always reproduce the projected point with a sum of 1.
TEST(BaryCenterTest, RandomTrianglesAreTranslationInvariantAndReproduceThePoint) {
    std::mt19937 rng(1101);
    std::uniform_real_distribution<LReal> coord(-10, 10);
    auto random = [&] { return LVector(coord(rng), coord(rng), coord(rng)); };
    for (int round = 0; round < 500; ++round) {
        LVector a = random(), b = random(), c = random(), p = random(), shift = random() * 100.0;
        BaryCenter here, there;
        ASSERT_TRUE(here.Init(a, b, c, p));
        ASSERT_TRUE(there.Init(a + shift, b + shift, c + shift, p + shift));
        EXPECT_NEAR(here.u, there.u, 1e-8);
        EXPECT_NEAR(here.v, there.v, 1e-8);
        EXPECT_NEAR(here.w, there.w, 1e-8);
        EXPECT_NEAR(here.u + here.v + here.w, 1.0, 1e-12);
        // The combination differs from p only along the normal.
        LVector q = a * here.u + b * here.v + c * here.w;
        LVector n = Normalize(Cross(b - a, c - a));
        LVector offPlane = (p - q) - n * Dot(p - q, n);
        EXPECT_NEAR(Len(offPlane), 0.0, 1e-9);
    }
}

} // namespace
