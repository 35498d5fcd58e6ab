/*
 * Drives drag and drop into an open dialog and checks which messages arrive and which cursor comes
 * back. The simulated drop sends DRAG_MSG_RECEIVE to DropDialog, which first records what it could
 * read from the message and then answers through SetDragDestination. A hover and the final drop
 * take the same path and differ in the finished flag, so the dialog keeps an atom just when that
 * flag is set. The tests compare the returned cursor with the recorded messages.
 */
#include "dialog_fixture.h"
#include "ge_atomarray.h"
#include "ge_object.h"
#include "ge_tag.h"

namespace {
namespace ui = host::ui;

// Two drop areas stacked vertically; accepts one polygon object, or a UVW tag, in either area, as the
// baking dialog does.
class DropDialog : public RecordingDialog {
public:
    // One received drag message. count is -1 when the payload is no atom array, which keeps that
    // apart from an empty array with count 0.
    struct Seen {
        Bool finished;
        LONG x, y, type, count;
        GeAtom* first;
    };
    std::vector<Seen> seen;
    // Set by an accepted message with the finished flag; a hover leaves it null.
    GeAtom* dropped = nullptr;
    Bool answer = TRUE; // FALSE: never calls SetDragDestination

    LONG Message(const BaseContainer& msg, BaseContainer& result) override {
        if (msg.GetId() != DRAG_MSG_RECEIVE) return GeDialog::Message(msg, result);
        LONG x = -1, y = -1, type = 0;
        void* object = nullptr;
        EXPECT_TRUE(GetDragPosition(msg, &x, &y));
        EXPECT_TRUE(GetDragObject(msg, &type, &object));
        auto* atoms = type == DRAG_TYPE_ATOMARRAY ? static_cast<AtomArray*>(object) : nullptr;
        Bool finished = msg.GetBool(DRAG_KEY_FINISHED);
        // Recorded before any early return, so messages that are refused or left unanswered are
        // counted too.
        seen.push_back(
            {finished, x, y, type, atoms ? atoms->GetCount() : -1, atoms ? atoms->GetIndex(0) : nullptr});
        if (!answer) return TRUE;
        // Only y decides the area, x is recorded but not tested. Position comes before payload: a
        // wrong object outside both areas gives OUTSIDE, not REFUSE.
        if (!InArea(1, y) && !InArea(2, y)) {
            SetDragDestination(DRAG_CURSOR_OUTSIDE);
            return TRUE;
        }
        GeAtom* atom = atoms && atoms->GetCount() == 1 ? atoms->GetIndex(0) : nullptr;
        // The null test must come first, since an array of one element can hold a null pointer.
        if (!atom || !(atom->IsInstanceOf(Opolygon) || atom->IsInstanceOf(Tuvw))) {
            SetDragDestination(DRAG_CURSOR_REFUSE);
            return TRUE;
        }
        if (finished) dropped = atom;
        SetDragDestination(DRAG_CURSOR_ACCEPT);
        return TRUE;
    }

private:
    // Both edges are excluded. With areas at 0 to 40 and 40 to 80, y = 40 fails 40 < 40 for the
    // first and 40 > 40 for the second, so the shared border belongs to neither.
    Bool InArea(LONG id, LONG y) {
        LONG top = 0, h = 0;
        GetItemDim(id, nullptr, &top, nullptr, &h);
        return y > top && y < top + h;
    }
};

class DropTest : public DialogTest {
protected:
    // The layout has to be loaded before Open can use its id. The tag is made on poly, and
    // TearDown frees just the two objects.
    void SetUp() override {
        DialogTest::SetUp();
        LoadLayout(600, "1 USERAREA h=40\n2 USERAREA h=40\n3 BUTTON\n");
        dlg.layoutId = 600;
        ASSERT_TRUE(dlg.Open(TRUE, 600));
        poly = BaseObject::Alloc(Opolygon);
        null = BaseObject::Alloc(Onull);
        ASSERT_TRUE(poly && null);
        uvw = poly->MakeTag(Tuvw);
        ASSERT_NE(uvw, nullptr);
    }
    void TearDown() override {
        BaseObject::Free(poly);
        BaseObject::Free(null);
        DialogTest::TearDown();
    }
    DropDialog dlg;
    BaseObject* poly = nullptr;
    BaseObject* null = nullptr;
    BaseTag* uvw = nullptr;
};

// DropOnGadget aims at the centre of the gadget: x is 300 / 2 = 150 and y is 40 + 40 / 2 = 60. The
// dialog gets two messages, the hover first and the finished one second.
TEST_F(DropTest, HoverThenDropOfAnObject) {
    EXPECT_EQ(ui::DropOnGadget(dlg, 2, {poly}), DRAG_CURSOR_ACCEPT);
    EXPECT_EQ(dlg.dropped, poly);
    ASSERT_EQ(dlg.seen.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(dlg.seen[i].finished, Bool(i == 1));
        EXPECT_EQ(dlg.seen[i].x, 150) << "the centre of gadget 2";
        EXPECT_EQ(dlg.seen[i].y, 60);
        EXPECT_EQ(dlg.seen[i].type, DRAG_TYPE_ATOMARRAY);
        EXPECT_EQ(dlg.seen[i].count, 1);
        EXPECT_EQ(dlg.seen[i].first, poly);
    }
    EXPECT_EQ(ui::LastDragCursor(), DRAG_CURSOR_ACCEPT);
}

// The last argument FALSE stops after the hover, so the tag is accepted by cursor but not stored.
TEST_F(DropTest, HoverOnlyDropsNothing) {
    EXPECT_EQ(ui::Drop(dlg, 10, 10, {uvw}, FALSE), DRAG_CURSOR_ACCEPT);
    EXPECT_EQ(dlg.seen.size(), 1u);
    EXPECT_EQ(dlg.dropped, nullptr);
}

TEST_F(DropTest, CursorsTheDialogAnswers) {
    struct Case {
        const char* what;
        LONG y;
        std::vector<GeAtom*> items;
        LONG cursor;
    };
    const Case cases[] = {
        {"a tag", 10, {uvw}, DRAG_CURSOR_ACCEPT},
        {"outside both areas", 90, {poly}, DRAG_CURSOR_OUTSIDE},
        {"on the border line", 40, {poly}, DRAG_CURSOR_OUTSIDE},
        {"two objects", 10, {poly, poly}, DRAG_CURSOR_REFUSE},
        {"not a polygon object", 10, {null}, DRAG_CURSOR_REFUSE},
        {"a null element", 10, {nullptr}, DRAG_CURSOR_REFUSE},
        {"nothing", 10, {}, DRAG_CURSOR_REFUSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::Drop(dlg, 5, c.y, c.items), c.cursor) << c.what;
    // The drops before this one did set a cursor, so -1 also shows that an earlier answer is not
    // carried over.
    dlg.answer = FALSE;
    EXPECT_EQ(ui::Drop(dlg, 5, 10, {poly}), -1) << "no SetDragDestination in this drop";
}

// Neither an unknown gadget nor a closed dialog lets a message through: seen stays empty after
// both calls.
TEST_F(DropTest, RefusedWhenClosedOrUnknown) {
    EXPECT_EQ(ui::DropOnGadget(dlg, 99, {poly}), -1);
    ASSERT_TRUE(dlg.Close());
    EXPECT_EQ(ui::Drop(dlg, 5, 10, {poly}), -1);
    EXPECT_TRUE(dlg.seen.empty());
    EXPECT_EQ(host::test::Log("ui-refused").back().text, "Drop: the dialog is not open");
}
} // namespace
