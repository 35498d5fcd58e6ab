/*
 * Follows a dialog from opening to closing and destruction, reading the calls recorded by the
 * dialog, the host's list of open dialogs and the host log. Opening runs CreateLayout and then
 * InitValues, and a failure in either leaves the dialog closed. Closing asks AskClose first and
 * then calls DestroyWindow, after which the same object can be opened again. Sub-dialogs take a
 * separate path through ShowSubDialog, and the last test checks the hooks that connect the event
 * loop and the shutdown code to the dialogs.
 */
#include "dialog_fixture.h"
#include "event_hooks.h"
#include "ge_memory.h"
#include "loader.h"

namespace {
using Slots = std::vector<std::string>;

class DialogLifecycleTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        LoadLayout(100, "1 BUTTON\n2 USERAREA\n");
        dlg.layoutId = 100;
    }
    RecordingDialog dlg;
};

TEST_F(DialogLifecycleTest, OpenBuildsTheLayoutInitialisesAndRegisters) {
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_TRUE(dlg.Open(TRUE, 1015827, -1, -1, 0, 0, 0));
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_EQ(dlg.Slots(), (Slots{"CreateLayout", "InitValues"}));
    EXPECT_TRUE(host::ui::Gadget(dlg, 1).exists);
    EXPECT_EQ(host::OpenDialogs(), std::vector<GeDialog*>{&dlg});
    std::vector<host::LogEntry> opens = host::test::Log("dialog");
    ASSERT_FALSE(opens.empty());
    EXPECT_EQ(opens[0].text, "Open");
    // The logged integers are the arguments of Open in their order, with TRUE stored as 1.
    EXPECT_EQ(opens[0].ints, (std::vector<LLONG>{1, 1015827, -1, -1, 0, 0, 0}));
    EXPECT_EQ(opens[0].object, &dlg);

    // choice: opening an open dialog re-initialises nothing
    EXPECT_TRUE(dlg.Open(TRUE, 1015827));
    // The list still holds the two calls of the first Open, because `calls` was not cleared in
    // between.
    EXPECT_EQ(dlg.Slots(), (Slots{"CreateLayout", "InitValues"}));
}

TEST_F(DialogLifecycleTest, FailedCreateLayoutOrInitValuesLeavesNoWindow) {
    dlg.createAnswer = FALSE;
    EXPECT_FALSE(dlg.Open(TRUE, 5));
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(dlg.Slots(), (Slots{"CreateLayout"}));

    dlg.calls.clear();
    dlg.createAnswer = TRUE;
    dlg.initAnswer = FALSE;
    EXPECT_FALSE(dlg.Open(TRUE, 5));
    EXPECT_FALSE(dlg.IsOpen());
    // CreateLayout had succeeded here, so the failed InitValues is followed by DestroyWindow and
    // the gadgets are dropped. A failed CreateLayout, as above, brings no DestroyWindow.
    EXPECT_EQ(dlg.Slots(), (Slots{"CreateLayout", "InitValues", "DestroyWindow"}));
    EXPECT_FALSE(host::ui::Gadget(dlg, 1).exists);
    EXPECT_TRUE(host::OpenDialogs().empty());

    dlg.layoutId = 999; // a missing layout makes CreateLayout fail
    dlg.initAnswer = TRUE;
    EXPECT_FALSE(dlg.Open(TRUE, 5));
    EXPECT_EQ(host::test::Log("gadget-refused").back().text, "LoadDialogResource 999: no such layout");
}

TEST_F(DialogLifecycleTest, CloseAsksAndAskCloseTrueKeepsTheDialogOpen) {
    ASSERT_TRUE(dlg.Open(TRUE, 5));
    dlg.calls.clear();
    dlg.askCloseAnswer = TRUE;
    EXPECT_FALSE(dlg.Close());
    EXPECT_TRUE(dlg.IsOpen());
    EXPECT_EQ(dlg.Slots(), (Slots{"AskClose"}));

    dlg.askCloseAnswer = FALSE;
    // A running timer is needed here, or the check for timerMs 0 after closing would prove
    // nothing.
    dlg.SetTimer(1000);
    EXPECT_TRUE(dlg.Close());
    EXPECT_FALSE(dlg.IsOpen());
    // The first AskClose belongs to the refused close above, the second to the close that went
    // through.
    EXPECT_EQ(dlg.Slots(), (Slots{"AskClose", "AskClose", "DestroyWindow"}));
    EXPECT_FALSE(host::ui::Gadget(dlg, 1).exists) << "gadgets are forgotten";
    EXPECT_EQ(host::StateOf(dlg).timerMs, 0) << "closing stops the timer";
    EXPECT_TRUE(host::OpenDialogs().empty());

    dlg.calls.clear();
    EXPECT_TRUE(dlg.Close()) << "choice: closing a closed dialog calls nothing";
    EXPECT_TRUE(dlg.calls.empty());

    EXPECT_TRUE(dlg.Open(TRUE, 5)) << "the object survives and opens again";
    EXPECT_TRUE(host::ui::Gadget(dlg, 1).exists);
}

TEST_F(DialogLifecycleTest, RestoreLayoutOpensAndLogsItsData) {
    int secret = 0;
    EXPECT_TRUE(dlg.RestoreLayout(1016396, 0, &secret));
    EXPECT_TRUE(dlg.IsOpen());
    std::vector<host::LogEntry> log = host::test::Log("dialog");
    ASSERT_GE(log.size(), 2u);
    // RestoreLayout logs its own entry, with the address of `secret` as an integer, before the
    // entry of the Open it leads to.
    EXPECT_EQ(log[0].ints, (std::vector<LLONG>{1016396, 0, LLONG(reinterpret_cast<intptr_t>(&secret))}));
    EXPECT_EQ(log[1].text, "Open");
}

TEST_F(DialogLifecycleTest, DestroyingAnOpenDialogUnregistersWithoutAskClose) {
    // This dialog lives on the heap so that it can be deleted while it is still open; the host's
    // list must then hold only `dlg`, with no pointer to the freed object.
    auto* other = new RecordingDialog;
    other->layoutId = 100;
    ASSERT_TRUE(other->Open(TRUE, 6));
    ASSERT_TRUE(dlg.Open(TRUE, 5));
    EXPECT_EQ(host::OpenDialogs(), (std::vector<GeDialog*>{other, &dlg}));
    delete other;
    EXPECT_EQ(host::OpenDialogs(), std::vector<GeDialog*>{&dlg});
}

TEST_F(DialogLifecycleTest, CloseAllDialogsIgnoresAskClose) {
    RecordingDialog second;
    second.layoutId = 100;
    second.askCloseAnswer = TRUE;
    ASSERT_TRUE(dlg.Open(TRUE, 5));
    ASSERT_TRUE(second.Open(TRUE, 6));
    dlg.calls.clear();
    second.calls.clear();
    host::ui::CloseAllDialogs();
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_FALSE(second.IsOpen());
    // AskClose is still called, but its TRUE answer, which makes an ordinary Close fail, does not
    // stop the closing here.
    EXPECT_EQ(second.Slots(), (Slots{"AskClose", "DestroyWindow"}));
    EXPECT_TRUE(host::OpenDialogs().empty());
}

TEST_F(DialogLifecycleTest, SubDialogIsShownByThePanelNotOpened) {
    // A panel that loads layout 100 from SetUp and keeps its own list of calls, since it derives
    // from SubDialog and not from RecordingDialog. `answer` lets InitValues fail.
    struct Panel : SubDialog {
        std::vector<std::string> slots;
        Bool answer = TRUE;
        Bool CreateLayout() override {
            slots.push_back("CreateLayout");
            return GeDialog::CreateLayout() && LoadDialogResource(100);
        }
        Bool InitValues() override {
            slots.push_back("InitValues");
            return answer;
        }
    };
    Panel* panel = gNew(Panel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(host::ShowSubDialog(*panel));
    EXPECT_EQ(panel->slots, (Slots{"CreateLayout", "InitValues"}));
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(host::ui::Press(*panel, 1)) << "the driver works on a shown panel";
    // Deleting the panel while it is shown must also take it off the list of open dialogs.
    gDelete(panel); // hidden
    EXPECT_TRUE(host::OpenDialogs().empty());

    Panel refused;
    refused.answer = FALSE;
    // A panel whose InitValues fails ends up like a dialog that failed to open: not open and
    // without gadgets.
    EXPECT_FALSE(host::ShowSubDialog(refused));
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_FALSE(host::ui::Gadget(refused, 1).exists);
}
} // namespace

namespace {
// This test uses no fixture, so the hooks must be in place without any test setup. Each setter
// returns the previous hook, so installing nullptr is how the current one is read.
TEST(DialogHooks, EventLoopAndLoaderReachTheDialogs) {
    host::EventDispatcher dispatcher = host::SetEventDispatcher(nullptr);
    host::TimerPump pump = host::SetTimerPump(nullptr);
    host::app::OpenDialogCloser closer = host::app::SetOpenDialogCloser(nullptr);
    EXPECT_EQ(dispatcher, &host::DispatchSpecialEvent);
    EXPECT_EQ(pump, &host::PumpDialogTimers);
    EXPECT_EQ(closer, &host::ui::CloseAllDialogs);
    // The hooks outlive this test, so they are put back; without them later tests would get no
    // events or timer ticks through the event loop.
    host::SetEventDispatcher(dispatcher);
    host::SetTimerPump(pump);
    host::app::SetOpenDialogCloser(closer);
}
} // namespace
