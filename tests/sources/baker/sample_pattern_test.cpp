/*
 * Checks the sample offsets that NMCalcSamples writes, relative to the texel's centre: the centre
 * first, then grid · grid points row by row. Small grids are compared with literal lists through
 * Offsets and ExpectOffsets, larger ones by their bounds and symmetry. The last two tests cover a
 * stack that already holds entries and an allocation that fails.
 */
#include "support/host_test.h"
#include "sources/baker/NMSamplePattern.h"
#include <gtest/gtest.h>
#include <vector>

class SamplePatternTest : public HostTest {};

namespace {
std::vector<LVector> Offsets(LONG grid) {
    Stack<LVector> s;
    EXPECT_TRUE(NMCalcSamples(s, grid));
    return std::vector<LVector>(s.data, s.data + s.count);
}

void ExpectOffsets(const std::vector<LVector>& got, const std::vector<LVector>& want, LONG grid) {
    // ASSERT leaves only this helper, before the loop could index past got; the caller goes on
    // with its next grid.
    ASSERT_EQ(got.size(), want.size()) << "grid " << grid;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << "grid " << grid << " sample " << i;
        EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << "grid " << grid << " sample " << i;
        EXPECT_EQ(got[i].z, 0.0) << "grid " << grid << " sample " << i;
    }
}
} // namespace

TEST_F(SamplePatternTest, SmallGridsGiveTheCentreAndTheGridInRowOrder) {
    // Points lie at (i + 1)/(grid + 1) − 1/2: −1/6 and 1/6 for grid 2, and −1/4, 0 and 1/4 for
    // grid 3.
    const double s = 1.0 / 6, q = 0.25;
    struct Case {
        LONG grid;
        std::vector<LVector> want;
    };
    const Case cases[] = {
        {-3, {LVector(0, 0, 0)}},
        {0, {LVector(0, 0, 0)}},
        {1, {LVector(0, 0, 0)}},
        {2, {LVector(0, 0, 0), LVector(-s, -s, 0), LVector(s, -s, 0), LVector(-s, s, 0), LVector(s, s, 0)}},
        // Odd grids repeat the centre: it is sampled twice.
        {3,
         {LVector(0, 0, 0), LVector(-q, -q, 0), LVector(0, -q, 0), LVector(q, -q, 0), LVector(-q, 0, 0),
          LVector(0, 0, 0), LVector(q, 0, 0), LVector(-q, q, 0), LVector(0, q, 0), LVector(q, q, 0)}},
    };
    for (const Case& c : cases)
        ExpectOffsets(Offsets(c.grid), c.want, c.grid);
}

TEST_F(SamplePatternTest, LargerGridsStayInsideTheTexelAndAreSymmetric) {
    for (LONG grid = 4; grid <= 9; ++grid) {
        std::vector<LVector> got = Offsets(grid);
        ASSERT_EQ(got.size(), size_t(grid * grid + 1));
        // Index 0 is the extra centre and has no partner. For grid 4, sample 1 pairs with 16; for
        // grid 5, sample 13 pairs with itself and so must be the centre.
        for (size_t i = 1; i < got.size(); ++i) {
            EXPECT_LT(std::fabs(got[i].x), 0.5);
            EXPECT_LT(std::fabs(got[i].y), 0.5);
            // Sample i and its mirror through the centre, grid·grid + 1 − i, are opposite.
            const LVector& mirror = got[got.size() - i];
            EXPECT_NEAR(got[i].x, -mirror.x, 1e-15) << "grid " << grid;
            EXPECT_NEAR(got[i].y, -mirror.y, 1e-15) << "grid " << grid;
        }
    }
}

TEST_F(SamplePatternTest, ReplacesAnEarlierPattern) {
    Stack<LVector> s;
    ASSERT_TRUE(NMCalcSamples(s, 5));
    // Goes from 26 samples to 5, so neither appending nor leftover entries would pass.
    ASSERT_TRUE(NMCalcSamples(s, 2));
    EXPECT_EQ(s.count, 5);
}

TEST_F(SamplePatternTest, ReservationFailureFails) {
    Stack<LVector> s;
    // Added before the failure is armed, since Add may allocate too. The entry shows that a failed
    // call leaves the stack empty.
    s.Add(LVector(1, 1, 1));
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(NMCalcSamples(s, 2));
    EXPECT_EQ(s.count, 0);
}
