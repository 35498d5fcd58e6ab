/*
 * Checks how dialog layout files are parsed and how rectangles are assigned to their gadgets. The
 * tests write small .dlg files below res/dialogs, load the folder and look the result up by the
 * number in the file name. Each line defines one gadget, and a parent has to stand above its
 * children. A faulty file is reported on the console and left out, while the other files still
 * load.
 */
#include "console.h"
#include "dialog_fixture.h"

namespace {
using host::GadgetKind;

// Bundles a gadget's position and size so that a test can compare them in one step.
struct Rect {
    LONG x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
// Lets a failed comparison print readable values such as (0,20 300x20).
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

Rect RectOf(const host::DialogLayout& layout, LONG id) {
    for (const host::GadgetLine& g : layout.gadgets)
        if (g.id == id) return Rect{g.x, g.y, g.w, g.h};
    // A function that returns a value cannot use the ASSERT macros, so the failure is recorded and
    // an empty rectangle returned.
    ADD_FAILURE() << "no gadget " << id;
    return Rect{};
}

class LayoutsTest : public DialogTest {};

// Comment lines, blank lines and trailing comments produce no gadgets. A parent or caption that is
// not given reads as 0.
TEST_F(LayoutsTest, ParsesKindsParentsCaptionsInFileOrder) {
    LoadLayout(500, "# a comment line\n"
                    "\n"
                    "1 GROUP\n"
                    "2 CHECKBOX parent=1 caption=10116   # trailing comment\n"
                    "3 RADIOGROUP parent=1\n"
                    "4 RADIOBUTTON parent=3 caption=7\n"
                    "5 RADIOBUTTON parent=3\n"
                    "6 COLORFIELD\n");
    const host::DialogLayout* layout = host::FindDialogLayout(500);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->gadgets.size(), 6u);
    const GadgetKind kinds[] = {GadgetKind::GROUP,       GadgetKind::CHECKBOX,    GadgetKind::RADIOGROUP,
                                GadgetKind::RADIOBUTTON, GadgetKind::RADIOBUTTON, GadgetKind::COLORFIELD};
    const LONG parents[] = {0, 1, 1, 3, 3, 0};
    const LONG captions[] = {0, 10116, 0, 7, 0, 0};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(layout->gadgets[i].id, LONG(i + 1));
        EXPECT_EQ(layout->gadgets[i].kind, kinds[i]) << i;
        EXPECT_EQ(layout->gadgets[i].parent, parents[i]) << i;
        EXPECT_EQ(layout->gadgets[i].caption, captions[i]) << i;
    }
    EXPECT_EQ(host::FindDialogLayout(501), nullptr);
}

// RADIOBUTTON is left out of the list because it needs a RADIOGROUP as parent and would be an
// error on its own. Names are turned into kinds and back, so a mix-up in either direction shows.
TEST_F(LayoutsTest, EveryKindNameParses) {
    const char* names[] = {"GROUP",    "CHECKBOX",    "RADIOGROUP", "BUTTON",     "SLIDER",   "EDITNUMBER",
                           "EDITREAL", "EDITPERCENT", "EDITTEXT",   "STATICTEXT", "USERAREA", "COLORFIELD"};
    std::string text;
    LONG id = 1;
    for (const char* n : names)
        text += std::to_string(id++) + " " + n + "\n";
    LoadLayout(7, text);
    const host::DialogLayout* layout = host::FindDialogLayout(7);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->gadgets.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_STREQ(host::GadgetKindName(layout->gadgets[i].kind), names[i]);
}

// Without fields a gadget gets x = 0, w = 300, h = 20 and the lowest edge so far as its y. Gadgets
// 3, 5 and 6 therefore start at 20, 40 and 60, and group 2 spans from 20 to 80, which gives its
// height of 60. A nested group takes no row of its own when it has children.
TEST_F(LayoutsTest, DefaultRectanglesStackAndGroupsTakeTheUnionOfTheirChildren) {
    LoadLayout(9, "1 STATICTEXT\n"
                  "2 GROUP\n"
                  "3 BUTTON parent=2\n"
                  "4 GROUP parent=2\n"
                  "5 EDITREAL parent=4 x=40 w=100\n"
                  "6 SLIDER parent=2\n"
                  "7 USERAREA y=200 h=90\n"
                  "8 BUTTON\n"
                  "9 GROUP\n"
                  "10 RADIOGROUP\n"
                  "11 RADIOBUTTON parent=10\n"
                  "12 RADIOBUTTON parent=10 x=310\n");
    const host::DialogLayout& l = *host::FindDialogLayout(9);
    EXPECT_EQ(RectOf(l, 1), (Rect{0, 0, 300, 20}));
    EXPECT_EQ(RectOf(l, 3), (Rect{0, 20, 300, 20}));
    EXPECT_EQ(RectOf(l, 5), (Rect{40, 40, 100, 20}));
    EXPECT_EQ(RectOf(l, 4), (Rect{40, 40, 100, 20}));
    EXPECT_EQ(RectOf(l, 6), (Rect{0, 60, 300, 20}));
    EXPECT_EQ(RectOf(l, 2), (Rect{0, 20, 300, 60}));
    EXPECT_EQ(RectOf(l, 7), (Rect{0, 200, 300, 90}));
    // Gadget 7 sets y = 200 and h = 90, so the next free row is 290.
    EXPECT_EQ(RectOf(l, 8), (Rect{0, 290, 300, 20})) << "stacking continues below the lowest gadget";
    EXPECT_EQ(RectOf(l, 9), (Rect{0, 310, 300, 20})) << "an empty group is placed like a gadget";
    EXPECT_EQ(RectOf(l, 11), (Rect{0, 330, 300, 20}));
    EXPECT_EQ(RectOf(l, 12), (Rect{310, 350, 300, 20}));
    // The union reaches from 0 to 310 + 300 = 610 across and from 330 to 350 + 20 = 370 down,
    // hence 610x40. A given x does not stop gadget 12 from taking the next row.
    EXPECT_EQ(RectOf(l, 10), (Rect{0, 330, 610, 40}));
}

TEST_F(LayoutsTest, ParseErrorsNameFileAndLineAndKeepTheOtherFiles) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"1 GROUP\n1 BUTTON\n", "duplicate gadget id 1"},
        {"1 BUTTON\n2 FROB\n", "unknown gadget kind 'FROB'"},
        {"1 BUTTON\n2\n", "missing gadget kind"},
        {"1 BUTTON\nx2 BUTTON\n", "bad gadget id 'x2'"},
        {"1 BUTTON\n0 BUTTON\n", "bad gadget id '0'"},
        {"1 BUTTON\n2 BUTTON parent=9\n", "parent 9 is not defined above"},
        {"1 BUTTON\n2 BUTTON parent=1\n", "the parent must be a GROUP"},
        {"1 GROUP\n2 RADIOBUTTON parent=1\n", "a RADIOBUTTON's parent must be a RADIOGROUP"},
        {"1 BUTTON\n2 RADIOBUTTON\n", "a RADIOBUTTON's parent must be a RADIOGROUP"},
        {"1 RADIOGROUP\n2 BUTTON parent=1\n", "the parent must be a GROUP"},
        {"1 GROUP h=5\n2 BUTTON parent=1\n",
         "group 1 gives a rectangle but has children (it takes their union)"},
        {"1 BUTTON\n2 BUTTON w=-1\n", "negative size 'w=-1'"},
        {"1 BUTTON\n2 BUTTON colour=3\n", "unknown field 'colour'"},
        {"1 BUTTON\n2 BUTTON x=1 x=2\n", "field 'x' given twice"},
        {"1 BUTTON\n2 BUTTON y=abc\n", "bad field 'y=abc'"},
        {"1 BUTTON\n2 BUTTON caption\n", "bad field 'caption'"},
        {"1 BUTTON\n2 BUTTON h=99999999999\n", "bad field 'h=99999999999'"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the single line expected below comes from this load.
        host::test::ClearConsole();
        std::string bad = dir.Write("res/dialogs/20.dlg", c.text);
        // A valid neighbour: it has to load although the call as a whole answers FALSE.
        dir.Write("res/dialogs/21.dlg", "1 BUTTON\n");
        EXPECT_FALSE(host::LoadDialogLayouts(File("res"))) << c.text;
        EXPECT_EQ(host::FindDialogLayout(20), nullptr) << c.text;
        EXPECT_NE(host::FindDialogLayout(21), nullptr) << c.text;
        std::vector<std::string> lines = host::test::ConsoleLines();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0], "dialog layout " + bad + ":2: " + c.reason);
    }
}

// A missing folder and an empty file are both valid; the empty file gives a layout without
// gadgets. Files with another extension are skipped without a message.
TEST_F(LayoutsTest, FolderRules) {
    EXPECT_TRUE(host::LoadDialogLayouts(File("res"))) << "no dialogs folder: no layouts, fine";
    dir.Write("res/dialogs/README.txt", "not a layout");
    dir.Write("res/dialogs/30.dlg", "");
    EXPECT_TRUE(host::LoadDialogLayouts(File("res")));
    ASSERT_NE(host::FindDialogLayout(30), nullptr);
    EXPECT_TRUE(host::FindDialogLayout(30)->gadgets.empty());

    // A .dlg file whose name is not a number cannot be given an id, so it fails with one console
    // line while layout 30 remains available.
    dir.Write("res/dialogs/main.dlg", "1 BUTTON\n");
    host::test::ClearConsole();
    EXPECT_FALSE(host::LoadDialogLayouts(File("res")));
    EXPECT_NE(host::FindDialogLayout(30), nullptr);
    EXPECT_EQ(host::test::ConsoleLines().size(), 1u);

    host::FreeDialogLayouts();
    EXPECT_EQ(host::FindDialogLayout(30), nullptr);
}

TEST_F(LayoutsTest, ReloadReplacesWhatWasLoaded) {
    LoadLayout(40, "1 BUTTON\n");
    // Removed from disk first, since a file still in the folder could be loaded again. What is
    // tested is that the earlier layout does not survive in memory.
    std::filesystem::remove(File("res/dialogs/40.dlg"));
    LoadLayout(41, "1 BUTTON\n2 BUTTON\n");
    EXPECT_EQ(host::FindDialogLayout(40), nullptr);
    ASSERT_NE(host::FindDialogLayout(41), nullptr);
    EXPECT_EQ(host::FindDialogLayout(41)->gadgets.size(), 2u);
}
} // namespace
