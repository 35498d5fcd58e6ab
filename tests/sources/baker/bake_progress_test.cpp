// The baking worker's progress texts and its guarded status text.
#include "runtime.h"
#include "sources/baker/NMBakeProgress.h"
#include "sources/baker/NMStatusText.h"
#include "support/host_test.h"
#include <atomic>
#include <string>
#include <thread>

namespace {
class BakeProgressTest : public HostTest {};

// A triangle whose UV footprint has the given area (u, v from the unit square's corner).
NMTriangle TriangleOfUVArea(double area) {
    NMTriangle t;
    t.corner[1].uvw = LVector(1, 0, 0);
    t.corner[2].uvw = LVector(0, 2 * area, 0);
    return t;
}

NMRasterOutcome Outcome(Bool rasterised, LONG counted) {
    NMRasterOutcome o;
    o.rasterised = rasterised;
    o.counted = counted;
    return o;
}
} // namespace

TEST_F(BakeProgressTest, SecondsAsHoursMinutesSeconds) {
    const struct {
        LONG seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},      {59, "00:00:59"},      {60, "00:01:00"},
        {3725, "01:02:05"},   {-5, "00:00:00"},      {90000, "25:00:00"},
        {359999, "99:59:59"}, {360000, "100:00:00"}, {INT32_MAX, "596523:14:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NMSecondToString(c.seconds).Std(), c.text) << c.seconds;
}

TEST_F(BakeProgressTest, PercentWithThreeDecimals) {
    EXPECT_EQ(NMPercentText(42.5f).Std(), "42.500% ");
    EXPECT_EQ(NMPercentText(0).Std(), "0.000% ");
    EXPECT_EQ(NMPercentText(100).Std(), "100.000% ");
    EXPECT_EQ(NMPercentText(2.0f / 3.0f * 100).Std(), "66.667% ");
}

TEST_F(BakeProgressTest, TexelLoopShowsShareAndRemainingTimeOncePerSecond) {
    host::test::UseManualClock(5000);
    NMStatusText status;
    status.Set("before");
    NMTexelProgress progress(status, 8, 4); // W·H = 8, expected 4 texels
    progress.TexelDone(0, 0, TRUE);
    EXPECT_EQ(status.Get().Std(), "25.000% 00:00:00"); // the first second differs from 0
    progress.TexelDone(1, 0, TRUE);
    EXPECT_EQ(status.Get().Std(), "25.000% 00:00:00"); // same second: the text waits
    EXPECT_EQ(progress.Done(), 2);

    host::test::AdvanceClock(2000);
    progress.TexelDone(2, 0, FALSE);                   // a pad texel moves the clock only
    EXPECT_EQ(status.Get().Std(), "50.000% 00:00:02"); // half done after 2 s: 2 s to go

    // The triangle (its share 8·0.25 = 2) counted 2: done stays; a skipped one changes nothing.
    progress.TriangleDone(TriangleOfUVArea(0.25), Outcome(TRUE, 2));
    EXPECT_EQ(progress.Done(), 2);
    progress.TriangleDone(TriangleOfUVArea(0.25), Outcome(FALSE, 0));
    EXPECT_EQ(progress.Done(), 2);
    // A triangle whose spans hold more texels than its share still ends at its share.
    progress.TexelDone(0, 1, TRUE);
    progress.TexelDone(1, 1, TRUE);
    progress.TexelDone(2, 1, TRUE);
    progress.TriangleDone(TriangleOfUVArea(0.125), Outcome(TRUE, 3));
    EXPECT_EQ(progress.Done(), 3);

    // Past 100 %: the remaining time would be negative and shows as zero.
    progress.TexelDone(3, 1, TRUE);
    progress.TexelDone(4, 1, TRUE);
    host::test::AdvanceClock(1000);
    progress.TexelDone(5, 1, FALSE);
    EXPECT_EQ(status.Get().Std(), "125.000% 00:00:00");
}

TEST_F(BakeProgressTest, ExpectedCountBelowOneIsRaisedAndHugeEstimatesAreCapped) {
    host::test::UseManualClock(1000);
    NMStatusText status;
    NMTexelProgress tiny(status, 100, 0.25);
    EXPECT_EQ(tiny.Expected(), 1);

    // One texel of 1e12 after 1000 s would take about 1e15 s: more than the text can count.
    NMTexelProgress huge(status, 1e12, 1e12);
    host::test::AdvanceClock(1000000);
    huge.TexelDone(0, 0, TRUE);
    EXPECT_EQ(status.Get().Std(), "0.000% 596523:14:07");
}

TEST_F(BakeProgressTest, StatusCopiesAreAlwaysWholeTexts) {
    NMStatusText status;
    const std::string a(4000, 'a'), b(3000, 'b');
    status.Set(a.c_str());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (LONG i = 0; !stop.load(); ++i)
            status.Set(i % 2 ? a.c_str() : b.c_str());
    });
    for (LONG i = 0; i < 20000; ++i) {
        const std::string copy = status.Get().Std();
        ASSERT_TRUE(copy == a || copy == b) << "a torn copy of length " << copy.size();
    }
    stop = true;
    writer.join();
}
