/*
 * Builds small meshes, runs the quad repair on them and compares polygons, UVWs, selection tags
 * and the host's log. A bad quad is split from its first bad corner: one triangle keeps the quad's
 * index and the other is appended behind the old polygons, so existing indices stay valid. UVWs
 * and polygon selection tags have to follow both halves. Repair takes the mesh and a working
 * selection, where null stands for all polygons, and asks the host to resize the array with one
 * message.
 */
#include "cleanup_fixture.h"
#include "runtime.h"
#include "scene.h"
#include "sources/reduction/polydoctor.h"

using fixtures::Indices;
using fixtures::Polygons;
using fixtures::UVs;

namespace {
// Corner and point numbers coincide here, so a result of (1, 2, 3, 3) reads as the corners b, c, d
// with the last one repeated, which marks a triangle.
const CPolygon kQuad(0, 1, 2, 3);

// Every corner of a test quad has its own UVW, all three components distinct.
Vector CornerUV(LONG i) {
    return Vector(0.1f * Real(i), 0.5f + 0.1f * Real(i), 0.25f * Real(i));
}

class PolyDoctorTest : public CleanupTest {
protected:
    static std::vector<host::LogEntry> Messages() { return host::test::Log("message"); }
};

TEST_F(PolyDoctorTest, CleanPolygonsAreLeftAloneWithoutAMessage) {
    struct Case {
        const char* name;
        std::vector<Vector> points;
        std::vector<CPolygon> polys;
    };
    // Point 1 lies midway between points 0 and 2, a straight corner with cosine -1. The cases that
    // use these points must still pass unchanged, because triangles and quads with repeated
    // corners are not cut.
    const std::vector<Vector> straight = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
    const Case cases[] = {
        {"unit square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {kQuad}},
        // The corner at b is a little narrower than 171.9 degrees: cos = -0.9874.
        {"nearly straight corner", {{0, 0, 0}, {1, 0, 0}, {2, 0.16f, 0}, {1, 2, 0}}, {kQuad}},
        {"triangle with a straight corner", straight, {CPolygon(0, 1, 2)}},
        {"collapsed quad", straight, {CPolygon(1, 1, 2, 3), CPolygon(0, 0, 0, 0)}},
        {"no polygons", straight, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::test::ClearLog();
        PolygonObject* op = Mesh(c.points, c.polys);
        PolyDoctor doctor;
        EXPECT_TRUE(doctor.Repair(op, nullptr));
        EXPECT_EQ(Polygons(op), c.polys);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(PolyDoctorTest, DirtyQuadIsCutAtItsFirstBadCorner) {
    struct Case {
        const char* name;
        std::vector<Vector> points; // the corners a, b, c, d of the quad (0, 1, 2, 3)
        CPolygon kept, added;
    };
    // From bad corner k the kept triangle is (k, k+1, k+2) and the added one (k, k+2, k+3), modulo
    // 4. At c, k is 2: (2, 3, 0) stays and (2, 0, 1) is appended. The new edge starts at the bad
    // corner and divides its angle, and both halves keep the quad's direction. The reflex corner
    // has a cosine of only -0.6, so the direction of its turn makes it bad, not the limit for wide
    // angles.
    const Case cases[] = {
        {"straight corner at a",
         {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}},
         CPolygon(0, 1, 2, 2),
         CPolygon(0, 2, 3, 3)},
        {"straight corner at b",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}},
         CPolygon(1, 2, 3, 3),
         CPolygon(1, 3, 0, 0)},
        {"straight corner at c",
         {{1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         CPolygon(2, 3, 0, 0),
         CPolygon(2, 0, 1, 1)},
        {"straight corner at d",
         {{2, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}},
         CPolygon(3, 0, 1, 1),
         CPolygon(3, 1, 2, 2)},
        // cos = -0.9917 at b: wider than 171.9 degrees.
        {"almost straight corner at b",
         {{0, 0, 0}, {1, 0, 0}, {2, 0.13f, 0}, {1, 2, 0}},
         CPolygon(1, 2, 3, 3),
         CPolygon(1, 3, 0, 0)},
        {"reflex corner at c",
         {{0, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0}, {0, 2, 0}},
         CPolygon(2, 3, 0, 0),
         CPolygon(2, 0, 1, 1)},
        // b and c at one position: the side b-c has length 0, so b has no cosine.
        {"side of length 0",
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         CPolygon(1, 2, 3, 3),
         CPolygon(1, 3, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::test::ClearLog();
        PolygonObject* op = Mesh(c.points, {kQuad});
        UVWTag* uvw = AddUVs(op, {CornerUVs(kQuad, CornerUV)});
        PolyDoctor doctor;
        EXPECT_TRUE(doctor.Repair(op, nullptr));
        EXPECT_EQ(Polygons(op), (std::vector<CPolygon>{c.kept, c.added}));
        EXPECT_EQ(UVs(uvw),
                  (std::vector<UVWStruct>{CornerUVs(c.kept, CornerUV), CornerUVs(c.added, CornerUV)}));
        ASSERT_EQ(Messages().size(), 1u);
    }
}

// Points of a quad with a straight corner at b, moved along x by offset: corners offset + 0..3.
void AddStraightQuad(std::vector<Vector>& points, Real offset) {
    for (Vector p : {Vector(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0), Vector(1, 1, 0)})
        points.push_back(p + Vector(offset, 0, 0));
}

TEST_F(PolyDoctorTest, SeveralDirtyQuadsGrowTheArrayOnceAndAppendTheirTrianglesInOrder) {
    std::vector<Vector> points;
    // Quad q takes the points 4q to 4q + 3 and the x range 3q to 3q + 2, so no two quads share a
    // point and a triangle's indices tell which quad it came from.
    for (LONG q = 0; q < 4; ++q)
        AddStraightQuad(points, 3.0f * Real(q));
    points.push_back(Vector(0, 5, 0));
    points.push_back(Vector(1, 5, 0));
    points.push_back(Vector(1, 6, 0));
    points.push_back(Vector(0, 6, 0));
    const std::vector<CPolygon> polys = {
        CPolygon(16, 17, 18, 19), // clean
        CPolygon(0, 1, 2, 3),     // dirty
        CPolygon(16, 17, 18),     // triangle
        CPolygon(4, 5, 6, 7),     // dirty
        CPolygon(8, 9, 10, 11),   // dirty but not a working polygon
        CPolygon(12, 13, 14, 15), // dirty
    };
    PolygonObject* op = Mesh(points, polys);
    // The quotient gives the point's quad and the remainder its corner: point 13 gets CornerUV(1)
    // moved by 3 in x. UVWs taken from the wrong quad therefore differ as well.
    auto uv = [](LONG point) { return CornerUV(point % 4) + Vector(Real(point / 4), 0, 0); };
    std::vector<UVWStruct> uvs;
    for (const CPolygon& p : polys)
        uvs.push_back(CornerUVs(p, uv));
    UVWTag* uvw = AddUVs(op, uvs);
    // Index 6 is stale in the second tag: the new triangle of quad 1 lands there and must leave it.
    SelectionTag* first = fixtures::AddSelectionTag(op, Tpolygonselection, "first", {1, 5});
    SelectionTag* second = fixtures::AddSelectionTag(op, Tpolygonselection, "second", {3, 6});
    BaseSelect* working = op->GetPolygonS();
    working->SelectAll(0, 3);
    working->Select(5);
    host::test::ClearLog();

    PolyDoctor doctor;
    EXPECT_TRUE(doctor.Repair(op, working));

    std::vector<host::LogEntry> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // Three working quads are cut, so a single request takes the count from 6 to 9.
    EXPECT_EQ(messages[0].ints, (std::vector<LLONG>{MSG_POLYGONS_CHANGED, 6, 9, TRUE}));
    const std::vector<CPolygon> expected = {
        CPolygon(16, 17, 18, 19), CPolygon(1, 2, 3, 3),   CPolygon(16, 17, 18),
        CPolygon(5, 6, 7, 7),     CPolygon(8, 9, 10, 11), CPolygon(13, 14, 15, 15),
        CPolygon(1, 3, 0, 0),     CPolygon(5, 7, 4, 4),   CPolygon(13, 15, 12, 12),
    };
    EXPECT_EQ(Polygons(op), expected);
    std::vector<UVWStruct> expectedUVs;
    for (const CPolygon& p : expected)
        expectedUVs.push_back(CornerUVs(p, uv));
    EXPECT_EQ(UVs(uvw), expectedUVs);
    // Quads 1, 3 and 5 get their second triangles at 6, 7 and 8. The first tag holds 1 and 5 and
    // gains 6 and 8. The second holds 3 and gains 7, but loses its stale 6, because quad 1 is not
    // in it.
    EXPECT_EQ(Indices(first->GetBaseSelect()), (std::vector<LONG>{1, 5, 6, 8}));
    EXPECT_EQ(Indices(second->GetBaseSelect()), (std::vector<LONG>{3, 7}));
    // The working selection is the object's own: it stays as it was.
    EXPECT_EQ(Indices(working), (std::vector<LONG>{0, 1, 2, 3, 5}));
}

TEST_F(PolyDoctorTest, RefusedGrowthChangesNothing) {
    std::vector<Vector> points;
    AddStraightQuad(points, 0);
    PolygonObject* op = Mesh(points, {kQuad});
    UVWTag* uvw = AddUVs(op, {CornerUVs(kQuad, CornerUV)});
    SelectionTag* tag = fixtures::AddSelectionTag(op, Tpolygonselection, "quad", {0});
    const std::string before = fixtures::Fingerprint(op);
    // The growth has to be granted before the quad is overwritten; otherwise this refusal would
    // leave (1, 2, 3, 3) without its second half.
    host::test::FailMessage2(TRUE);
    PolyDoctor doctor;
    EXPECT_FALSE(doctor.Repair(op, nullptr));
    EXPECT_EQ(fixtures::Fingerprint(op), before);
    EXPECT_EQ(Polygons(op), std::vector<CPolygon>{kQuad});
    EXPECT_EQ(UVs(uvw), std::vector<UVWStruct>{CornerUVs(kQuad, CornerUV)});
    EXPECT_EQ(Indices(tag->GetBaseSelect()), std::vector<LONG>{0});
}

TEST_F(PolyDoctorTest, NullObjectIsNothingToDo) {
    PolyDoctor doctor;
    EXPECT_TRUE(doctor.Repair(nullptr, nullptr));
}

TEST_F(PolyDoctorTest, FailedAllocationsLeaveTheObjectUnchangedOrSplitIt) {
    std::vector<Vector> points;
    AddStraightQuad(points, 0);
    const std::vector<CPolygon> split = {CPolygon(1, 2, 3, 3), CPolygon(1, 3, 0, 0)};
    auto make = [&] {
        PolygonObject* op = Mesh(points, {kQuad});
        AddUVs(op, {CornerUVs(kQuad, CornerUV)});
        fixtures::AddSelectionTag(op, Tpolygonselection, "quad", {0});
        op->GetPolygonS()->Select(0);
        return op;
    };
    // Passes the two permitted outcomes, the whole quad and the finished split. A lone first
    // triangle matches neither.
    ExpectRefusedAllocationsSafe(
        make, [](PolygonObject* op) { return PolyDoctor().Repair(op, op->GetPolygonS()); }, {kQuad}, split);
}
} // namespace
