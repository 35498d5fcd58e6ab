/*
 * Exercises a byte level per element, loaded from a host selection and saved back to it. LoadBool
 * writes 0 or 1, LoadUnscharf 0 or 255, and both remember the selection unless it is null.
 * SaveUnscharf replaces the remembered selection's content with the elements whose level is at
 * least 127. The selection is only pointed to, while the levels belong to the object.
 */
#include "sources/reduction/sel255.h"
#include "fixtures/scene_fixtures.h"
#include "support/host_test.h"
#include <vector>

namespace {
std::vector<UCHAR> Levels(const Sel255& s) {
    return std::vector<UCHAR>(s.levels.data, s.levels.data + s.levels.count);
}

// Frees the selection at the end of the test. Tests declare it before the Sel255 that points to
// it, so it is destroyed after that object.
struct OwnedSelect {
    BaseSelect* sel = BaseSelect::Alloc();
    explicit OwnedSelect(std::initializer_list<LONG> indices) {
        for (LONG i : indices)
            sel->Select(i);
    }
    ~OwnedSelect() { BaseSelect::Free(sel); }
};
} // namespace

class Sel255Test : public HostTest {};

TEST_F(Sel255Test, NewHasNoSelectionAndNoLevels) {
    Sel255 s;
    EXPECT_EQ(s.sel, nullptr);
    EXPECT_EQ(s.levels.count, 0);
}

TEST_F(Sel255Test, LoadsHardLevels) {
    OwnedSelect host({0, 2, 9}); // 9 lies beyond the elements: ignored
    Sel255 s;
    ASSERT_TRUE(s.LoadBool(host.sel, 4));
    EXPECT_EQ(s.sel, host.sel);
    EXPECT_EQ(Levels(s), (std::vector<UCHAR>{1, 0, 1, 0}));
    ASSERT_TRUE(s.LoadUnscharf(host.sel, 4));
    EXPECT_EQ(Levels(s), (std::vector<UCHAR>{255, 0, 255, 0}));
}

TEST_F(Sel255Test, ASecondLoadReplacesEveryLevel) {
    OwnedSelect first({0, 1, 2, 3, 4, 5}), second({1});
    Sel255 s;
    ASSERT_TRUE(s.LoadUnscharf(first.sel, 6));
    ASSERT_TRUE(s.LoadBool(second.sel, 2));
    EXPECT_EQ(s.sel, second.sel);
    EXPECT_EQ(Levels(s), (std::vector<UCHAR>{0, 1}));
    ASSERT_TRUE(s.InitFill(3, 7));
    EXPECT_EQ(Levels(s), (std::vector<UCHAR>{7, 7, 7}));
    EXPECT_EQ(s.sel, second.sel); // InitFill leaves the selection alone
}

TEST_F(Sel255Test, NullSelectionGivesZeroLevelsAndKeepsTheOneRemembered) {
    OwnedSelect host({0, 1});
    Sel255 s;
    ASSERT_TRUE(s.LoadUnscharf(host.sel, 2));
    ASSERT_TRUE(s.LoadBool(nullptr, 5));
    EXPECT_EQ(Levels(s), (std::vector<UCHAR>(5, 0)));
    EXPECT_EQ(s.sel, host.sel);
    // The null load changed the levels but not the target, so this save drops the old elements 0
    // and 1 and selects only 4.
    s.levels[4] = 200;
    s.SaveUnscharf(); // still writes to the remembered selection
    EXPECT_EQ(fixtures::Indices(host.sel), (std::vector<LONG>{4}));
}

TEST_F(Sel255Test, EmptyAndNegativeCounts) {
    OwnedSelect host({0});
    Sel255 s;
    const LONG calls = host::test::AllocationCount();
    EXPECT_TRUE(s.LoadBool(host.sel, 0)); // no levels; the host is not asked for an empty array
    EXPECT_EQ(host::test::AllocationCount(), calls);
    EXPECT_EQ(s.levels.count, 0);
    EXPECT_EQ(s.sel, host.sel);
    EXPECT_TRUE(s.InitFill(0, 9));
    EXPECT_EQ(s.levels.count, 0);

    ASSERT_TRUE(s.InitFill(2, 1));
    EXPECT_FALSE(s.InitFill(-1, 1));
    EXPECT_EQ(s.levels.count, 0);
    // Fills the levels again, since the refused call above emptied them; otherwise the next count
    // of 0 would prove nothing.
    ASSERT_TRUE(s.InitFill(2, 1));
    EXPECT_FALSE(s.LoadBool(host.sel, -3));
    EXPECT_EQ(s.levels.count, 0);
    EXPECT_FALSE(s.LoadUnscharf(nullptr, -1));
}

TEST_F(Sel255Test, SaveCountsLevelsFrom127AsSelected) {
    OwnedSelect host({7});
    Sel255 s;
    ASSERT_TRUE(s.LoadBool(host.sel, 5));
    const UCHAR levels[] = {0, 126, 127, 128, 255};
    for (LONG i = 0; i < 5; ++i)
        s.levels[i] = levels[i];
    s.SaveUnscharf();
    EXPECT_EQ(fixtures::Indices(host.sel), (std::vector<LONG>{2, 3, 4}));
    // Saving also rewrites the levels as 0 and 1. As 1 lies below 127, levels have to be set again
    // before another save. The old element 7 is gone although no level covers it.
    EXPECT_EQ(Levels(s), (std::vector<UCHAR>{0, 0, 1, 1, 1}));
    // Stops at 254 because a UCHAR wraps from 255 to 0 and a loop including 255 would not end; 255
    // is covered by the array above.
    for (UCHAR level = 0; level < 255; ++level)
        EXPECT_EQ(SelectedLevel(level), level >= 127) << int(level);
}

TEST_F(Sel255Test, SaveWithoutSelectionOrLevels) {
    Sel255 none;
    ASSERT_TRUE(none.InitFill(2, 200));
    none.SaveUnscharf(); // no selection: nothing happens, not even to the levels
    EXPECT_EQ(Levels(none), (std::vector<UCHAR>{200, 200}));

    OwnedSelect host({0, 3});
    Sel255 s;
    ASSERT_TRUE(s.LoadBool(host.sel, 0));
    // With no levels there is nothing selected, so the save empties the host's selection.
    s.SaveUnscharf();
    EXPECT_EQ(host.sel->GetCount(), 0);
}

TEST_F(Sel255Test, RefusedMemoryAnswersFalseWithNoLevels) {
    OwnedSelect host({1});
    struct Case {
        const char* name;
        LONG failing; // 1: the levels, 2: the host's array
        Bool (*load)(Sel255&, BaseSelect*);
    };
    const Case cases[] = {
        {"LoadBool, levels", 1, [](Sel255& s, BaseSelect* h) { return s.LoadBool(h, 3); }},
        {"LoadBool, host array", 2, [](Sel255& s, BaseSelect* h) { return s.LoadBool(h, 3); }},
        {"LoadUnscharf, host array", 2, [](Sel255& s, BaseSelect* h) { return s.LoadUnscharf(h, 3); }},
        {"InitFill", 1, [](Sel255& s, BaseSelect*) { return s.InitFill(3, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sel255 s;
        // Starts with four levels, so that a count of 0 shows the old ones were dropped and not
        // left behind by the failed load.
        ASSERT_TRUE(s.InitFill(4, 9));
        host::test::FailNthAllocation(c.failing);
        EXPECT_FALSE(c.load(s, host.sel));
        EXPECT_EQ(s.levels.count, 0);
        host::test::ResetAllocationFaults();
    }
}

TEST_F(Sel255Test, CopiesAreDeep) {
    OwnedSelect host({0});
    Sel255 a;
    ASSERT_TRUE(a.LoadUnscharf(host.sel, 2));
    Sel255 b = a;
    b.levels[1] = 77;
    // Only the levels are duplicated: both copies would save to the same host selection.
    EXPECT_EQ(b.sel, host.sel);
    EXPECT_EQ(Levels(a), (std::vector<UCHAR>{255, 0}));
    EXPECT_EQ(Levels(b), (std::vector<UCHAR>{255, 77}));
}
