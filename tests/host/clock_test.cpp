/*
 * Checks the clock that GeGetTimer reads in its manual, stepping and real modes, and how log
 * entries are stamped from it. Tests choose a mode first, then read or advance it.
 */
#include "ge_status.h"
#include "ge_timer.h"
#include "runtime_fixture.h"

namespace {
using ClockTest = RuntimeTest;

TEST_F(ClockTest, ManualClockStandsUntilAdvanced) {
    host::test::UseManualClock(100);
    EXPECT_EQ(GeGetTimer(), 100);
    EXPECT_EQ(GeGetTimer(), 100);
    host::test::AdvanceClock(50);
    EXPECT_EQ(GeGetTimer(), 150);
    host::test::AdvanceClock(0);
    EXPECT_EQ(GeGetTimer(), 150);
}

TEST_F(ClockTest, SteppingClockMovesAfterEveryRead) {
    host::test::UseSteppingClock(10, 5);
    EXPECT_EQ(GeGetTimer(), 10);
    EXPECT_EQ(GeGetTimer(), 15);
    host::test::AdvanceClock(100);
    // The read of 15 moved the clock on to 20, and the advance adds 100 to that.
    EXPECT_EQ(GeGetTimer(), 120);
    EXPECT_EQ(GeGetTimer(), 125);
}

TEST_F(ClockTest, RecordingStampsTheTimeWithoutSteppingTheClock) {
    host::test::UseSteppingClock(40, 7);
    StatusClear();
    StatusSetSpin();
    EXPECT_EQ(GeGetTimer(), 40);
    StatusClear();
    std::vector<host::LogEntry> log = host::test::Log("status");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].time, 40);
    EXPECT_EQ(log[1].time, 40);
    // Only the GeGetTimer call stepped the clock, from 40 to 47; writing the log entries did not.
    EXPECT_EQ(log[2].time, 47);
}

TEST_F(ClockTest, RealClockIsMonotonicAndResetsToZero) {
    // The large manual value would stand out if it survived the switch.
    host::test::UseManualClock(1000000);
    host::test::UseRealClock();
    LONG previous = GeGetTimer();
    EXPECT_GE(previous, 0);
    EXPECT_LT(previous, 1000000);
    for (int i = 0; i < 1000; ++i) {
        LONG now = GeGetTimer();
        EXPECT_GE(now, previous);
        previous = now;
    }
}

TEST_F(ClockTest, ResetReturnsToTheRealClock) {
    host::test::UseManualClock(1000000);
    host::test::Reset();
    EXPECT_LT(GeGetTimer(), 1000000);
}
} // namespace
