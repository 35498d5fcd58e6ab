#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "scene.h"
#include "threads.h"
#include "console.h"
#include "sources/baker/NMObject.h"
#include <cmath>

namespace {
// A fresh host per test with a leak check; free objects made by the test and the objects of the
// active document are freed after it.
class BakingMesh : public fixtures::LeakCheckedSceneTest {
protected:
    PolygonObject* Grid(LONG nx, LONG ny) { return Own(fixtures::MakeGrid(nx, ny)); }
    static BaseTag* AddPhong(BaseObject* op, Bool limit, double degrees) {
        BaseTag* tag = op->MakeTag(Tphong);
        tag->GetDataInstance()->SetBool(PHONG_ANGLE_LIMIT, limit);
        tag->GetDataInstance()->SetReal(PHONG_ANGLE, Real(degrees * 3.141592653589793 / 180));
        return tag;
    }
};

void ExpectNear(const LVector& a, const LVector& b, double eps = 1e-6) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

std::vector<LVector> Positions(const NMTriangle& t) {
    return {t.corner[0].pos, t.corner[1].pos, t.corner[2].pos};
}
} // namespace

TEST(QuadSplit, TheFirstBadCornerOrD) {
    const LVector up(0, 0, 1);
    struct Case {
        const char* name;
        Vector q[4];
        LONG split;
    } cases[] = {
        {"convex", {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)}, 3},
        {"reflex b", {Vector(0, 0, 0), Vector(0.5f, 0.8f, 0), Vector(1, 1.5f, 0), Vector(-0.5f, 1.5f, 0)}, 1},
        {"reflex c", {Vector(0, 0, 0), Vector(2, 0, 0), Vector(1, 0.5f, 0), Vector(1, 2, 0)}, 2},
        {"straight a", {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(-1, 0, 0)}, 0},
        {"reflex d only", {Vector(0, 0, 0), Vector(2, 0, 0), Vector(2, 2, 0), Vector(1.5f, 0.5f, 0)}, 3},
        {"repeated corner (zero side)",
         {Vector(0, 0, 0), Vector(0, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)},
         3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NMQuadSplitCorner(c.q, up), c.split) << c.name;
}

TEST_F(BakingMesh, QuadsSplitAtTheirCornerTable) {
    // A convex quad splits at d into (d, a, b) and (d, b, c); a quad reflex at b into (b, c, d), (b, d, a).
    PolygonObject* convex =
        Mesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)}, {CPolygon(0, 1, 2, 3)});
    NMObject mesh;
    ASSERT_TRUE(mesh.BindHighPoly(convex, nullptr, nullptr));
    ASSERT_EQ(mesh.triangles.count, 2);
    EXPECT_EQ(Positions(mesh.triangles[0]),
              (std::vector<LVector>{LVector(0, 1, 0), LVector(0, 0, 0), LVector(1, 0, 0)}));
    EXPECT_EQ(Positions(mesh.triangles[1]),
              (std::vector<LVector>{LVector(0, 1, 0), LVector(1, 0, 0), LVector(1, 1, 0)}));
    PolygonObject* dart =
        Mesh({Vector(0, 0, 0), Vector(0.5f, 0.8f, 0), Vector(1, 1.5f, 0), Vector(-0.5f, 1.5f, 0)},
             {CPolygon(0, 1, 2, 3)});
    ASSERT_TRUE(mesh.BindHighPoly(dart, nullptr, nullptr));
    ASSERT_EQ(mesh.triangles.count, 2);
    EXPECT_EQ(mesh.triangles[0].corner[0].pos, LVector(Vector(0.5f, 0.8f, 0)));
    EXPECT_EQ(mesh.triangles[0].corner[1].pos, LVector(1, 1.5, 0));
    EXPECT_EQ(mesh.triangles[1].corner[2].pos, LVector(0, 0, 0));
}

TEST_F(BakingMesh, PolygonsThatGiveNoTriangle) {
    PolygonObject* op = Mesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)},
                             {CPolygon(0, 1, 2), CPolygon(1, 1, 2, 0), CPolygon(0, 0, 0, 0),
                              CPolygon(0, 1, 7), CPolygon(0, -1, 2, 2), CPolygon(2, 1, 0)});
    NMObject mesh;
    ASSERT_TRUE(mesh.BindHighPoly(op, nullptr, nullptr));
    EXPECT_EQ(mesh.triangles.count, 2); // the two good triangles
    ASSERT_EQ(host::test::ConsoleLines().size(), 1u);
    EXPECT_NE(host::test::ConsoleLines()[0].find("2 polygons"), std::string::npos);
}

TEST_F(BakingMesh, CornersAreWorldPointsAndTheBoxHoldsThem) {
    PolygonObject* op = Mesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)}, {CPolygon(0, 1, 2)});
    op->SetMl(Matrix(Vector(10, 20, 30), Vector(2, 0, 0), Vector(0, 0, 3), Vector(0, -1, 0)));
    NMObject mesh;
    ASSERT_TRUE(mesh.BindHighPoly(op, nullptr, nullptr));
    EXPECT_EQ(Positions(mesh.triangles[0]),
              (std::vector<LVector>{LVector(10, 20, 30), LVector(12, 20, 30), LVector(10, 20, 33)}));
    ExpectNear(mesh.triangles[0].corner[0].space.normal, LVector(0, -1, 0), 1e-15);
    EXPECT_EQ(mesh.box.min, LVector(10, 20, 30));
    EXPECT_EQ(mesh.box.max, LVector(12, 20, 33));
    EXPECT_EQ(mesh.box.center, LVector(11, 20, 31.5));
    // Without a UVW tag the uvws and frames stay zero.
    EXPECT_EQ(mesh.triangles[0].corner[1].uvw, LVector());
    EXPECT_EQ(mesh.triangles[0].corner[1].space.tangent, LVector());
}

// A roof of two quads meeting at the ridge x = 0, 90° between their face normals.
TEST_F(BakingMesh, SmoothingFollowsThePhongTag) {
    const double s = std::sqrt(0.5);
    std::vector<Vector> pts = {Vector(0, 0, 0),   Vector(0, 1, 0),  Vector(-1, 0, -1),
                               Vector(-1, 1, -1), Vector(1, 0, -1), Vector(1, 1, -1)};
    std::vector<CPolygon> polys = {CPolygon(0, 1, 3, 2), CPolygon(0, 4, 5, 1)};
    const LVector left(-s, 0, s), right(s, 0, s);
    struct Case {
        const char* name;
        Bool low, phong, limit;
        double degrees;
        LVector ridge; // the normal at the ridge corner of the left face
    } cases[] = {
        {"no Phong tag: flat", FALSE, FALSE, FALSE, 0, left},
        {"Phong without limit: all faces", FALSE, TRUE, FALSE, 0, LVector(0, 0, 1)},
        {"limit 30°: the other face is too far", FALSE, TRUE, TRUE, 30, left},
        {"limit 100°: both faces", FALSE, TRUE, TRUE, 100, LVector(0, 0, 1)},
        {"low mesh: always all faces", TRUE, TRUE, TRUE, 30, LVector(0, 0, 1)},
    };
    for (const Case& c : cases) {
        PolygonObject* op = Mesh(pts, polys);
        if (c.phong) AddPhong(op, c.limit, c.degrees);
        UVWTag* tag = static_cast<UVWTag*>(op->MakeTag(Tuvw)); // the low mesh needs one; zero uvs do
        NMObject mesh;
        ASSERT_TRUE(c.low ? mesh.BindLowPoly(op, tag, nullptr) : mesh.BindHighPoly(op, nullptr, nullptr));
        // The left quad's first triangle starts at its split corner; find the corner at point 0.
        const NMTriangle& t = mesh.triangles[0];
        LONG k = t.corner[0].pos == LVector() ? 0 : (t.corner[1].pos == LVector() ? 1 : 2);
        ExpectNear(t.corner[k].space.normal, c.ridge, 1e-6);
    }
}

TEST_F(BakingMesh, UvsAndFramesFromTheTag) {
    PolygonObject* op = Grid(2, 2);
    UVWTag* tag = fixtures::AddGridUVs(op, 2, 2, 2);
    NMObject mesh;
    ASSERT_TRUE(mesh.BindLowPoly(op, tag, nullptr));
    ASSERT_EQ(mesh.triangles.count, 8);
    for (LONG i = 0; i < mesh.triangles.count; ++i)
        for (const NMCorner& c : mesh.triangles[i].corner) {
            // The grid's uv is its position over 2; the frames follow x and y.
            ExpectNear(c.uvw, LVector(c.pos.x / 2, c.pos.y / 2, 0), 1e-7);
            ExpectNear(c.space.tangent, LVector(1, 0, 0));
            ExpectNear(c.space.bitangent, LVector(0, 1, 0));
            ExpectNear(c.space.normal, LVector(0, 0, 1));
        }
}

TEST_F(BakingMesh, BinderArguments) {
    PolygonObject* op = Grid(2, 1);
    UVWTag* tag = fixtures::AddGridUVs(op, 2, 1, 2);
    NMObject mesh;
    ASSERT_TRUE(mesh.BindHighPoly(op, tag, nullptr));
    EXPECT_FALSE(mesh.BindLowPoly(nullptr, tag, nullptr));
    EXPECT_FALSE(mesh.BindLowPoly(op, nullptr, nullptr));
    EXPECT_FALSE(mesh.BindHighPoly(nullptr, tag, nullptr));
    EXPECT_EQ(mesh.triangles.count, 4); // untouched
    // A UVW tag shorter than the polygon list: the low mesh refuses, the high mesh goes on without UVs.
    PolygonObject* bigger = Grid(3, 1);
    EXPECT_FALSE(mesh.BindLowPoly(bigger, tag, nullptr));
    EXPECT_EQ(mesh.triangles.count, 4);
    ASSERT_TRUE(mesh.BindHighPoly(bigger, tag, nullptr));
    EXPECT_EQ(mesh.triangles.count, 6);
    EXPECT_EQ(mesh.triangles[5].corner[0].uvw, LVector());
    EXPECT_EQ(host::test::ConsoleLines().size(), 2u);
}

TEST_F(BakingMesh, BreakAndMemoryFailures) {
    PolygonObject* op = Grid(20, 20);
    UVWTag* tag = fixtures::AddGridUVs(op, 20, 20, 20);
    BaseThread* bt = host::test::StandaloneBreaker();
    NMObject mesh;
    host::test::BreakFromCall(bt, 3); // stops in the polygon loop, after polygons 0 and 100
    EXPECT_FALSE(mesh.BindLowPoly(op, tag, bt));
    EXPECT_EQ(mesh.triangles.count, 400);
    EXPECT_TRUE(mesh.box.valid); // the box is recomputed after a failure too
    host::test::BreakFromCall(bt, 0);
    LONG start = host::test::AllocationCount();
    ASSERT_TRUE(mesh.BindLowPoly(op, tag, bt));
    LONG needed = host::test::AllocationCount() - start;
    for (LONG k = 1; k <= needed; ++k) {
        host::test::FailNthAllocation(k);
        EXPECT_FALSE(mesh.BindLowPoly(op, tag, bt)) << k;
        host::test::ResetAllocationFaults();
    }
}

TEST_F(BakingMesh, EmptyMeshHasTheZeroBox) {
    PolygonObject* op = Mesh({}, {});
    NMObject mesh;
    ASSERT_TRUE(mesh.BindHighPoly(op, nullptr, nullptr));
    EXPECT_EQ(mesh.triangles.count, 0);
    EXPECT_EQ(mesh.box.valid, 0);
    EXPECT_EQ(mesh.box.max, LVector());
}

namespace {
// A document: a low object with a child, a parent with a moved child, a hidden object and one whose
// render mode it inherits from its parent.
struct OccluderScene {
    BaseObject* low;
    BaseObject* lowChild;
    BaseObject* parent;
    BaseObject* movedChild;
    BaseObject* hidden;
    BaseObject* inheritsOff;
};

BaseObject* Triangle(float x) {
    return fixtures::MakeMesh({Vector(x, 0, 0), Vector(x + 1, 0, 0), Vector(x, 1, 0)}, {CPolygon(0, 1, 2)});
}

OccluderScene BuildScene(BaseDocument* doc) {
    OccluderScene s;
    s.low = fixtures::InsertLast(doc, Triangle(0));
    s.lowChild = Triangle(10);
    doc->InsertObject(s.lowChild, s.low, nullptr);
    s.parent = fixtures::InsertLast(doc, BaseObject::Alloc(Onull));
    s.parent->SetMl(Matrix(Vector(0, 0, 5), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
    s.movedChild = Triangle(20);
    doc->InsertObject(s.movedChild, s.parent, nullptr);
    s.hidden = fixtures::InsertLast(doc, Triangle(30));
    s.hidden->SetRenderMode(RENDERMODE_OFF);
    s.inheritsOff = Triangle(40);
    doc->InsertObject(s.inheritsOff, s.hidden, nullptr);
    return s;
}

std::vector<double> FirstXs(const NMObject& mesh) {
    std::vector<double> xs;
    for (LONG i = 0; i < mesh.triangles.count; ++i)
        xs.push_back(mesh.triangles.data[i].corner[0].pos.x);
    return xs;
}
} // namespace

TEST_F(BakingMesh, OccludersOfTheWholeDocumentLeaveOutTheLowObject) {
    OccluderScene s = BuildScene(Doc());
    NMObject mesh;
    ASSERT_TRUE(mesh.BindOccHierarchy(Doc(), s.low, nullptr));
    EXPECT_EQ(FirstXs(mesh), (std::vector<double>{10, 20}));
    EXPECT_EQ(mesh.triangles[1].corner[0].pos.z, 5); // at its global place
    ASSERT_TRUE(mesh.BindOccHierarchy(Doc(), nullptr, nullptr));
    EXPECT_EQ(FirstXs(mesh), (std::vector<double>{0, 10, 20}));
    // Without a copy of the document nothing changes.
    host::test::FailPolygonize(TRUE);
    EXPECT_FALSE(mesh.BindOccHierarchy(Doc(), s.low, nullptr));
    EXPECT_EQ(mesh.triangles.count, 3);
    host::test::FailPolygonize(FALSE);
    EXPECT_FALSE(mesh.BindOccHierarchy(static_cast<BaseDocument*>(nullptr), nullptr, nullptr));
}

TEST_F(BakingMesh, OccludersOfAnObjectAndItsChildren) {
    OccluderScene s = BuildScene(Doc());
    NMObject mesh;
    ASSERT_TRUE(mesh.BindOccHierarchy(s.parent, nullptr));
    EXPECT_EQ(FirstXs(mesh), (std::vector<double>{20}));
    EXPECT_EQ(mesh.triangles[0].corner[0].pos.z, 5);
    ASSERT_TRUE(mesh.BindOccHierarchy(s.hidden, nullptr));
    EXPECT_EQ(mesh.triangles.count, 0);
    ASSERT_TRUE(mesh.BindOccHierarchy(s.low, nullptr));
    EXPECT_EQ(FirstXs(mesh), (std::vector<double>{0, 10}));
    EXPECT_FALSE(mesh.BindOccHierarchy(static_cast<BaseObject*>(nullptr), nullptr));
}

// A conversion that fails or hands back anything but one object fails the bind with an empty mesh, and
// every object it handed back is freed (the fixture's leak check sees any left).
TEST_F(BakingMesh, FailedConversionsFailTheBind) {
    OccluderScene s = BuildScene(Doc());
    using host::test::Fault245;
    for (Fault245 fault :
         {Fault245::ANSWER_FALSE, Fault245::NO_ARRAY, Fault245::NO_ENTRY, Fault245::TWO_ENTRIES,
          Fault245::NULL_ENTRY}) {
        NMObject mesh;
        ASSERT_TRUE(mesh.BindHighPoly(static_cast<PolygonObject*>(s.low), nullptr, nullptr));
        host::test::Fail245(fault);
        EXPECT_FALSE(mesh.BindOccHierarchy(s.low, nullptr)) << int(fault);
        EXPECT_EQ(mesh.triangles.count, 0);
        EXPECT_EQ(mesh.box.valid, 0);
        host::test::Fail245(Fault245::NONE);
    }
}
