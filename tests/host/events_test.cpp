/*
 * Checks the event queue, the timer pump, view drawing and the log of these calls. The fixture
 * installs hooks that append one string per call to the shared list seen, so a single comparison
 * proves both content and order. Posted events wait in a queue until PumpEvents hands them to the
 * dispatcher and then runs the timers. PumpUntil repeats such pumps until its condition holds or
 * real time runs out.
 */
#include "event_hooks.h"
#include "events.h"
#include "ge_events.h"
#include "runtime_fixture.h"
#include <chrono>
#include <string>
#include <vector>

namespace {
// What the hooks saw, in order: "event <id> <p1> <p2>", "timers", "draw <flags>". Main thread only.
std::vector<std::string> seen;

// The parameters are printed as unsigned numbers, so 0xFFFFFFFF appears as 4294967295 and not as
// -1.
void Listen(LONG id, ULONG p1, ULONG p2) {
    seen.push_back("event " + std::to_string(id) + " " + std::to_string(p1) + " " + std::to_string(p2));
}
// Posts a follow-up from inside the delivery. If a pump also took events added while it runs, this
// hook would feed it forever.
void ListenAndPostAgain(LONG id, ULONG p1, ULONG p2) {
    Listen(id, p1, p2);
    SpecialEventAdd(id + 1);
}
void Tick() {
    seen.push_back("timers");
}
void Draw(LONG flags) {
    seen.push_back("draw " + std::to_string(flags));
}

class EventTest : public RuntimeTest {
protected:
    // seen outlives the single test, so it is emptied here. The earlier hooks are kept because a
    // runtime reset does not remove hooks, and TearDown has to put them back for later tests.
    void SetUp() override {
        RuntimeTest::SetUp();
        seen.clear();
        previousDispatcher = host::SetEventDispatcher(Listen);
        previousPump = host::SetTimerPump(Tick);
        previousDrawer = host::SetViewDrawer(Draw);
    }
    void TearDown() override {
        host::SetEventDispatcher(previousDispatcher);
        host::SetTimerPump(previousPump);
        host::SetViewDrawer(previousDrawer);
        RuntimeTest::TearDown();
    }

    host::EventDispatcher previousDispatcher = nullptr;
    host::TimerPump previousPump = nullptr;
    host::ViewDrawer previousDrawer = nullptr;
};

// Parameters left out arrive as 0. Posting is logged under "specialevent" in the same order as the
// delivery.
TEST_F(EventTest, PumpDeliversInPostingOrderThenRunsTheTimers) {
    SpecialEventAdd(1, 2, 3);
    SpecialEventAdd(5);
    SpecialEventAdd(1015827, 0xFFFFFFFFu, 0);
    EXPECT_EQ(host::test::PendingEvents(), 3);
    host::app::PumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"event 1 2 3", "event 5 0 0", "event 1015827 4294967295 0",
                                              "timers"}));
    EXPECT_EQ(host::test::PendingEvents(), 0);
    EXPECT_EQ(host::test::LogTexts("specialevent"),
              (std::vector<std::string>{"1 2 3", "5 0 0", "1015827 4294967295 0"}));

    host::app::PumpEvents(); // nothing queued: only the timers
    EXPECT_EQ(seen.back(), "timers");
    // Three events and one timer run from the first pump, plus one timer run from the second, make
    // five.
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(EventTest, EventsPostedDuringDeliveryWaitForTheNextPump) {
    host::SetEventDispatcher(ListenAndPostAgain);
    SpecialEventAdd(10);
    host::app::PumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"event 10 0 0", "timers"}));
    EXPECT_EQ(host::test::PendingEvents(), 1);
    host::app::PumpEvents();
    // Index 2 follows "event 10 0 0" and "timers" of the first pump. This delivery posts event 12
    // in turn, which stays queued.
    EXPECT_EQ(seen[2], "event 11 0 0");
}

// A missing dispatcher does not hold events back for later: the queue is emptied and the timers
// still run.
TEST_F(EventTest, WithoutADispatcherEventsAreDropped) {
    host::SetEventDispatcher(nullptr);
    SpecialEventAdd(3);
    host::app::PumpEvents();
    EXPECT_EQ(host::test::PendingEvents(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"timers"}));
}

// Event 3 is gone after the reset, while event 4 still reaches Listen and Tick without installing
// them again.
TEST_F(EventTest, ResetDropsQueuedEventsButKeepsTheHooks) {
    SpecialEventAdd(3);
    host::test::Reset();
    EXPECT_EQ(host::test::PendingEvents(), 0);
    SpecialEventAdd(4);
    host::app::PumpEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"event 4 0 0", "timers"}));
}

// Each setter returns the hook it replaces. The second call puts Listen back, and the last two
// install the hook that is already set.
TEST_F(EventTest, SettersAnswerThePreviousHook) {
    EXPECT_EQ(host::SetEventDispatcher(ListenAndPostAgain), &Listen);
    EXPECT_EQ(host::SetEventDispatcher(Listen), &ListenAndPostAgain);
    EXPECT_EQ(host::SetTimerPump(Tick), &Tick);
    EXPECT_EQ(host::SetViewDrawer(Draw), &Draw);
}

// Every check follows one pump, so a condition that holds at the third poll leaves three timer
// runs. The 60000 ms are an upper limit that a passing run does not wait for.
TEST_F(EventTest, PumpUntilAnswersAsSoonAsDone) {
    int polls = 0;
    EXPECT_TRUE(host::app::PumpUntil([&] { return ++polls == 3; }, 60000));
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"timers", "timers", "timers"}));
}

TEST_F(EventTest, PumpUntilTimesOutInRealTimeWhateverTheTestClock) {
    host::test::UseManualClock(0); // a standing test clock must not hold the pump forever
    SpecialEventAdd(8);
    auto before = std::chrono::steady_clock::now();
    // The condition never holds, so only the timeout can end the call. The steady clock measures
    // it independently of the manual test clock, which stands at 0.
    EXPECT_FALSE(host::app::PumpUntil([] { return FALSE; }, 40));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(40));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "event 8 0 0");

    int polls = 0;
    // The condition would hold at a second check, so FALSE together with polls == 1 proves that a
    // zero timeout still pumps and checks exactly once.
    EXPECT_FALSE(host::app::PumpUntil([&] { return ++polls > 1; }, 0)); // one pump, one check
    EXPECT_EQ(polls, 1);
}

// The flags are logged in decimal: 0x502 is 1024 + 256 + 2 = 1282.
TEST_F(EventTest, DrawViewsCallsTheViewDrawerAndIsRecorded) {
    EXPECT_TRUE(DrawViews(0x502));
    // No BaseDraw stands behind this pointer. It serves as a recognisable address to be found
    // again in the log entry, so a drawer must not read through it.
    EXPECT_TRUE(DrawViews(6, reinterpret_cast<BaseDraw*>(&seen)));
    EXPECT_EQ(seen, (std::vector<std::string>{"draw 1282", "draw 6"}));
    std::vector<host::LogEntry> log = host::test::Log("drawviews");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].ints, (std::vector<LLONG>{1282}));
    EXPECT_EQ(log[0].object, nullptr);
    EXPECT_EQ(log[1].text, "6");
    EXPECT_EQ(log[1].object, static_cast<const void*>(&seen));
    EXPECT_EQ(log[1].thread, "main");

    // Without a drawer DrawViews still answers TRUE, but no third "draw" string is added.
    host::SetViewDrawer(nullptr);
    EXPECT_TRUE(DrawViews(2));
    EXPECT_EQ(seen.size(), 2u);
}

// EventAdd without an argument is recorded as 0. Repeated calls are kept as separate entries, not
// merged.
TEST_F(EventTest, MouseAndEventAddAreRecordedWithTheirArguments) {
    GeShowMouse(3);
    GeShowMouse(2);
    EventAdd();
    EventAdd(4);
    EXPECT_EQ(host::test::LogTexts("showmouse"), (std::vector<std::string>{"3", "2"}));
    std::vector<host::LogEntry> adds = host::test::Log("eventadd");
    ASSERT_EQ(adds.size(), 2u);
    EXPECT_EQ(adds[0].ints, (std::vector<LLONG>{0}));
    EXPECT_EQ(adds[1].ints, (std::vector<LLONG>{4}));
}
} // namespace
