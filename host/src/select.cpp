/*
 * Keeps a set of non-negative indices as one bit each in 64-bit words, beside a running count of
 * the set bits. The edits hold bits and count in step and mark a cached list of contiguous ranges
 * stale. GetSegments and GetRange rebuild that list when they find it stale. An index beyond the
 * stored words reads as unselected.
 */
#include "ge_select.h"
#include "ge_memory.h"
#include <cstring>

namespace {
const LONG kBits = 64;

int PopCount(uint64_t w) {
    return __builtin_popcountll(w);
}
} // namespace

BaseSelect* BaseSelect::Alloc() {
    return gNew(BaseSelect);
}

void BaseSelect::Free(BaseSelect*& sel) {
    gDelete(sel);
}

Bool BaseSelect::Select(LONG i) {
    if (i < 0) return FALSE;
    // Index 70 lands in word 1, bit 6.
    size_t w = size_t(i / kBits);
    if (w >= words.size()) words.resize(w + 1, 0);
    uint64_t bit = uint64_t(1) << (i % kBits);
    // Only a real change touches the count and the cache, so selecting an index twice counts it
    // once.
    if (!(words[w] & bit)) {
        words[w] |= bit;
        ++count;
        segmentsValid = false;
    }
    return TRUE;
}

Bool BaseSelect::Deselect(LONG i) {
    if (i < 0) return FALSE;
    size_t w = size_t(i / kBits);
    // Past the stored words nothing is selected, so this succeeds without growing the array.
    if (w >= words.size()) return TRUE;
    uint64_t bit = uint64_t(1) << (i % kBits);
    if (words[w] & bit) {
        words[w] &= ~bit;
        --count;
        segmentsValid = false;
    }
    return TRUE;
}

Bool BaseSelect::IsSelected(LONG i) const {
    if (i < 0) return FALSE;
    size_t w = size_t(i / kBits);
    return w < words.size() && (words[w] >> (i % kBits) & 1);
}

Bool BaseSelect::SelectAll(LONG min, LONG max) {
    // An empty range succeeds, and is tested before the sign, so (0, -1) answers TRUE.
    if (min > max) return TRUE;
    if (min < 0) return FALSE;
    size_t last = size_t(max / kBits);
    if (last >= words.size()) words.resize(last + 1, 0);
    for (size_t w = size_t(min / kBits); w <= last; ++w) {
        uint64_t mask = ~uint64_t(0);
        // For 60 to 70, word 0 keeps bits 60-63 here and word 1 keeps bits 0-6 below. When both
        // ends share a word, both trims apply to it.
        if (w == size_t(min / kBits)) mask &= ~uint64_t(0) << (min % kBits);
        if (w == last) mask &= ~uint64_t(0) >> (kBits - 1 - max % kBits);
        // Must precede the OR: only bits not yet set may raise the count.
        count += PopCount(mask & ~words[w]);
        words[w] |= mask;
    }
    segmentsValid = false;
    return TRUE;
}

Bool BaseSelect::DeselectAll() {
    words.clear();
    count = 0;
    segmentsValid = false;
    return TRUE;
}

Bool BaseSelect::CopyTo(BaseSelect* dst) const {
    if (!dst) return FALSE;
    if (dst != this) *dst = *this;
    return TRUE;
}

BaseSelect* BaseSelect::GetClone() const {
    BaseSelect* copy = Alloc();
    if (copy) *copy = *this;
    return copy;
}

UCHAR* BaseSelect::ToArray(LONG n) const {
    if (n < 0) return nullptr;
    // An empty array still gets one byte, so n = 0 asks for a real block.
    UCHAR* a = static_cast<UCHAR*>(GeAlloc(n > 0 ? size_t(n) : 1, __FILE__, __LINE__));
    if (!a) return nullptr;
    LLONG end = LLONG(words.size()) * kBits < n ? LLONG(words.size()) * kBits : n;
    for (LLONG i = 0; i < end; ++i)
        a[i] = UCHAR(words[size_t(i / kBits)] >> (i % kBits) & 1);
    return a;
}

Bool BaseSelect::FromArray(UCHAR* a, LONG n) {
    // Bad arguments are refused before the old selection is cleared; a null array is fine when n
    // is 0.
    if (n < 0 || (n > 0 && !a)) return FALSE;
    DeselectAll();
    if (n == 0) return TRUE;
    words.assign(size_t((n + kBits - 1) / kBits), 0);
    for (LONG i = 0; i < n; ++i) {
        if (!a[i]) continue;
        words[size_t(i / kBits)] |= uint64_t(1) << (i % kBits);
        ++count;
    }
    return TRUE;
}

void BaseSelect::BuildSegments() const {
    if (segmentsValid) return;
    segments.clear();
    LLONG end = LLONG(words.size()) * kBits;
    LLONG i = 0;
    while (i < end) {
        uint64_t w = words[size_t(i / kBits)];
        // Skipping 64 bits is right only from a word boundary; from mid-word it would jump over
        // the start of the next word.
        if (w == 0 && i % kBits == 0) {
            i += kBits;
            continue;
        }
        if (!(w >> (i % kBits) & 1)) {
            ++i;
            continue;
        }
        LLONG first = i;
        // The run may cross words: bits 60 to 70 give the single segment (60, 70), both ends
        // included.
        while (i < end && (words[size_t(i / kBits)] >> (i % kBits) & 1))
            ++i;
        segments.emplace_back(LONG(first), LONG(i - 1));
    }
    segmentsValid = true;
}

LONG BaseSelect::GetSegments() const {
    BuildSegments();
    return LONG(segments.size());
}

Bool BaseSelect::GetRange(LONG seg, LONG* first, LONG* last) const {
    BuildSegments();
    if (seg < 0 || seg >= LONG(segments.size()) || !first || !last) return FALSE;
    *first = segments[size_t(seg)].first;
    *last = segments[size_t(seg)].second;
    return TRUE;
}
