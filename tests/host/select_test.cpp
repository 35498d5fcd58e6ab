/*
 * Checks BaseSelect, a set of non-negative indices that can be read as single indices, as
 * ascending runs or as a byte array. The tests change a selection and compare its count and the
 * list from Indices with the expected values. The last test runs the same random operations on a
 * BaseSelect and a std::set and compares them after each step.
 */
#include "fixtures/scene_fixtures.h"
#include "ge_memory.h"
#include "memory.h"
#include <random>
#include <set>

using fixtures::Indices;

namespace {
class BaseSelectTest : public fixtures::SceneTest {};

TEST_F(BaseSelectTest, SelectAndDeselectAreIdempotentAndRefuseNegatives) {
    BaseSelect s;
    EXPECT_TRUE(s.Select(3));
    // Selecting 3 again succeeds but adds nothing, so 3, 3 and 70 give a count of 2.
    EXPECT_TRUE(s.Select(3));
    EXPECT_TRUE(s.Select(70));
    EXPECT_EQ(s.GetCount(), 2);
    EXPECT_FALSE(s.Select(-1));
    EXPECT_FALSE(s.Deselect(-1));
    EXPECT_FALSE(s.IsSelected(-1));
    EXPECT_TRUE(s.Deselect(3));
    // Deselecting an index that is not selected still returns TRUE; FALSE is the answer to a
    // negative index.
    EXPECT_TRUE(s.Deselect(3));
    EXPECT_TRUE(s.Deselect(100000)); // never selected, beyond storage
    EXPECT_EQ(Indices(&s), (std::vector<LONG>{70}));
}

TEST_F(BaseSelectTest, SelectAllRanges) {
    struct Case {
        LONG min, max;
        Bool result;
        std::vector<LONG> firstLast; // expected count, then lowest and highest selected
    };
    // Both ends are included, so 60..130 gives 130 - 60 + 1 = 71 indices. A reversed range such as
    // 5..4 succeeds and selects nothing, while a negative start refuses the whole range, including
    // its valid part 0..3.
    const Case cases[] = {
        {0, 0, TRUE, {1, 0, 0}},
        {5, 4, TRUE, {0}},
        {-1, 3, FALSE, {0}},
        {60, 130, TRUE, {71, 60, 130}},
        {64, 127, TRUE, {64, 64, 127}},
        {3, 3, TRUE, {1, 3, 3}},
    };
    for (const Case& c : cases) {
        BaseSelect s;
        EXPECT_EQ(s.SelectAll(c.min, c.max), c.result) << c.min << ".." << c.max;
        std::vector<LONG> got = Indices(&s);
        EXPECT_EQ(LONG(got.size()), c.firstLast[0]) << c.min << ".." << c.max;
        EXPECT_EQ(s.GetCount(), c.firstLast[0]);
        // Cases that expect no selection hold just the count in firstLast, so entries 1 and 2 must
        // not be read for them.
        if (!got.empty()) {
            EXPECT_EQ(got.front(), c.firstLast[1]);
            EXPECT_EQ(got.back(), c.firstLast[2]);
        }
    }
    BaseSelect s;
    s.Select(61);
    s.SelectAll(60, 62);
    EXPECT_EQ(s.GetCount(), 3) << "already selected indices are not counted twice";
}

TEST_F(BaseSelectTest, ToArrayIgnoresIndicesBeyondN) {
    BaseSelect s;
    for (LONG i : {0, 2, 5, 9})
        s.Select(i);
    // The array has one byte for each index below 6: 0, 2 and 5 are set, and 9 is left out. The
    // caller owns the array and releases it with GeFree.
    UCHAR* a = s.ToArray(6);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::vector<UCHAR>(a, a + 6), (std::vector<UCHAR>{1, 0, 1, 0, 0, 1}));
    GeFree(a);

    UCHAR* empty = s.ToArray(0);
    ASSERT_NE(empty, nullptr) << "an empty object must still bind";
    EXPECT_EQ(empty[0], 0);
    GeFree(empty);
    EXPECT_EQ(s.ToArray(-1), nullptr);
}

TEST_F(BaseSelectTest, FromArrayReplacesTheSelection) {
    BaseSelect s;
    s.Select(40);
    // Any nonzero byte selects its index, so 7 and 1 select indices 1 and 3. The earlier index 40
    // is dropped.
    UCHAR bytes[] = {0, 7, 0, 1};
    EXPECT_TRUE(s.FromArray(bytes, 4));
    EXPECT_EQ(Indices(&s), (std::vector<LONG>{1, 3}));
    EXPECT_FALSE(s.FromArray(bytes, -1));
    EXPECT_FALSE(s.FromArray(nullptr, 2));
    EXPECT_EQ(Indices(&s), (std::vector<LONG>{1, 3})) << "refused calls change nothing";
    // A null array is accepted when the count is 0, and it clears the selection.
    EXPECT_TRUE(s.FromArray(nullptr, 0));
    EXPECT_EQ(s.GetCount(), 0);
}

TEST_F(BaseSelectTest, SegmentsAreAscendingRunsAndFollowChanges) {
    BaseSelect s;
    for (LONG i : {1, 2, 3, 7, 63, 64, 65, 200})
        s.Select(i);
    std::vector<std::pair<LONG, LONG>> runs;
    LONG first, last;
    for (LONG seg = 0; seg < s.GetSegments(); ++seg) {
        ASSERT_TRUE(s.GetRange(seg, &first, &last));
        runs.emplace_back(first, last);
    }
    EXPECT_EQ(runs, (std::vector<std::pair<LONG, LONG>>{{1, 3}, {7, 7}, {63, 65}, {200, 200}}));
    // Four runs have the numbers 0 to 3; a number outside them is refused.
    EXPECT_FALSE(s.GetRange(4, &first, &last));
    EXPECT_FALSE(s.GetRange(-1, &first, &last));
    // Index 4 extends the run 1..3 to 1..4, and removing 64 splits 63..65 into 63 and 65. The runs
    // are now 1..4, 7, 63, 65 and 200.
    s.Select(4);
    s.Deselect(64);
    EXPECT_EQ(s.GetSegments(), 5);
    ASSERT_TRUE(s.GetRange(0, &first, &last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 4);
}

TEST_F(BaseSelectTest, CopiesAreExactAndAllocationCanFail) {
    BaseSelect s;
    for (LONG i : {0, 8, 1000})
        s.Select(i); // 1000: a stale index beyond any object
    BaseSelect* clone = s.GetClone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Indices(clone), Indices(&s));
    BaseSelect dst;
    dst.Select(5);
    // CopyTo replaces the target's content, so the 5 selected before does not survive.
    EXPECT_TRUE(s.CopyTo(&dst));
    EXPECT_EQ(Indices(&dst), Indices(&s));
    EXPECT_FALSE(s.CopyTo(nullptr));
    // The clone belongs to the caller. Free also sets the pointer passed to it to null.
    BaseSelect::Free(clone);
    EXPECT_EQ(clone, nullptr);

    host::test::FailNthAllocation(1);
    EXPECT_EQ(s.GetClone(), nullptr);
    // The injected failure is used up by one allocation and has to be armed again before each
    // call.
    host::test::FailNthAllocation(1);
    EXPECT_EQ(BaseSelect::Alloc(), nullptr);
    host::test::FailNthAllocation(1);
    EXPECT_EQ(s.ToArray(4), nullptr);
}

TEST_F(BaseSelectTest, MatchesASetUnderRandomOperations) {
    // The fixed seed makes a failing sequence repeatable.
    std::mt19937 rng(1234);
    BaseSelect s;
    std::set<LONG> ref;
    for (int step = 0; step < 4000; ++step) {
        LONG i = LONG(rng() % 300);
        switch (rng() % 5) {
        case 0:
        case 1:
            s.Select(i);
            ref.insert(i);
            break;
        case 2:
            s.Deselect(i);
            ref.erase(i);
            break;
        case 3: {
            // The range may reach 299 + 79 = 378. Indices above 299 are never drawn for a single
            // Deselect, so they stay until a DeselectAll.
            LONG j = i + LONG(rng() % 80);
            s.SelectAll(i, j);
            for (LONG k = i; k <= j; ++k)
                ref.insert(k);
            break;
        }
        default:
            if (rng() % 50 == 0) {
                s.DeselectAll();
                ref.clear();
            }
        }
        ASSERT_EQ(s.GetCount(), LONG(ref.size()));
        ASSERT_EQ(s.IsSelected(i), ref.count(i) ? TRUE : FALSE);
    }
    EXPECT_EQ(Indices(&s), std::vector<LONG>(ref.begin(), ref.end()));
}
} // namespace
