/*
 * Tests how a QModel attaches to a host polygon object and lets go of it again. Binding copies the
 * points, mirrors selections as level arrays, files polygons under their points and keeps pointers
 * to the host's point and polygon arrays. The tests alter a small mesh, bind it and compare the
 * model's fields with values worked out by hand. A refused binding must end in the same empty
 * state as Clear, which one shared helper checks.
 */
#include "sources/reduction/model.h"
#include "fixtures/model_validator.h"
#include "fixtures/reduction_meshes.h"
#include "fixtures/scene_fixtures.h"
#include "support/host_test.h"
#include <string>

namespace {
class ModelBindTest : public HostTest {};

// Does not look at obj, because that differs between empty models: it is null after a null object
// was passed, while Clear keeps it. An empty model counts as current, since it holds nothing that
// could go out of date.
void ExpectEmpty(const QModel& m) {
    EXPECT_FALSE(m.IsBound());
    EXPECT_EQ(m.pointCount, 0);
    EXPECT_EQ(m.polyCount, 0);
    EXPECT_EQ(m.activePoints, 0);
    EXPECT_EQ(m.hostPoints, nullptr);
    EXPECT_EQ(m.polys, nullptr);
    EXPECT_EQ(m.points.count, 0);
    EXPECT_EQ(m.pointFaces.count, 0);
    EXPECT_EQ(m.pointSel.levels.count, 0);
    EXPECT_EQ(m.polySel.levels.count, 0);
    EXPECT_EQ(m.faceMarks.count, 0);
    EXPECT_EQ(m.pointSelTags.count, 0);
    EXPECT_EQ(m.uvwMaps.count, 0);
    EXPECT_EQ(m.normalTag, nullptr);
    EXPECT_TRUE(m.IsBindingCurrent());
}

std::vector<LONG> FacesOf(const QModel& m, LONG p) {
    const ExtStack<LONG>& l = m.pointFaces.data[p];
    return std::vector<LONG>(l.data, l.data + l.count);
}

// A detached tag of `type` sized for an object of pcnt points and vcnt polygons.
BaseTag* ForeignTag(LONG type, LONG pcnt, LONG vcnt) {
    PolygonObject* other = PolygonObject::Alloc(pcnt, vcnt);
    BaseTag* tag = other->MakeTag(type);
    // The tag has to leave the object before the object is freed, or it would go with it. The
    // caller owns the tag until it is inserted elsewhere.
    tag->Remove();
    BaseObject* op = other;
    BaseObject::Free(op);
    return tag;
}
} // namespace

TEST_F(ModelBindTest, NullObjectLeavesAnEmptyModelEmpty) {
    QModel m;
    // Both selections are valid, so the null object is the only ground for refusal. The caller
    // still owns the selection after Bind.
    BaseSelect* sel = BaseSelect::Alloc();
    EXPECT_FALSE(m.Bind(nullptr, sel, sel));
    EXPECT_EQ(m.obj, nullptr);
    ExpectEmpty(m);
    BaseSelect::Free(sel);
}

TEST_F(ModelBindTest, GridBindsWithCopiesMirrorsAndFaceLists) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    // These coordinates are exact in single precision, so the double precision copy can be
    // compared with == below.
    mesh.Points()[4] = Vector(1.25f, 1.0f, 0.5f);
    mesh.obj->GetPointH()->Select(7);
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_TRUE(m.IsBound());
    EXPECT_EQ(m.obj, mesh.obj);
    EXPECT_EQ(m.hostPoints, mesh.Points());
    EXPECT_EQ(m.polys, mesh.Polys());
    EXPECT_EQ(m.pointCount, 9);
    EXPECT_EQ(m.polyCount, 4);
    EXPECT_EQ(m.activePoints, 9);
    EXPECT_EQ(m.points[4], LVector(1.25, 1.0, 0.5));
    EXPECT_EQ(m.hiddenPoints.levels[7], 255);
    EXPECT_EQ(m.hiddenPoints.levels[6], 0);
    EXPECT_EQ(m.hiddenPoints.sel, mesh.obj->GetPointH());
    EXPECT_EQ(m.pointSel.levels[0], 1);
    EXPECT_EQ(m.polySel.levels[3], 1);
    // Points are numbered row by row, three to a row, and polygon 3 is (4, 5, 8, 7). The middle
    // point 4 therefore touches all four polygons, and point 5 only 1 and 3.
    EXPECT_EQ(FacesOf(m, 4), (std::vector<LONG>{0, 1, 2, 3}));
    EXPECT_EQ(FacesOf(m, 0), (std::vector<LONG>{0}));
    EXPECT_EQ(FacesOf(m, 5), (std::vector<LONG>{1, 3}));
    EXPECT_EQ(m.pointMarks.count, 9);
    EXPECT_EQ(m.faceMarks.count, 4);
    EXPECT_EQ(m.uvwMaps.count, 0);
    EXPECT_EQ(m.vertexMaps.count, 0);
    EXPECT_EQ(m.pointSelTags.count, 0);
    EXPECT_EQ(m.polySelTags.count, 0);
    EXPECT_EQ(m.normalTag, nullptr);
    EXPECT_FALSE(m.recordHistory);
    EXPECT_TRUE(modelcheck::ModelIsConsistent(m, modelcheck::Baseline::Of(m)));
}

// A null selection is refused silently, a corner outside 0 to 8 with one console line naming the
// polygon. The null cases keep the grid's own polygon 3, so the missing selection is their only
// defect.
TEST_F(ModelBindTest, RefusesBadInputAndEndsEmpty) {
    struct Case {
        const char* name;
        CPolygon poly; // replaces polygon 3 of a 2 x 2 grid
        bool nullPoints, nullPolys;
        bool reported;
    };
    const Case cases[] = {
        {"null point selection", CPolygon(4, 5, 8, 7), true, false, false},
        {"null polygon selection", CPolygon(4, 5, 8, 7), false, true, false},
        {"corner beyond the points", CPolygon(4, 5, 8, 9), false, false, true},
        {"negative corner", CPolygon(4, -1, 8, 7), false, false, true},
        {"triangle's d beyond the points", CPolygon(4, 5, 8, 12), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::test::ClearConsole();
        redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
        mesh.Polys()[3] = c.poly;
        QModel m;
        EXPECT_FALSE(m.Bind(mesh.obj, c.nullPoints ? nullptr : mesh.workPoints,
                            c.nullPolys ? nullptr : mesh.workPolys));
        ExpectEmpty(m);
        EXPECT_EQ(ConsoleLineCount(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(LastConsoleLine(), "Reduction: polygon 3 uses a point outside the object");
        }
    }
}

// Equal a and b make polygon 1 empty, and the corners of an empty polygon are not held to the
// point range. So 99 and -5 do not make Bind fail here, although such corners do in a live
// polygon.
TEST_F(ModelBindTest, EmptyPolygonsBelongToNoListWhateverTheirOtherCorners) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    mesh.Polys()[1] = CPolygon(3, 3, 99, -5);
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_EQ(FacesOf(m, 4), (std::vector<LONG>{0, 2, 3}));
    EXPECT_EQ(FacesOf(m, 3), (std::vector<LONG>{0, 2}));
    // Point 2 belonged to polygon 1 alone, so its list is empty.
    EXPECT_EQ(FacesOf(m, 2), (std::vector<LONG>{}));
}

// The quad (0, 1, 2, 1) names point 1 at both b and d. A second entry for face 0 would make any
// walk over the point's list handle that face twice.
TEST_F(ModelBindTest, DegenerateQuadIsFiledOncePerPoint) {
    redfix::Mesh mesh(
        fixtures::MakeMesh({Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0)}, {CPolygon(0, 1, 2, 1)}));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_EQ(FacesOf(m, 1), (std::vector<LONG>{0}));
    EXPECT_EQ(FacesOf(m, 2), (std::vector<LONG>{0}));
}

// Nine points start out selected. Dropping 4 and adding 20 and 31 gives a selection count of 9 - 1
// + 2 = 10, while the mirror covers only points 0 to 8 and counts 8.
TEST_F(ModelBindTest, ActivePointsCountTheMirrorNotTheSelection) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    mesh.workPoints->Deselect(4);
    mesh.workPoints->Select(20); // stale: the grid has 9 points
    mesh.workPoints->Select(31);
    ASSERT_EQ(mesh.workPoints->GetCount(), 10);
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_EQ(m.activePoints, 8);
    EXPECT_EQ(m.pointSel.levels[4], 0);
    EXPECT_FALSE(m.IsEdgePossible(3, 4));
    EXPECT_TRUE(m.IsEdgePossible(3, 0));
}

// UV and normal tags must hold one entry per polygon, 4 here, and vertex maps one per point, 9
// here. A tag with another count is reported and passed over, and the binding still succeeds.
TEST_F(ModelBindTest, TagsAreCollectedInOrderAndMismatchedOnesSkipped) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    PolygonObject* op = mesh.obj;
    UVWTag* uvFirst = static_cast<UVWTag*>(op->MakeTag(Tuvw));
    SelectionTag* left = fixtures::AddSelectionTag(op, Tpointselection, "left", {0, 3, 6});
    SelectionTag* half = fixtures::AddSelectionTag(op, Tpolygonselection, "half", {0, 1});
    VariableTag* normalsEarly = static_cast<VariableTag*>(op->MakeTag(Tnormal));
    VariableTag* weights = static_cast<VariableTag*>(op->MakeTag(Tvertexmap));
    op->MakeTag(Tphong);
    UVWTag* uvSecond = static_cast<UVWTag*>(op->MakeTag(Tuvw));
    SelectionTag* top = fixtures::AddSelectionTag(op, Tpointselection, "top", {6, 7, 8});
    VariableTag* normalsLate = static_cast<VariableTag*>(op->MakeTag(Tnormal));
    // Tags whose data does not fit the object (taken from objects of other sizes).
    BaseTag* badUV = ForeignTag(Tuvw, 9, 3);
    badUV->SetName("short");
    op->InsertTag(badUV, normalsLate);
    op->InsertTag(ForeignTag(Tvertexmap, 10, 4), badUV);
    // A null predecessor puts this tag at the front, which is why its message comes first.
    op->InsertTag(ForeignTag(Tnormal, 9, 5), nullptr);

    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_EQ(m.uvwMaps.count, 2);
    EXPECT_EQ(m.uvwMaps[0].tag, uvFirst);
    EXPECT_EQ(m.uvwMaps[1].tag, uvSecond);
    ASSERT_EQ(m.pointSelTags.count, 2);
    EXPECT_EQ(m.pointSelTags[0].sel, left->GetBaseSelect());
    EXPECT_EQ(m.pointSelTags[1].sel, top->GetBaseSelect());
    // Tag selections are mirrored as 255, not as the 1 of the working region, which leaves room
    // for blended levels during contraction.
    EXPECT_EQ(m.pointSelTags[0].levels[3], 255);
    EXPECT_EQ(m.pointSelTags[0].levels[4], 0);
    ASSERT_EQ(m.polySelTags.count, 1);
    EXPECT_EQ(m.polySelTags[0].sel, half->GetBaseSelect());
    EXPECT_EQ(m.polySelTags[0].levels[1], 255);
    ASSERT_EQ(m.vertexMaps.count, 1);
    EXPECT_EQ(m.vertexMaps[0].tag, weights);
    EXPECT_EQ(m.vertexMaps[0].data, weights->GetDataAddressW());
    EXPECT_NE(normalsEarly, normalsLate);
    EXPECT_EQ(m.normalTag, normalsLate); // the last fitting normal tag
    const std::vector<std::string> lines = host::test::ConsoleLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Reduction: tag \"\" of type 5711 skipped, it holds 5 entries where the object has 4");
    EXPECT_EQ(lines[1],
              "Reduction: tag \"short\" of type 5671 skipped, it holds 3 entries where the object has 4");
    EXPECT_EQ(lines[2],
              "Reduction: tag \"\" of type 5682 skipped, it holds 10 entries where the object has 9");
    EXPECT_TRUE(m.IsBindingCurrent());
}

// Two polygons have a border between them when some polygon selection tag holds just one of them.
// They need not share a side: 1 and 2 touch only at point 4.
TEST_F(ModelBindTest, TextureBordersFollowThePolygonSelectionTags) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    QModel plain;
    ASSERT_TRUE(mesh.Bind(plain));
    EXPECT_FALSE(plain.IsTextureBorder(0, 1));
    fixtures::AddSelectionTag(mesh.obj, Tpolygonselection, "a", {0, 1});
    fixtures::AddSelectionTag(mesh.obj, Tpolygonselection, "b", {0, 2});
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_FALSE(m.IsTextureBorder(0, 0));
    EXPECT_TRUE(m.IsTextureBorder(0, 1)); // differ in b
    EXPECT_TRUE(m.IsTextureBorder(1, 2)); // differ in a and b
    EXPECT_TRUE(m.IsTextureBorder(2, 3)); // differ in b
    EXPECT_FALSE(m.IsTextureBorder(3, 3));
}

// Every allocation of a binding may fail: the answer is then FALSE with an empty model and nothing
// leaked; once no allocation fails the binding succeeds and is consistent.
TEST_F(ModelBindTest, AnyRefusedAllocationLeavesTheModelEmpty) {
    redfix::Mesh mesh(redfix::MakeUVSphere(6, 3));
    LONG refused = 0;
    for (LONG k = 1; k < 10000; ++k) {
        QModel m;
        // The growth of this count is the number of allocations the binding asked for. Once k
        // exceeds it, the planned failure was never reached and the search is over.
        const LONG start = host::test::AllocationCount();
        host::test::FailNthAllocation(k);
        const Bool ok = mesh.Bind(m);
        const LONG made = host::test::AllocationCount() - start;
        // Disarmed before the checks, because a failure not yet used up could strike an allocation
        // made by the checks themselves.
        host::test::ResetAllocationFaults();
        if (k > made) { // every allocation was granted
            ASSERT_TRUE(ok);
            EXPECT_TRUE(modelcheck::ModelIsConsistent(m, modelcheck::Baseline::Of(m)));
            EXPECT_EQ(m.uvwMaps.count, 1);
            EXPECT_EQ(m.pointSelTags.count, 1);
            EXPECT_EQ(m.vertexMaps.count, 1);
            EXPECT_NE(m.normalTag, nullptr);
            break;
        }
        SCOPED_TRACE(k);
        ++refused;
        EXPECT_FALSE(ok);
        ExpectEmpty(m);
    }
    EXPECT_GT(refused, 10);
}

// A binding depends on the point count, the polygon count and the tags of the kinds the model
// keeps, which phong tags are not. Resizing to (9, 5) leaves the points alone, so comparing point
// counts would not be enough.
TEST_F(ModelBindTest, BindingGoesStaleWhenTheObjectChanges) {
    struct Case {
        const char* name;
        void (*change)(PolygonObject* op, BaseTag* uv);
        bool current;
    };
    const Case cases[] = {
        {"unchanged", [](PolygonObject*, BaseTag*) {}, true},
        {"points and polygons resized", [](PolygonObject* op, BaseTag*) { op->ResizeObject(10, 4); }, false},
        {"polygons resized only", [](PolygonObject* op, BaseTag*) { op->ResizeObject(9, 5); }, false},
        {"kept tag removed", [](PolygonObject*, BaseTag* uv) { BaseTag::Free(uv); }, false},
        {"tag of a kept kind added", [](PolygonObject* op, BaseTag*) { op->MakeTag(Tvertexmap); }, false},
        {"unrelated tag added", [](PolygonObject* op, BaseTag*) { op->MakeTag(Tphong); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        redfix::Mesh mesh(redfix::MakeUVGrid(2, 2));
        QModel m;
        ASSERT_TRUE(mesh.Bind(m));
        c.change(mesh.obj, mesh.obj->GetTag(Tuvw));
        // When the kept tag was freed, the model's stored pointer to it already dangles, so the
        // answer must not be found by reading through it.
        EXPECT_EQ(bool(m.IsBindingCurrent()), c.current);
    }
}

TEST_F(ModelBindTest, ClearForgetsTheBindingAndItsCounts) {
    redfix::Mesh mesh(redfix::MakeUVSphere(4, 2));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    m.Clear();
    EXPECT_EQ(m.obj, mesh.obj); // the object stays named
    ExpectEmpty(m);
}

TEST_F(ModelBindTest, RebindingForgetsTheEarlierBindingAndHistory) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    ASSERT_TRUE(m.RecordHistory());
    PairContraction pair;
    // A real step is recorded first, so that the zero step count after rebinding shows a reset and
    // not an unused history.
    ASSERT_TRUE(modelcheck::Contract(m, pair, 4, 5, m.points[4]));
    ASSERT_EQ(m.history.steps.count, 1);
    redfix::Mesh other(fixtures::MakeGrid(1, 1));
    ASSERT_TRUE(other.Bind(m));
    EXPECT_EQ(m.obj, other.obj);
    EXPECT_EQ(m.pointCount, 4);
    EXPECT_EQ(m.history.steps.count, 0);
    // A new binding switches recording off, so RecordHistory has to be called again after it.
    EXPECT_FALSE(m.recordHistory);
    EXPECT_TRUE(modelcheck::ModelIsConsistent(m, modelcheck::Baseline::Of(m)));
}

TEST_F(ModelBindTest, RecordHistoryStartsAtTheFullWorkingRegion) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    mesh.workPoints->Deselect(0);
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    EXPECT_TRUE(m.RecordHistory());
    EXPECT_TRUE(m.recordHistory);
    EXPECT_EQ(m.history.current, -1);
    EXPECT_EQ(m.history.startCount, 8);
    EXPECT_EQ(m.history.currentCount, 8);
    EXPECT_EQ(m.history.currentError, 0.0);
    // Each contraction takes one point out of the region, so eight points cannot give more than
    // eight steps and this reserve covers the whole run.
    EXPECT_GE(m.history.steps.capacity, 8);
}

// The threshold is 127. A point blended halfway between selected and unselected gets 255 * 0.5,
// stored as 127, and so stays selected. Points 0 and 1 were selected before, so the result also
// shows that writing deselects.
TEST_F(ModelBindTest, WriteTagsSelectsLevelsAbove126) {
    redfix::Mesh mesh(fixtures::MakeGrid(2, 2));
    SelectionTag* tag = fixtures::AddSelectionTag(mesh.obj, Tpointselection, "p", {0, 1});
    QModel m;
    ASSERT_TRUE(mesh.Bind(m));
    const UCHAR levels[9] = {0, 126, 127, 128, 255, 1, 0, 0, 0};
    for (LONG i = 0; i < 9; ++i)
        m.pointSelTags[0].levels[i] = levels[i];
    m.WriteTags();
    EXPECT_EQ(fixtures::Indices(tag->GetBaseSelect()), (std::vector<LONG>{2, 3, 4}));
}
