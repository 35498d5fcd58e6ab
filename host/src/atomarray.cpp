/*
 * Creates and frees atom arrays and gives bounds-checked access to their pointers; an index
 * outside the list yields null.
 */
#include "ge_atomarray.h"
#include "ge_memory.h"

AtomArray* AtomArray::Alloc() {
    return gNew(AtomArray);
}

void AtomArray::Free(AtomArray*& arr) {
    gDelete(arr);
}

GeAtom* AtomArray::GetIndex(LONG i) const {
    if (i < 0 || i >= GetCount()) return nullptr;
    return atoms[size_t(i)];
}

Bool AtomArray::Append(GeAtom* atom) {
    atoms.push_back(atom);
    return TRUE;
}
