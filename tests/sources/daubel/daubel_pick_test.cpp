#include "daubel_fixture.h"

namespace daubel_test {
namespace {

class DaubelPickTest : public DaubelTest {};

// Two unit squares above each other: 0 at z = 0, 1 at z = 1, and a third one beside them.
const std::vector<Vector> kStackPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                          {1, 1, 1}, {0, 1, 1}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}};
const std::vector<CPolygon> kStackPolys = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}};

TEST_F(DaubelPickTest, NearestHitWinsInEitherDirection) {
    OwnMesh(kStackPoints, kStackPolys);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 0.5f, 10), kDown, FALSE), 1);
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 0.5f, -10), Vector(0, 0, 1), FALSE), 0);
    EXPECT_EQ(engine.Intersect(Vector(5.5f, 0.25f, 10), kDown, FALSE), 2);
    EXPECT_EQ(engine.Intersect(Vector(3, 3, 10), kDown, FALSE), -1) << "a miss";
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 0.5f, 10), Vector(1, 0, 0), FALSE), -1) << "parallel to all";
}

TEST_F(DaubelPickTest, HitsBehindTheOriginCountOnlyInOrthographicViews) {
    OwnMesh(kStackPoints, kStackPolys);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    // Between the two squares, looking up: square 1 lies ahead (t = 0.5), square 0 behind (t = -0.5).
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 0.5f, 0.5f), Vector(0, 0, 1), FALSE), 1);
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 0.5f, 0.5f), Vector(0, 0, 1), TRUE), 0);
    // Above both, looking up: nothing ahead; in an orthographic view the smallest t wins (square 0, t = -2).
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 0.5f, 2), Vector(0, 0, 1), FALSE), -1);
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 0.5f, 2), Vector(0, 0, 1), TRUE), 0);
}

TEST_F(DaubelPickTest, TiesGoToTheLowestIndex) {
    // Four unit quads of a 2 x 2 grid and a copy of quad 3 at index 4 in the same place.
    OwnMesh(
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}},
        {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}, {4, 5, 8, 7}});
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    struct Case {
        Real x, y;
        LONG expected;
    };
    const Case cases[] = {
        {1.5f, 1.5f, 3}, // the duplicate at index 4 loses
        {1, 0.5f, 0},    // the edge between quads 0 and 1
        {0.5f, 1, 0},    // the edge between quads 0 and 2
        {1, 1, 0},       // the corner all four share
        {1.5f, 1, 1},    // the edge between quads 1 and 3
        {0.5f, 0.5f, 0}, // quad 0's own diagonal a-c
        {2, 2, 3},       // an outer corner
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine.Intersect(Above(c.x, c.y), kDown, FALSE), c.expected) << c.x << "," << c.y;
}

TEST_F(DaubelPickTest, HiddenAndDeadPolygonsAreSkipped) {
    // 0 and 2 at z = 1 (2 collapsed with a = b), 1 emptied (0, 0, 0, 0), 3 at z = 0 under them.
    OwnMesh({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
            {{0, 1, 2, 3}, {0, 0, 0, 0}, {1, 1, 2, 3}, {4, 5, 6, 7}});
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    // Stale planes above everything, as a contraction leaves them in the polygons it empties.
    engine.pickPlanes[1].Set(Vector(0, 0, 2), Vector(1, 0, 2), Vector(1, 1, 2), Vector(0, 1, 2));
    engine.pickPlanes[2].Set(Vector(0, 0, 3), Vector(1, 0, 3), Vector(1, 1, 3), Vector(0, 1, 3));
    EXPECT_EQ(engine.Intersect(Above(0.75f, 0.5f), kDown, FALSE), 0);
    mesh->GetPolygonH()->Select(0);
    ASSERT_TRUE(engine.Init(mesh));
    EXPECT_EQ(engine.Intersect(Above(0.75f, 0.5f), kDown, FALSE), 3);
    mesh->GetPolygonH()->Select(3);
    ASSERT_TRUE(engine.Init(mesh));
    EXPECT_EQ(engine.Intersect(Above(0.75f, 0.5f), kDown, FALSE), -1);
}

TEST_F(DaubelPickTest, BentQuadIsPickedOnItsTwoTriangles) {
    // a, b, c at z = 0, d raised: the quad folds along a-c.
    OwnMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 2}}, {{0, 1, 2, 3}});
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    EXPECT_EQ(engine.Intersect(Above(1.5f, 0.5f), kDown, FALSE), 0);
    EXPECT_EQ(engine.Intersect(Above(0.5f, 1.5f), kDown, FALSE), 0);
    // From below: the plane of (a, c, d) is z = y - x, so the hit lies ahead at z = 1.
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 1.5f, 0.5f), Vector(0, 0, 1), FALSE), 0);
    EXPECT_EQ(engine.Intersect(Vector(0.5f, 1.5f, 1.5f), Vector(0, 0, 1), FALSE), -1) << "behind";
    // Split along b-d, (b, c, d) would lie ahead at z = 0.5 here; (a, b, c) lies behind at z = 0.
    EXPECT_EQ(engine.Intersect(Vector(1.5f, 1, 0.25f), Vector(0, 0, 1), FALSE), -1);
}

TEST_F(DaubelPickTest, ObjectWithoutPolygonsPicksNothing) {
    OwnMesh({{0, 0, 0}}, {});
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    EXPECT_EQ(engine.pickPlanes.count, 0);
    EXPECT_EQ(engine.Intersect(Above(0, 0), kDown, TRUE), -1);
}

// Triangle 0's plane contains the object's origin but lies in no coordinate plane; the ray meets that
// plane far outside the triangle, and hits triangle 1 farther away. Moving the whole object (points and
// ray alike) changes nothing.
TEST_F(DaubelPickTest, TranslatedObjectPicksTheSamePolygon) {
    const std::vector<Vector> points = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {4, 4, -5}, {6, 4, -5}, {4, 6, -5}};
    const std::vector<CPolygon> polys = {{0, 1, 2}, {3, 4, 5}};
    const Vector shifts[] = {{0, 0, 0}, {10, 20, 30}, {-0.5f, -0.5f, -1}, {1000, -2000, 500}};
    for (const Vector& shift : shifts) {
        std::vector<Vector> moved;
        for (const Vector& p : points)
            moved.push_back(p + shift);
        PolygonObject* op = fixtures::MakeMesh(moved, polys);
        ASSERT_NE(op, nullptr);
        Daubel engine;
        ASSERT_TRUE(engine.Init(op));
        EXPECT_EQ(engine.Intersect(Vector(4.5f, 4.5f, 20) + shift, kDown, FALSE), 1) << shift;
        EXPECT_EQ(engine.Intersect(Vector(0.25f, 0.25f, 20) + shift, kDown, FALSE), 0) << shift;
        BaseObject* free = op;
        BaseObject::Free(free);
    }
}

} // namespace
} // namespace daubel_test
