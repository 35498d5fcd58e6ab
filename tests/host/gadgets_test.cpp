/*
 * Checks what each gadget call of a dialog does to the different gadget kinds. The fixture's
 * dialog holds one layout with known ids; a test sets a value through the dialog and reads it back
 * through a getter or through host::ui::Gadget, which exposes the state behind it. Calls that do
 * not fit a gadget return FALSE and leave a "gadget-refused" entry. Values are stored as given,
 * without clamping, and conversion happens on reading.
 */
#include "dialog_fixture.h"
#include "resource.h"
#include <functional>

namespace {
using host::GadgetKind;

class GadgetsTest : public AllKindsTest {};

// Every call against every kind: the fitting kinds succeed, the rest are refused with a log entry.
TEST_F(GadgetsTest, EachCallFitsOnlyItsKinds) {
    // Wraps calls with different signatures so that one loop can try them on any gadget id.
    struct CallCase {
        const char* name;
        std::function<Bool(GeDialog&, LONG)> call;
        std::vector<LONG> fits; // gadget ids of kAllKindsLayout
    };
    // Targets for the getters, captured by reference below. Their contents are not checked here,
    // just the return values.
    LONG l;
    Real r;
    Bool b;
    String s;
    Vector c;
    const CallCase calls[] = {
        {"SetLong", [](GeDialog& d, LONG id) { return d.SetLong(id, 1); }, {12, 16, 17}},
        {"SetReal", [](GeDialog& d, LONG id) { return d.SetReal(id, 1, 0, 2, 1, REAL_FORMAT_PLAIN); }, {18}},
        {"SetPercent", [](GeDialog& d, LONG id) { return d.SetPercent(id, 0.5f); }, {16, 19}},
        {"SetBool", [](GeDialog& d, LONG id) { return d.SetBool(id, TRUE); }, {11}},
        {"SetString", [](GeDialog& d, LONG id) { return d.SetString(id, "x"); }, {15, 17, 18, 19, 20, 21}},
        {"SetColorField", [](GeDialog& d, LONG id) { return d.SetColorField(id, Vector(1), 1, 1, 3); }, {23}},
        {"GetColorField", [&](GeDialog& d, LONG id) { return d.GetColorField(id, c, r); }, {23}},
        {"GetLong", [&](GeDialog& d, LONG id) { return d.GetLong(id, l); }, {12, 16, 17, 18}},
        {"GetReal", [&](GeDialog& d, LONG id) { return d.GetReal(id, r); }, {16, 17, 18, 19}},
        {"GetBool", [&](GeDialog& d, LONG id) { return d.GetBool(id, b); }, {11}},
        {"GetString", [&](GeDialog& d, LONG id) { return d.GetString(id, s); }, {20, 21}},
        {"Enable",
         [](GeDialog& d, LONG id) { return d.Enable(id, TRUE); },
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
    };
    for (const CallCase& cc : calls) {
        for (LONG id = 10; id <= 24; ++id) { // 24 is unknown
            // Cleared before every call, so the count below belongs to this one call and id.
            host::test::ClearLog();
            bool fits = std::find(cc.fits.begin(), cc.fits.end(), id) != cc.fits.end();
            EXPECT_EQ(cc.call(dlg, id), fits ? TRUE : FALSE) << cc.name << " on " << id;
            EXPECT_EQ(LogCount("gadget-refused"), fits ? 0u : 1u) << cc.name << " on " << id;
        }
    }
    EXPECT_TRUE(dlg.calls.empty()) << "gadget calls never call back into the module";
}

// An existing gadget of the wrong kind and an unknown id are told apart in the text. The entry
// also carries the dialog that was called.
TEST_F(GadgetsTest, RefusalLogNamesCallIdAndReason) {
    LONG v;
    EXPECT_FALSE(dlg.GetLong(11, v));
    EXPECT_FALSE(dlg.SetBool(99, TRUE));
    std::vector<host::LogEntry> log = host::test::Log("gadget-refused");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "GetLong 11: does not fit a CHECKBOX");
    EXPECT_EQ(log[1].text, "SetBool 99: unknown gadget");
    EXPECT_EQ(log[1].object, &dlg);
}

TEST_F(GadgetsTest, FreshGadgetsReadZeroOfTheirKind) {
    // The variables start with values other than the expected ones, so a getter that returns TRUE
    // without writing would be noticed.
    LONG l = 7;
    Real r = 7;
    Bool b = TRUE;
    String s = "x";
    EXPECT_TRUE(dlg.GetLong(17, l));
    EXPECT_EQ(l, 0);
    EXPECT_TRUE(dlg.GetReal(18, r));
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(dlg.GetBool(11, b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(dlg.GetString(20, s));
    EXPECT_EQ(s, "");
    EXPECT_EQ(host::ui::Gadget(dlg, 18).text, "0");
}

// A slider has no fixed form: SetLong turns it into an integer slider and SetPercent into a
// percent slider, and the getters then read the value of the current form.
TEST_F(GadgetsTest, SliderFormFollowsTheLastSetter) {
    LONG l = 0;
    Real r = 0;
    ASSERT_TRUE(dlg.SetLong(16, 550, 1, 1000, 1));
    EXPECT_EQ(host::ui::Gadget(dlg, 16).form, host::SliderForm::INTEGER);
    EXPECT_TRUE(dlg.GetLong(16, l));
    EXPECT_EQ(l, 550);
    EXPECT_TRUE(dlg.GetReal(16, r));
    EXPECT_EQ(r, 550.0f);

    // The limits are given in percent but the value as a fraction: 0.25 is shown as "25%" between
    // 0 and 100.
    ASSERT_TRUE(dlg.SetPercent(16, 0.25f, 0, 100, 1));
    host::ui::GadgetState g = host::ui::Gadget(dlg, 16);
    EXPECT_EQ(g.form, host::SliderForm::PERCENT);
    EXPECT_EQ(g.min, 0);
    EXPECT_EQ(g.max, 100);
    EXPECT_EQ(g.text, "25%");
    EXPECT_TRUE(dlg.GetReal(16, r));
    EXPECT_EQ(r, 0.25f) << "the percent form's value is the fraction";
    EXPECT_TRUE(dlg.GetLong(16, l));
    EXPECT_EQ(l, 0) << "read as LONG the fraction truncates";
}

TEST_F(GadgetsTest, SettersStoreExactlyWhatTheyAreGiven) {
    ASSERT_TRUE(dlg.SetLong(17, 5, 10, 3, 2)); // min > max, value outside
    host::ui::GadgetState g = host::ui::Gadget(dlg, 17);
    EXPECT_EQ(g.value.GetLong(), 5);
    EXPECT_EQ(g.min, 10);
    EXPECT_EQ(g.max, 3);
    EXPECT_EQ(g.step, 2);
    EXPECT_EQ(g.text, "5");

    ASSERT_TRUE(dlg.SetReal(18, 2.75f, 0.0f, 9.0e18f, 1.0f, REAL_FORMAT_PLAIN));
    g = host::ui::Gadget(dlg, 18);
    EXPECT_EQ(g.value.GetReal(), 2.75f);
    // The expected limit is a float widened to LReal, because the setter takes a float. The double
    // 9.0e18 need not have the same value.
    EXPECT_EQ(g.max, LReal(9.0e18f));
    EXPECT_EQ(g.format, REAL_FORMAT_PLAIN);
    // Reading a real field as LONG cuts the fraction off: 2.75 becomes 2, not 3.
    LONG truncated = 0;
    EXPECT_TRUE(dlg.GetLong(18, truncated));
    EXPECT_EQ(truncated, 2);

    // Colour and brightness are kept apart. Red comes back as (1, 0, 0) and is not scaled by the
    // 0.5.
    ASSERT_TRUE(dlg.SetColorField(23, Vector(1, 0, 0), 0.5f, 1.0f, 3));
    Vector colour;
    Real brightness = 0;
    EXPECT_TRUE(dlg.GetColorField(23, colour, brightness));
    EXPECT_EQ(colour, Vector(1, 0, 0));
    EXPECT_EQ(brightness, 0.5f);
    EXPECT_EQ(host::ui::Gadget(dlg, 23).colorFlags, 3);
}

// The value of a radio group is the id of the chosen button. An id outside its buttons 13 and 14
// is neither refused nor replaced, so a reader has to expect values that match no button.
TEST_F(GadgetsTest, RadioValueNamingNoButtonIsKept) {
    LONG v = 0;
    ASSERT_TRUE(dlg.SetLong(12, 14));
    EXPECT_TRUE(dlg.GetLong(12, v));
    EXPECT_EQ(v, 14);
    ASSERT_TRUE(dlg.SetLong(12, 4711));
    EXPECT_TRUE(dlg.GetLong(12, v));
    EXPECT_EQ(v, 4711);
    EXPECT_EQ(host::ui::Gadget(dlg, 12).buttons, (std::vector<LONG>{13, 14}));
}

// The target of the text depends on the kind: a number field changes its display, gadget 15 its
// caption, and gadget 21 the text that GetString returns. After this a number field can show
// something other than its value.
TEST_F(GadgetsTest, SetStringByKind) {
    ASSERT_TRUE(dlg.SetReal(18, 1.5f, 0, 10, 1, REAL_FORMAT_PLAIN));
    ASSERT_TRUE(dlg.SetString(18, "0.000042"));
    host::ui::GadgetState g = host::ui::Gadget(dlg, 18);
    EXPECT_EQ(g.text, "0.000042") << "a number field shows the text";
    EXPECT_EQ(g.value.GetReal(), 1.5f) << "and keeps its value";

    ASSERT_TRUE(dlg.SetString(15, "Reduce"));
    EXPECT_EQ(host::ui::Gadget(dlg, 15).caption, "Reduce");

    ASSERT_TRUE(dlg.SetString(21, "12.7 MB"));
    String s;
    EXPECT_TRUE(dlg.GetString(21, s));
    EXPECT_EQ(s, "12.7 MB");
}

// enabled is the gadget's own flag, effectivelyEnabled also takes the enclosing groups into
// account. Disabling group 10 switches off 11 to 15 without touching their own flags, so enabling
// it again needs no restoring.
TEST_F(GadgetsTest, EnablingIsInheritedFromEnclosingGroups) {
    EXPECT_TRUE(host::ui::Gadget(dlg, 13).effectivelyEnabled);
    ASSERT_TRUE(dlg.Enable(10, FALSE));
    for (LONG id : {10, 11, 12, 13, 14, 15}) {
        host::ui::GadgetState g = host::ui::Gadget(dlg, id);
        EXPECT_FALSE(g.effectivelyEnabled) << id;
        EXPECT_EQ(g.enabled, id == 10 ? FALSE : TRUE) << id;
    }
    EXPECT_TRUE(host::ui::Gadget(dlg, 16).effectivelyEnabled);
    ASSERT_TRUE(dlg.Enable(10, TRUE));
    // Disabling the inner group 12 reaches its button 14 but not 11, which lies beside it in group
    // 10.
    ASSERT_TRUE(dlg.Enable(12, FALSE));
    EXPECT_FALSE(host::ui::Gadget(dlg, 14).effectivelyEnabled);
    EXPECT_TRUE(host::ui::Gadget(dlg, 11).effectivelyEnabled);
}

TEST_F(GadgetsTest, ItemDimAndLayoutChanged) {
    LONG x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(dlg.GetItemDim(22, &x, &y, &w, &h));
    EXPECT_EQ((std::vector<LONG>{x, y, w, h}), (std::vector<LONG>{10, 300, 120, 80}));
    // Null pointers are allowed for the values a caller does not need.
    EXPECT_TRUE(dlg.GetItemDim(10, nullptr, &y, nullptr, &h));
    EXPECT_EQ(y, 0);
    EXPECT_EQ(h, 80);
    EXPECT_FALSE(dlg.GetItemDim(99, &x, &y, &w, &h));

    EXPECT_TRUE(dlg.LayoutChanged(15));
    EXPECT_EQ(host::test::Log("dialog").back().text, "LayoutChanged 15");
    // An unknown id answers FALSE, as it does for GetItemDim.
    EXPECT_FALSE(dlg.LayoutChanged(99));
}
} // namespace

namespace {
TEST_F(GadgetsTest, CaptionsAreResolvedWhenTheLayoutLoads) {
    EXPECT_EQ(host::ui::Gadget(dlg, 11).caption, "") << "no string table loaded";
    host::test::OverrideString(10116, "Use children");
    // The new string is looked up when the dialog is opened again, so the test closes and reopens
    // it after the override.
    ASSERT_TRUE(dlg.Close());
    ASSERT_TRUE(dlg.Open(TRUE, 200));
    EXPECT_EQ(host::ui::Gadget(dlg, 11).caption, "Use children");
    EXPECT_EQ(host::ui::Gadget(dlg, 12).caption, "") << "no caption id";
}
} // namespace
