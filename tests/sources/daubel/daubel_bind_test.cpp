/*
 * Tests how a Daubel engine attaches to a polygon mesh. Construction sets the defaults and
 * allocates the touched-polygon selection; Init then points the engine at the mesh's own arrays,
 * rejects bad corner indices, fills the hidden levels and pick planes, and gathers the tags, which
 * ReadTags can repeat. The allocation tests depend on order: where the fault is armed, before
 * construction or between construction and Init, decides which allocation is refused.
 */
#include "daubel_fixture.h"
#include "memory.h"

namespace daubel_test {
namespace {

class DaubelBindTest : public DaubelTest {};

TEST_F(DaubelBindTest, DefaultsAreTheToolsDefaults) {
    Daubel engine;
    EXPECT_EQ(engine.placement, 3);
    EXPECT_EQ(engine.weighting, 1);
    EXPECT_EQ(engine.maxDeltaPolys, 10);
    EXPECT_EQ(engine.checkFlips, TRUE);
    EXPECT_EQ(engine.boundaryWeight, 1000.0f);
    EXPECT_EQ(engine.maxError, 100.0f);
    EXPECT_NE(engine.touchedPolys, nullptr);
}

TEST_F(DaubelBindTest, InitBindsArraysHiddenLevelsAndPickPlanes) {
    // A quad, a triangle and an emptied polygon; the triangle hidden.
    OwnMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {4, 0, 3}}, {{0, 1, 2, 3}, {1, 4, 2}, {0, 0, 0, 0}});
    mesh->GetPolygonH()->Select(1);
    Daubel engine;
    // Leaves a stale entry behind, so the count of 0 after Init proves a clearing and not just a
    // fresh selection.
    engine.touchedPolys->Select(7);
    ASSERT_TRUE(engine.Init(mesh));
    EXPECT_EQ(engine.obj, mesh);
    // Pointer equality: the engine works directly in the mesh's arrays, not in copies.
    EXPECT_EQ(engine.points, mesh->GetPointW());
    EXPECT_EQ(engine.polys, mesh->GetPolygonW());
    EXPECT_EQ(engine.pointCount, 5);
    EXPECT_EQ(engine.polyCount, 3);
    ASSERT_EQ(engine.hiddenPolys.levels.count, 3);
    EXPECT_EQ(engine.hiddenPolys.levels[0], 0);
    EXPECT_EQ(engine.hiddenPolys.levels[1], 1);
    EXPECT_EQ(engine.hiddenPolys.levels[2], 0);
    EXPECT_EQ(engine.touchedPolys->GetCount(), 0) << "cleared at binding";

    ASSERT_EQ(engine.pickPlanes.count, 3);
    const PolyEbene& quad = engine.pickPlanes[0];
    // A quad is split along a-c: abc takes corners 0, 1, 2 and acd takes 0, 2, 3, so corner c
    // appears as abc.p2 and again as acd.p1. The edges (2, 0, 0) and (2, 2, 0) have the cross
    // product (0, 0, 4), stored at unit length as (0, 0, 1).
    EXPECT_EQ(quad.abc.p2, Vector(2, 2, 0));
    EXPECT_EQ(quad.acd.p1, Vector(2, 2, 0));
    EXPECT_EQ(quad.acd.p2, Vector(0, 2, 0));
    EXPECT_EQ(quad.abc.normal, Vector(0, 0, 1));
    const PolyEbene& triangle = engine.pickPlanes[1];
    EXPECT_EQ(triangle.abc.p0, Vector(2, 0, 0));
    EXPECT_EQ(triangle.abc.p1, Vector(4, 0, 3));
    EXPECT_EQ(triangle.abc.p2, Vector(2, 2, 0));
    EXPECT_EQ(triangle.acd.normal, Vector(0, 0, 0)) << "unused for a triangle";
    EXPECT_EQ(engine.pickPlanes[2].abc.normal, Vector(0, 0, 0)) << "dead polygons keep default planes";
}

TEST_F(DaubelBindTest, CornerIndicesOutsideThePointArrayFailOnlyForLivePolygons) {
    struct Case {
        const char* what;
        CPolygon poly;
        Bool bound;
    };
    // The mesh has four points, so valid indices are 0 to 3 and index 4 is the first one too
    // large. The last case has equal corners a and b, which marks it dead, so its -3 and 99 must
    // not fail the binding.
    const Case cases[] = {
        {"in range", {0, 1, 2, 3}, TRUE},
        {"quad corner d at the count", {0, 1, 2, 4}, FALSE},
        {"triangle corner c negative", {0, 1, -1}, FALSE},
        {"first corner far out", {99, 1, 2}, FALSE},
        {"dead with garbage", {7, 7, -3, 99}, TRUE},
    };
    for (const Case& c : cases) {
        // The first polygon is always good, so a refusal can only come from the second, and the
        // check has to go past polygon 0.
        PolygonObject* op =
            fixtures::MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}, c.poly});
        ASSERT_NE(op, nullptr);
        Daubel engine;
        EXPECT_EQ(engine.Init(op), c.bound) << c.what;
        // Free takes its pointer by reference, so it needs a variable of the base type.
        BaseObject* free = op;
        BaseObject::Free(free);
    }
}

TEST_F(DaubelBindTest, ReadTagsCollectsMatchingTagsInOrder) {
    OwnGrid(2, 1);
    SelectionTag* points1 = fixtures::AddSelectionTag(mesh, Tpointselection, "p1", {0});
    SelectionTag* polys1 = fixtures::AddSelectionTag(mesh, Tpolygonselection, "q1", {1});
    UVWTag* uvw1 = static_cast<UVWTag*>(mesh->MakeTag(Tuvw));
    Real* weights1 = TagData<Real>(Tvertexmap);
    SelectionTag* points2 = fixtures::AddSelectionTag(mesh, Tpointselection, "p2", {});
    mesh->MakeTag(Tphong);
    UVWTag* uvw2 = static_cast<UVWTag*>(mesh->MakeTag(Tuvw));
    Real* weights2 = TagData<Real>(Tvertexmap);

    // Tags sized for another object: a UVW tag of 1 polygon and a vertex map of 4 points.
    PolygonObject* other = fixtures::MakeGrid(1, 1);
    ASSERT_NE(other, nullptr);
    BaseTag* foreignUVW = other->MakeTag(Tuvw);
    BaseTag* foreignMap = other->MakeTag(Tvertexmap);
    // Detaching the tags first lets them outlive the object they were made on, which is freed
    // below.
    foreignUVW->Remove();
    foreignMap->Remove();
    mesh->InsertTag(foreignUVW, uvw2);
    mesh->InsertTag(foreignMap, uvw2);
    BaseObject* free = other;
    BaseObject::Free(free);

    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    ASSERT_EQ(engine.pointSelTags.count, 2);
    EXPECT_EQ(engine.pointSelTags[0], points1->GetBaseSelect());
    EXPECT_EQ(engine.pointSelTags[1], points2->GetBaseSelect());
    ASSERT_EQ(engine.polySelTags.count, 1);
    EXPECT_EQ(engine.polySelTags[0], polys1->GetBaseSelect());
    ASSERT_EQ(engine.uvwTags.count, 2);
    EXPECT_EQ(engine.uvwTags[0], uvw1);
    EXPECT_EQ(engine.uvwTags[1], uvw2);
    ASSERT_EQ(engine.vertexMaps.count, 2);
    EXPECT_EQ(engine.vertexMaps[0], weights1);
    EXPECT_EQ(engine.vertexMaps[1], weights2);

    // Collected afresh, not appended.
    EXPECT_TRUE(engine.ReadTags());
    EXPECT_EQ(engine.pointSelTags.count, 2);
    EXPECT_EQ(engine.uvwTags.count, 2);
}

TEST_F(DaubelBindTest, WithoutTheTouchedSelectionNoStrokeCanRun) {
    OwnGrid(1, 1);
    // Armed after the grid exists and before the constructor runs, so the refused allocation is
    // the engine's selection and not part of the mesh.
    host::test::FailNthAllocation(1);
    Daubel engine;
    EXPECT_EQ(engine.touchedPolys, nullptr);
    EXPECT_FALSE(engine.Init(mesh));
}

// Everything Init allocates (hidden levels, the host's array of them, the pick planes) is needed: a
// refusal of any one of them fails the binding.
TEST_F(DaubelBindTest, InitFailsWhenAnyOfItsAllocationsIsRefused) {
    OwnGrid(2, 2);
    LONG allocations = 0;
    {
        Daubel engine;
        // Counted from after construction, so the total covers Init alone and matches the
        // numbering used in the loop below.
        LONG before = host::test::AllocationCount();
        ASSERT_TRUE(engine.Init(mesh));
        allocations = host::test::AllocationCount() - before;
    }
    // Keeps the loop below from passing without having tested anything.
    EXPECT_GE(allocations, 2);
    for (LONG k = 1; k <= allocations; ++k) {
        Daubel engine;
        host::test::FailNthAllocation(k);
        EXPECT_FALSE(engine.Init(mesh)) << "allocation " << k;
        // Disarms the fault before the next engine is constructed, so that its constructor starts
        // without one pending.
        host::test::ResetAllocationFaults();
    }
}

} // namespace
} // namespace daubel_test
