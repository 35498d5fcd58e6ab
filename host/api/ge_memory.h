// The host allocator. Every block is tagged with its source file and line, counted, and may be
// refused by fault injection (host::test). Nothing throws: a refused allocation is a null result.
// Thread-safe.
#pragma once
#include "ge_types.h"
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// Raw zero-filled block; null on failure. Freed with GeFree (null is a no-op).
void* GeAlloc(size_t size, const char* file, LONG line);
void GeFree(void* p);

namespace host {
// Counted, tagged block of `size` bytes for `count` elements (the count is kept in the block header).
// Null when refused. A double free or a foreign pointer aborts with a message.
void* TaggedAlloc(size_t size, LONG count, const char* file, LONG line);
void TaggedFree(void* p);
// Element count stored by TaggedAlloc.
LONG TaggedCount(const void* p);

template <class T, class... Args> T* NewTagged(const char* file, LONG line, Args&&... args) {
    void* p = TaggedAlloc(sizeof(T), 1, file, line);
    if (!p) return nullptr;
    return new (p) T(std::forward<Args>(args)...);
}

// Null-safe; runs the (virtual) destructor, frees, nulls the pointer. Polymorphic deletion through a
// base pointer finds the block from the most-derived address.
template <class T> void DeleteTagged(T*& p) {
    if (!p) return;
    void* block;
    if constexpr (std::is_polymorphic<T>::value)
        block = const_cast<void*>(dynamic_cast<const volatile void*>(p));
    else
        block = const_cast<void*>(static_cast<const volatile void*>(p));
    p->~T();
    TaggedFree(block);
    p = nullptr;
}

// n default-constructed slots; null on failure, for n < 0 or when n*sizeof(T) overflows. n = 0 gives a
// valid, freeable block without slots.
template <class T> T* NewArrayTagged(LONG n, const char* file, LONG line) {
    if (n < 0) return nullptr;
    if (size_t(n) > (size_t(-1) / 2) / (sizeof(T) ? sizeof(T) : 1)) return nullptr;
    void* p = TaggedAlloc(size_t(n) * sizeof(T), n, file, line);
    if (!p) return nullptr;
    T* slots = static_cast<T*>(p);
    for (LONG i = 0; i < n; ++i) new (slots + i) T();
    return slots;
}

template <class T> void DeleteArrayTagged(T*& p) {
    if (!p) return;
    LONG n = TaggedCount(p);
    for (LONG i = 0; i < n; ++i) p[i].~T();
    TaggedFree(p);
    p = nullptr;
}
} // namespace host

#define gNew(T, ...) host::NewTagged<T>(__FILE__, __LINE__, ##__VA_ARGS__)
#define gDelete(p) host::DeleteTagged(p)
#define gNewArray(T, n) host::NewArrayTagged<T>((n), __FILE__, __LINE__)
#define gDeleteArray(p) host::DeleteArrayTagged(p)
