#include "sources/Stack"
#include <gtest/gtest.h>

TEST(Stack, GrowthSequence) {
    Stack<LONG> s;
    std::vector<LONG> caps;
    for (LONG i = 0; i < 33; ++i) {
        LONG before = s.capacity;
        s.Add(i);
        if (s.capacity != before) caps.push_back(s.capacity);
    }
    EXPECT_EQ(caps, (std::vector<LONG>{1, 2, 3, 4, 5, 7, 10, 15, 22, 33}));
}
