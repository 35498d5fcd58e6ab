#include "sources/reduction/plane.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {
const LVector kSquare[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Plane4 kNoPlane(0, 0, 0, 0);
} // namespace

TEST(Plane, UnitSquare) {
    const LVector* s = kSquare;
    EXPECT_EQ(ViereckPlane(s[0], s[1], s[2], s[3]), Plane4(0, 0, 1, 0));
    EXPECT_EQ(ViereckRawPlane(s[0], s[1], s[2], s[3]), Plane4(0, 0, 2, 0));
    EXPECT_EQ(ViereckCompactness(s[0], s[1], s[2], s[3]), 1.0);
    // The diagonal normal points as the normal of the triangle (a, b, c).
    EXPECT_EQ(TrianglePlane(s[0], s[1], s[2]), Plane4(0, 0, 1, 0));
    EXPECT_EQ(TriangleRawPlane(s[0], s[1], s[2]), Plane4(0, 0, 1, 0));
    // Reversed order turns the normal.
    EXPECT_EQ(ViereckPlane(s[3], s[2], s[1], s[0]), Plane4(0, 0, -1, 0));
}

TEST(Plane, RaisedAndScaledSquare) {
    const LVector a(0, 0, 3), b(2, 0, 3), c(2, 2, 3), d(0, 2, 3);
    EXPECT_EQ(ViereckPlane(a, b, c, d), Plane4(0, 0, 1, -3));
    EXPECT_EQ(ViereckRawPlane(a, b, c, d), Plane4(0, 0, 8, -24)); // normal grows with the size
    EXPECT_EQ(TriangleRawPlane(a, b, c), Plane4(0, 0, 4, -12));
    EXPECT_EQ(ViereckCompactness(a, b, c, d), 1.0);
}

TEST(Plane, NonPlanarQuadPassesThroughTheCentroidAlongTheDiagonalNormal) {
    // The unit square with corner c lifted by 2: diagonals (1,-1,0) and (1,1,2).
    const LVector a(0, 0, 0), b(1, 0, 0), c(1, 1, 2), d(0, 1, 0);
    Plane4 raw = ViereckRawPlane(a, b, c, d);
    EXPECT_EQ(raw, Plane4(-2, -2, 2, 1)); // centroid (0.5, 0.5, 0.5): -0.25 * (2*2 + (-2*2 - 2*2))
    Plane4 unit = ViereckPlane(a, b, c, d);
    const LReal k = 1 / std::sqrt(12.0);
    EXPECT_DOUBLE_EQ(unit.x, -2 * k);
    EXPECT_DOUBLE_EQ(unit.y, -2 * k);
    EXPECT_DOUBLE_EQ(unit.z, 2 * k);
    EXPECT_DOUBLE_EQ(unit.d, k);
    // Triangles (a, b, d) and (c, d, b): cross lengths 1 and sqrt(9) = 3 over sides 1 + 5 + 5 + 1.
    EXPECT_EQ(ViereckCompactness(a, b, c, d), 2 * (3 + 1) / 12.0);
}

TEST(Plane, TriangleOffsetFollowsATranslation) {
    const LVector a(1, 2, 3), b(3, 2, 3), c(1, 2, 7), t(0.5, -4, 2);
    Plane4 p = TrianglePlane(a, b, c);
    EXPECT_EQ(p, Plane4(0, -1, 0, 2));
    Plane4 moved = TrianglePlane(a + t, b + t, c + t);
    EXPECT_EQ(moved.Normal(), p.Normal());
    EXPECT_EQ(moved.d, p.d - Dot(p.Normal(), t));
}

TEST(Plane, DegenerateTriangles) {
    struct Case {
        const char* name;
        LVector a, b, c;
        LReal compactness;
    };
    const Case cases[] = {{"collinear", {0, 0, 0}, {1, 1, 1}, {3, 3, 3}, 0.0},
                          {"two coincident", {2, 0, 0}, {2, 0, 0}, {5, 1, 0}, 0.0},
                          {"coincident", {4, 5, 6}, {4, 5, 6}, {4, 5, 6}, 1.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TrianglePlane(c.a, c.b, c.c), kNoPlane) << c.name;
        Plane4 raw = TriangleRawPlane(c.a, c.b, c.c);
        EXPECT_EQ(raw.Normal(), LVector(0, 0, 0)) << c.name;
        EXPECT_EQ(raw.d, 0.0) << c.name;
        EXPECT_EQ(TriangleCompactness(c.a, c.b, c.c), c.compactness) << c.name;
    }
}

TEST(Plane, DegenerateQuads) {
    const LVector p(1, 2, 3), q(2, 2, 3), r(3, 2, 3), s(4, 2, 3);
    EXPECT_EQ(ViereckPlane(p, q, r, s), kNoPlane);
    EXPECT_EQ(ViereckCompactness(p, q, r, s), 0.0);
    EXPECT_EQ(ViereckPlane(p, p, p, p), kNoPlane);
    EXPECT_EQ(ViereckCompactness(p, p, p, p), 1.0);
}

TEST(Compactness, TriangleShapes) {
    // Equilateral at several sizes and places: 1 within rounding.
    for (LReal size : {1e-3, 1.0, 37.5, 1e4}) {
        const LVector o(size, -2 * size, 0.5);
        const LVector a = o, b = o + LVector(size, 0, 0),
                      c = o + LVector(size / 2, size * std::sqrt(3.0) / 2, 0);
        EXPECT_NEAR(TriangleCompactness(a, b, c), 1.0, 1e-12) << size;
    }
    // Right isosceles: 4*sqrt(3)*0.5 / (1 + 2 + 1) = sqrt(3)/2.
    EXPECT_EQ(TriangleCompactness(LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)), 0.8660254037844386);
    EXPECT_EQ(TriangleCompactness(LVector(0, 0, 0), LVector(0, 0, 4), LVector(0, 4, 0)), 0.8660254037844386);
}

TEST(Compactness, QuadShapes) {
    // A 2 x 1 rectangle: 4 * 2 / (4 + 1 + 4 + 1).
    EXPECT_EQ(ViereckCompactness(LVector(0, 0, 0), LVector(2, 0, 0), LVector(2, 1, 0), LVector(0, 1, 0)),
              0.8);
    // A quad folded onto a triangle (d on a): the areas of (a, b, d) vanish.
    EXPECT_EQ(ViereckCompactness(LVector(0, 0, 0), LVector(2, 0, 0), LVector(0, 2, 0), LVector(0, 0, 0)),
              0.5);
}
