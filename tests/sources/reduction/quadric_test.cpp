/*
 * Checks the error quadrics and the 3 x 3 matrix with small planes whose results can be worked out
 * by hand. A plane goes in through init as the ten products of its coefficients, += sums planes,
 * and evaluate gives the summed squared error at a point. One form of optimize solves for the best
 * point in space and the other for the best point on a segment. Both answer false and leave their
 * target alone when the solution is not unique enough.
 */
#include "sources/reduction/quadric.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// The area is only carried along: the products are not weighted by it, so an area of 0.5 leaves a2
// at a * a.
Quadric Plane(LReal a, LReal b, LReal c, LReal d, LReal area = 1) {
    Quadric q;
    q.init(a, b, c, d, area);
    return q;
}

// Three planes with raw normals (1,1,0), (0,1,1), (1,0,1) through (1, 2, 3). Every value on the way
// to the optimum is a dyadic rational, so the results are exact.
Quadric ThreePlanesThrough123() {
    // The sum has the tensor rows (2, 1, 1), (1, 2, 1), (1, 1, 2) with determinant 4, and ad, bd,
    // cd = -7, -8, -9. The optimum solves tensor * v = (7, 8, 9), which gives (1, 2, 3).
    Quadric q = Plane(1, 1, 0, -3);
    q += Plane(0, 1, 1, -5);
    q += Plane(1, 0, 1, -4);
    return q;
}

// No case has this point as its answer, so finding it unchanged after a refusal shows that nothing
// was written.
const LVector kUntouched(-7, -7, -7);
} // namespace

TEST(Quadric, NewIsZeroAndInitTakesThePlaneProducts) {
    Quadric zero;
    EXPECT_EQ(zero.evaluate(3, 4, 5), 0.0);
    EXPECT_EQ(zero.area, 0.0);

    // Distinct primes make all ten products different, so two swapped coefficients cannot go
    // unnoticed.
    Quadric q = Plane(2, 3, 5, 7, 0.5);
    const LReal coefficients[] = {q.a2, q.ab, q.ac, q.ad, q.b2, q.bc, q.bd, q.c2, q.cd, q.d2};
    const LReal expected[] = {4, 6, 10, 14, 9, 15, 21, 25, 35, 49};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(coefficients[i], expected[i]) << i;
    EXPECT_EQ(q.area, 0.5);
}

TEST(Quadric, EvaluateIsTheSummedSquaredDistance) {
    struct Case {
        Quadric q;
        LVector at;
        LReal error;
    };
    // The normal is not normalized: (0, 2, 0, -1) at y = 2 gives (4 - 1)^2 = 9, which is the
    // squared distance 2.25 times the squared normal length 4.
    const Case cases[] = {
        {Plane(0, 0, 1, -2), {7, -3, 5}, 9},          // unit normal: squared distance to z = 2
        {Plane(0, 0, 1, -2), {1, 1, 2}, 0},           // on the plane
        {Plane(0, 2, 0, -1), {0, 2, 0}, 9},           // raw normal: scaled by its squared length
        {ThreePlanesThrough123(), {0, 0, 0}, 50},     // 9 + 25 + 16
        {ThreePlanesThrough123(), {1, 2, 3}, 0},      // the common point
        {ThreePlanesThrough123(), {2, 2, 3}, 2},      // one unit off along x: 1 + 0 + 1
        {ThreePlanesThrough123(), {1, 2, 4}, 2},      //   along z: 0 + 1 + 1
        {ThreePlanesThrough123(), {0.5, 2.5, 3}, 0.5} // along (-1, 1, 0)/2: 0 + 0.25 + 0.25
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.q.evaluate(c.at.x, c.at.y, c.at.z), c.error) << c.at.x << c.at.y << c.at.z;
}

TEST(Quadric, SumsAddAreasAndScalingKeepsThem) {
    Quadric q = Plane(1, 0, 0, -1, 2.5);
    q *= 10;
    EXPECT_EQ(q.area, 2.5);
    EXPECT_EQ(q.a2, 10.0);
    EXPECT_EQ(q.ad, -10.0);
    EXPECT_EQ(q.d2, 10.0);
    EXPECT_EQ(q.evaluate(3, 0, 0), 40.0);

    Quadric sum = Plane(1, 0, 0, 0, 1);
    sum += Plane(0, 1, 0, 0, 2);
    EXPECT_EQ(sum.area, 3.0);
    EXPECT_EQ(sum.a2, 1.0);
    EXPECT_EQ(sum.b2, 1.0);
    EXPECT_EQ(sum.evaluate(3, 4, 100), 25.0);
}

TEST(Quadric, TensorIsTheUpperLeftBlock) {
    Quadric q = ThreePlanesThrough123();
    EXPECT_EQ(q.tensor(), Mat3(LVector(2, 1, 1), LVector(1, 2, 1), LVector(1, 1, 2)));
}

TEST(Quadric, OptimizeFindsTheCommonPointOfIndependentPlanes) {
    LVector v = kUntouched;
    EXPECT_TRUE(ThreePlanesThrough123().optimize(v));
    EXPECT_EQ(v, LVector(1, 2, 3));
}

TEST(Quadric, OptimizeRefusesFlatAndLineLikeQuadrics) {
    Quadric twoPlanes = Plane(1, 0, 0, -1);
    twoPlanes += Plane(0, 1, 0, -1);
    Quadric coplanar = Plane(0, 0, 1, -1);
    coplanar += Plane(0, 0, 2, -2);
    Quadric tiny = ThreePlanesThrough123();
    // Scaling a quadric by s scales the determinant of its tensor by s^3, here 4 * 1e-15.
    tiny *= 1e-5; // det 4e-15: below the 1e-12 limit
    Quadric justEnough = ThreePlanesThrough123();
    justEnough *= 1e-4; // det 4e-12

    struct Case {
        const char* name;
        Quadric q;
        Bool ok;
    };
    const Case cases[] = {{"one plane", Plane(0, 0, 1, -2), FALSE},
                          {"two planes", twoPlanes, FALSE},
                          {"coplanar", coplanar, FALSE},
                          {"zero", Quadric(), FALSE},
                          {"det below 1e-12", tiny, FALSE},
                          {"det above 1e-12", justEnough, TRUE}};
    for (const Case& c : cases) {
        LVector v = kUntouched;
        EXPECT_EQ(c.q.optimize(v), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(v, kUntouched) << c.name;
        }
    }

    Quadric broken = ThreePlanesThrough123();
    // Ordered comparisons with NaN are false, so a check that only refuses small determinants
    // would let this one through.
    broken.a2 = std::numeric_limits<LReal>::quiet_NaN();
    LVector v = kUntouched;
    EXPECT_FALSE(broken.optimize(v));
    EXPECT_EQ(v, kUntouched);
}

TEST(Quadric, OptimizeOnASegment) {
    struct Case {
        const char* name;
        Quadric q;
        LVector p, q0;
        LVector expected;
    };
    const Quadric atX03 = Plane(1, 0, 0, -0.3);
    const Quadric atX025 = Plane(1, 0, 0, -0.25);
    // The parameter t runs from the second point to the first: the point is q0 + t * (p - q0),
    // with t clamped to 0..1. For p = 1 and q0 = 0.5 the plane x = 0.3 gives t = -0.2 / 0.5 =
    // -0.4, so the answer is q0 itself.
    const Case cases[] = {
        {"inside, t = 0.3", atX03, {1, 0, 0}, {0, 0, 0}, {0.3, 0, 0}},
        {"below q, t = -0.4", atX03, {1, 0, 0}, {0.5, 0, 0}, {0.5, 0, 0}},
        {"inside, t = 0.25", atX025, {1, 2, 0}, {0, 2, 0}, {0.25, 2, 0}},
        {"beyond p, t = 2", atX025, {0.125, 0, 0}, {0, 0, 0}, {0.125, 0, 0}},
        {"reversed, t = 0.75", atX025, {0, 0, 0}, {1, 0, 0}, {0.25, 0, 0}},
        {"three planes", ThreePlanesThrough123(), {1, 2, 5}, {1, 2, 1}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        LVector v = kUntouched;
        EXPECT_TRUE(c.q.optimize(v, c.p, c.q0)) << c.name;
        EXPECT_EQ(v, c.expected) << c.name;
    }
}

TEST(Quadric, OptimizeOnASegmentRefusesWhenTheErrorDoesNotGrowAlongIt) {
    const Quadric atX = Plane(1, 0, 0, -0.25);
    struct Case {
        const char* name;
        LVector p, q;
    };
    // The growth is the tensor applied to p - q on both sides, here just the squared x difference.
    // It is 0 in the first two cases and 1e-14 in the third, too small to divide by when solving
    // for t.
    const Case cases[] = {{"p equal to q", {1, 1, 1}, {1, 1, 1}},
                          {"along the plane", {0, 5, 0}, {0, -5, 3}},
                          {"growth below 1e-12", {1e-7, 0, 0}, {0, 0, 0}}};
    for (const Case& c : cases) {
        LVector v = kUntouched;
        EXPECT_FALSE(atX.optimize(v, c.p, c.q)) << c.name;
        EXPECT_EQ(v, kUntouched) << c.name;
    }
}

TEST(Mat3, NewIsZero) {
    EXPECT_EQ(Mat3(), Mat3(LVector(0, 0, 0), LVector(0, 0, 0), LVector(0, 0, 0)));
}

TEST(Mat3, AdjointTransposeAndInverseOfANonSymmetricMatrix) {
    // The matrix must not be symmetric: adjoint returns the cofactors untransposed, and with a
    // symmetric matrix, such as a quadric's tensor, an inverse that missed the transpose would
    // look right.
    const Mat3 m(LVector(1, 1, 0), LVector(0, 1, 1), LVector(1, 0, 1));
    EXPECT_EQ(m.adjoint(), Mat3(LVector(1, 1, -1), LVector(-1, 1, 1), LVector(1, -1, 1)));
    EXPECT_EQ(m.transpose(), Mat3(LVector(1, 0, 1), LVector(1, 1, 0), LVector(0, 1, 1)));
    Mat3 inv;
    EXPECT_EQ(m.invert(inv), 2.0);
    EXPECT_EQ(inv, Mat3(LVector(0.5, -0.5, 0.5), LVector(0.5, 0.5, -0.5), LVector(-0.5, 0.5, 0.5)));
    for (const LVector& e : {LVector(1, 0, 0), LVector(0, 1, 0), LVector(0, 0, 1)})
        EXPECT_EQ(m * (inv * e), e);

    // A general one: the inverse is the transposed cofactors divided by det.
    const Mat3 g(LVector(2, 0, 1), LVector(1, 3, 2), LVector(1, 1, 2));
    EXPECT_EQ(g.adjoint(), Mat3(LVector(4, 0, -2), LVector(1, 3, -2), LVector(-3, -3, 6)));
    EXPECT_EQ(g.invert(inv), 6.0);
    EXPECT_EQ(inv, Mat3(LVector(4.0 / 6, 1.0 / 6, -3.0 / 6), LVector(0.0, 3.0 / 6, -3.0 / 6),
                        LVector(-2.0 / 6, -2.0 / 6, 6.0 / 6)));
}

TEST(Mat3, SingularOrNotANumberLeavesTheTargetUntouched) {
    const Mat3 sentinel(LVector(9, 8, 7), LVector(6, 5, 4), LVector(3, 2, 1));
    const LReal nan = std::numeric_limits<LReal>::quiet_NaN();
    // The second matrix has no row that is a multiple of another, yet its determinant is 2 - 2 =
    // 0. The NaN matrix must also answer 0, so that callers need to test for one value only.
    const Mat3 cases[] = {Mat3(LVector(1, 2, 3), LVector(2, 4, 6), LVector(1, 0, 1)),
                          Mat3(LVector(2, 0, 1), LVector(1, 3, 2), LVector(1, 1, 1)), Mat3(),
                          Mat3(LVector(nan, 0, 0), LVector(0, 1, 0), LVector(0, 0, 1))};
    for (const Mat3& m : cases) {
        Mat3 inv = sentinel;
        EXPECT_EQ(m.invert(inv), 0.0);
        EXPECT_EQ(inv, sentinel);
    }
}
