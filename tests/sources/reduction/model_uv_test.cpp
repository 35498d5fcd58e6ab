#include "sources/reduction/model.h"
#include "fixtures/model_validator.h"
#include "fixtures/reduction_meshes.h"
#include "fixtures/scene_fixtures.h"
#include "support/host_test.h"
#include "sources/reduction/polygon_corners.h"
#include <algorithm>
#include <vector>

namespace {
class ModelUVTest : public HostTest {};

UVWStruct UV(UVWTag* tag, LONG face) {
    UVWStruct uv;
    tag->Get(face, uv);
    return uv;
}

void ExpectUV(const Vector& actual, Real u, Real v) {
    EXPECT_NEAR(actual.x, u, 1e-6);
    EXPECT_NEAR(actual.y, v, 1e-6);
    EXPECT_EQ(actual.z, 0.0f);
}

// Triangles only: UVW tag set per face from the given corner UVs.
UVWTag* SetUVs(PolygonObject* op, const std::vector<UVWStruct>& uvs) {
    UVWTag* tag = static_cast<UVWTag*>(op->MakeTag(Tuvw));
    for (LONG f = 0; f < LONG(uvs.size()); ++f)
        tag->Set(f, uvs[size_t(f)]);
    return tag;
}

UVWStruct Tri(Vector a, Vector b, Vector c) {
    return UVWStruct(a, b, c, c);
}
} // namespace

TEST_F(ModelUVTest, BarycentricWeightsAreSignedAreaRatios) {
    const LVector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    struct Case {
        LVector p;
        LReal w1, w2, w3;
    };
    const Case cases[] = {
        {LVector(0.25, 0.25, 0), 0.5, 0.25, 0.25},
        {LVector(0.25, 0.25, 3), 0.5, 0.25, 0.25}, // projected onto the plane
        {LVector(2, 0, 0), -1, 2, 0},              // beyond the edge opposite a
        {LVector(0, 1, 0), 0, 0, 1},
    };
    for (const Case& k : cases) {
        LReal area2, w1, w2, w3;
        QModel::CalcBaryCentric(a, b, c, k.p, &area2, &w1, &w2, &w3);
        EXPECT_DOUBLE_EQ(area2, 1.0);
        EXPECT_NEAR(w1, k.w1, 1e-12);
        EXPECT_NEAR(w2, k.w2, 1e-12);
        EXPECT_NEAR(w3, k.w3, 1e-12);
    }
    LReal area2, w1, w2, w3;
    QModel::CalcBaryCentric(a, b, LVector(2, 0, 0), LVector(0.5, 0.5, 0), &area2, &w1, &w2, &w3);
    EXPECT_EQ(area2, 0.0);
    EXPECT_EQ(w1, 0.3333333333333333);
    EXPECT_EQ(w2, 0.3333333333333333);
    EXPECT_EQ(w3, 0.3333333333333333);
}

TEST_F(ModelUVTest, PairWithoutACommonFaceChangesNoUV) {
    redfix::Mesh mesh(redfix::MakeUVGrid(3, 1));
    const std::vector<UVWStruct> before = fixtures::UVs(static_cast<UVWTag*>(mesh.obj->GetTag(Tuvw)));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    PairContraction pair;
    m.ComputeContraction(0, 3, &pair, LVector(1.5, 0, 0), 0);
    m.UpdatePreContract(pair);
    EXPECT_EQ(fixtures::UVs(static_cast<UVWTag*>(mesh.obj->GetTag(Tuvw))), before);
    EXPECT_EQ(m.step.parts.count, 0);
}

// Quads 0 and 2 of a 2 x 2 grid share the side from k = 3 at (0, 1) to r = 4 at (1, 1); UV = position.
TEST_F(ModelUVTest, SeamlessGridGivesEveryMergedCornerTheInterpolatedUV) {
    redfix::Mesh mesh(redfix::MakeUVGrid(2, 2));
    UVWTag* tag = static_cast<UVWTag*>(mesh.obj->GetTag(Tuvw));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    PairContraction pair;
    m.ComputeContraction(3, 4, &pair, LVector(0.5, 1, 0), 0);
    m.UpdatePreContract(pair);
    // Quad 0 (0, 1, 4, 3) and quad 2 (3, 4, 7, 6) keep the new UV at both merged corners.
    ExpectUV(UV(tag, 0).c, 0.5f, 1);
    ExpectUV(UV(tag, 0).d, 0.5f, 1);
    ExpectUV(UV(tag, 2).a, 0.5f, 1);
    ExpectUV(UV(tag, 2).b, 0.5f, 1);
    // Quads 1 (1, 2, 5, 4) and 3 (4, 5, 8, 7) hold only r.
    ExpectUV(UV(tag, 1).d, 0.5f, 1);
    ExpectUV(UV(tag, 3).a, 0.5f, 1);
    // Corners of other points stay.
    ExpectUV(UV(tag, 0).a, 0, 0);
    ExpectUV(UV(tag, 1).c, 2, 1);
    ExpectUV(UV(tag, 3).c, 2, 2);
    EXPECT_EQ(m.uvShared.count, 0);
    EXPECT_EQ(m.uvFirst.count, 0);
    EXPECT_EQ(m.uvSecond.count, 0);
}

TEST_F(ModelUVTest, TargetOutsideTheFaceExtrapolates) {
    redfix::Mesh mesh(redfix::MakeUVGrid(2, 2));
    UVWTag* tag = static_cast<UVWTag*>(mesh.obj->GetTag(Tuvw));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    PairContraction pair;
    m.ComputeContraction(4, 5, &pair, LVector(3, 1.25, 0), 0);
    m.UpdatePreContract(pair);
    ExpectUV(UV(tag, 0).c, 3, 1.25f); // around k only
    ExpectUV(UV(tag, 1).c, 3, 1.25f); // quad 1 (1, 2, 5, 4): r at c, k at d
    ExpectUV(UV(tag, 1).d, 3, 1.25f);
}

// A seam along column 1 of a 2 x 2 grid (AddGridUVs: u = x/2, v = y/2, and u + 1 on column 1): the
// pair k = 4, r = 1 lies on it, so quads 0 and 1 form two groups.
TEST_F(ModelUVTest, SeamAlongThePairKeepsEachSideOnItsOwnLayout) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    UVWTag* tag = fixtures::AddGridUVs(mesh.obj, 2, 2, 1);
    UVWStruct stray = UV(tag, 2); // quad 2 (3, 4, 7, 6): its corner at 4 matches no group
    stray.b = Vector(9, 9, 0);
    tag->Set(2, stray);
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    modelcheck::StepChecker checker(m);
    checker.Before();
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 4, 1, LVector(1, 0.5, 0)));
    // Quad 0 (0, 1, 4, 3) is now (3, 0, 4, 4) with the left layout's UV, quad 1 (1, 2, 5, 4) is
    // (2, 5, 4, 4) with the right one.
    ASSERT_EQ(mesh.Polys()[0], CPolygon(3, 0, 4, 4));
    ExpectUV(UV(tag, 0).c, 0.5f, 0.25f);
    ASSERT_EQ(mesh.Polys()[1], CPolygon(2, 5, 4, 4));
    ExpectUV(UV(tag, 1).c, 1.5f, 0.25f);
    ExpectUV(UV(tag, 3).a, 1.5f, 0.25f); // quad 3 (4, 5, 8, 7) is on the right
    ExpectUV(UV(tag, 2).b, 9, 9);
    EXPECT_TRUE(checker.Check());
}

// Triangles 0 (k, r, a) with a on the side (zero area) and 1 (r, k, b) share the side k = 0, r = 1;
// triangle 2 (k, b, c) holds k only.
TEST_F(ModelUVTest, ZeroAreaLeaderInterpolatesAlongTheSide) {
    redfix::Mesh mesh(fixtures::MakeMesh(
        {Vector(0, 0, 0), Vector(2, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(-1, 1, 0)},
        {CPolygon(0, 1, 2), CPolygon(1, 0, 3), CPolygon(0, 3, 4)}));
    const Vector uvK(0, 0, 0), uvR(1, 0, 0);
    UVWTag* tag = SetUVs(mesh.obj, {Tri(uvK, uvR, Vector(7, 7, 0)), Tri(uvR, uvK, Vector(0, 5, 0)),
                                    Tri(uvK, Vector(3, 3, 0), Vector(4, 4, 0))});
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    PairContraction pair;
    m.ComputeContraction(0, 1, &pair, LVector(0.5, 0.3, 0), 0);
    m.UpdatePreContract(pair);
    const Real t = Real(pair.SplitRatio());
    EXPECT_EQ(UV(tag, 2).a, Vector(t, 0, 0)); // triangle 1 joined but did not contribute
    EXPECT_EQ(UV(tag, 0), UVWStruct());       // both shared triangles vanish
    EXPECT_EQ(UV(tag, 1), UVWStruct());
}

// Triangle 1 joins the group of triangle 0 when its UV at corner a (on k) lies within the tolerance:
// the corner of k in triangle 2 then gets the mean of both interpolations.
TEST_F(ModelUVTest, TriangleCornerAUsesTheToleranceToo) {
    struct Case {
        Real offset;
        bool joins;
    };
    const Case cases[] = {{0.0f, true}, {0.00005f, true}, {0.0002f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // k = 0 at (0, 0), r = 1 at (1, 0); triangle 0 (r, b, k) above, 1 (k, r, d) below, 2 (k, b, e).
        redfix::Mesh mesh(fixtures::MakeMesh(
            {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0.5f, 1, 0), Vector(0.5f, -1, 0), Vector(-1, 1, 0)},
            {CPolygon(1, 2, 0), CPolygon(0, 1, 3), CPolygon(0, 2, 4)}));
        const Vector uvK(0, 0, 0), uvR(1, 0, 0);
        // Below the side the layout is stretched: v of d is -2 where the position says -1.
        UVWTag* tag = SetUVs(mesh.obj, {Tri(uvR, Vector(0.5f, 1, 0), uvK),
                                        Tri(uvK + Vector(c.offset, 0, 0), uvR, Vector(0.5f, -2, 0)),
                                        Tri(uvK, Vector(0.5f, 1, 0), Vector(-1, 1, 0))});
        QModel m;
        ASSERT_TRUE(mesh.Bind(m));
        PairContraction pair;
        m.ComputeContraction(0, 1, &pair, LVector(0.5, 0.5, 0), 0);
        m.UpdatePreContract(pair);
        // Above the layout gives (0.5, 0.5); below, weight -0.5 on d gives v = 1.
        const Vector merged = UV(tag, 2).a;
        EXPECT_NEAR(merged.x, 0.5f, 1e-4);
        EXPECT_NEAR(merged.y, c.joins ? 0.75f : 0.5f, 1e-6);
    }
}

// Quad 0 (k, y, r, z) holds the pair on its diagonal and comes first around k; triangle 1 (k, x, r)
// holds it on a side. Triangle 2 holds k only, triangle 3 r only. UV = position except the quad's
// corner z, which a diagonal quad leading the group would pair with k.
TEST_F(ModelUVTest, DiagonalQuadNeverLeadsAGroup) {
    redfix::Mesh mesh(fixtures::MakeMesh(
        {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0), Vector(2, 0.5f, 0),
         Vector(-1, 0, 0), Vector(0, -1, 0), Vector(2, 2, 0), Vector(1, 2, 0)},
        {CPolygon(0, 1, 2, 3), CPolygon(0, 4, 2), CPolygon(0, 5, 6), CPolygon(2, 7, 8)}));
    UVWTag* tag = static_cast<UVWTag*>(mesh.obj->MakeTag(Tuvw));
    const Vector* p = mesh.obj->GetPointR();
    tag->Set(0, UVWStruct(p[0], p[1], p[2], Vector(5, 5, 0)));
    tag->Set(1, Tri(p[0], p[4], p[2]));
    tag->Set(2, Tri(p[0], p[5], p[6]));
    tag->Set(3, Tri(p[2], p[7], p[8]));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    modelcheck::StepChecker checker(m);
    checker.Before();
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 0, 2, LVector(0.5, 0.5, 0)));
    EXPECT_EQ(mesh.Polys()[3], CPolygon(0, 7, 8));
    ExpectUV(UV(tag, 2).a, 0.5f, 0.5f);
    ExpectUV(UV(tag, 3).a, 0.5f, 0.5f); // one UV for the surviving point on both sides
    EXPECT_EQ(UV(tag, 0), UVWStruct()); // the vanished quad's UVs are cleared as a triangle's
    EXPECT_EQ(UV(tag, 1), UVWStruct());
    EXPECT_TRUE(checker.Check());
}

TEST_F(ModelUVTest, EveryUVWTagIsKept) {
    redfix::Mesh mesh(redfix::MakeUVGrid(2, 2));
    UVWTag* second = fixtures::AddGridUVs(mesh.obj, 2, 2, 2);
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_EQ(m.uvwMaps.count, 2);
    PairContraction pair;
    m.ComputeContraction(4, 5, &pair, LVector(1.5, 1, 0), 0);
    m.UpdatePreContract(pair);
    ExpectUV(UV(static_cast<UVWTag*>(mesh.obj->GetTag(Tuvw)), 0).c, 1.5f, 1);
    ExpectUV(UV(second, 0).c, 0.75f, 0.5f);
}

// On the sphere with four rings, k = ring 2 and r = ring 3 of the seam meridian, merged halfway: every
// face keeps u = 0 or u = 1 at the merged corner, by the side it lies on; the point selection and the
// height blend halfway.
TEST_F(ModelUVTest, SpherePairOnTheSeamKeepsBothSidesAndBlendsItsTags) {
    redfix::Mesh mesh(redfix::MakeUVSphere(8, 4));
    UVWTag* tag = static_cast<UVWTag*>(mesh.obj->GetTag(Tuvw));
    VariableTag* height = static_cast<VariableTag*>(mesh.obj->GetTag(Tvertexmap));
    SelectionTag* north = static_cast<SelectionTag*>(mesh.obj->GetTag(Tpointselection));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    const LONG k = redfix::SpherePoint(8, 2, 0), r = redfix::SpherePoint(8, 3, 0);
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, k, r, (m.points[k] + m.points[r]) * 0.5));
    LONG left = 0, right = 0;
    for (LONG f = 0; f < m.polyCount; ++f) {
        const CPolygon& p = m.polys[f];
        if (p.a == p.b) continue;
        LONG c[4];
        const LONG n = PolyCorners(p, c);
        UVWStruct uv = UV(tag, f);
        Real others = 0; // the u of the face's other corners tells its side
        LONG at = -1;
        for (LONG j = 0; j < n; ++j) {
            if (c[j] == k) {
                at = j;
            } else {
                others = std::max(others, Corner(uv, j).x);
            }
        }
        if (at < 0) continue;
        const bool onRight = others > 0.5f;
        EXPECT_EQ(Corner(uv, at).x, onRight ? 1.0f : 0.0f) << "polygon " << f;
        (onRight ? right : left)++;
        EXPECT_NEAR(Corner(uv, at).y, 0.5f, 1e-6) << "polygon " << f;
    }
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 3);
    EXPECT_EQ(m.pointSelTags[0].levels[k], 127);
    EXPECT_NEAR(redfix::VertexValues(height)[size_t(k)], 0.5f, 1e-6);
    m.WriteTags();
    EXPECT_TRUE(north->GetBaseSelect()->IsSelected(k)); // 127 is written back as selected
}
