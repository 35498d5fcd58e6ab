#include "ge_random.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// The first four values as multiples of 2^-24, worked out by hand from the generator's recurrence.
struct SeedCase {
    bool defaultConstructed;
    ULONG seed;
    std::vector<ULONG> steps;
};

TEST(Random, FirstValuesAreTheGeneratorsHighBits) {
    const SeedCase cases[] = {
        {true, 0, {3960563, 4673577, 13749494, 11204947}},
        {false, 0, {3960563, 4673577, 13749494, 11204947}},
        {false, 12345, {342300, 277626, 9112642, 10651922}},
    };
    for (const SeedCase& c : cases) {
        Random r;
        if (!c.defaultConstructed) r.Init(c.seed);
        for (ULONG step : c.steps)
            EXPECT_EQ(r.Get01(), Real(step) / 16777216.0f) << "seed " << c.seed;
    }
}

TEST(Random, InitRestartsTheSequence) {
    Random r;
    r.Init(77);
    std::vector<Real> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(r.Get01());
    r.Init(77);
    for (Real v : first)
        EXPECT_EQ(r.Get01(), v);
}

TEST(Random, ValuesStayBelowOne) {
    // 653637408 steps to the state 0xFFFFFFFF, whose value is the largest and must still be below 1.
    Random r;
    r.Init(653637408u);
    EXPECT_EQ(r.Get01(), 16777215.0f / 16777216.0f);
}
} // namespace
