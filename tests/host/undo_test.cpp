/*
 * Records snapshots of objects in a document's undo list, changes the objects and checks what
 * DoUndo brings back. A record is made between StartUndo and EndUndo, and the outermost EndUndo
 * turns the block into one undo step. Tests compare a Fingerprint taken before and after, while
 * UndoDepth and RedoDepth show how many steps each list holds. Allocation and AddUndo failures are
 * injected to check that a refused or failed call leaves the object and the lists as they were.
 */
#include "fixtures/scene_fixtures.h"
#include "memory.h"
#include "runtime.h"
#include "scene.h"

using namespace fixtures;
using host::test::RedoDepth;
using host::test::UndoDepth;

namespace {
class UndoTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The 3 by 2 grid has 4 * 3 = 12 points and 6 polygons. The index ranges and loop counts
        // below depend on these numbers.
        op = static_cast<PolygonObject*>(InsertLast(Doc(), MakeGrid(3, 2)));
        op->SetName("mesh");
        uvw = AddGridUVs(op, 3, 2, 1);
        AddSelectionTag(op, Tpolygonselection, "left", {0, 3});
        AddSelectionTag(op, Tpointselection, "corner", {0, 11});
        VariableTag* vmap = static_cast<VariableTag*>(op->MakeTag(Tvertexmap));
        // The weights rise from 0 to 1 in steps of 1/11, so each point has its own value and a
        // misplaced one changes the data.
        for (LONG i = 0; i < 12; ++i)
            static_cast<Real*>(vmap->GetDataAddressW())[i] = Real(i) / 11;
        VariableTag* normals = static_cast<VariableTag*>(op->MakeTag(Tnormal));
        // Twelve values for each of the 6 polygons make 72. They run from -3000 to 4100, which
        // fits an SWORD.
        for (LONG i = 0; i < 72; ++i)
            static_cast<SWORD*>(normals->GetDataAddressW())[i] = SWORD(i * 100 - 3000);
        op->MakeTag(Tphong)->GetDataInstance()->SetReal(PHONG_ANGLE, 0.5f);
        op->GetPointS()->Select(4);
        op->GetPointH()->Select(7);
        op->GetPolygonS()->SelectAll(1, 2);
        op->GetPolygonH()->Select(5);
        op->SetMl(Matrix(Vector(1, 2, 3), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
    }

    // Changes everything a snapshot holds, through every road that reallocates.
    void ChangeEverything() {
        op->GetPointW()[4] = Vector(9, 9, 9);
        op->GetPolygonW()[0] = CPolygon(0, 0, 0, 0);
        UVWStruct s;
        uvw->Set(1, s);
        static_cast<SelectionTag*>(op->GetTag(Tpolygonselection))->GetBaseSelect()->Select(4);
        static_cast<SelectionTag*>(op->GetTag(Tpointselection))->GetBaseSelect()->DeselectAll();
        op->GetPointS()->SelectAll(0, 11);
        op->GetPointH()->DeselectAll();
        op->GetPolygonS()->Select(0);
        op->GetPolygonH()->DeselectAll();
        op->SetName("changed");
        op->SetMl(Matrix());
        BaseTag* phong = op->GetTag(Tphong);
        // The tag is taken off the object before it is freed.
        phong->Remove();
        BaseTag::Free(phong);
        op->MakeTag(Tuvw);
        ModelingCommandData mcd;
        mcd.op = op;
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(SendModelingCommand(MCMD_OPTIMIZE, mcd));
        VariableChanged vc;
        // Read after the optimize command, which may have changed the number of polygons.
        vc.old_cnt = op->GetPolygonCount();
        vc.new_cnt = vc.old_cnt + 2;
        ASSERT_TRUE(op->Message(MSG_POLYGONS_CHANGED, &vc));
    }

    Bool Record(BaseObject* o) {
        Doc()->StartUndo();
        Bool ok = Doc()->AddUndo(UNDO_OBJECT_CHANGED, o);
        // Closes the block even if AddUndo failed, so a failed record cannot leave it open for the
        // next call.
        Doc()->EndUndo();
        return ok;
    }

    PolygonObject* op = nullptr;
    UVWTag* uvw = nullptr;
};

TEST_F(UndoTest, RestoresTheObjectBitForBit) {
    std::string before = Fingerprint(op);
    ASSERT_TRUE(Record(op));
    ChangeEverything();
    // Without a real change, the comparison after the undo would prove nothing.
    ASSERT_NE(Fingerprint(op), before);
    BaseSelect* selections[4] = {op->GetPointS(), op->GetPointH(), op->GetPolygonS(), op->GetPolygonH()};

    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_EQ(Fingerprint(op), before);
    EXPECT_EQ(Doc()->GetFirstObject(), op) << "the same object gets its values back";
    // The undo must write the old values into the existing BaseSelect objects, because other code
    // may hold pointers to them.
    BaseSelect* after[4] = {op->GetPointS(), op->GetPointH(), op->GetPolygonS(), op->GetPolygonH()};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], selections[i]) << "the object's selections keep their address";
}

TEST_F(UndoTest, RestoredTagsAreNewAllocations) {
    ASSERT_TRUE(Record(op));
    // Old addresses are kept for comparison and not dereferenced after the undo. The fixture's uvw
    // is out of date from then on, so the tag is fetched again with GetTag.
    BaseTag* oldUVW = uvw;
    const void* oldPoints = op->GetPointR();
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_NE(op->GetTag(Tuvw), oldUVW);
    EXPECT_NE(op->GetPointR(), oldPoints);
    EXPECT_EQ(op->GetTag(Tuvw)->GetObject(), op);
    EXPECT_EQ(op->GetFirstTag()->GetType(), Tpoint);
}

TEST_F(UndoTest, DepthsAndTheRedoList) {
    EXPECT_FALSE(Doc()->DoUndo()) << "nothing to undo";
    ASSERT_TRUE(Record(op));
    // The same object in two separate blocks gives two steps, unlike two records within one block.
    ASSERT_TRUE(Record(op));
    EXPECT_EQ(UndoDepth(Doc()), 2);
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_EQ(UndoDepth(Doc()), 1);
    EXPECT_EQ(RedoDepth(Doc()), 1);
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_EQ(RedoDepth(Doc()), 2);
    EXPECT_FALSE(Doc()->DoUndo());
    // The undo list is empty here and two steps wait in the redo list. Opening a block is enough
    // to drop them, even though nothing is recorded in it.
    Doc()->StartUndo();
    EXPECT_EQ(RedoDepth(Doc()), 0) << "the next StartUndo clears the redo list";
    Doc()->EndUndo();
    EXPECT_EQ(UndoDepth(Doc()), 0) << "a block without records is dropped";
}

TEST_F(UndoTest, NestedBlocksOnlyCount) {
    std::string before = Fingerprint(op);
    EXPECT_TRUE(Doc()->StartUndo());
    EXPECT_TRUE(Doc()->StartUndo());
    // The record made in the inner block belongs to the outer one and becomes a step when that
    // closes.
    EXPECT_TRUE(Doc()->AddUndo(UNDO_OBJECT_CHANGED, op));
    EXPECT_TRUE(Doc()->EndUndo());
    EXPECT_EQ(UndoDepth(Doc()), 0) << "the inner EndUndo does not close";
    EXPECT_FALSE(Doc()->DoUndo()) << "no undo while a block is open";
    // This change comes after the inner EndUndo but is still undone, since the snapshot was taken
    // before it.
    op->GetPointW()[0] = Vector(5, 5, 5);
    EXPECT_TRUE(Doc()->EndUndo());
    EXPECT_EQ(UndoDepth(Doc()), 1);
    EXPECT_FALSE(Doc()->EndUndo()) << "no block open";
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_EQ(Fingerprint(op), before);
}

TEST_F(UndoTest, TheSameObjectTwiceKeepsTheFirstSnapshot) {
    std::string before = Fingerprint(op);
    Doc()->StartUndo();
    EXPECT_TRUE(Doc()->AddUndo(UNDO_OBJECT_CHANGED, op));
    op->GetPointW()[0] = Vector(5, 5, 5);
    // Returns TRUE without replacing the snapshot. A snapshot taken at this point would bring
    // point 0 back as (5, 5, 5) instead of its original position.
    EXPECT_TRUE(Doc()->AddUndo(UNDO_OBJECT_CHANGED, op));
    op->GetPointW()[1] = Vector(6, 6, 6);
    Doc()->EndUndo();
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_EQ(Fingerprint(op), before);
}

TEST_F(UndoTest, OneBlockRestoresEveryObjectInIt) {
    PolygonObject* second = static_cast<PolygonObject*>(InsertLast(Doc(), MakeGrid(1, 1)));
    std::string first = Fingerprint(op), other = Fingerprint(second);
    Doc()->StartUndo();
    Doc()->AddUndo(UNDO_OBJECT_CHANGED, op);
    Doc()->AddUndo(UNDO_OBJECT_CHANGED, second);
    Doc()->EndUndo();
    op->GetPointW()[0] = Vector(7, 7, 7);
    // Cuts the object to one point and no polygons, so the undo has to restore the sizes as well
    // as the values.
    second->ResizeObject(1, 0);
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_EQ(Fingerprint(op), first);
    EXPECT_EQ(Fingerprint(second), other);
}

TEST_F(UndoTest, AddUndoRefusals) {
    BaseDocument* otherDoc = host::scene::NewDocument(FALSE);
    BaseObject* elsewhere = InsertLast(otherDoc, MakeGrid(1, 1));
    BaseObject* free = MakeGrid(1, 1);
    struct Case {
        const char* what;
        bool open;
        LONG type;
        void* data;
        bool inject;
    };
    const Case cases[] = {
        {"outside a block", false, UNDO_OBJECT_CHANGED, op, false},
        {"another kind", true, 40, op, false},
        {"no object", true, UNDO_OBJECT_CHANGED, nullptr, false},
        {"free object", true, UNDO_OBJECT_CHANGED, free, false},
        {"object of another document", true, UNDO_OBJECT_CHANGED, elsewhere, false},
        {"injected", true, UNDO_OBJECT_CHANGED, op, true},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so the injected refusal is active in the last one alone.
        host::test::FailAddUndo(c.inject);
        if (c.open) Doc()->StartUndo();
        EXPECT_FALSE(Doc()->AddUndo(c.type, c.data)) << c.what;
        if (c.open) Doc()->EndUndo();
        // Each opened block closes without a record and is dropped, which keeps the depth at 0 for
        // the next case.
        EXPECT_EQ(UndoDepth(Doc()), 0) << c.what;
    }
    host::test::FailAddUndo(FALSE);
    host::test::FailNthAllocation(1);
    Doc()->StartUndo();
    EXPECT_FALSE(Doc()->AddUndo(UNDO_OBJECT_CHANGED, op)) << "the snapshot cannot be allocated";
    Doc()->EndUndo();
    // This object was never inserted into a document, so the test has to free it.
    BaseObject::Free(free);
}

TEST_F(UndoTest, AFailedUndoChangesNothing) {
    ASSERT_TRUE(Record(op));
    op->GetPointW()[0] = Vector(5, 5, 5);
    std::string changed = Fingerprint(op);
    host::test::MarkAllocations();
    // Two allocations succeed and the third fails, which stops the undo after part of its copies
    // has been made.
    host::test::FailNthAllocation(3);
    EXPECT_FALSE(Doc()->DoUndo());
    EXPECT_EQ(Fingerprint(op), changed);
    EXPECT_EQ(UndoDepth(Doc()), 1) << "the block stays for the next try";
    EXPECT_TRUE(host::test::LeaksSinceMark().empty()) << "the copies made before the failure are freed";
    // The injected failure is used up, so the same step now succeeds.
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_NE(Fingerprint(op), changed);
}

TEST_F(UndoTest, RemovingAnObjectDropsItsRecords) {
    BaseObject* child = MakeGrid(1, 1);
    // The child sits below op, so freeing op takes the child with it and the records of both must
    // go.
    Doc()->InsertObject(child, op, nullptr);
    Doc()->StartUndo();
    Doc()->AddUndo(UNDO_OBJECT_CHANGED, child);
    Doc()->EndUndo();
    ASSERT_TRUE(Record(op));
    EXPECT_EQ(UndoDepth(Doc()), 2);
    BaseObject* doomed = op;
    // Free works on a copy of the pointer. The member op still holds the old address and must not
    // be used after this.
    BaseObject::Free(doomed);
    EXPECT_EQ(UndoDepth(Doc()), 0) << "both blocks held only the removed objects";
    EXPECT_FALSE(Doc()->DoUndo());
}

TEST_F(UndoTest, EveryCallIsLogged) {
    // Drops what the fixture's setup may have logged, so the indices below start at StartUndo.
    host::test::ClearLog();
    Doc()->StartUndo();
    Doc()->AddUndo(UNDO_OBJECT_CHANGED, op);
    Doc()->EndUndo();
    Doc()->DoUndo();
    std::vector<host::LogEntry> log = host::test::Log("undo");
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, "StartUndo");
    EXPECT_EQ(log[1].text, "AddUndo");
    // The numbers are the kind of the record and the result of the call.
    EXPECT_EQ(log[1].ints, (std::vector<LLONG>{UNDO_OBJECT_CHANGED, TRUE}));
    EXPECT_EQ(log[1].object, op);
    EXPECT_EQ(log[2].text, "EndUndo");
    EXPECT_EQ(log[3].text, "DoUndo");
    EXPECT_EQ(log[3].ints, std::vector<LLONG>{TRUE});
    EXPECT_EQ(log[3].thread, "main");
}
} // namespace
