/*
 * Walks small meshes whose adjacency can be counted by hand and compares the collected faces,
 * points and measures with literal values. Each test builds a mesh, binds a model to it and then
 * calls the model's queries, which need that binding. The collecting walks share two scratch
 * arrays in the model, faceMarks and pointMarks. Some walks leave their marks behind and others
 * need them set beforehand, so the order of calls within a test matters. The last two tests
 * measure geometry and use no marks.
 */
#include "sources/reduction/model.h"
#include "fixtures/reduction_meshes.h"
#include "fixtures/scene_fixtures.h"
#include "support/host_test.h"
#include <cmath>
#include <vector>

namespace {
class ModelWalksTest : public HostTest {};

// Keeps the stored order, so the comparisons below fix the order of collection as well as the
// contents.
std::vector<LONG> Items(const ExtStack<LONG>& l) {
    return std::vector<LONG>(l.data, l.data + l.count);
}

const LReal kPi = 3.141592653589793;
} // namespace

TEST_F(ModelWalksTest, PointStarOfAGridPointHoldsItsSideNeighboursOnly) {
    redfix::Mesh mesh(fixtures::MakeGrid(3, 3));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ExtStack<LONG> star;
    m.CollectPointStar(5, star);
    EXPECT_EQ(Items(star), (std::vector<LONG>{1, 4, 6, 9})); // diagonals 0, 2, 8, 10 left out
    // The marks cover more than the star: the point itself and the four diagonal corners are left
    // at 1 too.
    for (LONG p : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_EQ(m.pointMarks[p], 1) << p;

    ExtStack<LONG> corner;
    m.CollectPointStar(0, corner);
    EXPECT_EQ(Items(corner), (std::vector<LONG>{1, 4}));
}

TEST_F(ModelWalksTest, PointStarOfAFan) {
    redfix::Mesh mesh(redfix::MakeTriangleFan(6));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ExtStack<LONG> center, rim;
    m.CollectPointStar(0, center);
    EXPECT_EQ(Items(center), (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
    m.CollectPointStar(1, rim);
    // The fan is closed: 6 is a neighbour of 1 through the last triangle.
    EXPECT_EQ(Items(rim), (std::vector<LONG>{0, 2, 6}));
}

TEST_F(ModelWalksTest, EdgeNeighborsAreTheFacesOfBothPoints) {
    redfix::Mesh mesh(fixtures::MakeGrid(3, 3));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    struct Case {
        LONG p, q;
        std::vector<LONG> faces;
    };
    const Case cases[] = {
        {5, 6, {1, 4}}, // inside: two faces
        {0, 1, {0}},    // open border: one
        {0, 15, {}},    // far apart: none
        {5, 10, {4}},   // a quad's diagonal also shares one face
    };
    // The cases share one model, so old marks must not count. The first case leaves face 1 marked,
    // and face 1 also touches point 1, yet the second case must find face 0 alone.
    for (const Case& c : cases) {
        ExtStack<LONG> out;
        m.CollectEdgeNeighbors(c.p, c.q, out);
        EXPECT_EQ(Items(out), c.faces) << c.p << "-" << c.q;
        for (LONG f : Items(m.pointFaces[c.p]))
            EXPECT_EQ(m.faceMarks[f], 1);
    }
}

TEST_F(ModelWalksTest, MarksAddUpAndPartitionClearsThem) {
    redfix::Mesh mesh(fixtures::MakeGrid(3, 3));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    // Faces around 5: 0, 1, 3, 4; around 6: 1, 2, 4, 5.
    m.MarkNeighborhood(6, 0);
    m.MarkNeighborhood(5, 1);
    // Adds to the marks instead of setting them, so faces 2 and 5 rely on the zeroing above: they
    // go from 0 to 1, while the shared faces 1 and 4 go from 1 to 2.
    m.MarkNeighborhoodDelta(6, 1);
    EXPECT_EQ(m.faceMarks[0], 1);
    EXPECT_EQ(m.faceMarks[1], 2);
    EXPECT_EQ(m.faceMarks[2], 1);
    EXPECT_EQ(m.faceMarks[4], 2);
    ExtStack<LONG> low, high;
    // Marks below 2 go to low and the others to high, and each face taken is reset to 0. The
    // second call skips zero marks, so it appends just 2 and 5.
    m.PartitionMarkedNeighbors(5, 2, low, high);
    m.PartitionMarkedNeighbors(6, 2, low, high); // shared faces are not taken twice
    EXPECT_EQ(Items(low), (std::vector<LONG>{0, 3, 2, 5}));
    EXPECT_EQ(Items(high), (std::vector<LONG>{1, 4}));
    for (LONG f = 0; f < 9; ++f)
        EXPECT_EQ(m.faceMarks[f], 0) << f;

    // A mark read as signed: -1 is below the threshold.
    m.MarkNeighborhood(0, -1);
    ExtStack<LONG> lowNeg, highNeg;
    m.PartitionMarkedNeighbors(0, 1, lowNeg, highNeg);
    EXPECT_EQ(Items(lowNeg), (std::vector<LONG>{0}));
    EXPECT_EQ(highNeg.count, 0);
}

TEST_F(ModelWalksTest, UnmarkedNeighborsAndCornersAreCollectedOnce) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 1));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    m.MarkNeighborhood(1, 0);
    // Any nonzero mark excludes a face, not just 1.
    m.faceMarks[1] = 3;
    ExtStack<LONG> faces;
    m.CollectUnmarkedNeighbors(1, faces);
    EXPECT_EQ(Items(faces), (std::vector<LONG>{0}));
    EXPECT_EQ(m.faceMarks[0], 1);

    ExtStack<LONG> both;
    both.Add(0);
    both.Add(1);
    m.MarkCorners(both, 0);
    m.pointMarks[4] = 1;
    ExtStack<LONG> corners;
    m.CollectUnmarkedCorners(both, corners);
    // Face 0 (0, 1, 4, 3) gives 0, 1, 3 because 4 is already marked; face 1 (1, 2, 5, 4) then adds
    // 2 and 5, as 1 was marked when taken.
    EXPECT_EQ(Items(corners), (std::vector<LONG>{0, 1, 3, 2, 5}));
}

TEST_F(ModelWalksTest, AreasNormalsAndPlanes) {
    // Polygon 0: the unit square; 1: a right triangle of legs 2 and 1; 2: a quad folded along b-d;
    // 3: a triangle collapsed onto one position.
    redfix::Mesh mesh(fixtures::MakeMesh(
        {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0), Vector(2, 0, 0), Vector(1, 1, 1),
         Vector(5, 5, 5), Vector(5, 5, 5), Vector(5, 5, 5)},
        {CPolygon(0, 1, 2, 3), CPolygon(0, 4, 3), CPolygon(0, 1, 5, 3), CPolygon(6, 7, 8)}));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_DOUBLE_EQ(m.PolyArea(0), 1.0);
    EXPECT_DOUBLE_EQ(m.PolyArea(1), 1.0);
    EXPECT_DOUBLE_EQ(m.PolyArea(2), (1 + std::sqrt(3.0)) / 2); // (|(d-a)x(b-a)| + |(d-c)x(b-c)|) / 2
    EXPECT_EQ(m.PolyArea(3), 0.0);

    EXPECT_EQ(m.PolyNormal(0, FALSE), LVector(0, 0, 2)); // (b - d) x (c - a)
    EXPECT_EQ(m.PolyNormal(0, TRUE), LVector(0, 0, 1));
    // With c repeated as d the same formula still gives twice the area: (2, -1, 0) x (0, 1, 0) =
    // (0, 0, 2).
    EXPECT_EQ(m.PolyNormal(1, FALSE), LVector(0, 0, 2));
    // A zero normal has no direction, so normalizing must return zero and not divide by the
    // length.
    EXPECT_EQ(m.PolyNormal(3, TRUE), LVector(0, 0, 0));
    EXPECT_EQ(m.PolyNormal(3, FALSE), LVector(0, 0, 0));

    EXPECT_EQ(m.PolyPlane(0, TRUE), Plane4(0, 0, 1, 0));
    EXPECT_EQ(m.PolyPlane(0, FALSE), Plane4(0, 0, 2, 0));
    EXPECT_EQ(m.PolyPlane(1, TRUE), Plane4(0, 0, 1, 0));
    EXPECT_EQ(m.PolyPlane(1, FALSE), Plane4(0, 0, 2, 0));
}

TEST_F(ModelWalksTest, CornerAngles) {
    redfix::Mesh mesh(fixtures::MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(-2, 0, 0),
                                          Vector(3, 0, 0), Vector(1, 1, 0)},
                                         {CPolygon(0, 1, 2)}));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    // The middle argument is the apex: from the origin, (1, 0, 0) and (0, 1, 0) stand at a right
    // angle.
    EXPECT_DOUBLE_EQ(m.CornerAngle(1, 0, 2), kPi / 2);
    EXPECT_EQ(m.CornerAngle(1, 0, 4), 0.0);            // same direction
    EXPECT_EQ(m.CornerAngle(1, 0, 3), kPi);            // opposite
    EXPECT_DOUBLE_EQ(m.CornerAngle(0, 0, 2), kPi / 2); // zero-length side
    EXPECT_DOUBLE_EQ(m.CornerAngle(1, 0, 5), kPi / 4);
}
