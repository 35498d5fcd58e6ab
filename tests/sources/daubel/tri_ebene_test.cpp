/*
 * Feeds hand-computed triangles to the plane class and checks the stored values, the ray test's
 * answer and the ray parameter it hands back. Set has to run before Intersect, which works from
 * the stored plane, and the same object may be filled again with another triangle. The last test
 * does the same for a quad held as two such planes.
 */
#include "sources/daubel/tri_ebene.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(TriEbeneTest, SetStoresCornersUnitNormalAndOffset) {
    TriEbene plane;
    // The offset makes the plane equation come out as zero on the triangle: normal times p0 is 1 *
    // 2, plus -2 gives 0.
    plane.Set(Vector(0, 0, 2), Vector(4, 0, 2), Vector(0, 4, 2));
    EXPECT_EQ(plane.normal, Vector(0, 0, 1));
    EXPECT_EQ(plane.offset, -2.0f);
    EXPECT_EQ(plane.p0, Vector(0, 0, 2));
    EXPECT_EQ(plane.p1, Vector(4, 0, 2));
    EXPECT_EQ(plane.p2, Vector(0, 4, 2));

    // Three points on one line give a zero cross product, which cannot be scaled to length one.
    plane.Set(Vector(0, 0, 0), Vector(1, 1, 1), Vector(3, 3, 3));
    EXPECT_EQ(plane.normal, Vector(0, 0, 0)) << "no area, no normal";
    EXPECT_EQ(plane.offset, 0.0f);
}

TEST(TriEbeneTest, IntersectReportsHitsAndTheRayParameter) {
    TriEbene plane;
    plane.Set(Vector(0, 0, 2), Vector(4, 0, 2), Vector(0, 4, 2));
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    struct Case {
        const char* what;
        Vector origin, dir;
        Bool hit;
        Real t;
    };
    // t counts multiples of dir, not distance: from z 10 down to 2 takes 8 steps of -1 but only 2
    // steps of -4. Hits behind the origin count too, with a negative t.
    const Case cases[] = {
        {"inside, from above", {1, 1, 10}, {0, 0, -1}, TRUE, 8},
        {"inside, long direction", {1, 1, 10}, {0, 0, -4}, TRUE, 2},
        {"behind the origin", {1, 1, -2}, {0, 0, -1}, TRUE, -4},
        {"on the edge a-b", {2, 0, 5}, {0, 0, -1}, TRUE, 3},
        {"on the hypotenuse", {2, 2, 5}, {0, 0, -1}, TRUE, 3},
        {"on corner c", {0, 4, 5}, {0, 0, -1}, TRUE, 3},
        {"slanted ray", {0, 0, 4}, {1, 1, -2}, TRUE, 1},
        {"outside", {3, 3, 5}, {0, 0, -1}, FALSE, 0},
        {"parallel", {1, 1, 5}, {1, 0, 0}, FALSE, 0},
        {"direction not a number", {1, 1, 5}, {0, 0, nan}, FALSE, 0},
    };
    for (const Case& c : cases) {
        // A miss has to leave t as it was, which this start value makes visible.
        Real t = 12345;
        EXPECT_EQ(plane.Intersect(c.origin, c.dir, &t), c.hit) << c.what;
        EXPECT_EQ(t, c.hit ? c.t : 12345) << c.what;
        EXPECT_EQ(plane.Intersect(c.origin, c.dir, nullptr), c.hit) << c.what << " without t";
    }
}

TEST(TriEbeneTest, TrianglesWithoutAreaNeverHit) {
    TriEbene plane;
    plane.Set(Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0));
    // This ray and the next both pass through (1, 0, 0) on the collapsed triangle and still miss.
    EXPECT_FALSE(plane.Intersect(Vector(1, 0, 5), Vector(0, 0, -1), nullptr));
    EXPECT_FALSE(plane.Intersect(Vector(1, 5, 0), Vector(0, -1, 0), nullptr));
    plane.Set(Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1));
    EXPECT_FALSE(plane.Intersect(Vector(1, 1, 5), Vector(0, 0, -1), nullptr));
}

// A triangle whose plane contains the object's origin is hit only inside, like any other.
TEST(TriEbeneTest, TriangleThroughTheOriginIsHitOnlyInside) {
    TriEbene plane;
    // The plane is z = x + y. At (0.25, 0.25) it lies at 0.5, so a ray from z 10 hits at 10 - 0.5
    // = 9.5.
    plane.Set(Vector(0, 0, 0), Vector(1, 0, 1), Vector(0, 1, 1));
    Real t = 0;
    EXPECT_TRUE(plane.Intersect(Vector(0.25f, 0.25f, 10), Vector(0, 0, -1), &t));
    EXPECT_FLOAT_EQ(t, 9.5f);
    EXPECT_FALSE(plane.Intersect(Vector(5, 5, 30), Vector(0, 0, -1), nullptr));
    EXPECT_FALSE(plane.Intersect(Vector(-1, -1, 30), Vector(0, 0, -1), nullptr));
}

// A bent quad is seen as (a, b, c) and (a, c, d): split along a-c, never along b-d.
TEST(PolyEbeneTest, QuadIsSplitAlongTheDiagonalAC) {
    const Vector a(0, 0, 0), b(2, 0, 0), c(2, 2, 0), d(0, 2, 2);
    PolyEbene planes;
    planes.Set(a, b, c, d);
    EXPECT_EQ(planes.abc.p0, a);
    EXPECT_EQ(planes.abc.p1, b);
    EXPECT_EQ(planes.abc.p2, c);
    EXPECT_EQ(planes.acd.p0, a);
    EXPECT_EQ(planes.acd.p1, c);
    EXPECT_EQ(planes.acd.p2, d);
    EXPECT_EQ(planes.abc.normal, Vector(0, 0, 1));
    // Above (1.5, 0.5): in (a, b, c) at height 0; along the other diagonal it would be (a, b, d).
    Real t = 0;
    EXPECT_TRUE(planes.abc.Intersect(Vector(1.5f, 0.5f, 10), Vector(0, 0, -1), &t));
    // A split along b-d would put the surface at 0.5 here and give 9.5.
    EXPECT_EQ(t, 10.0f);
    EXPECT_FALSE(planes.acd.Intersect(Vector(1.5f, 0.5f, 10), Vector(0, 0, -1), nullptr));
    // Above (0.5, 1.5): in (a, c, d), whose plane rises with y - x.
    EXPECT_TRUE(planes.acd.Intersect(Vector(0.5f, 1.5f, 10), Vector(0, 0, -1), &t));
    EXPECT_FLOAT_EQ(t, 9.0f);
}

} // namespace
