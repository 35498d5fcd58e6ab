/*
 * Checks the modeling commands that turn a polygon selection into a point selection and back, and
 * how the host logs such commands. The fixture puts a 3 x 3 grid into the document, and its Send
 * method wraps a command and mode for that object. Each test sets selections, sends commands and
 * compares the resulting indices. The commands read and write the selections stored on the object
 * itself, so whatever one command leaves there is the input of the next.
 */
#include "fixtures/scene_fixtures.h"
#include "runtime.h"

using namespace fixtures;

namespace {
// A 3 x 3 grid: points 0..15 (row j = points 4j..4j+3), quads 0..8 (row j = quads 3j..3j+2).
class SelectionCommandTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        op = static_cast<PolygonObject*>(InsertLast(Doc(), MakeGrid(3, 3)));
    }
    Bool Send(LONG command, LONG mode) {
        // A fresh command record each time: only op and mode are filled, so no container is
        // passed.
        ModelingCommandData mcd;
        mcd.op = op;
        mcd.mode = mode;
        return SendModelingCommand(command, mcd);
    }
    PolygonObject* op = nullptr;
};

TEST_F(SelectionCommandTest, PolygonsToPointsSelectsEveryCornerOfTheSelectedPolygons) {
    op->GetPointS()->Select(15); // replaced, not added to
    op->GetPolygonS()->Select(0);
    // Quad 4 has the corners 5, 6, 10 and 9, quad 0 has 0, 1, 5 and 4. Their union is the expected
    // list, with the shared point 5 once.
    op->GetPolygonS()->Select(4);
    op->GetPolygonS()->Select(40); // stale: skipped
    std::vector<CPolygon> polys = Polygons(op);
    ASSERT_TRUE(Send(MCMD_POLYGONS_TO_POINT_SELECTION, 0));
    EXPECT_EQ(Indices(op->GetPointS()), (std::vector<LONG>{0, 1, 4, 5, 6, 9, 10}));
    EXPECT_EQ(Indices(op->GetPolygonS()), (std::vector<LONG>{0, 4, 40})) << "the polygon selection stays";
    EXPECT_EQ(Polygons(op), polys) << "geometry never changes";
}

TEST_F(SelectionCommandTest, PointsToPolygonsSelectsThePolygonsInsideThePoints) {
    // Quads 0 and 1 have all four corners in this set. Quad 4 (5, 6, 10, 9) lacks point 10 and
    // quad 3 (4, 5, 9, 8) lacks point 8, so a partly covered quad stays out.
    for (LONG p : {0, 1, 2, 4, 5, 6, 9})
        op->GetPointS()->Select(p);
    // Not covered by the points, so it must vanish: the result replaces the old polygon selection.
    op->GetPolygonS()->Select(8);
    ASSERT_TRUE(Send(MCMD_POINTS_TO_POLYGON_SELECTION, 0));
    EXPECT_EQ(Indices(op->GetPolygonS()), (std::vector<LONG>{0, 1}));
}

TEST_F(SelectionCommandTest, PointsToPolygonsCountsTriangleCornersOnce) {
    // The quad that stood here also used point 14, which is not selected. As a triangle its three
    // corners are enough.
    op->GetPolygonW()[8] = CPolygon(10, 11, 15); // a triangle: d repeats c
    for (LONG p : {10, 11, 15})
        op->GetPointS()->Select(p);
    ASSERT_TRUE(Send(MCMD_POINTS_TO_POLYGON_SELECTION, 0));
    EXPECT_EQ(Indices(op->GetPolygonS()), std::vector<LONG>{8});
}

TEST_F(SelectionCommandTest, AdjustCommandsLeaveSelectionsAlone) {
    op->GetPointS()->Select(3);
    op->GetPolygonS()->Select(2);
    EXPECT_TRUE(Send(MCMD_ADJUST_POINT_SELECTION, 2));
    EXPECT_TRUE(Send(MCMD_ADJUST_POLYGON_SELECTION, 1));
    EXPECT_EQ(Indices(op->GetPointS()), std::vector<LONG>{3});
    EXPECT_EQ(Indices(op->GetPolygonS()), std::vector<LONG>{2});
}

// The working regions the reducer derives from these commands.
TEST_F(SelectionCommandTest, WorkingRegions) {
    // One run: selections before, then commands as pairs of command and mode in the order they are
    // sent, then the selections wanted after the last one.
    struct Case {
        const char* what;
        std::vector<LONG> points, polys; // selected before
        std::vector<std::pair<LONG, LONG>> commands;
        bool selectAllPolygons;
        std::vector<LONG> wantPoints, wantPolys;
    };
    // In point mode only quad 4 is fully covered: quad 5 lacks point 7 and quad 8 lacks point 14.
    // In polygon mode quads 2, 6 and 7 give ten points, with 9 and 13 shared by the last two.
    const Case cases[] = {
        {"whole object",
         {},
         {},
         {{MCMD_POLYGONS_TO_POINT_SELECTION, 0}},
         true,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"point mode",
         {5, 6, 9, 10, 11, 15},
         {},
         {{MCMD_POINTS_TO_POLYGON_SELECTION, 0}, {MCMD_ADJUST_POINT_SELECTION, 2}},
         false,
         {5, 6, 9, 10, 11, 15},
         {4}},
        {"polygon mode",
         {},
         {2, 6, 7},
         {{MCMD_POLYGONS_TO_POINT_SELECTION, 0}, {MCMD_ADJUST_POLYGON_SELECTION, 1}},
         false,
         {2, 3, 6, 7, 8, 9, 10, 12, 13, 14},
         {2, 6, 7}},
    };
    for (const Case& c : cases) {
        // The cases share one object, so what the previous case left selected has to go first.
        op->GetPointS()->DeselectAll();
        op->GetPolygonS()->DeselectAll();
        for (LONG p : c.points)
            op->GetPointS()->Select(p);
        for (LONG p : c.polys)
            op->GetPolygonS()->Select(p);
        // The bounds are inclusive, so the last index is the count minus one: 0 to 8 here.
        if (c.selectAllPolygons) op->GetPolygonS()->SelectAll(0, op->GetPolygonCount() - 1);
        for (auto cmd : c.commands)
            ASSERT_TRUE(Send(cmd.first, cmd.second)) << c.what;
        EXPECT_EQ(Indices(op->GetPointS()), c.wantPoints) << c.what;
        EXPECT_EQ(Indices(op->GetPolygonS()), c.wantPolys) << c.what;
    }
}

TEST_F(SelectionCommandTest, RefusesObjectsWithoutPolygonsAndUnknownCommands) {
    // A null object exists but has no polygons, so it is refused for its type, while the empty
    // record further down has no object at all.
    BaseObject* null = InsertLast(Doc(), BaseObject::Alloc(Onull));
    for (LONG command : {204, 205, 206, 207, 227}) {
        ModelingCommandData mcd;
        mcd.op = null;
        EXPECT_FALSE(SendModelingCommand(command, mcd)) << command;
    }
    ModelingCommandData none;
    EXPECT_FALSE(SendModelingCommand(MCMD_POLYGONS_TO_POINT_SELECTION, none));
    EXPECT_FALSE(Send(999, 0));
}

TEST_F(SelectionCommandTest, EveryCommandIsLoggedWithItsContainer) {
    // Leaves only the two commands sent below in the log, so they can be addressed by index.
    host::test::ClearLog();
    BaseContainer bc;
    bc.SetLong(OPTIMIZE_TOLERANCE, 0);
    bc.SetBool(OPTIMIZE_MERGE_POINTS, FALSE);
    bc.SetBool(OPTIMIZE_REMOVE_COLLAPSED_POLYGONS, TRUE);
    bc.SetBool(OPTIMIZE_REMOVE_UNUSED_POINTS, TRUE);
    ModelingCommandData mcd;
    mcd.op = op;
    mcd.bc = &bc;
    ASSERT_TRUE(SendModelingCommand(MCMD_OPTIMIZE, mcd));
    ASSERT_TRUE(Send(MCMD_ADJUST_POINT_SELECTION, 2));
    std::vector<host::LogEntry> log = host::test::Log("command");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "227 mode 0 bc {2076=0 2077=0 2078=1 2079=1} -> TRUE");
    // The numbers repeat the text in the order command, mode, result.
    EXPECT_EQ(log[0].ints, (std::vector<LLONG>{227, 0, TRUE}));
    EXPECT_EQ(log[0].object, op);
    EXPECT_EQ(log[1].text, "204 mode 2 bc none -> TRUE");
    EXPECT_EQ(log[1].thread, "main");
}
} // namespace
