// BaseSelect: a set of selected element indices (points or polygons). Indices are non-negative and have
// no upper bound, so indices at or above an element count ("stale" ones) can exist; every reader below
// says how it treats them. Memory grows with the largest index ever selected (one bit per index).
// Any thread, no lock.
#pragma once
#include "ge_types.h"
#include <cstdint>
#include <utility>
#include <vector>

class BaseSelect {
public:
    // Null on (injected) allocation failure. Free is null-safe and nulls the pointer.
    static BaseSelect* Alloc();
    static void Free(BaseSelect*& sel);

    // Host objects own selections as members (objects, selection tags); the module uses Alloc.
    BaseSelect() = default;
    BaseSelect(const BaseSelect&) = default;
    BaseSelect& operator=(const BaseSelect&) = default;

    LONG GetCount() const { return count; }
    // Idempotent; FALSE (no change) for i < 0.
    Bool Select(LONG i);
    Bool Deselect(LONG i);
    Bool IsSelected(LONG i) const;
    // Inclusive range. min > max changes nothing and answers TRUE; min < 0 (with min <= max) is FALSE.
    Bool SelectAll(LONG min, LONG max);
    Bool DeselectAll();
    // dst becomes an exact copy; FALSE for a null dst.
    Bool CopyTo(BaseSelect* dst) const;
    // A copy, or null on allocation failure.
    BaseSelect* GetClone() const;
    // n bytes, byte i = 1 when i is selected, else 0; indices >= n are ignored. Freed with GeFree; null on
    // allocation failure. Choice: n = 0 gives a non-null block of one zero byte (an empty object must
    // still bind); n < 0 gives null.
    UCHAR* ToArray(LONG n) const;
    // Replaces the whole selection with {i < n : a[i] != 0}. n = 0 empties it (a may be null then);
    // n < 0, or a null a with n > 0, is FALSE with no change.
    Bool FromArray(UCHAR* a, LONG n);
    // Maximal runs of consecutive selected indices, ascending; GetRange gives the inclusive ends of run
    // seg (0-based), FALSE when seg is out of range.
    LONG GetSegments() const;
    Bool GetRange(LONG seg, LONG* first, LONG* last) const;

private:
    void BuildSegments() const;

    std::vector<uint64_t> words; // bit i of word i/64 set = index i selected
    LONG count = 0;
    mutable std::vector<std::pair<LONG, LONG>> segments; // cache of the runs, built on demand
    mutable bool segmentsValid = true;
};
