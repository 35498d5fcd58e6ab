// AtomArray: an ordered list of atom pointers. It does not own its elements. Any thread, no lock.
#pragma once
#include "ge_atom.h"
#include <vector>

class AtomArray {
public:
    // Null on (injected) allocation failure. Free is null-safe, nulls the pointer, frees no element.
    static AtomArray* Alloc();
    static void Free(AtomArray*& arr);

    LONG GetCount() const { return LONG(atoms.size()); }
    // Null out of range. An element may itself be null.
    GeAtom* GetIndex(LONG i) const;
    Bool Append(GeAtom* atom);
    void Flush() { atoms.clear(); }

private:
    std::vector<GeAtom*> atoms;
};
