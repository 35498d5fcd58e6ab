/*
 * Holds a host selection as one byte per element in levels, to be worked on and written back to
 * the selection remembered by LoadBool.
 */
#include "sources/reduction/sel255.h"
#include "ge_memory.h"

Bool Sel255::Resize(LONG n) {
    levels.Clear();
    return n >= 0 && levels.SetCount(n);
}

Bool Sel255::LoadBool(BaseSelect* s, LONG n) {
    if (!Resize(n)) return FALSE;
    if (!s) {
        for (LONG i = 0; i < n; ++i)
            levels[i] = 0;
        return TRUE;
    }
    sel = s;
    // Nothing to read for no elements; the host need not hand out an empty array.
    if (n == 0) return TRUE;
    UCHAR* bytes = s->ToArray(n);
    if (!bytes) {
        // A failed load leaves no elements instead of unfilled ones.
        levels.Clear();
        return FALSE;
    }
    for (LONG i = 0; i < n; ++i)
        levels[i] = bytes[i];
    // The array from ToArray belongs to this code once returned and must be freed here.
    GeFree(bytes);
    return TRUE;
}

Bool Sel255::LoadUnscharf(BaseSelect* s, LONG n) {
    if (!LoadBool(s, n)) return FALSE;
    // Spreads any non-zero level to full strength, so 1 becomes 255.
    for (LONG i = 0; i < levels.count; ++i)
        if (levels[i] != 0) levels[i] = 255;
    return TRUE;
}

Bool Sel255::InitFill(LONG n, UCHAR v) {
    if (!Resize(n)) return FALSE;
    for (LONG i = 0; i < n; ++i)
        levels[i] = v;
    return TRUE;
}

void Sel255::SaveUnscharf() {
    // After InitFill alone there is no selection to write to.
    if (!sel) return;
    for (LONG i = 0; i < levels.count; ++i)
        levels[i] = SelectedLevel(levels[i]) ? 1 : 0;
    sel->FromArray(levels.data, levels.count);
}
