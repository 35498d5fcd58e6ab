/*
 * Opens recording dialogs on a one-button layout and checks which of them get CoreMessage or Timer
 * calls. Some tests call the dispatcher or the timer pump directly, while the last two go through
 * the event loop. The fixture stops the clock at 1000, so a timer falls due only when a test
 * advances it; the worker test goes back to the real clock. Taking part depends on being open, so
 * dialogs are opened before the dispatch or pump unless the closed state itself is under test.
 */
#include "dialog_fixture.h"
#include "events.h"
#include "ge_events.h"
#include "ge_thread.h"
#include "ge_timer.h"

namespace {
class DialogEventsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        LoadLayout(300, "1 BUTTON\n");
        for (RecordingDialog* d : {&first, &second})
            d->layoutId = 300;
        host::test::UseManualClock(1000);
    }
    RecordingDialog first, second;
};

TEST_F(DialogEventsTest, SpecialEventReachesEveryOpenDialogInOpeningOrder) {
    std::vector<const GeDialog*> order;
    struct Probe : RecordingDialog {
        std::vector<const GeDialog*>* order = nullptr;
        Bool CoreMessage(LONG id, const BaseContainer& msg) override {
            order->push_back(this);
            return RecordingDialog::CoreMessage(id, msg);
        }
    } a, b, c, closed;
    // `closed` is prepared like the others but not opened, so its absence from `order` shows that
    // delivery depends on being open.
    for (Probe* p : {&a, &b, &c, &closed}) {
        p->layoutId = 300;
        p->order = &order;
    }
    // The opening order b, a, c differs from both the declaration order and the ids 2, 1, 3, so
    // the expected list can only come from the order of opening.
    ASSERT_TRUE(b.Open(TRUE, 2));
    ASSERT_TRUE(a.Open(TRUE, 1));
    ASSERT_TRUE(c.Open(TRUE, 3));

    // The second parameter is passed with all 32 bits set and read back through the signed
    // GetLong, which is why -1 is expected.
    host::DispatchSpecialEvent(1015827, 7, 0xFFFFFFFFu);
    EXPECT_EQ(order, (std::vector<const GeDialog*>{&b, &a, &c}));
    for (Probe* p : {&a, &b, &c}) {
        std::vector<RecordingDialog::Call> msgs = p->CallsOf("CoreMessage");
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].id, 1015827);
        EXPECT_EQ(msgs[0].msg.GetId(), 1015827);
        EXPECT_EQ(msgs[0].msg.GetLong(0x70617231), 7);  // 'par1'
        EXPECT_EQ(msgs[0].msg.GetLong(0x70617232), -1); // 'par2'
    }
}

TEST_F(DialogEventsTest, DialogClosedByAnEarlierHandlerIsSkipped) {
    struct Closer : RecordingDialog {
        GeDialog* victim = nullptr;
        Bool CoreMessage(LONG id, const BaseContainer& msg) override {
            victim->Close();
            return RecordingDialog::CoreMessage(id, msg);
        }
    } closer;
    closer.layoutId = 300;
    closer.victim = &second;
    // `closer` has to be opened first: its handler then runs while `second` is still waiting for
    // its turn, and closes it in the middle of the dispatch.
    ASSERT_TRUE(closer.Open(TRUE, 1));
    ASSERT_TRUE(second.Open(TRUE, 2));
    host::DispatchSpecialEvent(5, 0, 0);
    EXPECT_TRUE(second.CallsOf("CoreMessage").empty());
    EXPECT_EQ(closer.CallsOf("CoreMessage").size(), 1u);
}

TEST_F(DialogEventsTest, TimerTicksWhenTheClockHasAdvancedByItsPeriod) {
    ASSERT_TRUE(first.Open(TRUE, 1));
    ASSERT_TRUE(second.Open(TRUE, 2));
    first.SetTimer(1000);
    second.SetTimer(300);
    // Elapsed time adds up to 0, 299, 300, 500, 600, 1000 and 6000. The 300 timer is due at 300
    // and 600 and again by 1000, where the 1000 timer ticks for the first time. The jump of 5000
    // spans several periods but yields one tick each.
    const struct {
        LONG advance;
        size_t firstTicks, secondTicks;
    } steps[] = {{0, 0, 0}, {299, 0, 0}, {1, 0, 1}, {200, 0, 1}, {100, 0, 2}, {400, 1, 3}, {5000, 2, 4}};
    for (const auto& s : steps) {
        host::test::AdvanceClock(s.advance);
        host::PumpDialogTimers();
        EXPECT_EQ(first.CallsOf("Timer").size(), s.firstTicks) << GeGetTimer();
        EXPECT_EQ(second.CallsOf("Timer").size(), s.secondTicks) << GeGetTimer();
    }
    // The clock has not moved since the last pump, so periods missed during the jump are not made
    // up later.
    host::PumpDialogTimers();
    EXPECT_EQ(first.CallsOf("Timer").size(), 2u) << "at most one tick per pump";

    first.SetTimer(0);
    ASSERT_TRUE(second.Close());
    host::test::AdvanceClock(5000);
    host::PumpDialogTimers();
    EXPECT_EQ(first.CallsOf("Timer").size(), 2u) << "0 stops the timer";
    EXPECT_EQ(second.CallsOf("Timer").size(), 4u) << "closing stops the timer";
}

TEST_F(DialogEventsTest, TimerOfAClosedDialogNeverTicks) {
    first.SetTimer(10); // set before opening: kept, but only open dialogs tick
    host::test::AdvanceClock(100);
    host::PumpDialogTimers();
    EXPECT_TRUE(first.CallsOf("Timer").empty());
}
} // namespace

namespace {
// A worker that ends by posting its finish event, as the module's workers do.
class FinishingWorker : public HostThread {
public:
    // The values 3 and 4 come back in the message as 'par1' and 'par2'.
    void Main() override { SpecialEventAdd(1016396, 3, 4); }
    const char* GetThreadName() override { return "TestWorker"; }
};

TEST_F(DialogEventsTest, EventPostedByAWorkerReachesCoreMessageThroughTheEventLoop) {
    host::test::UseRealClock();
    ASSERT_TRUE(first.Open(TRUE, 1));
    FinishingWorker worker;
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(host::app::PumpUntil([&] { return Bool(!first.CallsOf("CoreMessage").empty()); }, 5000));
    // The event can arrive while the thread is still leaving Main, so the test waits for it before
    // `worker` goes out of scope.
    worker.Wait();
    std::vector<RecordingDialog::Call> msgs = first.CallsOf("CoreMessage");
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, 1016396);
    EXPECT_EQ(msgs[0].msg.GetLong(0x70617231), 3);
    EXPECT_EQ(msgs[0].msg.GetLong(0x70617232), 4);
}

TEST_F(DialogEventsTest, EventPumpFiresDueTimers) {
    ASSERT_TRUE(first.Open(TRUE, 1));
    first.SetTimer(1000);
    // No time has passed since SetTimer, so this pump must not tick; setting a timer does not fire
    // it at once.
    host::app::PumpEvents();
    EXPECT_TRUE(first.CallsOf("Timer").empty());
    host::test::AdvanceClock(1000);
    host::app::PumpEvents();
    EXPECT_EQ(first.CallsOf("Timer").size(), 1u);
}
} // namespace
