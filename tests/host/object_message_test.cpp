/*
 * Exercises how an object answers MSG_POLYGONS_CHANGED and the plain update messages. SetUp
 * inserts a grid with UV, normal, vertex-map and selection tags. Each test then sends messages and
 * checks the element counts, the array contents or the host's message log. Clearing that log is
 * the last step of SetUp, so the entries a test reads come from its own calls.
 */
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "runtime.h"
#include "scene.h"
#include <thread>

using namespace fixtures;

namespace {
class ObjectMessageTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        op = static_cast<PolygonObject*>(InsertLast(Doc(), MakeGrid(2, 1))); // 6 points, 2 quads
        uvw = AddGridUVs(op, 2, 1, 1);
        normals = static_cast<VariableTag*>(op->MakeTag(Tnormal));
        vmap = static_cast<VariableTag*>(op->MakeTag(Tvertexmap));
        sel = AddSelectionTag(op, Tpolygonselection, "g", {1, 5});
        // A polygon takes 12 SWORDs, so two polygons give 24 slots, filled with 1 to 24. No
        // written value is zero, which lets the growth test tell kept normals from zero-filled
        // ones.
        for (LONG i = 0; i < 24; ++i)
            static_cast<SWORD*>(normals->GetDataAddressW())[i] = SWORD(i + 1);
        host::test::ClearLog();
    }
    PolygonObject* op = nullptr;
    UVWTag* uvw = nullptr;
    VariableTag* normals = nullptr;
    VariableTag* vmap = nullptr;
    SelectionTag* sel = nullptr;
};

TEST_F(ObjectMessageTest, GrowsThePolygonArrayAndEveryPolygonSizedTag) {
    std::vector<CPolygon> polys = Polygons(op);
    std::vector<UVWStruct> uvs = UVs(uvw);
    // Kept only for comparison: once the message has succeeded the old block is replaced, so this
    // address must not be read through.
    const void* oldPolys = op->GetPolygonR();
    VariableChanged vc;
    vc.old_cnt = 2;
    vc.new_cnt = 4;
    ASSERT_TRUE(op->Message(MSG_POLYGONS_CHANGED, &vc));

    EXPECT_EQ(op->GetPolygonCount(), 4);
    EXPECT_NE(op->GetPolygonR(), oldPolys) << "growth reallocates";
    EXPECT_EQ(Polygons(op),
              (std::vector<CPolygon>{polys[0], polys[1], CPolygon(0, 0, 0, 0), CPolygon(0, 0, 0, 0)}));
    EXPECT_EQ(UVs(uvw), (std::vector<UVWStruct>{uvs[0], uvs[1], UVWStruct(), UVWStruct()}));
    ASSERT_EQ(normals->GetDataCount(), 4);
    const SWORD* n = static_cast<const SWORD*>(normals->GetDataAddressR());
    // Four polygons of 12 SWORDs make 48 values: slots 0 to 23 still hold 1 to 24, and slots 24 to
    // 47 belong to the new polygons and must be zero.
    for (LONG i = 0; i < 48; ++i)
        EXPECT_EQ(n[i], i < 24 ? i + 1 : 0) << i;
    EXPECT_EQ(vmap->GetDataCount(), 6) << "point-sized tags stay";
    EXPECT_EQ(op->GetPointCount(), 6);
    EXPECT_EQ(Indices(sel->GetBaseSelect()), (std::vector<LONG>{1, 5})) << "selections are not resized";

    std::vector<host::LogEntry> log = host::test::Log("message");
    ASSERT_EQ(log.size(), 1u);
    // The logged numbers are the message id, the old count, the new count and the answer.
    EXPECT_EQ(log[0].ints, (std::vector<LLONG>{MSG_POLYGONS_CHANGED, 2, 4, TRUE}));
    EXPECT_EQ(log[0].object, op);
    EXPECT_EQ(log[0].thread, "main");
}

TEST_F(ObjectMessageTest, ShrinksKeepingTheFirstEntries) {
    std::vector<UVWStruct> uvs = UVs(uvw);
    VariableChanged vc;
    vc.old_cnt = 2;
    vc.new_cnt = 1;
    ASSERT_TRUE(op->Message(MSG_POLYGONS_CHANGED, &vc));
    EXPECT_EQ(op->GetPolygonCount(), 1);
    EXPECT_EQ(UVs(uvw), std::vector<UVWStruct>{uvs[0]});
    EXPECT_EQ(normals->GetDataCount(), 1);
    // old_cnt must follow the first shrink, because a request whose old count differs from the
    // object's current count is refused. Going on to 0 leaves both arrays without an address.
    vc.old_cnt = 1;
    vc.new_cnt = 0;
    ASSERT_TRUE(op->Message(MSG_POLYGONS_CHANGED, &vc));
    EXPECT_EQ(op->GetPolygonW(), nullptr);
    EXPECT_EQ(uvw->GetDataAddressW(), nullptr);
}

TEST_F(ObjectMessageTest, RefusedGrowthChangesNothing) {
    LONG mapEntry = 0;
    struct Case {
        const char* what;
        LONG oldCnt, newCnt;
        LONG* map;
        void (*inject)();
    };
    // Each row spoils one thing about a valid request on a two-polygon object. A null inject means
    // the arguments alone cause the refusal. In the last row the first allocation succeeds and the
    // second fails, so the message has already obtained memory when it has to give up.
    const Case cases[] = {
        {"old count differs", 3, 4, nullptr, nullptr},
        {"negative new count", 2, -1, nullptr, nullptr},
        {"map given", 2, 4, &mapEntry, nullptr},
        {"injected", 2, 4, nullptr, [] { host::test::FailMessage2(TRUE); }},
        {"allocation fails", 2, 4, nullptr, [] { host::test::FailNthAllocation(2); }},
    };
    // The fingerprint catches changed contents; the two addresses also catch an array that was
    // replaced by an equal copy.
    std::string before = Fingerprint(op);
    const void* polys = op->GetPolygonR();
    const void* uvData = uvw->GetDataAddressR();
    for (const Case& c : cases) {
        if (c.inject) c.inject();
        VariableChanged vc;
        vc.old_cnt = c.oldCnt;
        vc.new_cnt = c.newCnt;
        vc.map = c.map;
        EXPECT_FALSE(op->Message(MSG_POLYGONS_CHANGED, &vc)) << c.what;
        EXPECT_EQ(Fingerprint(op), before) << c.what;
        EXPECT_EQ(op->GetPolygonR(), polys) << c.what;
        EXPECT_EQ(uvw->GetDataAddressR(), uvData) << c.what;
        // Both faults are cleared after each row, so that one row's injection cannot be what makes
        // the next row fail.
        host::test::FailMessage2(FALSE);
        host::test::ResetAllocationFaults();
    }
    EXPECT_FALSE(op->Message(MSG_POLYGONS_CHANGED, nullptr));
    BaseObject* null = InsertLast(Doc(), BaseObject::Alloc(Onull));
    VariableChanged vc;
    EXPECT_FALSE(null->Message(MSG_POLYGONS_CHANGED, &vc)) << "only polygon objects grow";
}

TEST_F(ObjectMessageTest, UpdateMessagesAnswerTrueOthersFalse) {
    EXPECT_TRUE(op->Message(MSG_UPDATE));
    EXPECT_TRUE(op->Message(MSG_CHANGE));
    EXPECT_FALSE(op->Message(99));
    std::vector<host::LogEntry> log = host::test::Log("message");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].ints, (std::vector<LLONG>{MSG_UPDATE, 0, 0, TRUE}));
    // A message without data logs zero for both counts, and an id the object does not handle is
    // still logged, with FALSE as its answer.
    EXPECT_EQ(log[2].ints, (std::vector<LLONG>{99, 0, 0, FALSE}));
}

TEST_F(ObjectMessageTest, GrowthWorksFromAWorkerThread) {
    Bool result = FALSE;
    std::thread worker([&] {
        // Set inside the worker because the log entry carries the name of the thread that sends
        // the message.
        host::SetCurrentThreadName("PolyDoctorTest");
        VariableChanged vc;
        vc.old_cnt = 2;
        vc.new_cnt = 3;
        result = op->Message(MSG_POLYGONS_CHANGED, &vc);
    });
    // The worker writes result by reference, so it must be joined before result is read.
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(uvw->GetDataCount(), 3);
    std::vector<host::LogEntry> log = host::test::Log("message");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].thread, "PolyDoctorTest");
}
} // namespace
