#include "ge_status.h"
#include "runtime_fixture.h"
#include <thread>

namespace {
using StatusTest = RuntimeTest;

TEST_F(StatusTest, EveryCallIsRecordedInOrderWithItsArgument) {
    StatusSetText("1234");
    StatusSetBar(57);
    StatusSetSpin();
    StatusSetText("");
    StatusClear();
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
    worker.join();
    std::thread unnamed([] { StatusClear(); });
    unnamed.join();
    std::vector<host::LogEntry> log = host::test::Log("status");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].thread, "StatusWorker");
    EXPECT_EQ(log[0].time, 250);
    EXPECT_EQ(log[1].thread, "other");
}
} // namespace
