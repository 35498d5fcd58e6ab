/*
 * Tests a max-heap whose elements belong to the caller and carry their own key and slot number.
 * The items sit in a vector and the heap only points at them, so a test fills the heap, changes
 * it, and then compares the slot layout and the position stored in the elements. A heapPos of -47
 * marks an element that no heap holds, and update stores its key 1e-10 lower than asked. Item
 * storage is declared before the heap that points into it and so outlives it. The last test checks
 * random operations against a simple model.
 */
#include "sources/reduction/heap.h"
#include "support/host_test.h"
#include <algorithm>
#include <random>
#include <vector>

namespace {
struct Item : Heapable {
    LONG id = 0;
};

// A pool of items with ids 0..n-1; the heap only points at them.
std::vector<Item> Pool(LONG n) {
    std::vector<Item> items;
    // Sized once, before anything points into it. Growing the vector after an insert could move
    // the items and leave the heap with dangling pointers.
    items.resize(size_t(n));
    for (LONG i = 0; i < n; ++i)
        items[size_t(i)].id = i;
    return items;
}

// Ids by slot.
std::vector<LONG> Layout(const Heap& h) {
    std::vector<LONG> ids;
    // The downcast holds because the tests insert nothing but Items.
    for (LONG i = 0; i < h.Size(); ++i)
        ids.push_back(static_cast<Item*>(h.At(i))->id);
    return ids;
}

// The heap order and every element's slot.
::testing::AssertionResult Consistent(const Heap& h) {
    for (LONG i = 0; i < h.Size(); ++i) {
        // The stored slot must agree with the real one, since update and remove are given only the
        // element and not its slot.
        if (h.At(i)->heapPos != i)
            return ::testing::AssertionFailure() << "slot " << i << " has heapPos " << h.At(i)->heapPos;
        // The parent of slot i is slot (i - 1) / 2, so slots 5 and 6 are both checked against slot
        // 2. Equal keys pass, because a parent only has to be no smaller than its children.
        if (i > 0 && h.At(i)->heapKey > h.At((i - 1) / 2)->heapKey)
            return ::testing::AssertionFailure() << "slot " << i << " is above its parent";
    }
    return ::testing::AssertionSuccess();
}

// Gives -1 for null, an id no item has, so an unexpectedly empty heap shows up as a failed
// comparison instead of a crash.
LONG IdOf(Heapable* h) {
    return h ? static_cast<Item*>(h)->id : -1;
}

// Inserts items with ids 0.. and these keys in order.
void Fill(Heap& h, std::vector<Item>& items, std::initializer_list<LReal> keys) {
    // ASSERT_TRUE returns from Fill alone, which is why Fill returns void; the calling test still
    // goes on after a failed insert. There must be at least as many items as keys.
    LONG i = 0;
    for (LReal k : keys)
        ASSERT_TRUE(h.insert(&items[size_t(i++)], k));
}
} // namespace

class HeapTest : public HostTest {};

TEST_F(HeapTest, NewElementIsInNoHeap) {
    Item item;
    EXPECT_EQ(item.heapPos, -47);
    EXPECT_EQ(item.heapKey, 0.0);
    Heap h;
    EXPECT_EQ(h.Size(), 0);
    EXPECT_EQ(h.extract(), nullptr);
    // Removing an element the heap does not hold returns null and leaves its heapPos alone.
    EXPECT_EQ(h.remove(&item), nullptr);
    EXPECT_EQ(item.heapPos, -47);
}

TEST_F(HeapTest, EqualKeysComeOutInInsertionOrder) {
    std::vector<Item> items = Pool(3);
    Heap h;
    Fill(h, items, {3, 5, 5});
    EXPECT_TRUE(Consistent(h));
    std::vector<LONG> order;
    // The key 3 goes in first and is pushed down by the first 5. The second 5 does not pass an
    // equal parent, so the ids come out as 1, 2, 0.
    while (Heapable* top = h.extract()) {
        EXPECT_EQ(top->heapPos, -47);
        order.push_back(IdOf(top));
    }
    EXPECT_EQ(order, (std::vector<LONG>{1, 2, 0}));
}

TEST_F(HeapTest, AnUpdatedElementLosesTiesAgainstAnInsertedOne) {
    // Both orders are tried, because the lower stored key must decide the tie and not which
    // element reached the heap first.
    for (bool updatedFirst : {true, false}) {
        SCOPED_TRACE(updatedFirst);
        std::vector<Item> items = Pool(2);
        Item& updated = items[0];
        Item& inserted = items[1];
        Heap h;
        if (updatedFirst) {
            ASSERT_TRUE(h.insert(&updated, 1));
            h.update(&updated, 2);
            ASSERT_TRUE(h.insert(&inserted, 2));
        } else {
            ASSERT_TRUE(h.insert(&inserted, 2));
            ASSERT_TRUE(h.insert(&updated, 1));
            h.update(&updated, 2);
        }
        // 2 - 1e-10 is just below the inserted 2, so the updated element comes out second in both
        // orders.
        EXPECT_EQ(updated.heapKey, 2 - 1e-10);
        EXPECT_EQ(h.extract(), &inserted);
        EXPECT_EQ(h.extract(), &updated);
    }
}

TEST_F(HeapTest, UpdateLiftsOrSinks) {
    // Inserted in heap order, so nothing moves while filling: slots hold ids 0..6.
    const std::initializer_list<LReal> keys = {10, 5, 9, 4, 3, 8, 7};
    struct Case {
        const char* name;
        LONG id;
        LReal key;
        std::vector<LONG> layout;
    };
    // Example for the first row: id 0 drops from 10 to 6. Its larger child is id 2 with 9, which
    // moves up to slot 0; below that, id 5 with 8 moves up to slot 2, and id 0 ends in slot 5.
    const Case cases[] = {
        {"top to a smaller key sinks below its larger child", 0, 6, {2, 1, 5, 3, 4, 0, 6}},
        {"top to a larger key stays", 0, 20, {0, 1, 2, 3, 4, 5, 6}},
        {"to the parent's key stays below it", 1, 10, {0, 1, 2, 3, 4, 5, 6}},
        {"a leaf to the largest key rises to the top", 4, 11, {4, 0, 2, 3, 1, 5, 6}},
        {"an inner one to a smaller key sinks", 2, 1, {0, 1, 5, 3, 4, 2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Item> items = Pool(7);
        Heap h;
        Fill(h, items, keys);
        ASSERT_EQ(Layout(h), (std::vector<LONG>{0, 1, 2, 3, 4, 5, 6}));
        h.update(&items[size_t(c.id)], c.key);
        EXPECT_EQ(items[size_t(c.id)].heapKey, c.key - 1e-10);
        EXPECT_EQ(Layout(h), c.layout);
        EXPECT_TRUE(Consistent(h));
    }
}

TEST_F(HeapTest, RemoveFillsTheHoleWithTheLastElement) {
    const std::initializer_list<LReal> keys = {10, 5, 9, 4, 3, 8, 7};
    struct Case {
        const char* name;
        LONG id;
        std::vector<LONG> layout;
    };
    // In the second row, id 6 with key 7 lands in slot 3 under id 1 with key 5, so it has to rise
    // to slot 1. In the third it lands in slot 2 above id 5 with key 8 and has to sink, so remove
    // must be able to move the filler both ways.
    const Case cases[] = {
        {"the last one only drops the last slot", 6, {0, 1, 2, 3, 4, 5}},
        {"a larger last element is lifted", 3, {0, 6, 2, 1, 4, 5}},
        {"a smaller last element is sunk", 2, {0, 1, 5, 3, 4, 6}},
        {"the top", 0, {2, 1, 5, 3, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Item> items = Pool(7);
        Heap h;
        Fill(h, items, keys);
        Item& gone = items[size_t(c.id)];
        EXPECT_EQ(h.remove(&gone), &gone);
        EXPECT_EQ(gone.heapPos, -47);
        EXPECT_EQ(Layout(h), c.layout);
        EXPECT_TRUE(Consistent(h));
        EXPECT_EQ(h.remove(&gone), nullptr); // twice: no longer held
        EXPECT_EQ(Layout(h), c.layout);
    }
}

TEST_F(HeapTest, SinkingPrefersTheLeftOfEqualChildrenAndStopsAtAnEqualOne) {
    std::vector<Item> items = Pool(4);
    Heap h;
    Fill(h, items, {10, 6, 6, 6});
    h.remove(&items[0]); // id 3 (key 6) fills slot 0 and does not sink below an equal child
    EXPECT_EQ(Layout(h), (std::vector<LONG>{3, 1, 2}));
    h.update(&items[3], 1); // sinks to the left of two equal children
    EXPECT_EQ(Layout(h), (std::vector<LONG>{1, 3, 2}));
    EXPECT_TRUE(Consistent(h));
}

TEST_F(HeapTest, TakenOutElementsCanBeInsertedAgain) {
    std::vector<Item> items = Pool(3);
    Heap h;
    Fill(h, items, {1, 2, 3});
    // Filling leaves ids 2, 0, 1 in the slots. Extracting id 2 and removing id 0 leaves id 1 alone
    // with key 2; id 2 then goes below it with 0.5, and id 0 rises past it with 4.
    Heapable* top = h.extract();
    ASSERT_EQ(IdOf(top), 2);
    ASSERT_EQ(h.remove(&items[0]), &items[0]);
    ASSERT_TRUE(h.insert(top, 0.5));
    ASSERT_TRUE(h.insert(&items[0], 4));
    EXPECT_EQ(Layout(h), (std::vector<LONG>{0, 2, 1}));
    EXPECT_TRUE(Consistent(h));
}

TEST_F(HeapTest, InsertThatCannotGrowLeavesTheHeapUnchanged) {
    std::vector<Item> items = Pool(6);
    Heap h;
    Fill(h, items, {5, 4, 3, 2, 1}); // capacity 5, full
    // Set only after filling, so that the refused allocation is the one insert needs to grow.
    host::test::FailNthAllocation(1);
    Item& late = items[5];
    EXPECT_FALSE(h.insert(&late, 9));
    EXPECT_EQ(late.heapPos, -47);
    // The key is written even though the insert fails; heapPos is what tells whether the element
    // is held.
    EXPECT_EQ(late.heapKey, 9.0);
    EXPECT_EQ(Layout(h), (std::vector<LONG>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(Consistent(h));
    EXPECT_EQ(h.remove(&late), nullptr);
    EXPECT_TRUE(h.insert(&late, 9)); // memory back: it goes in
    EXPECT_EQ(IdOf(h.extract()), 5);
}

TEST_F(HeapTest, ReserveMakesRoomUpFront) {
    std::vector<Item> items = Pool(100);
    Heap h;
    ASSERT_TRUE(h.Reserve(100));
    // Counted after Reserve, so that a single allocation during the hundred inserts would show.
    const LONG calls = host::test::AllocationCount();
    for (Item& item : items)
        ASSERT_TRUE(h.insert(&item, item.id % 7));
    EXPECT_EQ(host::test::AllocationCount(), calls);
    EXPECT_TRUE(Consistent(h));
}

TEST_F(HeapTest, RandomOperationsKeepOrderAndPositions) {
    const LONG kItems = 64;
    for (unsigned seed : {1u, 2u, 3u, 47u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        std::vector<Item> items = Pool(kItems);
        // The model: held[id] says whether the heap should contain that item. It is changed
        // together with the heap and compared with it after each operation that was carried out.
        std::vector<bool> held(kItems, false);
        Heap h;
        auto anyItem = [&]() -> Item& { return items[size_t(rng() % kItems)]; };
        // Few distinct keys, so that ties are common.
        auto anyKey = [&]() { return LReal(LONG(rng() % 9) - 4); };
        for (int step = 0; step < 3000; ++step) {
            const unsigned op = rng() % 4;
            if (op == 0) {
                Item& t = anyItem();
                // An item already held is not inserted a second time, since it has room for just
                // one slot number.
                if (held[size_t(t.id)]) continue;
                LReal key = anyKey();
                ASSERT_TRUE(h.insert(&t, key));
                EXPECT_EQ(t.heapKey, key);
                held[size_t(t.id)] = true;
            } else if (op == 1) {
                Item& t = anyItem();
                if (!held[size_t(t.id)]) continue;
                LReal key = anyKey();
                h.update(&t, key);
                EXPECT_EQ(t.heapKey, key - 1e-10);
            } else if (op == 2) {
                Item& t = anyItem();
                EXPECT_EQ(h.remove(&t), held[size_t(t.id)] ? &t : nullptr);
                held[size_t(t.id)] = false;
            } else {
                // The largest held key is worked out before extract, because the element leaves
                // the heap there. Which of several equal elements comes out is left open; only the
                // key is compared.
                LReal best = -1e300;
                for (const Item& t : items)
                    if (held[size_t(t.id)]) best = std::max(best, t.heapKey);
                Heapable* top = h.extract();
                if (top == nullptr) {
                    EXPECT_EQ(std::count(held.begin(), held.end(), true), 0);
                } else {
                    EXPECT_TRUE(held[size_t(IdOf(top))]);
                    EXPECT_EQ(top->heapKey, best);
                    held[size_t(IdOf(top))] = false;
                }
            }
            ASSERT_TRUE(Consistent(h)) << "step " << step;
            ASSERT_EQ(h.Size(), std::count(held.begin(), held.end(), true)) << "step " << step;
            // Looks from the items to the heap, where Consistent looks from the heap to the items.
            // Together they show that held items are reachable through heapPos and the others are
            // back at -47.
            for (const Item& t : items) {
                if (held[size_t(t.id)])
                    ASSERT_EQ(h.At(t.heapPos), &t) << "step " << step;
                else
                    ASSERT_EQ(t.heapPos, -47) << "step " << step;
            }
        }
        // Draining what is left must give keys that never rise, starting from a bound above every
        // key used.
        LReal previous = 1e300;
        while (Heapable* top = h.extract()) {
            EXPECT_LE(top->heapKey, previous);
            previous = top->heapKey;
        }
    }
}
