/*
 * Tests the contraction of a point pair in a QModel, where the second point merges into the first.
 * ComputeContraction fills a PairContraction with the moves, the faces that die and the faces that
 * change. UpdatePreContract and UpdatePostContract then enclose ApplyContraction, which rewrites
 * polygons, face lists and corner data; the last call returns whether the contraction held. Some
 * tests call these stages by hand to look or fail between them, others use modelcheck::Contract.
 * Expected polygons, blends and history parts are worked out for small meshes.
 */
#include "sources/reduction/model.h"
#include "sources/reduction/polygon_corners.h"
#include "fixtures/model_validator.h"
#include "fixtures/reduction_meshes.h"
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "support/host_test.h"
#include <cmath>
#include <regex>
#include <string>
#include <vector>

namespace {
class ModelContractTest : public HostTest {};

std::vector<LONG> Items(const ExtStack<LONG>& l) {
    return std::vector<LONG>(l.data, l.data + l.count);
}

// A unit quad (0, 1, 2, 3) whose corners carry UVs (1, 0, 0) .. (4, 0, 0) and normal values 10c+1 ..
// 10c+3 for corner c, so that every rotation shows where each corner went.
struct TaggedQuad {
    // Must stay the first member: initialisation follows the order of declaration, and both tags
    // are made on this mesh's object.
    redfix::Mesh mesh{fixtures::MakeGrid(1, 1)};
    UVWTag* uvw = static_cast<UVWTag*>(mesh.obj->MakeTag(Tuvw));
    VariableTag* normals = static_cast<VariableTag*>(mesh.obj->MakeTag(Tnormal));
    TaggedQuad() {
        uvw->Set(0, UVWStruct(Vector(1, 0, 0), Vector(2, 0, 0), Vector(3, 0, 0), Vector(4, 0, 0)));
        // A polygon holds twelve values, three per corner, so corner 2 starts at index 6 and gets
        // 21, 22 and 23.
        SWORD* v = static_cast<SWORD*>(normals->GetDataAddressW());
        for (LONG c = 0; c < 4; ++c)
            for (LONG axis = 0; axis < 3; ++axis)
                v[3 * c + axis] = SWORD(10 * c + axis + 1);
    }
};
} // namespace

// MakeGrid(1, 1) numbers the quad's corners a = 0, b = 1, c = 3, d = 2.
TEST_F(ModelContractTest, QuadSideTurnsIntoATriangleWithItsCornersRotated) {
    struct Case {
        LONG keep, remove;
        CPolygon result;
        LONG from[4]; // old corner of each new corner
    };
    const Case cases[] = {
        {0, 1, CPolygon(3, 2, 0, 0), {2, 3, 0, 1}}, // a = b
        {1, 0, CPolygon(3, 2, 1, 1), {2, 3, 0, 1}},
        {1, 3, CPolygon(2, 0, 1, 1), {3, 0, 1, 2}}, // b = c
        {3, 1, CPolygon(2, 0, 3, 3), {3, 0, 1, 2}},
        {3, 2, CPolygon(0, 1, 3, 3), {0, 1, 2, 3}}, // c = d: already in triangle form
        {2, 3, CPolygon(0, 1, 2, 2), {0, 1, 2, 3}},
        {2, 0, CPolygon(1, 3, 2, 2), {1, 2, 3, 0}}, // d = a
        {0, 2, CPolygon(1, 3, 0, 0), {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keep << " <- " << c.remove);
        TaggedQuad q;
        QModel m;
        ASSERT_TRUE(q.mesh.Bind(m));
        PairContraction pair;
        // The stages before and after are left out, so the tag values checked below show the
        // turning alone.
        m.ComputeContraction(c.keep, c.remove, &pair, m.points[c.keep], 0);
        EXPECT_EQ(Items(pair.deltaFaces), std::vector<LONG>{0});
        EXPECT_EQ(pair.deadFaces.count, 0);
        m.ApplyContraction(pair);
        EXPECT_EQ(q.mesh.Polys()[0], c.result);
        UVWStruct uv;
        q.uvw->Get(0, uv);
        const std::vector<SWORD> normals = redfix::NormalValues(q.normals, 0);
        for (LONG corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(Corner(uv, corner).x, Real(c.from[corner] + 1)) << corner;
            for (LONG axis = 0; axis < 3; ++axis)
                EXPECT_EQ(normals[size_t(3 * corner + axis)], 10 * c.from[corner] + axis + 1);
        }
        EXPECT_EQ(Items(m.pointFaces[c.keep]), std::vector<LONG>{0});
        EXPECT_EQ(m.pointFaces[c.remove].count, 0);
    }
}

// Points 0 and 4 are opposite corners of polygon 0, (0, 1, 4, 3). Merged they give (0, 1, 0, 3),
// which encloses no area, so the face is emptied instead of becoming a triangle.
TEST_F(ModelContractTest, QuadDiagonalVanishes) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    const modelcheck::Baseline base = modelcheck::Baseline::Of(m);
    PairContraction pair;
    m.ComputeContraction(0, 4, &pair, LVector(0.5, 0.5, 0), 0.25);
    EXPECT_EQ(Items(pair.deadFaces), std::vector<LONG>{0});
    // Entries before deltaPivot are changed faces that hold the first point but not the second.
    // Point 0 had only polygon 0, which dies, so that part is empty.
    EXPECT_EQ(pair.deltaPivot, 0);
    EXPECT_EQ(Items(pair.deltaFaces), (std::vector<LONG>{1, 2, 3}));
    m.UpdatePreContract(pair);
    m.ApplyContraction(pair);
    EXPECT_TRUE(m.UpdatePostContract(pair));
    EXPECT_EQ(mesh.Polys()[0], CPolygon(0, 0, 0, 0));
    EXPECT_EQ(mesh.Polys()[1], CPolygon(1, 2, 5, 0));
    EXPECT_EQ(mesh.Polys()[2], CPolygon(3, 0, 7, 6));
    EXPECT_EQ(mesh.Polys()[3], CPolygon(0, 5, 8, 7));
    EXPECT_EQ(mesh.Points()[0], Vector(0.5f, 0.5f, 0));
    EXPECT_EQ(m.polySel.levels[0], 0);
    EXPECT_EQ(m.pointSel.levels[4], 0);
    EXPECT_EQ(m.activePoints, 8);
    EXPECT_TRUE(modelcheck::ModelIsConsistent(m, base));
}

// The centre 0 merges into rim point 1, so the higher number survives. Triangles 0 and 5 hold both
// points and collapse; the other four put 1 where 0 stood.
TEST_F(ModelContractTest, SharedSideOfTwoTrianglesVanishesAndTheRestFollowsTheKeptPoint) {
    redfix::Mesh mesh(redfix::MakeTriangleFan(6));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    const modelcheck::Baseline base = modelcheck::Baseline::Of(m);
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 1, 0, m.points[1]));
    EXPECT_EQ(pair.deltaPivot, 0); // the rim point has no face without the centre
    EXPECT_EQ(Items(pair.deadFaces), (std::vector<LONG>{0, 5}));
    const std::vector<CPolygon> expected = {CPolygon(0, 0, 0, 0), CPolygon(1, 2, 3), CPolygon(1, 3, 4),
                                            CPolygon(1, 4, 5),    CPolygon(1, 5, 6), CPolygon(0, 0, 0, 0)};
    EXPECT_EQ(fixtures::Polygons(mesh.obj), expected);
    EXPECT_TRUE(modelcheck::ModelIsConsistent(m, base));
}

// The edge from 0 to 1 is a side of polygons 0 and 2, so both become triangles. Polygon 5 swaps 1
// for 0, polygon 4 already used the kept point, and 1 and 3 touch neither.
TEST_F(ModelContractTest, CubeEdgeTurnsBothQuadsIntoTriangles) {
    redfix::Mesh mesh(redfix::MakeQuadCube());
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    const modelcheck::Baseline base = modelcheck::Baseline::Of(m);
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 0, 1, LVector(0, -1, -1)));
    EXPECT_EQ(pair.deadFaces.count, 0);
    const std::vector<CPolygon> expected = {CPolygon(2, 3, 0, 0), CPolygon(4, 5, 7, 6), CPolygon(5, 4, 0, 0),
                                            CPolygon(2, 6, 7, 3), CPolygon(0, 4, 6, 2), CPolygon(0, 3, 7, 5)};
    EXPECT_EQ(fixtures::Polygons(mesh.obj), expected);
    EXPECT_TRUE(modelcheck::ModelIsConsistent(m, base));
}

TEST_F(ModelContractTest, ErrorIsNeverNegativeAndMarksEndCleared) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    PairContraction pair;
    // NaN needs care of its own, because a test such as error < 0 is false for it.
    const LReal errors[] = {-1.0, std::nan(""), 0.0, 2.5};
    const LReal stored[] = {0.0, 0.0, 0.0, 2.5};
    for (LONG i = 0; i < 4; ++i) {
        // The same pair is filled four times, so its lists must start afresh in each call.
        // Appending would leave sixteen changed faces instead of four.
        m.ComputeContraction(4, 5, &pair, LVector(1.5, 1, 0), errors[i]);
        EXPECT_EQ(pair.error, stored[i]);
    }
    EXPECT_EQ(pair.first, 4);
    EXPECT_EQ(pair.second, 5);
    EXPECT_EQ(pair.moveFirst, LVector(0.5, 0, 0));
    EXPECT_EQ(pair.moveSecond, LVector(-0.5, 0, 0));
    EXPECT_EQ(pair.deltaPivot, 2); // faces 0 and 2 of point 4 only, then 1 and 3 of both
    EXPECT_EQ(Items(pair.deltaFaces), (std::vector<LONG>{0, 2, 3, 1}));
    EXPECT_EQ(pair.SplitRatio(), 0.5);
    // The marks belong to the model and outlast the call, so one left set could distort how faces
    // are sorted for the next pair.
    for (LONG f = 0; f < 4; ++f)
        EXPECT_EQ(m.faceMarks[f], 0);
}

TEST_F(ModelContractTest, SplitRatioFallsBackToOneHalf) {
    PairContraction pair;
    EXPECT_EQ(pair.SplitRatio(), 0.5); // both points on the target
    pair.moveFirst = LVector(0, 3, 0);
    pair.moveSecond = LVector(0, 1, 0);
    // The first move's length over the sum of both: 3 / (3 + 1).
    EXPECT_EQ(pair.SplitRatio(), 0.75);
    pair.moveSecond = LVector(std::nan(""), 0, 0);
    EXPECT_EQ(pair.SplitRatio(), 0.5);
    // An infinite length would turn the quotient into 0, which looks like a valid ratio, so it has
    // to be recognised before the result is used.
    pair.moveSecond = LVector(HUGE_VAL, 0, 0);
    EXPECT_EQ(pair.SplitRatio(), 0.5);
}

TEST_F(ModelContractTest, SelectionLevelsAndVertexValuesBlendAtTheKeptPoint) {
    struct Case {
        LReal targetX; // on the side from the kept point 0 at x = 0 to the removed point 1 at x = 1
        UCHAR level;
        Real value;
    };
    // The kept point starts with 255 and 1, the removed one with zeros, and the split ratio is the
    // removed point's share. At 0.25 the level is 0.75 * 255 = 191.25, stored as 191; at 0.5 it is
    // 127.5, stored as 127, so levels are cut off and not rounded.
    const Case cases[] = {{0.5, 127, 0.5f}, {0.0, 255, 1.0f}, {1.0, 0, 0.0f}, {0.25, 191, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetX);
        redfix::Mesh mesh(fixtures::MakeGrid(1, 1));
        fixtures::AddSelectionTag(mesh.obj, Tpointselection, "kept", {0});
        VariableTag* map = static_cast<VariableTag*>(mesh.obj->MakeTag(Tvertexmap));
        static_cast<Real*>(map->GetDataAddressW())[0] = 1.0f;
        QModel m;
        ASSERT_TRUE(mesh.Bind(m));
        PairContraction pair;
        ASSERT_TRUE(modelcheck::Contract(m, pair, 0, 1, LVector(c.targetX, 0, 0)));
        EXPECT_EQ(m.pointSelTags[0].levels[0], c.level);
        EXPECT_EQ(redfix::VertexValues(map)[0], c.value);
        EXPECT_EQ(m.hiddenPoints.levels[1], 0); // not recording: the mirror is left alone
    }
}

TEST_F(ModelContractTest, BothPointsOnTheTargetBlendHalfway) {
    redfix::Mesh mesh(fixtures::MakeGrid(1, 1));
    // With both points on the target neither moves, and the ratio falls back to one half. The
    // value 1 sits on the removed point, so 0.5 shows that it is mixed in and not dropped.
    mesh.Points()[1] = mesh.Points()[0];
    VariableTag* map = static_cast<VariableTag*>(mesh.obj->MakeTag(Tvertexmap));
    static_cast<Real*>(map->GetDataAddressW())[1] = 1.0f;
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 0, 1, m.points[0]));
    EXPECT_EQ(redfix::VertexValues(map)[0], 0.5f);
}

TEST_F(ModelContractTest, WithoutRecordingNoStepIsBuilt) {
    redfix::Mesh mesh(redfix::MakeUVSphere(6, 3));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 1, 2, m.points[1]));
    EXPECT_EQ(m.step.parts.count, 0);
    EXPECT_EQ(m.history.steps.count, 0);
    EXPECT_EQ(m.history.current, -1);
    EXPECT_EQ(m.hiddenPoints.levels[2], 0);
    EXPECT_EQ(fixtures::Indices(mesh.obj->GetPointH()), std::vector<LONG>{});
}

// The parts of one step come in the order of the contraction: UV upkeep, emptied faces, remapped faces
// (rotations before their polygon part), point-selection blends, vertex blends, hiding, normals.
TEST_F(ModelContractTest, RecordedStepHoldsItsPartsInContractionOrder) {
    redfix::Mesh mesh(redfix::MakeUVSphere(6, 3));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    modelcheck::StepChecker checker(m);
    checker.Before();
    PairContraction pair;
    const LONG k = redfix::SpherePoint(6, 1, 0), r = redfix::SpherePoint(6, 2, 0); // on the seam
    ASSERT_TRUE(modelcheck::Contract(m, pair, k, r, (m.points[k] + m.points[r]) * 0.5));
    ASSERT_EQ(m.history.steps.count, 1);
    const QOneHistory& s = m.history.steps[0];
    EXPECT_EQ(s.movedPoint, k);
    EXPECT_EQ(s.pointsLeft, m.activePoints);
    EXPECT_EQ(m.history.current, 0);
    EXPECT_EQ(m.history.currentCount, m.activePoints);
    // The parts have gone into the history, leaving the working step empty for the next
    // contraction.
    EXPECT_EQ(m.step.parts.count, 0);
    // Writes one digit per part, so that the order can be matched as text; this needs type numbers
    // below ten.
    std::string kinds;
    for (LONG i = 0; i < s.parts.count; ++i)
        kinds += char('0' + s.parts[i].type);
    // 3 is a UV part, 4 a normal part, 0 a polygon, 1 a selection and 2 a vertex map. The optional
    // 1 before the vertex maps is the selection blend, the one after them the hiding.
    EXPECT_TRUE(std::regex_match(kinds, std::regex("3+(3*4?0)+1?2*1?4+"))) << kinds;
    EXPECT_NE(kinds.find("340"), std::string::npos) << kinds; // a quad turned with both tags
    EXPECT_EQ(kinds.substr(kinds.size() - 1), "4");
    EXPECT_EQ(fixtures::Indices(mesh.obj->GetPointH()), std::vector<LONG>{r});
    EXPECT_EQ(m.hiddenPoints.levels[r], 255);
    EXPECT_TRUE(checker.Check());
}

TEST_F(ModelContractTest, ObjectWithoutNormalTagRecordsNoNormalParts) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 4, 5, m.points[4]));
    const QOneHistory& s = m.history.steps[0];
    for (LONG i = 0; i < s.parts.count; ++i)
        EXPECT_NE(s.parts[i].type, QOneHistPart::kNormalTag);
}

TEST_F(ModelContractTest, NormalTagFollowsTheChangedFans) {
    redfix::Mesh mesh(redfix::MakeUVSphere(8, 4));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(modelcheck::NormalsMatchFans(m, 0));
    const LONG k = redfix::SpherePoint(8, 2, 3), r = redfix::SpherePoint(8, 2, 4);
    PairContraction pair;
    // The target lies off both points, so faces that held only one of them change shape too and
    // need new normals.
    ASSERT_TRUE(modelcheck::Contract(m, pair, k, r, m.points[r] * 0.9));
    EXPECT_TRUE(modelcheck::NormalsMatchFans(m));
}

TEST_F(ModelContractTest, DegenerateQuadThatCollapsesIsEmptied) {
    // (5, 1, 2, 5) repeats point 5 at a and d; contracting 2 into 1 leaves only two distinct corners.
    redfix::Mesh mesh(fixtures::MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0),
                                          Vector(2, 0, 0), Vector(0, 2, 0)},
                                         {CPolygon(5, 1, 2, 5), CPolygon(1, 4, 2)}));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    modelcheck::StepChecker checker(m);
    checker.Before();
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 1, 2, m.points[1]));
    // The merged quad reads (5, 1, 1, 5). Shrinking a side would otherwise give a triangle, but
    // the repeated 5 leaves too few corners.
    EXPECT_EQ(mesh.Polys()[0], CPolygon(0, 0, 0, 0));
    EXPECT_EQ(mesh.Polys()[1], CPolygon(0, 0, 0, 0));
    EXPECT_EQ(m.pointFaces[1].count, 0);
    // Point 5 is not in the pair, yet the emptied face must leave its list as well.
    EXPECT_EQ(m.pointFaces[5].count, 0);
    EXPECT_TRUE(checker.Check());
}

TEST_F(ModelContractTest, FaceListThatCannotGrowFailsTheContraction) {
    redfix::Mesh mesh(fixtures::MakeGrid(3, 3));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    PairContraction pair;
    // Point 5 has faces 0, 1, 3 and 4, point 6 has 1, 2, 4 and 5. None dies, so the kept point's
    // list must grow from four entries to six.
    m.ComputeContraction(5, 6, &pair, m.points[5], 0);
    m.UpdatePreContract(pair);
    host::test::FailAllocationsFrom(1); // the kept point's list was sized at binding and must grow
    m.ApplyContraction(pair);
    // Lifted before the last stage, so its FALSE stems from the failure inside ApplyContraction,
    // which has to be remembered until then.
    host::test::ResetAllocationFaults();
    EXPECT_FALSE(m.UpdatePostContract(pair));
}

TEST_F(ModelContractTest, LostRecordFailsTheContractionAndBreaksTheHistory) {
    redfix::Mesh mesh(redfix::MakeUVGrid(2, 2));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    PairContraction pair;
    ASSERT_TRUE(modelcheck::Contract(m, pair, 4, 5, m.points[4]));
    m.ComputeContraction(4, 1, &pair, m.points[4], 0);
    m.UpdatePreContract(pair);
    m.ApplyContraction(pair);
    // Allocations fail only after the polygons were rewritten. The object then no longer matches
    // the stored steps, so the history must be marked broken and not merely lack a step.
    host::test::FailAllocationsFrom(1);
    const Bool kept = m.UpdatePostContract(pair);
    host::test::ResetAllocationFaults();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(m.history.broken());
    EXPECT_EQ(m.history.current, 0); // only the first step is stored
}
