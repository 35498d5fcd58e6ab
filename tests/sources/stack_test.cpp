/*
 * Exercises the growing array Stack and its extension ExtStack through their methods and open
 * fields, on a test host that counts allocations, can refuse chosen ones and records the console.
 * Helpers build stacks by repeated Add and copy their contents into vectors for comparison. Where
 * a filled stack is to meet a refusal, the fault is armed only after filling, because filling
 * allocates too. Expected capacities rest on the growth sequence checked in the first test. The
 * fixture looks for leaked blocks after each test, once its local stacks are destroyed.
 */
#include "sources/Stack"
#include "support/host_test.h"
#include <climits>
#include <vector>

namespace {
// The one diagnostic of the arrays: "NO MEMORY: <path of sources/Stack> <number>".
::testing::AssertionResult IsReport(const std::string& line, LONG number) {
    const std::string head = "NO MEMORY: ";
    // The blank before the number makes it match whole: 18 is not accepted where the line ends in
    // 218.
    const std::string tail = "sources/Stack " + std::to_string(number);
    // The size test must precede the second compare. On a shorter line the unsigned subtraction
    // would wrap and compare would throw. The path between head and tail is not checked.
    if (line.compare(0, head.size(), head) == 0 && line.size() >= head.size() + tail.size() &&
        line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "console line \"" << line << "\" is not report " << number;
}

// Fills by Add, so the capacity follows the growth sequence: three values give capacity 3, six
// give 7.
Stack<LONG> Filled(std::initializer_list<LONG> values) {
    Stack<LONG> s;
    for (LONG v : values)
        s.Add(v);
    return s;
}

// An empty stack without storage gives an empty vector, as both ends of the range are then null.
std::vector<LONG> Contents(const Stack<LONG>& s) {
    return std::vector<LONG>(s.data, s.data + s.count);
}

// All slots of the storage, also those beyond the count.
std::vector<LONG> Slots(const Stack<LONG>& s) {
    return std::vector<LONG>(s.data, s.data + s.capacity);
}

// Each row arrives as a temporary stack. An empty row never allocates, so its inner data stays
// null.
Stack<Stack<LONG>> Nested(std::initializer_list<std::initializer_list<LONG>> rows) {
    Stack<Stack<LONG>> outer;
    for (auto row : rows)
        outer.Add(Filled(row));
    return outer;
}
} // namespace

class StackTest : public HostTest {};

TEST_F(StackTest, GrowthByAddPassesThroughTheCapacitySequence) {
    Stack<LONG> s;
    std::vector<LONG> caps;
    for (LONG i = 0; i < 33; ++i) {
        LONG before = s.capacity;
        s.Add(i);
        if (s.capacity != before) caps.push_back(s.capacity);
    }
    // Up to 5 each growth adds one slot, from there half the capacity rounded down: 5 + 2 = 7, 7 +
    // 3 = 10, 22 + 11 = 33.
    EXPECT_EQ(caps, (std::vector<LONG>{1, 2, 3, 4, 5, 7, 10, 15, 22, 33}));
    for (LONG i = 0; i < 33; ++i)
        EXPECT_EQ(s[i], i);
    EXPECT_EQ(host::test::LeaksSinceMark().size(), 1u); // each growth freed the storage before it
}

TEST_F(StackTest, ReserveNotAboveCapacityAllocatesNothing) {
    Stack<LONG> s = Filled({4, 5, 6});
    const LONG* storage = s.data;
    const LONG calls = host::test::AllocationCount();
    // The capacity is 3, so 3 itself is the boundary case. Negative requests count as already met
    // and succeed.
    for (LONG n : {0, -1, INT_MIN, 2, 3}) {
        EXPECT_TRUE(s.Reserve(n)) << n;
        EXPECT_TRUE(s.SetCount(n)) << n; // never lowers the count
    }
    EXPECT_EQ(host::test::AllocationCount(), calls);
    EXPECT_EQ(s.data, storage);
    EXPECT_EQ(s.capacity, 3);
    EXPECT_EQ(Contents(s), (std::vector<LONG>{4, 5, 6}));

    Stack<LONG> empty;
    EXPECT_TRUE(empty.Reserve(0));
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_EQ(host::test::AllocationCount(), calls);
}

// The three ways to grow share one failure rule: the old storage, count and capacity stay as they
// were, and one report is printed. Add drops its value.
TEST_F(StackTest, RefusedAllocationLeavesTheStackUnchangedAndReports218) {
    struct Case {
        const char* name;
        void (*grow)(Stack<LONG>&);
    };
    const Case cases[] = {
        {"Reserve", [](Stack<LONG>& s) { EXPECT_FALSE(s.Reserve(10)); }},
        {"SetCount", [](Stack<LONG>& s) { EXPECT_FALSE(s.SetCount(10)); }},
        {"Add", [](Stack<LONG>& s) { s.Add(99); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack<LONG> s = Filled({1, 2, 3, 4, 5}); // full: capacity 5
        const LONG* storage = s.data;
        host::test::ClearConsole();
        // Armed after Filled, whose own allocations would otherwise use up the fault. It strikes
        // once, so the later Add of 6 can grow from 5 to 7.
        host::test::FailNthAllocation(1);
        c.grow(s);
        EXPECT_EQ(s.count, 5);
        EXPECT_EQ(s.capacity, 5);
        EXPECT_EQ(s.data, storage);
        EXPECT_EQ(Contents(s), (std::vector<LONG>{1, 2, 3, 4, 5}));
        EXPECT_EQ(ConsoleLineCount(), 1u);
        EXPECT_TRUE(IsReport(LastConsoleLine(), 218));
        s.Add(6); // the next growth works again
        EXPECT_EQ(s.capacity, 7);
        EXPECT_EQ(Contents(s), (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
    }
}

TEST_F(StackTest, StorageIsTaggedWithTheHeaderAndLine215) {
    // The fault hits only allocations carrying this file and line, so the refused Reserve proves
    // the tag. The report printed afterwards bears its own number, 218.
    host::test::FailAllocationsAt("sources/Stack", 215);
    Stack<LONG> s;
    EXPECT_FALSE(s.Reserve(1));
    EXPECT_TRUE(IsReport(LastConsoleLine(), 218));
}

TEST_F(StackTest, CapacityThatCannotFitIsAFailedReservation) {
    // Growth arithmetic beyond the LONG range: a stack whose capacity claims the top of the range.
    // Only the fields are forged; the failed growth must not touch the storage.
    Stack<LONG> s = Filled({7});
    // Growing by half would ask for 3000000000 slots, above the LONG maximum of 2147483647.
    s.count = s.capacity = 2000000000;
    s.Add(8);
    EXPECT_EQ(s.count, 2000000000);
    EXPECT_EQ(s.capacity, 2000000000);
    EXPECT_TRUE(IsReport(LastConsoleLine(), 218));
    // The true values must return before the element is read and before the destructor handles the
    // storage.
    s.count = s.capacity = 1;
    EXPECT_EQ(s[0], 7);

    // A byte size beyond what the allocator can express.
    struct Huge {
        // With INT_MAX elements of 2^33 bytes the request is 2^64 - 2^33 bytes. No element is ever
        // created.
        char bytes[size_t(1) << 33];
    };
    Stack<Huge> huge;
    // Without this, the report left by the failed Add above would satisfy the last check.
    host::test::ClearConsole();
    EXPECT_FALSE(huge.Reserve(INT_MAX));
    EXPECT_EQ(huge.capacity, 0);
    EXPECT_EQ(huge.data, nullptr);
    EXPECT_TRUE(IsReport(LastConsoleLine(), 218));
}

TEST_F(StackTest, IndexNotBelowCountReportsAndYieldsTheFirstElement) {
    Stack<LONG> s = Filled({10, 20, 30});
    const Stack<LONG>& ro = s;
    struct Case {
        LONG index;
        bool readOnly;
        LONG report;
    };
    // Index 3 equals the count and is the first one out of range. The writable operator reports
    // 98, the const one 109.
    for (Case c : {Case{3, false, 98}, Case{1000, false, 98}, Case{3, true, 109}, Case{INT_MAX, true, 109}}) {
        SCOPED_TRACE(c.index);
        host::test::ClearConsole();
        // Binding a reference keeps the element's address, which shows that the first element
        // itself is returned and not a copy.
        const LONG& got = c.readOnly ? ro[c.index] : s[c.index];
        EXPECT_EQ(&got, &s.data[0]);
        EXPECT_EQ(ConsoleLineCount(), 1u);
        EXPECT_TRUE(IsReport(LastConsoleLine(), c.report));
    }
    s[3] = 11; // writes through to the first element
    EXPECT_EQ(Contents(s), (std::vector<LONG>{11, 20, 30}));

    host::test::ClearConsole();
    EXPECT_EQ(s[2], 30);
    EXPECT_EQ(ro[0], 11);
    EXPECT_EQ(ConsoleLineCount(), 0u); // in range: silent
}

// A negative index does not fall back to the first element as a too large one does. Without
// storage there is no first element, so even index 0 gets a scratch.
TEST_F(StackTest, NegativeIndexOrNoStorageYieldsAScratchElement) {
    Stack<LONG> s = Filled({10, 20});
    const Stack<LONG>& ro = s;
    host::test::ClearConsole();
    LONG& scratch = s[-1];
    EXPECT_TRUE(IsReport(LastConsoleLine(), 98));
    EXPECT_FALSE(&scratch >= s.data && &scratch < s.data + s.capacity);
    EXPECT_EQ(scratch, 0);
    scratch = 55; // harmless: the storage is untouched and the next scratch is fresh
    EXPECT_EQ(Slots(s), (std::vector<LONG>{10, 20}));
    EXPECT_EQ(ro[INT_MIN], 0);
    EXPECT_TRUE(IsReport(LastConsoleLine(), 109));

    Stack<LONG> none;
    const Stack<LONG>& roNone = none;
    EXPECT_EQ(none[0], 0);
    EXPECT_TRUE(IsReport(LastConsoleLine(), 98));
    EXPECT_EQ(roNone[0], 0);
    EXPECT_TRUE(IsReport(LastConsoleLine(), 109));

    Stack<Stack<LONG>> nested;
    // The scratch of a nested stack is an empty inner stack.
    EXPECT_EQ(nested[5].count, 0);
    EXPECT_EQ(nested[5].data, nullptr);
}

TEST_F(StackTest, PopBack) {
    Stack<LONG*> s;
    LONG a = 1, b = 2;
    s.Add(&a);
    s.Add(&b);
    EXPECT_EQ(s.pop_back(), &b);
    EXPECT_EQ(s.count, 1);
    // Capacity is still 2, so raising the count only uncovers the slot again and shows what
    // pop_back left there.
    ASSERT_TRUE(s.SetCount(2));
    EXPECT_EQ(s[1], nullptr); // the vacated slot holds the reset value
    s.Reset();

    host::test::ClearConsole();
    // Reset left the first pointer in its slot, yet popping at count 0 yields null and not that
    // old value.
    EXPECT_EQ(s.pop_back(), nullptr);
    EXPECT_EQ(s.count, 0);
    EXPECT_TRUE(IsReport(LastConsoleLine(), 160));
}

TEST_F(StackTest, RemoveAt) {
    ExtStack<LONG> s;
    for (LONG v : {1, 2, 3, 4})
        s.Add(v);

    s.RemoveAt(3); // the last one: only the count drops
    EXPECT_EQ(s.count, 3);
    // Uncovers the slot again: unlike pop_back, removing the last element leaves its value 4 in
    // place.
    ASSERT_TRUE(s.SetCount(4));
    EXPECT_EQ(Contents(s), (std::vector<LONG>{1, 2, 3, 4}));

    // Order is not kept: 4 moves from slot 3 to slot 1, giving 1, 4, 3.
    s.RemoveAt(1); // an earlier one: the last fills the hole, its slot is reset
    EXPECT_EQ(Contents(s), (std::vector<LONG>{1, 4, 3}));
    // Read through data, because s[3] is now out of range and would yield the first element.
    EXPECT_EQ(s.data[3], 0);

    host::test::ClearConsole();
    // Index 3 equals the count. Bad indexes are ignored without a report, in contrast to the index
    // operators.
    for (LONG bad : {-1, 3, 100, INT_MIN})
        s.RemoveAt(bad);
    EXPECT_EQ(Contents(s), (std::vector<LONG>{1, 4, 3}));
    EXPECT_EQ(ConsoleLineCount(), 0u);
}

TEST_F(StackTest, Find) {
    ExtStack<LONG> s;
    for (LONG v : {5, 7, 9, 7})
        s.Add(v);
    // An unlikely start value reveals whether a failed search writes to the index. It must not.
    LONG index = -3;
    EXPECT_FALSE(s.Find(8, index));
    EXPECT_EQ(index, -3);
    EXPECT_TRUE(s.Find(7, index));
    // 7 stands at 1 and 3; the lowest index wins.
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(s.Find(5, index));
    EXPECT_EQ(index, 0);

    ExtStack<LONG> empty;
    EXPECT_FALSE(empty.Find(0, index));
    EXPECT_EQ(index, 0);
}

TEST_F(StackTest, FindThenRemoveAtTakesOneMemberOut) {
    ExtStack<LONG> faces;
    for (LONG v : {40, 41, 42, 43, 44})
        faces.Add(v);
    // Removal reorders, so each index must be looked up anew. Taking out 41 puts 44 at index 1;
    // then 43 fills that place, leaving 40, 43, 42; last, 42 replaces 40.
    for (LONG gone : {41, 44, 40}) {
        LONG at = -1;
        ASSERT_TRUE(faces.Find(gone, at));
        faces.RemoveAt(at);
        EXPECT_FALSE(faces.Find(gone, at));
    }
    EXPECT_EQ(Contents(faces), (std::vector<LONG>{42, 43}));
}

TEST_F(StackTest, ClearAndReset) {
    Stack<LONG> none;
    none.Clear();
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.capacity, 0);

    Stack<LONG> s = Filled({1, 2, 3, 4, 5, 6});
    const LONG* storage = s.data;
    s.Reset();
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.capacity, 7);
    const LONG calls = host::test::AllocationCount();
    for (LONG v : {8, 9})
        s.Add(v);
    EXPECT_EQ(host::test::AllocationCount(), calls); // refills the kept storage
    EXPECT_EQ(s.data, storage);
    ASSERT_TRUE(s.SetCount(6));
    // Reset only zeroes the count: slots 2 to 5 still hold the values from before it.
    EXPECT_EQ(Contents(s), (std::vector<LONG>{8, 9, 3, 4, 5, 6}));

    s.Clear();
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.data, nullptr);
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
}

TEST_F(StackTest, AssignmentCopiesNestedArraysDeeply) {
    Stack<Stack<LONG>> a = Nested({{1, 2}, {}, {3, 4, 5}});
    Stack<Stack<LONG>> b;
    b = a;
    Stack<Stack<LONG>> c(a);
    for (const Stack<Stack<LONG>>* copy : {&b, &c}) {
        ASSERT_EQ(copy->count, 3);
        EXPECT_NE(copy->data, a.data);
        for (LONG i = 0; i < 3; ++i) {
            EXPECT_EQ(Contents((*copy)[i]), Contents(a[i])) << i;
            // The empty row has null data in source and copy alike, so differing addresses can be
            // asked only of rows with storage.
            if (a[i].data) {
                EXPECT_NE((*copy)[i].data, a[i].data) << i;
            }
        }
    }
    // Writing to and growing inner arrays of the copy must not show in the source.
    b[0][0] = 100;
    b[1].Add(6);
    EXPECT_EQ(Contents(a[0]), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(a[1].count, 0);

    const Stack<LONG>* storage = a.data;
    a = a; // self-assignment changes nothing
    EXPECT_EQ(a.data, storage);
    EXPECT_EQ(Contents(a[2]), (std::vector<LONG>{3, 4, 5}));
}

// A failed assignment does not keep the old contents: the target loses its 9, 9 and ends empty.
TEST_F(StackTest, AssignmentAfterFailedReservationStaysEmpty) {
    Stack<LONG> source = Filled({1, 2, 3});
    Stack<LONG> target = Filled({9, 9});
    host::test::ClearConsole();
    host::test::FailNthAllocation(1);
    target = source;
    EXPECT_EQ(target.count, 0);
    EXPECT_EQ(target.capacity, 0);
    EXPECT_EQ(target.data, nullptr);
    EXPECT_TRUE(IsReport(LastConsoleLine(), 218));
    EXPECT_EQ(Contents(source), (std::vector<LONG>{1, 2, 3}));
}

// The outer count alone does not prove a complete copy. A row that found no memory is empty, and
// only the console tells.
TEST_F(StackTest, InnerArrayWithoutMemoryArrivesEmptyAndTheOuterCopySucceeds) {
    Stack<Stack<LONG>> a = Nested({{1}, {2, 3}});
    Stack<Stack<LONG>> b;
    host::test::ClearConsole();
    host::test::FailNthAllocation(2); // the outer storage succeeds, the first inner copy does not
    b = a;
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(b[0].count, 0);
    EXPECT_EQ(Contents(b[1]), (std::vector<LONG>{2, 3}));
    EXPECT_TRUE(IsReport(LastConsoleLine(), 218));
}

TEST_F(StackTest, GrowingNestedArraysKeepsInnerElementsAndFreesOldStorage) {
    Stack<Stack<LONG>> outer = Nested({{1}, {2, 3}, {4, 5, 6}, {}, {7}});
    ASSERT_EQ(outer.capacity, 5);
    const LONG blocksBefore = host::test::LiveBlocks();
    // Growth moves the inner arrays: it needs the one outer block, nothing for the inner ones.
    host::test::FailAllocationsFrom(2);
    ASSERT_TRUE(outer.Reserve(7));
    host::test::ResetAllocationFaults();
    EXPECT_EQ(host::test::LiveBlocks(), blocksBefore); // one outer block replaced another
    const std::vector<std::vector<LONG>> expected{{1}, {2, 3}, {4, 5, 6}, {}, {7}};
    for (LONG i = 0; i < 5; ++i)
        EXPECT_EQ(Contents(outer[i]), expected[size_t(i)]) << i;

    outer.Clear();
    // Checked while outer still exists, so Clear itself must have freed the inner blocks too.
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
}

TEST_F(StackTest, AddOfAnElementOfItsOwnStorage) {
    Stack<LONG> s = Filled({1, 2, 3, 4, 5}); // full: the Add grows and frees the old storage
    // The argument refers into the storage that this call replaces, so its value must be secured
    // before the old block goes.
    s.Add(s[2]);
    s.Add(s[0]); // not full
    EXPECT_EQ(Contents(s), (std::vector<LONG>{1, 2, 3, 4, 5, 3, 1}));

    Stack<Stack<LONG>> nested = Nested({{1, 2}, {3}});
    ASSERT_EQ(nested.count, nested.capacity);
    // Here growth also moves the inner arrays, yet both the source row and its new copy must hold
    // 1, 2.
    nested.Add(nested[0]);
    ASSERT_EQ(nested.count, 3);
    EXPECT_EQ(Contents(nested[2]), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(Contents(nested[0]), (std::vector<LONG>{1, 2}));
    EXPECT_NE(nested[2].data, nested[0].data);
}

TEST_F(StackTest, MoveHandsOverTheStorage) {
    Stack<LONG> a = Filled({1, 2});
    const LONG* storage = a.data;
    Stack<LONG> b(std::move(a));
    EXPECT_EQ(b.data, storage);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count + a.capacity, 0);
    Stack<LONG> c = Filled({3});
    // The block that held 3 must be freed here; the fixture would report it as a leak.
    c = std::move(b);
    EXPECT_EQ(c.data, storage);
    EXPECT_EQ(Contents(c), (std::vector<LONG>{1, 2}));
}

// Mixes copying, growing, removing and popping; the inner braces destroy the stacks before the
// leak check.
TEST_F(StackTest, NoBlockOutlivesItsStacks) {
    {
        Stack<Stack<LONG>> a = Nested({{1, 2, 3}, {4}, {5, 6}});
        Stack<Stack<LONG>> b = a;
        b.Add(a[1]);
        b = a;
        ExtStack<LONG> e;
        for (LONG i = 0; i < 40; ++i)
            e.Add(i);
        e.RemoveAt(3);
        Stack<Stack<LONG>> c(b);
        c.pop_back();
        // Shows that blocks are being counted, so the empty leak list below means something.
        EXPECT_GT(host::test::LiveBlocks(), 0);
    }
    EXPECT_TRUE(host::test::LeaksSinceMark().empty());
}
