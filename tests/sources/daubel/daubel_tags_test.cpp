#include "daubel_fixture.h"
#include "memory.h"
#include "sources/daubel/poly_corners.h"
#include <algorithm>

namespace daubel_test {
namespace {

class DaubelTagsTest : public DaubelTest {};

typedef std::vector<LONG> List;

Vector UV(Real u, Real v) {
    return Vector(u, v, 0);
}

// Inner quad 5 of a 4 x 4 grid (points 6, 7, 12, 11) with UVs (i/4, j/4), and a seam at column 2: the
// quads of columns 2 and 3 carry u + 1. The contracted point lands on the centroid, whose UV is
// (0.375, 0.375). Corners that share P's UV take it; corners across the seam keep their own.
TEST_F(DaubelTagsTest, UVsFollowTheContractionButKeepSeams) {
    OwnGrid(4, 4);
    UVWTag* tag = fixtures::AddGridUVs(mesh, 4, 4, 2);
    std::vector<UVWStruct> expected = fixtures::UVs(tag);
    const Vector fresh = UV(0.375f, 0.375f);
    expected[5] = UVWStruct();
    expected[0].c = fresh;
    expected[1].c = expected[1].d = fresh;
    expected[8].b = fresh;
    // Quads 4 and 9 become triangles: their corner data turn with them.
    expected[4] = UVWStruct(UV(0, 0.5f), UV(0, 0.25f), fresh, fresh);
    expected[9] = UVWStruct(UV(0.5f, 0.75f), UV(0.25f, 0.75f), fresh, fresh);
    // Across the seam: quad 6 keeps its UVs (turned with its corners), quads 2 and 10 keep theirs.
    const UVWStruct six = expected[6];
    expected[6] = UVWStruct(six.b, six.c, six.d, six.a);

    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(5, err));
    std::vector<UVWStruct> got = fixtures::UVs(tag);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "polygon " << i;
}

// The unit square at z = 1 with UVs (0,0), (1,0), (1,1), (0,1), contracted to its centroid.
TEST_F(DaubelTagsTest, QuadUVIsTheMeanOfItsTwoTriangles) {
    OwnMesh({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {2, 0, 1}, {2, 1, 1}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
    UVWTag* tag = static_cast<UVWTag*>(mesh->MakeTag(Tuvw));
    tag->Set(0, UVWStruct(UV(0, 0), UV(1, 0), UV(1, 1), UV(0, 1)));
    tag->Set(1, UVWStruct(UV(1, 0), UV(2, 0), UV(2, 1), UV(1, 1)));
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    engine.FillStructures(0);
    engine.UpdateUVW(0, Vector(0.5f, 0.5f, 1));
    EXPECT_EQ(fixtures::UVs(tag)[1], UVWStruct(UV(0.5f, 0.5f), UV(2, 0), UV(2, 1), UV(0.5f, 0.5f)));
    EXPECT_EQ(fixtures::UVs(tag)[0], UVWStruct()) << "P's own UVs are cleared";
}

TEST_F(DaubelTagsTest, DeadPolygonsLoseTheirUVs) {
    OwnTriangleGrid(4, 4);
    UVWTag* tag = static_cast<UVWTag*>(mesh->MakeTag(Tuvw));
    const Vector* points = mesh->GetPointR();
    const CPolygon* polys = mesh->GetPolygonR();
    for (LONG i = 0; i < mesh->GetPolygonCount(); ++i) {
        auto uv = [&](LONG p) { return UV(points[p].x * 0.25f, points[p].y * 0.25f); };
        tag->Set(i, UVWStruct(uv(polys[i].a), uv(polys[i].b), uv(polys[i].c), uv(polys[i].d)));
    }
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(10, err));
    std::vector<UVWStruct> got = fixtures::UVs(tag);
    for (LONG dead : {3, 10, 11, 13})
        EXPECT_EQ(got[size_t(dead)], UVWStruct()) << dead;
    // Triangle 2 (1, 2, 7) held P's corner b and triangle 0 (0, 1, 6) its corner a, both in slot c: both
    // now carry the contracted point's one UV.
    EXPECT_EQ(got[2].c, got[0].c);
    EXPECT_EQ(got[2].c.z, 0.0f);
    EXPECT_NE(got[2].c, UV(0.5f, 0.25f));
}

TEST_F(DaubelTagsTest, KeptPointIsSelectedByMajority) {
    struct Case {
        const char* what;
        CPolygon poly;
        List selected;
        Bool keptSelected;
    };
    const Case cases[] = {
        {"quad, two of four", {0, 1, 2, 3}, {0, 1}, FALSE},
        {"quad, three of four", {0, 1, 2, 3}, {1, 2, 3}, TRUE},
        {"quad, all", {0, 1, 2, 3}, {0, 1, 2, 3}, TRUE},
        {"quad, only the kept one", {0, 1, 2, 3}, {0}, FALSE},
        {"triangle, two of three", {0, 1, 2}, {1, 2}, TRUE},
        {"triangle, one of three", {0, 1, 2}, {0}, FALSE},
        {"triangle, none", {0, 1, 2}, {}, FALSE},
    };
    for (const Case& c : cases) {
        OwnMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {c.poly});
        BaseSelect* first =
            fixtures::AddSelectionTag(mesh, Tpointselection, "first", c.selected)->GetBaseSelect();
        BaseSelect* second =
            fixtures::AddSelectionTag(mesh, Tpointselection, "second", c.selected)->GetBaseSelect();
        Daubel engine;
        ASSERT_TRUE(engine.Init(mesh));
        engine.UpdatePointSel(0);
        EXPECT_EQ(first->IsSelected(0), c.keptSelected) << c.what;
        EXPECT_EQ(second->IsSelected(0), c.keptSelected) << c.what;
        for (LONG other = 1; other < 4; ++other)
            EXPECT_EQ(first->IsSelected(other), std::count(c.selected.begin(), c.selected.end(), other) > 0)
                << c.what << ": only the kept point changes";
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

TEST_F(DaubelTagsTest, KeptPointGetsTheMeanWeight) {
    OwnMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}}, {{0, 1, 2, 3}, {4, 1, 2}});
    Real* quadMap = TagData<Real>(Tvertexmap);
    Real* triangleMap = TagData<Real>(Tvertexmap);
    const Real quadWeights[] = {0, 0, 1, 1, 7};
    const Real triangleWeights[] = {5, 0.25f, 0.5f, 9, 0.75f};
    for (LONG i = 0; i < 5; ++i) {
        quadMap[i] = quadWeights[i];
        triangleMap[i] = triangleWeights[i];
    }
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    engine.UpdateVertexMaps(0);
    EXPECT_EQ(quadMap[0], 0.5f);
    EXPECT_EQ(triangleMap[0], (5 + 0.25f + 0.5f + 9) * 0.25f);
    engine.UpdateVertexMaps(1);
    EXPECT_EQ(quadMap[4], (7 + 0 + 1) * (1.0f / 3.0f));
    EXPECT_EQ(triangleMap[4], 0.5f);
    EXPECT_EQ(quadMap[1], 0.0f) << "only the kept point changes";
}

// The remap on its own: the four edge neighbours of quad 5 of a 4 x 4 grid turn their corners, UVs and
// normal-tag corners alike.
TEST_F(DaubelTagsTest, QuadsThatLoseASideTurnTheirCornerData) {
    OwnGrid(4, 4);
    UVWTag* uvw = fixtures::AddGridUVs(mesh, 4, 4, 4);
    SWORD* normals = TagData<SWORD>(Tnormal);
    for (LONG i = 0; i < 12 * mesh->GetPolygonCount(); ++i)
        normals[i] = SWORD(i);
    const std::vector<UVWStruct> uvs = fixtures::UVs(uvw);

    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    engine.FillStructures(5);
    engine.DelDeadPolys();
    engine.RemapDeltaPolys(5);

    struct Case {
        LONG poly;
        CPolygon corners;
        LONG from[4]; // old slot of each new slot
    };
    const Case cases[] = {
        {1, {1, 2, 6, 6}, {0, 1, 2, 3}},   // c = d: already a triangle
        {4, {10, 5, 6, 6}, {3, 0, 1, 2}},  // b = c
        {6, {8, 13, 6, 6}, {1, 2, 3, 0}},  // d = a
        {9, {17, 16, 6, 6}, {2, 3, 0, 1}}, // a = b
        {2, {2, 3, 8, 6}, {0, 1, 2, 3}},   // one corner: only rewired
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh->GetPolygonR()[c.poly], c.corners) << c.poly;
        UVWStruct got;
        uvw->Get(c.poly, got);
        UVWStruct old = uvs[size_t(c.poly)];
        for (LONG slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(UVAt(got, slot), UVAt(old, c.from[slot])) << c.poly << " slot " << slot;
            for (LONG k = 0; k < 3; ++k)
                EXPECT_EQ(normals[12 * c.poly + 3 * slot + k], SWORD(12 * c.poly + 3 * c.from[slot] + k))
                    << c.poly << " slot " << slot;
        }
    }
}

// Point 0 is P's corner b. The triangle (0, 3, 2) dies with P and is emptied to (0, 0, 0, 0); rewiring
// point 0 onto the kept point must leave it empty.
TEST_F(DaubelTagsTest, EmptiedPolygonsAreNotRewired) {
    OwnMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0.5f, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}},
            {{1, 0, 2}, {0, 3, 2}, {4, 5, 6}});
    Daubel engine;
    engine.maxError = 1e30f;
    engine.checkFlips = FALSE;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(0, err));
    EXPECT_EQ(Items(engine.deadPolys), List{1});
    EXPECT_EQ(fixtures::Polygons(mesh), (std::vector<CPolygon>{{0, 0, 0, 0}, {0, 0, 0, 0}, {4, 5, 6}}));
}

// Around a flat grid every recomputed corner normal is straight up; entries of the emptied polygon stay.
TEST_F(DaubelTagsTest, NormalTagIsRecomputedAroundTheNewPoint) {
    OwnGrid(3, 3);
    SWORD* normals = TagData<SWORD>(Tnormal);
    for (LONG i = 0; i < 12 * 9; ++i)
        normals[i] = 7;
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(4, err));
    for (LONG poly = 0; poly < 9; ++poly) {
        for (LONG slot = 0; slot < 4; ++slot) {
            const SWORD* n = normals + 12 * poly + 3 * slot;
            if (poly == 4) {
                EXPECT_EQ(n[0], 7);
                EXPECT_EQ(n[2], 7);
            } else {
                EXPECT_EQ(n[0], 0) << poly << " slot " << slot;
                EXPECT_EQ(n[1], 0) << poly << " slot " << slot;
                EXPECT_EQ(n[2], 32000) << poly << " slot " << slot;
            }
        }
    }
}

// Triangle 0 (0, 1, 2) faces +z, triangle 1 (0, 2, 3) faces -x, triangle 2 (0, 3, 2) is triangle 1
// reversed. With triangle 1 as the only survivor its corners 0, 2 and 3 are recomputed.
TEST_F(DaubelTagsTest, NormalTagValuesAreSummedNormalisedAndTruncated) {
    const std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    struct Case {
        const char* what;
        std::vector<CPolygon> polys;
        SWORD atZero[3], atTwo[3], atThree[3];
    };
    const Case cases[] = {
        {"two faces", {{0, 1, 2}, {0, 2, 3}}, {-22627, 0, 22627}, {-22627, 0, 22627}, {-32000, 0, 0}},
        {"opposite faces cancel", {{0, 1, 2}, {0, 2, 3}, {0, 3, 2}}, {0, 0, 32000}, {0, 0, 32000}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        OwnMesh(points, c.polys);
        SWORD* normals = TagData<SWORD>(Tnormal);
        for (size_t i = 0; i < 12 * c.polys.size(); ++i)
            normals[i] = 7;
        Daubel engine;
        ASSERT_TRUE(engine.Init(mesh));
        engine.deltaPolys.Add(1);
        engine.UpdateNormalTag();
        auto expectAt = [&](LONG poly, LONG slot, const SWORD* value) {
            for (LONG k = 0; k < 3; ++k)
                EXPECT_EQ(normals[12 * poly + 3 * slot + k], value[k])
                    << c.what << " " << poly << "." << slot;
        };
        expectAt(0, 0, c.atZero);
        expectAt(1, 0, c.atZero);
        expectAt(0, 2, c.atTwo);
        expectAt(0, 3, c.atTwo);
        expectAt(1, 1, c.atTwo);
        expectAt(1, 2, c.atThree);
        expectAt(1, 3, c.atThree);
        const SWORD untouched[3] = {7, 7, 7};
        expectAt(0, 1, untouched); // point 1 belongs to no survivor
        BaseObject* free = mesh;
        BaseObject::Free(free);
        mesh = nullptr;
    }
}

TEST_F(DaubelTagsTest, NormalTagIsLeftAloneWhenItCannotBeUpdated) {
    OwnGrid(2, 1);
    SWORD* normals = TagData<SWORD>(Tnormal);
    for (LONG i = 0; i < 24; ++i)
        normals[i] = 7;
    Daubel engine;
    ASSERT_TRUE(engine.Init(mesh));
    engine.FillStructures(0);
    for (LONG k : {1, 2}) {
        host::test::FailNthAllocation(k);
        engine.UpdateNormalTag();
        host::test::ResetAllocationFaults();
        for (LONG i = 0; i < 24; ++i)
            EXPECT_EQ(normals[i], 7) << "allocation " << k;
    }
}

TEST_F(DaubelTagsTest, TagsSizedForAnotherObjectAreIgnored) {
    OwnGrid(2, 1);
    PolygonObject* other = fixtures::MakeGrid(3, 1);
    ASSERT_NE(other, nullptr);
    VariableTag* normalTag = static_cast<VariableTag*>(other->MakeTag(Tnormal));
    normalTag->Remove();
    mesh->InsertTag(normalTag);
    SWORD* normals = static_cast<SWORD*>(normalTag->GetDataAddressW());
    for (LONG i = 0; i < 36; ++i)
        normals[i] = 7;
    BaseObject* free = other;
    BaseObject::Free(free);

    Daubel engine;
    engine.maxError = 1e30f;
    ASSERT_TRUE(engine.Init(mesh));
    Real err;
    ASSERT_TRUE(engine.ContractPoly(0, err));
    for (LONG i = 0; i < 36; ++i)
        EXPECT_EQ(normals[i], 7);
}

} // namespace
} // namespace daubel_test
