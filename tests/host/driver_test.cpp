/*
 * Acts on an open dialog through host::ui as a user would, by pressing, sliding and typing, and
 * checks what reaches the dialog. An accepted action changes the gadget and delivers a Command
 * message whose value matches the stored one after rounding and clamping. A refused action returns
 * FALSE, logs one reason and delivers nothing. The fixture's dialog has one layout with every kind
 * of gadget, and its recorded calls are cleared between actions so that each check sees only its
 * own messages.
 */
#include "dialog_fixture.h"
#include <functional>

namespace {
namespace ui = host::ui;

class DriverTest : public AllKindsTest {
protected:
    // The only Command delivered since the last clear.
    RecordingDialog::Call OnlyCommand() {
        std::vector<RecordingDialog::Call> commands = dlg.CallsOf("Command");
        // An ASSERT cannot be used in a function that returns a value, so the failure is only
        // noted here and the return below supplies a placeholder instead of reading an empty
        // vector.
        EXPECT_EQ(commands.size(), 1u);
        dlg.calls.clear();
        return commands.empty() ? RecordingDialog::Call("none") : commands[0];
    }
};

void ExpectActionMessage(const RecordingDialog::Call& c, LONG id) {
    EXPECT_EQ(c.id, id);
    EXPECT_EQ(c.msg.GetId(), ACTION_MSG_ID);
    EXPECT_EQ(c.msg.GetLong(ACTION_KEY_ID), id);
    // GetDataPointer tells a missing value from a stored 0, which GetLong alone would not.
    EXPECT_NE(c.msg.GetDataPointer(ACTION_KEY_VALUE), nullptr);
}

TEST_F(DriverTest, ClicksAndTypedValuesDeliverCommandWithoutInDrag) {
    // `act` performs one user action, `id` and `valueKind` describe the expected message, and
    // `check` compares the message with the state the gadget was left in.
    struct Case {
        const char* what;
        std::function<Bool(GeDialog&)> act;
        LONG id;
        GeData::Kind valueKind;
        std::function<void(const BaseContainer&, const ui::GadgetState&)> check;
    };
    const Case cases[] = {
        {"Press", [](GeDialog& d) { return ui::Press(d, 15); }, 15, GeData::LONG_,
         [](const BaseContainer& m, const ui::GadgetState&) {
             // The default of -1 makes the check fail if the key is missing, since a press has to
             // carry a real 0.
             EXPECT_EQ(m.GetLong(ACTION_KEY_VALUE, -1), 0);
         }},
        {"SetCheck", [](GeDialog& d) { return ui::SetCheck(d, 11, TRUE); }, 11, GeData::LONG_,
         [](const BaseContainer& m, const ui::GadgetState& g) {
             EXPECT_TRUE(m.GetBool(ACTION_KEY_VALUE));
             EXPECT_EQ(g.value.GetLong(), 1);
         }},
        {"ChooseRadio", [](GeDialog& d) { return ui::ChooseRadio(d, 12, 14); }, 12, GeData::LONG_,
         [](const BaseContainer& m, const ui::GadgetState& g) {
             // The message comes from the group, id 12, and its value is the id of the chosen
             // button, 14.
             EXPECT_EQ(m.GetLong(ACTION_KEY_VALUE), 14);
             EXPECT_EQ(g.value.GetLong(), 14);
         }},
        {"TypeNumber EDITNUMBER", [](GeDialog& d) { return ui::TypeNumber(d, 17, 41.6f); }, 17, GeData::LONG_,
         [](const BaseContainer& m, const ui::GadgetState& g) {
             // An integer field rounds what is typed, so 41.6 becomes 42 in both the message and
             // the text.
             EXPECT_EQ(m.GetLong(ACTION_KEY_VALUE), 42);
             EXPECT_EQ(g.text, "42");
         }},
        {"TypeNumber EDITREAL", [](GeDialog& d) { return ui::TypeNumber(d, 18, 3.75f); }, 18, GeData::REAL,
         [](const BaseContainer& m, const ui::GadgetState& g) {
             EXPECT_EQ(m.GetReal(ACTION_KEY_VALUE), 3.75f);
             EXPECT_EQ(g.text, "3.75");
         }},
        {"TypeNumber EDITPERCENT", [](GeDialog& d) { return ui::TypeNumber(d, 19, 0.5f); }, 19, GeData::REAL,
         [](const BaseContainer& m, const ui::GadgetState& g) {
             // The value is a fraction and only the text is in percent: 0.5 is shown as 50%.
             EXPECT_EQ(m.GetReal(ACTION_KEY_VALUE), 0.5f);
             EXPECT_EQ(g.text, "50%");
         }},
        {"TypeText", [](GeDialog& d) { return ui::TypeText(d, 20, "/tmp/map"); }, 20, GeData::STRING,
         [](const BaseContainer& m, const ui::GadgetState& g) {
             EXPECT_EQ(m.GetString(ACTION_KEY_VALUE), "/tmp/map");
             EXPECT_EQ(g.value.GetString(), "/tmp/map");
         }},
        {"SetColor", [](GeDialog& d) { return ui::SetColor(d, 23, Vector(0.2f, 0.4f, 1), 0.5f); }, 23,
         GeData::VECTOR,
         [](const BaseContainer& m, const ui::GadgetState& g) {
             EXPECT_EQ(m.GetVector(ACTION_KEY_VALUE), Vector(0.2f, 0.4f, 1));
             // A colour field sends its brightness under a key of its own, next to the colour.
             EXPECT_EQ(m.GetReal(ACTION_KEY_BRIGHTNESS), 0.5f);
             EXPECT_EQ(g.brightness, 0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.act(dlg));
        RecordingDialog::Call cmd = OnlyCommand();
        ExpectActionMessage(cmd, c.id);
        EXPECT_EQ(cmd.msg.GetDataPointer(ACTION_KEY_VALUE)->GetKind(), c.valueKind);
        // Clicks and typed values leave the key out altogether, and GetBool reads the missing key
        // as false.
        EXPECT_EQ(cmd.msg.GetDataPointer(ACTION_KEY_INDRAG), nullptr);
        EXPECT_FALSE(cmd.msg.GetBool(ACTION_KEY_INDRAG));
        c.check(cmd.msg, ui::Gadget(dlg, c.id));
    }
}

TEST_F(DriverTest, SliderIntegerFormRoundsAndClamps) {
    ASSERT_TRUE(dlg.SetLong(16, 100, 1, 550, 1));
    // Rounding comes to the nearest integer, so 41.5 gives 42 and 41.4 gives 41. The range 1 to
    // 550 then turns 0 and -30 into 1 and 9999 into 550.
    const std::pair<Real, LONG> moves[] = {{41.5f, 42}, {41.4f, 41}, {0.0f, 1}, {-30.0f, 1}, {9999.0f, 550}};
    for (const auto& m : moves) {
        ASSERT_TRUE(ui::Slide(dlg, 16, m.first, FALSE));
        RecordingDialog::Call cmd = OnlyCommand();
        EXPECT_EQ(cmd.msg.GetDataPointer(ACTION_KEY_VALUE)->GetKind(), GeData::LONG_);
        EXPECT_EQ(cmd.msg.GetLong(ACTION_KEY_VALUE), m.second) << m.first;
        LONG stored = 0;
        EXPECT_TRUE(dlg.GetLong(16, stored));
        EXPECT_EQ(stored, m.second) << "the gadget holds the message's value";
    }
}

TEST_F(DriverTest, SliderPercentFormTakesAFractionClampedInPercent) {
    // The limits 0 and 100 are percentages while the value is a fraction, so a move to 1.5 means
    // 150 percent and is cut to 1.0. The step of 1 does not snap the value: 0.999 stays as it is.
    ASSERT_TRUE(dlg.SetPercent(16, 1.0f, 0, 100, 1));
    const std::pair<Real, Real> moves[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.1f, 0.0f}, {0.999f, 0.999f}};
    for (const auto& m : moves) {
        ASSERT_TRUE(ui::Slide(dlg, 16, m.first, TRUE));
        RecordingDialog::Call cmd = OnlyCommand();
        EXPECT_EQ(cmd.msg.GetDataPointer(ACTION_KEY_VALUE)->GetKind(), GeData::REAL);
        EXPECT_EQ(cmd.msg.GetReal(ACTION_KEY_VALUE), m.second) << m.first;
        Real stored = 0;
        EXPECT_TRUE(dlg.GetReal(16, stored));
        EXPECT_EQ(stored, m.second);
    }
}

TEST_F(DriverTest, SlideDragSendsInDragForEachStepThenTheRelease) {
    ASSERT_TRUE(dlg.SetLong(16, 1, 1, 100, 1));
    ASSERT_TRUE(ui::SlideDrag(dlg, 16, {10, 20, 30}));
    std::vector<RecordingDialog::Call> commands = dlg.CallsOf("Command");
    ASSERT_EQ(commands.size(), 4u);
    // Three drag steps give four messages: one for each step with the drag flag at 1, then a
    // release that repeats the last value with the flag at 0.
    const LONG values[] = {10, 20, 30, 30};
    const LONG drags[] = {1, 1, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(commands[i].msg.GetLong(ACTION_KEY_VALUE), values[i]) << i;
        // Unlike a click, the release of a drag carries the key with the value 0, so its presence
        // is checked as well.
        ASSERT_NE(commands[i].msg.GetDataPointer(ACTION_KEY_INDRAG), nullptr) << i;
        EXPECT_EQ(commands[i].msg.GetLong(ACTION_KEY_INDRAG), drags[i]) << i;
    }
    // A drag without steps has no value to release on and is refused.
    EXPECT_FALSE(ui::SlideDrag(dlg, 16, {}));
}

TEST_F(DriverTest, TypedNumbersAreClampedToTheRange) {
    ASSERT_TRUE(dlg.SetLong(17, 600, 10, 6400, 1));
    ASSERT_TRUE(dlg.SetReal(18, 1, 1.0f, 9.0e18f, 1, REAL_FORMAT_PLAIN));
    // The limits are in percent and the typed values are fractions: 2.0 is 200 percent and is cut
    // to 1.5, and -1.0 is raised to -0.5.
    ASSERT_TRUE(dlg.SetPercent(19, 1, -50, 150, 1));
    struct Case {
        LONG id;
        Real typed;
        Real stored;
    };
    const Case cases[] = {{17, 7000, 6400}, {17, 3, 10},        {18, 0.5f, 1.0f}, {18, 1e19f, 9.0e18f},
                          {19, 2.0f, 1.5f}, {19, -1.0f, -0.5f}, {19, 0.3f, 0.3f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(ui::TypeNumber(dlg, c.id, c.typed));
        // Gadget 17 sends an integer value, and reading it with GetReal lets one comparison serve
        // all three kinds of field.
        EXPECT_EQ(OnlyCommand().msg.GetReal(ACTION_KEY_VALUE), c.stored) << c.id << " " << c.typed;
        Real stored = 0;
        EXPECT_TRUE(dlg.GetReal(c.id, stored));
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(DriverTest, ColourBrightnessIsClampedToItsMaximum) {
    // The maximum brightness is 1.0, so 2.5 is cut to 1.0, and -1 is raised to 0.
    ASSERT_TRUE(dlg.SetColorField(23, Vector(1, 0, 0), 1, 1.0f, 3));
    ASSERT_TRUE(ui::SetColor(dlg, 23, Vector(0, 1, 0), 2.5f));
    EXPECT_EQ(OnlyCommand().msg.GetReal(ACTION_KEY_BRIGHTNESS), 1.0f);
    ASSERT_TRUE(ui::SetColor(dlg, 23, Vector(0, 1, 0), -1));
    EXPECT_EQ(OnlyCommand().msg.GetReal(ACTION_KEY_BRIGHTNESS), 0.0f);
}

TEST_F(DriverTest, RefusalsNeverReachTheModule) {
    ASSERT_TRUE(dlg.SetLong(17, 5, 10, 3, 1)); // empty range
    // Disabling group 10 also blocks the check box 11 and the radio group 12 inside it. Gadgets 17
    // and 18 lie outside the group, so their refusals below come from the range and the typed
    // value.
    ASSERT_TRUE(dlg.Enable(10, FALSE));
    struct Case {
        const char* what;
        std::function<Bool(GeDialog&)> act;
        const char* log;
    };
    const Case cases[] = {
        {"unknown id", [](GeDialog& d) { return ui::Press(d, 99); }, "Press 99: unknown gadget"},
        {"wrong kind", [](GeDialog& d) { return ui::Press(d, 16); }, "Press 16: not for a SLIDER"},
        {"static text", [](GeDialog& d) { return ui::TypeText(d, 21, "x"); },
         "TypeText 21: not for a STATICTEXT"},
        {"disabled by its group", [](GeDialog& d) { return ui::SetCheck(d, 11, TRUE); },
         "SetCheck 11: disabled"},
        {"radio in a disabled group", [](GeDialog& d) { return ui::ChooseRadio(d, 12, 13); },
         "ChooseRadio 12: disabled"},
        {"empty range", [](GeDialog& d) { return ui::TypeNumber(d, 17, 4); },
         "TypeNumber 17: empty range or not a number"},
        {"not a number", [](GeDialog& d) { return ui::TypeNumber(d, 18, std::nanf("")); },
         "TypeNumber 18: empty range or not a number"},
    };
    for (const Case& c : cases) {
        // Clearing the log for each case makes the single entry expected below the one this action
        // wrote.
        host::test::ClearLog();
        EXPECT_FALSE(c.act(dlg)) << c.what;
        std::vector<host::LogEntry> log = host::test::Log("ui-refused");
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].text, c.log);
    }
    // The 5 was set by SetLong although the range from 10 to 3 is empty, and the refused 4 has not
    // replaced it.
    EXPECT_EQ(ui::Gadget(dlg, 17).value.GetLong(), 5) << "a refused input stores nothing";
    EXPECT_TRUE(dlg.calls.empty());
}

TEST_F(DriverTest, RadioButtonMustBeAnEnabledChild) {
    // Gadget 15 is a push button in group 10, not a radio button of group 12, so the group refuses
    // it.
    EXPECT_FALSE(ui::ChooseRadio(dlg, 12, 15));
    EXPECT_EQ(host::test::Log("ui-refused").back().text, "ChooseRadio 12: no button 15");
    // Only button 13 is disabled here and the group stays enabled, so 14 can still be chosen and
    // sends the one Command counted below.
    ASSERT_TRUE(dlg.Enable(13, FALSE));
    EXPECT_FALSE(ui::ChooseRadio(dlg, 12, 13));
    EXPECT_TRUE(ui::ChooseRadio(dlg, 12, 14));
    EXPECT_EQ(dlg.CallsOf("Command").size(), 1u);
}

TEST_F(DriverTest, ActionsOnAClosedDialogAreRefused) {
    ASSERT_TRUE(ui::CloseDialog(dlg));
    dlg.calls.clear();
    EXPECT_FALSE(ui::Press(dlg, 15));
    EXPECT_EQ(host::test::Log("ui-refused").back().text, "Press 15: the dialog is not open");
    // The driver refuses to close a dialog that is not open, while calling Close on the dialog
    // itself answers TRUE in that state.
    EXPECT_FALSE(ui::CloseDialog(dlg));
    EXPECT_TRUE(dlg.calls.empty());
}

TEST_F(DriverTest, CloseDialogAnswersWhatCloseAnswers) {
    // A TRUE answer from AskClose keeps the dialog open, and the driver passes the resulting FALSE
    // on to its caller.
    dlg.askCloseAnswer = TRUE;
    EXPECT_FALSE(ui::CloseDialog(dlg));
    EXPECT_TRUE(ui::IsOpen(dlg));
    dlg.askCloseAnswer = FALSE;
    EXPECT_TRUE(ui::CloseDialog(dlg));
    EXPECT_FALSE(ui::IsOpen(dlg));
}
} // namespace
