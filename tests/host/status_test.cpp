/*
 * Calls the status line functions from the main thread and from workers and checks two views of
 * them: the log, which keeps each call with its thread, time and arguments, and the current state,
 * which keeps the latest values until StatusClear or a host reset.
 */
#include "ge_status.h"
#include "runtime_fixture.h"
#include "status.h"
#include <thread>

namespace {
using StatusTest = RuntimeTest;

TEST_F(StatusTest, EveryCallIsRecordedInOrderWithItsArgument) {
    StatusSetText("1234");
    StatusSetBar(57);
    StatusSetSpin();
    StatusSetText("");
    StatusClear();
    // An empty text is still logged, which leaves "SetText " with its trailing blank.
    EXPECT_EQ(host::test::LogTexts("status"),
              (std::vector<std::string>{"SetText 1234", "SetBar 57", "SetSpin", "SetText ", "Clear"}));
    std::vector<host::LogEntry> log = host::test::Log("status");
    EXPECT_EQ(log[1].ints, (std::vector<LLONG>{57}));
    for (const host::LogEntry& e : log)
        EXPECT_EQ(e.thread, "main");
}

TEST_F(StatusTest, CallsFromAnyThreadCarryThatThreadsName) {
    host::test::UseManualClock(250);
    std::thread worker([] {
        host::SetCurrentThreadName("StatusWorker");
        StatusSetSpin();
    });
    // Joining before the second thread starts fixes the order of the two log entries.
    worker.join();
    std::thread unnamed([] { StatusClear(); });
    unnamed.join();
    std::vector<host::LogEntry> log = host::test::Log("status");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].thread, "StatusWorker");
    EXPECT_EQ(log[0].time, 250);
    EXPECT_EQ(log[1].thread, "other");
}
TEST_F(StatusTest, CurrentStateFollowsTheCallsUntilCleared) {
    host::app::StatusBar s = host::app::CurrentStatus();
    EXPECT_EQ(s.text, "");
    // A bar of -1 means that none is set.
    EXPECT_EQ(s.bar, -1);
    EXPECT_FALSE(s.spin);
    std::thread worker([] {
        StatusSetText("812");
        StatusSetBar(40);
        StatusSetSpin();
    });
    worker.join();
    // The state is shared: the main thread reads what the worker set.
    s = host::app::CurrentStatus();
    EXPECT_EQ(s.text, "812");
    EXPECT_EQ(s.bar, 40);
    EXPECT_TRUE(s.spin);
    StatusClear();
    s = host::app::CurrentStatus();
    EXPECT_EQ(s.text, "");
    EXPECT_EQ(s.bar, -1);
    EXPECT_FALSE(s.spin);
    StatusSetBar(3);
    host::test::Reset();
    EXPECT_EQ(host::app::CurrentStatus().bar, -1) << "a reset clears it";
}
} // namespace
