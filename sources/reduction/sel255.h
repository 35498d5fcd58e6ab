// Sel255: a soft selection, one level 0..255 per element, mirrored from a host selection so that the
// engines read and change membership by index without asking the host, and can blend it when points
// merge.
//
// Contract:
// - `sel` is borrowed, never freed; null until a load with a selection. It is the selection the levels
//   came from and the one SaveUnscharf writes to.
// - levels[i] stands for host element i. 0 = not selected; a hard load gives 1 (LoadBool) or 255
//   (LoadUnscharf); other values come from engines that blend or hide.
// - A level counts as selected when it is 127 or more (SelectedLevel): the write-back and the history
//   use this one threshold, so a preview that is cancelled or committed leaves the same selections.
// - Copying copies `sel` and the levels (deep). One thread at a time.
#pragma once
#include "ge_select.h"
#include "ge_types.h"
#include "sources/Stack"

inline Bool SelectedLevel(UCHAR level) {
    return level > 126;
}

class Sel255 {
public:
    BaseSelect* sel = nullptr;
    Stack<UCHAR> levels;

    // (Re)loads n levels from s: 1 where s selects, else 0. A null s gives n zero levels and keeps the
    // remembered `sel`. FALSE for a negative n, when the levels cannot grow or the host gives no array;
    // the levels are then empty.
    Bool LoadBool(BaseSelect* s, LONG n);
    // LoadBool, then every selected level is 255.
    Bool LoadUnscharf(BaseSelect* s, LONG n);
    // (Re)creates n levels, all v; `sel` is untouched. FALSE for a negative n or when the levels cannot
    // grow (the levels are then empty).
    Bool InitFill(LONG n, UCHAR v);
    // Writes the levels back into `sel` (nothing without one) and leaves them 0/1 themselves.
    void SaveUnscharf();

private:
    // Empty levels, then n of them (contents left to the caller). FALSE leaves them empty.
    Bool Resize(LONG n);
};
