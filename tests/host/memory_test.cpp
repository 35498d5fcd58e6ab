/*
 * Checks the host's allocator: zero filling, live and peak counters, injected failures, leak
 * reports, and the gNew and gDelete helpers built on it. Counters, injections and the leak mark
 * are shared state behind the host::test functions, so tests compare with values read at their
 * start or set a mark first. An injection stays armed until it is used up, replaced or reset,
 * which is why the order of the calls inside a test matters.
 */
#include "support/host_test.h"
#include "ge_memory.h"

namespace {
class Allocator : public HostTest {};

const char* const kFile = "host/test_alloc.cpp";

// Allocates and frees `n` blocks of `size` bytes; answers which ones the allocator refused.
std::vector<bool> RefusedOf(int n, size_t size = 8, const char* file = kFile, LONG line = 1) {
    // Each block is freed before the next request, so refusals come from an injection and not from
    // blocks piling up. GeFree also receives the null of a refused request.
    std::vector<bool> refused;
    for (int i = 0; i < n; ++i) {
        void* p = GeAlloc(size, file, line);
        refused.push_back(p == nullptr);
        GeFree(p);
    }
    return refused;
}

TEST_F(Allocator, BlocksAreZeroFilledAndCounted) {
    LONG blocks = host::test::LiveBlocks();
    size_t bytes = host::test::LiveBytes();
    unsigned char* p = static_cast<unsigned char*>(GeAlloc(64, kFile, 1));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(p[i], 0);
    EXPECT_EQ(host::test::LiveBlocks(), blocks + 1);
    EXPECT_EQ(host::test::LiveBytes(), bytes + 64);
    GeFree(p);
    GeFree(nullptr);
    EXPECT_EQ(host::test::LiveBlocks(), blocks);
    EXPECT_EQ(host::test::LiveBytes(), bytes);
    EXPECT_GE(host::test::PeakBytes(), bytes + 64);
    // The mark also lowers the peak to what is live now, here back to the starting bytes.
    host::test::MarkAllocations();
    EXPECT_EQ(host::test::PeakBytes(), bytes);
}

TEST_F(Allocator, InjectionKinds) {
    // Counted from this call and used up by one hit: request 2 fails, 3 and 4 succeed again.
    host::test::FailNthAllocation(2);
    EXPECT_EQ(RefusedOf(4), (std::vector<bool>{false, true, false, false}));

    // Unlike the single failure above, this one lasts: requests 3, 4 and 5 all fail until the
    // reset.
    host::test::FailAllocationsFrom(3);
    EXPECT_EQ(RefusedOf(5), (std::vector<bool>{false, false, true, true, true}));
    host::test::ResetAllocationFaults();
    EXPECT_EQ(RefusedOf(2), (std::vector<bool>{false, false}));

    host::test::FailAllocationsAt("test_alloc.cpp", 7);
    EXPECT_EQ(RefusedOf(2, 8, kFile, 7), (std::vector<bool>{true, true}));
    EXPECT_EQ(RefusedOf(1, 8, kFile, 6), (std::vector<bool>{false}));
    EXPECT_EQ(RefusedOf(1, 8, "other.cpp", 7), (std::vector<bool>{false}));
    host::test::ResetAllocationFaults();

    // The limit itself is still granted: 100 bytes pass, 101 are refused.
    host::test::FailAllocationsAbove(100);
    EXPECT_EQ(RefusedOf(1, 100), (std::vector<bool>{false}));
    EXPECT_EQ(RefusedOf(1, 101), (std::vector<bool>{true}));
}

TEST_F(Allocator, RefusedCallsAreCountedToo) {
    LONG calls = host::test::AllocationCount();
    host::test::FailNthAllocation(1);
    RefusedOf(3);
    EXPECT_EQ(host::test::AllocationCount(), calls + 3);
}

TEST_F(Allocator, ResetClearsInjections) {
    host::test::FailAllocationsFrom(1);
    host::test::FailAllocationsAbove(0);
    host::test::Reset();
    EXPECT_EQ(RefusedOf(2), (std::vector<bool>{false, false}));
}

TEST_F(Allocator, LeaksSinceMarkNameTheirSource) {
    // Still live when the leaks are listed, but older than the mark, so only the 24-byte block is
    // reported.
    void* before = GeAlloc(4, kFile, 10);
    host::test::MarkAllocations();
    void* after = GeAlloc(24, kFile, 11);
    std::vector<host::test::LeakedBlock> leaks = host::test::LeaksSinceMark();
    ASSERT_EQ(leaks.size(), 1u);
    EXPECT_EQ(leaks[0].file, kFile);
    EXPECT_EQ(leaks[0].line, 11);
    EXPECT_EQ(leaks[0].size, 24u);
    GeFree(after);
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
    GeFree(before);
}

struct Base {
    virtual ~Base() = default;
    int base = 1;
};
struct Other {
    virtual ~Other() = default;
    int other = 2;
};
// Deleted through its second base: the block must still be found from the object's start.
struct Derived : Base, Other {
    explicit Derived(bool* destroyed) : destroyed(destroyed) {}
    ~Derived() override { *destroyed = true; }
    bool* destroyed;
};

TEST_F(Allocator, NewAndDeleteThroughAnyBase) {
    bool destroyed = false;
    // The Other part does not sit at the start of a Derived, so this pointer differs from the
    // address the allocator returned.
    Other* p = gNew(Derived, &destroyed);
    ASSERT_NE(p, nullptr);
    gDelete(p);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(p, nullptr);
    gDelete(p); // null is a no-op

    host::test::FailNthAllocation(1);
    EXPECT_EQ(gNew(Derived, &destroyed), nullptr);
}

TEST_F(Allocator, Arrays) {
    LONG* slots = gNewArray(LONG, 5);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(host::TaggedCount(slots), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(slots[i], 0);
    gDeleteArray(slots);
    EXPECT_EQ(slots, nullptr);

    // An empty array is a real block that must be freed; null is kept for failure, such as the
    // negative count below.
    LONG* none = gNewArray(LONG, 0);
    EXPECT_NE(none, nullptr);
    gDeleteArray(none);
    EXPECT_EQ(gNewArray(LONG, -1), nullptr);
}
} // namespace
