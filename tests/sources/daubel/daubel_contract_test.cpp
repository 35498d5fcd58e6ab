#include "daubel_fixture.h"
#include "runtime.h"
#include <cmath>
#include <limits>

namespace daubel_test {
namespace {

class DaubelContractTest : public DaubelTest {};

typedef std::vector<LONG> List;

// Inner quad 5 of a 4 x 4 grid, corners 6, 7, 12, 11: the kept point 6 moves to the centroid, the four
// edge neighbours become triangles (x, y, 6, 6) in their own cyclic order, the corner neighbours are
// rewired quads, and quad 5 is emptied.
TEST_F(DaubelContractTest, InnerQuadCollapsesIntoItsFirstCorner) {
    OwnGrid(4, 4);
    std::vector<CPolygon> expected = fixtures::Polygons(mesh);
    expected[5] = CPolygon(0, 0, 0, 0);
    expected[1] = CPolygon(1, 2, 6, 6);     // shared c, d: already in triangle form
    expected[6] = CPolygon(8, 13, 6, 6);    // shared d, a
    expected[9] = CPolygon(17, 16, 6, 6);   // shared a, b
    expected[4] = CPolygon(10, 5, 6, 6);    // shared b, c
    expected[2] = CPolygon(2, 3, 8, 6);     // corner 7 only
    expected[8] = CPolygon(10, 6, 16, 15);  // corner 11 only
    expected[10] = CPolygon(6, 13, 18, 17); // corner 12 only
    std::vector<Vector> points = fixtures::Points(mesh);
    points[6] = Vector(1.5f, 1.5f, 0);

    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    host::test::ClearLog();
    Real err = -1;
    ASSERT_TRUE(engine.ContractPoly(5, err));
    EXPECT_EQ(err, 0.0f);
    EXPECT_EQ(fixtures::Polygons(mesh), expected);
    EXPECT_EQ(fixtures::Points(mesh), points) << "the other corners stay where they were";
    EXPECT_EQ(fixtures::Indices(engine.touchedPolys), (List{0, 1, 2, 4, 6, 8, 9, 10}));

    std::vector<host::LogEntry> messages = host::test::Log("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].ints.at(0), MSG_UPDATE);
    EXPECT_EQ(messages[0].object, mesh);
}

TEST_F(DaubelContractTest, PickPlanesFollowTheContraction) {
    OwnGrid(3, 3);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(4, err));
    // Quad 4's old area now belongs to its neighbours, rewired onto (1.5, 1.5); quad 4 itself keeps
    // stale planes but is never picked.
    EXPECT_EQ(engine.Intersect(Above(1.2f, 1.5f), kDown, FALSE), 3) << "left neighbour, now (8, 4, 5, 5)";
    EXPECT_EQ(engine.Intersect(Above(1.5f, 1.2f), kDown, FALSE), 1) << "bottom neighbour, now (1, 2, 5, 5)";
    EXPECT_EQ(engine.Intersect(Above(1.5f, 1.5f), kDown, FALSE), 0) << "the new point, lowest holder";
    EXPECT_EQ(engine.pickPlanes[3].abc.p2, Vector(1.5f, 1.5f, 0));
}

TEST_F(DaubelContractTest, InnerTriangleEmptiesItsEdgeNeighbours) {
    OwnTriangleGrid(4, 4);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(10, err));
    EXPECT_EQ(fixtures::Indices(engine.touchedPolys), (List{0, 1, 2, 5, 8, 12, 18, 20, 21}));
    for (LONG dead : {3, 10, 11, 13})
        EXPECT_EQ(mesh->GetPolygonR()[dead], CPolygon(0, 0, 0, 0)) << dead;
    EXPECT_EQ(mesh->GetPolygonR()[12], CPolygon(6, 8, 13)) << "corner 7 rewired to the kept point 6";
    EXPECT_FALSE(engine.ContractPoly(10, err)) << "an emptied polygon cannot be contracted again";
    EXPECT_FALSE(engine.ContractPoly(-1, err)) << "nothing hit";
}

// Two contractions in one stroke on a 4 x 4 grid: the second (quad 10, now (6, 13, 18, 17)) kills two of
// the triangles the first one made, which leave the touched set again.
TEST_F(DaubelContractTest, TouchedPolygonsAreTheLiveSurvivorsOfTheStroke) {
    OwnGrid(4, 4);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(5, err));
    EXPECT_EQ(fixtures::Indices(engine.touchedPolys), (List{0, 1, 2, 4, 6, 8, 9, 10}));
    ASSERT_TRUE(engine.ContractPoly(10, err));
    EXPECT_EQ(Items(engine.deadPolys), (List{6, 9}));
    EXPECT_EQ(fixtures::Indices(engine.touchedPolys), (List{0, 1, 2, 4, 7, 8, 11, 13, 14, 15}));
}

// Refusals report the error they computed and change nothing: mesh, tags and selections stay.
TEST_F(DaubelContractTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        LONG maxDeltaPolys;
        Real maxError;
        Bool accepted;
    };
    const Case cases[] = {
        {"eight survivors allowed", 8, 100, TRUE},
        {"more than seven survivors", 7, 100, FALSE},
        {"error exactly the limit", 10, 0, TRUE},
        {"error above a negative limit", 10, -1e-9f, FALSE},
    };
    for (const Case& c : cases) {
        OwnGrid(3, 3);
        fixtures::AddGridUVs(mesh, 3, 3, 3);
        fixtures::AddSelectionTag(mesh, Tpointselection, "p", {5, 6});
        std::string before = fixtures::Fingerprint(mesh);
        Daubel engine;
        engine.maxDeltaPolys = c.maxDeltaPolys;
        engine.maxError = c.maxError;
        ASSERT_TRUE(engine.Init(mesh));
        Real err = -1;
        EXPECT_EQ(engine.ContractPoly(4, err), c.accepted) << c.what;
        EXPECT_EQ(err, 0.0f) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(fixtures::Fingerprint(mesh), before) << c.what;
            EXPECT_EQ(engine.touchedPolys->GetCount(), 0) << c.what;
        }
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

// An isolated square of side 2 has the error 32000 at its centre (see the placement tests).
TEST_F(DaubelContractTest, RefusalByErrorCarriesTheError) {
    for (Real limit : {31999.0f, 32000.0f}) {
        OwnMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3}});
        Daubel engine;
        engine.maxError = limit;
        ASSERT_TRUE(engine.Init(mesh));
        Real err = -1;
        EXPECT_EQ(engine.ContractPoly(0, err), limit == 32000.0f) << limit;
        EXPECT_EQ(err, 32000.0f);
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

// A neighbour with a corner that is not a number makes the area-weighted error not a number: refused,
// even though NaN is not above the limit.
TEST_F(DaubelContractTest, ErrorThatIsNotANumberIsRefused) {
    OwnGrid(3, 3);
    mesh->GetPointW()[0].x = std::numeric_limits<Real>::quiet_NaN();
    std::string before = fixtures::Fingerprint(mesh);
    Daubel engine;
    engine.checkFlips = FALSE;
    engine.maxError = 1e30f;
    ASSERT_TRUE(engine.Init(mesh));
    Real err = 0;
    EXPECT_FALSE(engine.ContractPoly(4, err));
    EXPECT_TRUE(std::isnan(err));
    EXPECT_EQ(fixtures::Fingerprint(mesh), before);
}

// Quad 1 shares P's diagonal corners 0 and 2: it survives the classification, but would keep two equal
// corners and no area.
TEST_F(DaubelContractTest, QuadOnTwoDiagonalCornersIsRefusedByTheFlipCheck) {
    const std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {0, 3, 0}};
    const std::vector<CPolygon> polys = {{0, 1, 2, 3}, {0, 4, 2, 5}};
    for (Bool checkFlips : {TRUE, FALSE}) {
        OwnMesh(points, polys);
        Daubel engine;
        engine.checkFlips = checkFlips;
        engine.boundaryWeight = 0;
        ASSERT_TRUE(engine.Init(mesh));
        Real err;
        EXPECT_EQ(engine.ContractPoly(0, err), !checkFlips);
        EXPECT_EQ(mesh->GetPolygonR()[1], checkFlips ? CPolygon(0, 4, 2, 5) : CPolygon(0, 4, 0, 5));
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

// Triangle 1 hangs on P's corner b; moving that corner to P's centre turns it over.
TEST_F(DaubelContractTest, FoldingSurvivorIsRefusedByTheFlipCheck) {
    const std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                        {0, 1, 0}, {2, 0, 0}, {1.1f, 0.2f, 0}};
    const std::vector<CPolygon> polys = {{0, 1, 2, 3}, {1, 4, 5}};
    for (Bool checkFlips : {TRUE, FALSE}) {
        OwnMesh(points, polys);
        Daubel engine;
        engine.checkFlips = checkFlips;
        engine.boundaryWeight = 0;
        ASSERT_TRUE(engine.Init(mesh));
        Real err;
        EXPECT_EQ(engine.ContractPoly(0, err), !checkFlips) << checkFlips;
        EXPECT_EQ(mesh->GetPointR()[0], checkFlips ? Vector(0, 0, 0) : Vector(0.5f, 0.5f, 0));
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

TEST_F(DaubelContractTest, DegeneracyTests) {
    const Vector up(0, 0, 1);
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    struct Triangle {
        const char* what;
        Vector n, a, b, c;
        Bool degenerated;
    };
    const Triangle triangles[] = {
        {"counter-clockwise", up, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, FALSE},
        {"turned over", up, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, TRUE},
        {"against a reversed normal", -up, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, TRUE},
        {"collinear", up, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, TRUE},
        {"too small", up, {0, 0, 0}, {1e-4f, 0, 0}, {0, 1e-4f, 0}, TRUE},
        {"not a number", up, {0, 0, 0}, {nan, 0, 0}, {0, 1, 0}, TRUE},
    };
    for (const Triangle& t : triangles)
        EXPECT_EQ(Daubel::IsDegenerated(t.n, t.a, t.b, t.c), t.degenerated) << t.what;

    struct Quad {
        const char* what;
        Vector n, a, b, c, d;
        Bool degenerated;
    };
    const Quad quads[] = {
        {"square", up, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, FALSE},
        {"reversed", up, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, TRUE},
        {"concave corner c", up, {0, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0}, {0, 2, 0}, TRUE},
        {"two equal corners", up, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, TRUE},
        {"bow tie", up, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, TRUE},
    };
    for (const Quad& q : quads)
        EXPECT_EQ(Daubel::IsDegenerated(q.n, q.a, q.b, q.c, q.d), q.degenerated) << q.what;
}

// The survivor test turns a quad that loses a side into the triangle of its other two corners and pos.
TEST_F(DaubelContractTest, SurvivorTestUsesTheSurvivorsNewShape) {
    OwnGrid(3, 3);
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    // P = quad 4 (5, 6, 10, 9); quad 1 (1, 2, 6, 5) loses its side 6-5, quad 0 (0, 1, 5, 4) keeps four
    // corners.
    EXPECT_FALSE(engine.IsDegenerated(4, Vector(1.5f, 1.5f, 0), 1));
    EXPECT_FALSE(engine.IsDegenerated(4, Vector(1.5f, 1.5f, 0), 0));
    // Below quad 1's other side the triangle (2, 1, pos) turns over; quad 0 folds beyond its corner 0.
    EXPECT_TRUE(engine.IsDegenerated(4, Vector(1.5f, -0.5f, 0), 1));
    EXPECT_TRUE(engine.IsDegenerated(4, Vector(-0.5f, -0.5f, 0), 0));
}

} // namespace
} // namespace daubel_test
