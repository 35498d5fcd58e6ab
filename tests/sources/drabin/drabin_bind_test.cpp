// The reducer's choice of the working region and its behaviour when binding fails.
#include "drabin_fixture.h"
#include "ge_modeling.h"
#include "memory.h"
#include "runtime.h"

namespace {
using fixtures::Indices;

// Counts up from 0, so Range(16) and Range(9) name all points and all quads of the 3 x 3 grid in
// the ascending order the comparisons below need; n = 0 gives an empty list.
std::vector<LONG> Range(LONG n) {
    std::vector<LONG> out;
    for (LONG i = 0; i < n; ++i)
        out.push_back(i);
    return out;
}

// A 3 x 3 grid: 16 points, 9 quads. Quad (i, j) is j*3+i with corners (i,j), (i+1,j), (i+1,j+1), (i,j+1);
// point (i, j) is j*4+i.
struct RegionCase {
    const char* name;
    // Handed to Bind as an argument; the document's own mode is not set in these tests.
    LONG mode;
    std::vector<LONG> points; // the user's point selection
    std::vector<LONG> polys;  // the user's polygon selection
    // TRUE when the region is only a part of the mesh, FALSE when it is the whole of it.
    Bool restricted;
    // Compared as a vector, so the order counts: list the indices ascending.
    std::vector<LONG> workPoints;
    std::vector<LONG> workPolys;
};

// The rows pin the limits from both sides: 3 points or 2 polygons still mean the whole mesh, 4
// points or 3 polygons a part. In points mode a quad belongs to the part when all its corners are
// selected; in polygon mode the points are the union of the corners. Quads 0, 4 and 8 have corners
// {0,1,5,4}, {5,6,10,9} and {10,11,15,14}; points 5 and 10 are shared, which leaves ten.
const std::vector<RegionCase> kRegions = {
    {"points mode, 3 points: whole", DOCMODE_POINTS, {0, 1, 4}, {}, FALSE, Range(16), Range(9)},
    {"points mode, 4 points: the quad made of them",
     DOCMODE_POINTS,
     {0, 1, 4, 5},
     {},
     TRUE,
     {0, 1, 4, 5},
     {0}},
    {"points mode, 4 points making no polygon", DOCMODE_POINTS, {0, 2, 8, 15}, {4}, TRUE, {0, 2, 8, 15}, {}},
    {"points mode, 6 points: two quads",
     DOCMODE_POINTS,
     {0, 1, 2, 4, 5, 6},
     {8},
     TRUE,
     {0, 1, 2, 4, 5, 6},
     {0, 1}},
    {"polygon mode, 2 polygons: whole", DOCMODE_POLYGONS, {0, 1, 2, 3}, {0, 4}, FALSE, Range(16), Range(9)},
    {"polygon mode, 3 polygons: them and their corners",
     DOCMODE_POLYGONS,
     {15},
     {0, 1, 2},
     TRUE,
     {0, 1, 2, 3, 4, 5, 6, 7},
     {0, 1, 2}},
    {"polygon mode, 3 scattered polygons",
     DOCMODE_POLYGONS,
     {},
     {0, 4, 8},
     TRUE,
     {0, 1, 4, 5, 6, 9, 10, 11, 14, 15},
     {0, 4, 8}},
    {"no edit mode, many of both: whole",
     DOCMODE_NONE,
     {0, 1, 4, 5, 6},
     {0, 1, 2, 3},
     FALSE,
     Range(16),
     Range(9)},
    {"another mode (brushless), many of both: whole",
     DOCMODE_NO_BRUSH,
     {0, 1, 4, 5},
     {0, 1, 2},
     FALSE,
     Range(16),
     Range(9)},
    {"points mode ignores the polygon selection",
     DOCMODE_POINTS,
     {1, 2},
     {0, 1, 2, 3},
     FALSE,
     Range(16),
     Range(9)},
    {"polygon mode ignores the point selection",
     DOCMODE_POLYGONS,
     {0, 1, 4, 5, 6},
     {3},
     FALSE,
     Range(16),
     Range(9)},
};

class DrabinBindTest : public DrabinTest {};

TEST_F(DrabinBindTest, RegionFollowsEditModeAndSelections) {
    for (const RegionCase& c : kRegions) {
        SCOPED_TRACE(c.name);
        // A new grid for each row, so that selections do not add up from one case to the next.
        PolygonObject* op = Insert(fixtures::MakeGrid(3, 3), TRUE);
        // Both selections are made whatever the mode, so a row also shows that the one the mode
        // does not use has no influence.
        for (LONG i : c.points)
            op->GetPointS()->Select(i);
        for (LONG i : c.polys)
            op->GetPolygonS()->Select(i);
        // Taken after selecting, so the later comparison covers the selections as well.
        const std::string before = fixtures::Fingerprint(op);

        Drabin r;
        EXPECT_TRUE(r.Bind(op, c.mode));
        EXPECT_EQ(r.obj, op);
        EXPECT_EQ(r.restricted, c.restricted);
        EXPECT_EQ(Indices(r.workPoints), c.workPoints);
        EXPECT_EQ(Indices(r.workPolys), c.workPolys);
        EXPECT_EQ(r.maxPoints, LONG(c.workPoints.size()));
        EXPECT_EQ(r.CurrentCount(), r.maxPoints); // no preview yet: the full region
        EXPECT_EQ(r.CurrentError(), 0.0);
        // The user's selections, and everything else, as before.
        EXPECT_EQ(fixtures::Fingerprint(op), before);
        EXPECT_TRUE(r.IsBindingCurrent());

        BaseObject* base = op;
        BaseObject::Free(base);
    }
}

// The log must hold exactly these two commands in this order for each Bind; an additional, missing
// or swapped one fails the comparison.
TEST_F(DrabinBindTest, RegionComesFromTheHostsSelectionCommands) {
    PolygonObject* op = Insert(fixtures::MakeGrid(3, 3), TRUE);
    // Three polygons are the fewest that give a part in the table above.
    for (LONG i : {0, 1, 2})
        op->GetPolygonS()->Select(i);
    // Drops what the setup logged, so that only Bind's own commands are compared.
    host::test::ClearLog();
    Drabin r;
    ASSERT_TRUE(r.Bind(op, DOCMODE_POLYGONS));
    EXPECT_EQ(host::test::LogTexts("command"),
              (std::vector<std::string>{"207 mode 0 bc none -> TRUE", "205 mode 1 bc none -> TRUE"}));

    Drabin points;
    // The polygon selection from above is still there, and the first reducer is still bound to the
    // same object; neither may show in the commands for points mode.
    for (LONG i : {0, 1, 4, 5})
        op->GetPointS()->Select(i);
    host::test::ClearLog();
    ASSERT_TRUE(points.Bind(op, DOCMODE_POINTS));
    EXPECT_EQ(host::test::LogTexts("command"),
              (std::vector<std::string>{"206 mode 0 bc none -> TRUE", "204 mode 2 bc none -> TRUE"}));
}

TEST_F(DrabinBindTest, RefusesWithoutObjectOrDocument) {
    Drabin none;
    EXPECT_FALSE(none.Bind(nullptr, DOCMODE_NONE));
    EXPECT_EQ(none.obj, nullptr);

    PolygonObject* loose = fixtures::MakeGrid(2, 2); // in no document
    // Gives the fingerprint a selection that a half-done Bind could lose.
    loose->GetPointS()->Select(3);
    const std::string before = fixtures::Fingerprint(loose);
    Drabin r;
    EXPECT_FALSE(r.Bind(loose, DOCMODE_NONE));
    // Refused before the object is taken over, unlike the failed clones further below, which leave
    // obj set.
    EXPECT_EQ(r.obj, nullptr);
    EXPECT_EQ(fixtures::Fingerprint(loose), before);
    // No document owns this mesh, so the test has to free it.
    BaseObject* base = loose;
    BaseObject::Free(base);
}

TEST_F(DrabinBindTest, ObjectWithoutPolygonsBindsWithNoWorkingPoints) {
    // Five points and no polygon: the points exist, but none of them becomes a working point.
    PolygonObject* op = Insert(PolygonObject::Alloc(5, 0), TRUE);
    Drabin r;
    // The result is not asserted; only the state afterwards is pinned: obj set, and an existing
    // but empty working selection.
    r.Bind(op, DOCMODE_NONE);
    EXPECT_EQ(r.obj, op);
    EXPECT_EQ(r.maxPoints, 0);
    EXPECT_EQ(r.workPoints->GetCount(), 0);
}

// A reducer whose working selections could not be allocated, or whose object's selections could not
// be saved, refuses to bind and leaves the object alone.
TEST_F(DrabinBindTest, AllocationFailuresLeaveTheObjectAlone) {
    PolygonObject* op = Insert(fixtures::MakeGrid(2, 2), TRUE);
    op->GetPointS()->Select(4);
    const std::string before = fixtures::Fingerprint(op);

    // Armed before the reducer is constructed, so the fault hits an allocation for its working
    // selections; Bind must then refuse and leave obj null.
    host::test::FailNthAllocation(1);
    Drabin noSelection;
    EXPECT_FALSE(noSelection.Bind(op, DOCMODE_NONE));
    EXPECT_EQ(noSelection.obj, nullptr);

    // Here the fault is armed after construction and counts from Bind on. With k = 2 the first
    // clone succeeds and the second fails, so the path with one clone already made is covered too.
    for (LONG k = 1; k <= 2; ++k) {
        Drabin r;
        host::test::FailNthAllocation(k); // the first or the second clone of the user's selections
        EXPECT_FALSE(r.Bind(op, DOCMODE_NONE));
        // obj alone does not tell a usable reducer from a failed one: it is set here although Bind
        // returned FALSE. The result, or maxPoints being 0, shows the failure.
        EXPECT_EQ(r.obj, op);
        EXPECT_EQ(r.maxPoints, 0);
        EXPECT_EQ(fixtures::Fingerprint(op), before);
    }
}

} // namespace
