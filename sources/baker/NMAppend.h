// Appending to a Stack<T> with the outcome: Stack::Add drops the element silently (apart from its
// NO MEMORY line) when growth fails, and the baker must fail rather than lose a triangle or a cell.
#pragma once
#include "sources/Stack"

template <class T> Bool NMAppend(Stack<T>& s, const T& x) {
    LONG before = s.count;
    s.Add(x);
    return s.count > before;
}
