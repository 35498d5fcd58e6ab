// The parameter block a new manager starts with, and the percent-to-count rule.
#include "drabin_fixture.h"
#include "sources/reduction/decimator.h"
#include <cmath>

namespace {

TEST(PercentCountTest, TruncatesTheSinglePrecisionProduct) {
    struct Case {
        LONG maxPoints;
        Real percent;
        LONG count;
    };
    // 49 x 0.5 is 24.5 and gives 24. 15 is capped to 10, while -2.5 and NaN give 0. In the last
    // case the float nearest to 2147483647 is 2147483648, one more than a LONG holds, so the cap
    // must apply before the conversion.
    const Case cases[] = {
        {1000, 0.999f, 999}, {200, 0.5f, 100},       {40, 0.5f, 20},
        {49, 0.5f, 24},      {10, 1.0f, 10},         {10, 0.0f, 0},
        {0, 0.5f, 0},        {10, 1.5f, 10}, // never above the region
        {10, -0.25f, 0},     {10, std::nanf(""), 0}, {2147483647, 1.0f, 2147483647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentCount(c.maxPoints, c.percent), c.count) << c.maxPoints << " x " << c.percent;
}

class DrabinParamTest : public DrabinTest {};

TEST_F(DrabinParamTest, NewManagerStartsWithTheDefaultsAndPollsItself) {
    const DrabinParam& p = *dran->Param();
    // Param hands out the manager's own block, not a copy, so writes through it take effect.
    EXPECT_EQ(&p, &dran->param);
    EXPECT_EQ(p.children, FALSE);
    EXPECT_EQ(p.placement, 3);
    EXPECT_EQ(p.boundaryWeight, 1000.0);
    EXPECT_EQ(p.weighting, 1);
    EXPECT_EQ(p.penalties, TRUE);
    EXPECT_EQ(p.compactnessWeight, 100.0);
    EXPECT_EQ(p.inversionWeight, 100.0);
    EXPECT_EQ(p.degreeWeight, 10.0);
    EXPECT_EQ(p.sliderMode, DR_TARGET_COUNT);
    EXPECT_EQ(p.targetCount, 3);
    EXPECT_EQ(p.percent, 1.0f);
    EXPECT_EQ(p.targetError, 0.0);
    EXPECT_EQ(p.state, DR_STATE_NONE);
    EXPECT_EQ(p.action, DR_ACTION_IDLE);
    // The manager is its own worker thread.
    EXPECT_EQ(p.worker, dran.get());
    EXPECT_EQ(p.owner, nullptr);
    EXPECT_EQ(dran->failed, FALSE);
    EXPECT_EQ(dran->doc, nullptr);
    EXPECT_STREQ(dran->GetThreadName(), "DRanThread");
}

TEST_F(DrabinParamTest, SetupCopiesTheSevenDecimatorSettings) {
    // Each value differs from the manager's defaults, and the four weights differ from each other,
    // so a setting left out or swapped shows up.
    DrabinParam p;
    p.placement = 2;
    p.weighting = 4;
    p.penalties = FALSE;
    p.boundaryWeight = 11.0;
    p.compactnessWeight = 22.0;
    p.inversionWeight = 33.0;
    p.degreeWeight = 44.0;
    // Not bound to an object: Setup works from the parameters alone.
    Drabin r;
    QDecimator slim;
    r.Setup(slim, p);
    EXPECT_EQ(slim.placement, 2);
    EXPECT_EQ(slim.weighting, 4);
    EXPECT_EQ(slim.meshPenalties, FALSE);
    EXPECT_EQ(slim.boundaryWeight, 11.0);
    EXPECT_EQ(slim.compactnessWeight, 22.0);
    EXPECT_EQ(slim.inversionWeight, 33.0);
    EXPECT_EQ(slim.degreeWeight, 44.0);
}

} // namespace
