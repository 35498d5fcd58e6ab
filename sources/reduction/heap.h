// Heap: a binary max-heap of Heapable pointers ordered by a double key; every element knows its slot,
// so an element can be moved after a key change, or taken out, without a search.
//
// Contract:
// - The heap does not own its elements: whoever creates them deletes them, also those still held when
//   the heap is given up (walk them with Size and At).
// - Slot 0 is the top. Among equal keys the element that was there first stays nearer the top; update
//   stores its key less 1e-10, so an updated element loses ties against one inserted with that key.
// - heapPos is the element's slot, or kNotInHeap (-47) while it is in no heap; callers test it to
//   choose between insert and update.
// - insert whose storage cannot grow stores nothing: the heap is unchanged, the element keeps
//   kNotInHeap (its key is set), and the array's growth diagnostic is printed on the console.
// - One thread at a time: the thread of the holder.
#pragma once
#include "ge_types.h"
#include "sources/Stack"

struct Heapable {
    static constexpr LONG kNotInHeap = -47;
    LReal heapKey = 0; // larger keys come out first
    LONG heapPos = kNotInHeap;
};

class Heap {
public:
    Heap() = default;
    // The elements record their slots in this heap; a copy would make those lie.
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    // Makes room for n elements (the creators' initial capacity); FALSE when the allocator refuses.
    Bool Reserve(LONG n) { return slots.Reserve(n); }
    LONG Size() const { return slots.count; }
    // The element in slot i (0 <= i < Size()).
    Heapable* At(LONG i) const { return slots[i]; }

    // t must be in no heap. Sets its key, appends it and lifts it. FALSE when the storage cannot grow.
    Bool insert(Heapable* t, LReal key);
    // t must be in this heap. Stores key - 1e-10 as its key, then lifts or sinks it.
    void update(Heapable* t, LReal key);
    // Takes t out; returns t, or null (nothing changes) when t is in no heap.
    Heapable* remove(Heapable* t);
    // Takes the top out and returns it; null when the heap is empty.
    Heapable* extract();

    // Sifting, by moving a hole: each displaced element is written once, the moving one at the end.
    void upheap(LONG i);
    void downheap(LONG i);
    // Exchanges the elements of slots i and j and their heapPos.
    void swap(LONG i, LONG j);

private:
    void Place(LONG slot, Heapable* t) {
        slots[slot] = t;
        t->heapPos = slot;
    }
    Stack<Heapable*> slots;
};
