/*
 * Keeps pointers in an array read as a binary tree in which no key is larger than its parent's, so
 * slot 0 holds the maximum. Insertion and removal change the end of the array, then upheap or
 * downheap repairs the order along one path. Whatever writes a slot must also write the element's
 * heapPos, because update and remove start from it.
 */
#include "sources/reduction/heap.h"
#include <cassert>
#include <cstdint>

namespace {
// What update takes off a key, so that an updated element loses ties.
const LReal kUpdateBias = 1e-10;

inline LONG Parent(LONG i) {
    return (i - 1) / 2;
}
} // namespace

Bool Heap::insert(Heapable* t, LReal key) {
    assert(t && t->heapPos == Heapable::kNotInHeap);
    t->heapKey = key;
    const LONG slot = slots.count;
    slots.Add(t);
    if (slots.count == slot) return FALSE; // could not grow: t stays out
    t->heapPos = slot;
    upheap(slot);
    return TRUE;
}

void Heap::update(Heapable* t, LReal key) {
    assert(t && t->heapPos >= 0 && t->heapPos < slots.count && slots[t->heapPos] == t);
    const LReal stored = key - kUpdateBias;
    t->heapKey = stored;
    if (t->heapPos > 0 && stored > slots[Parent(t->heapPos)]->heapKey)
        upheap(t->heapPos);
    else
        downheap(t->heapPos);
}

Heapable* Heap::remove(Heapable* t) {
    assert(t);
    if (t->heapPos == Heapable::kNotInHeap) return nullptr;
    const LONG slot = t->heapPos;
    assert(slot >= 0 && slot < slots.count && slots[slot] == t);
    const LONG last = slots.count - 1;
    if (slot != last) swap(slot, last);
    slots.pop_back();
    t->heapPos = Heapable::kNotInHeap;
    if (slot != last) {
        // The filler may come from another branch. With keys 10, 2, 9, 1, 1, 8, removing slot 3
        // puts 8 below 2, so it must rise. The removed key fitted here, so a larger filler never
        // needs to sink, nor a smaller one to rise.
        if (slots[slot]->heapKey >= t->heapKey)
            upheap(slot);
        else
            downheap(slot);
    }
    return t;
}

Heapable* Heap::extract() {
    if (slots.count == 0) return nullptr;
    Heapable* top = slots[0];
    const LONG last = slots.count - 1;
    if (last > 0) swap(0, last);
    slots.pop_back();
    if (last > 0) downheap(0);
    // Must follow the swap, which writes the old last slot into top's heapPos.
    top->heapPos = Heapable::kNotInHeap;
    return top;
}

void Heap::upheap(LONG i) {
    if (i < 1) return;
    Heapable* moving = slots[i];
    LONG hole = i;
    while (hole > 0 && moving->heapKey > slots[Parent(hole)]->heapKey) {
        Place(hole, slots[Parent(hole)]);
        hole = Parent(hole);
    }
    if (hole != i) Place(hole, moving);
}

void Heap::downheap(LONG i) {
    Heapable* moving = slots[i];
    // Child slots are computed in 64 bits because twice a slot number may not fit in a LONG.
    const int64_t n = slots.count;
    LONG hole = i;
    for (;;) {
        const int64_t left = 2 * int64_t(hole) + 1;
        if (left >= n) break;
        const int64_t right = left + 1;
        const LONG child =
            LONG(right >= n || slots[LONG(left)]->heapKey >= slots[LONG(right)]->heapKey ? left : right);
        if (moving->heapKey >= slots[child]->heapKey) break;
        Place(hole, slots[child]);
        hole = child;
    }
    if (hole != i) Place(hole, moving);
}

void Heap::swap(LONG i, LONG j) {
    Heapable* a = slots[i];
    Place(i, slots[j]);
    Place(j, a);
}
