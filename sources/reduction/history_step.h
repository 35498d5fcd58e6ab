// QOneHistory: one recorded contraction: the kept point's displacement and the parts that changed with
// it, replayable forward (Make) and backward (MakeNeg) on the object it was recorded on.
//
// Contract:
// - Parts are kept in the order they were made; Make applies them first to last, MakeNeg reverts them
//   last to first, so two parts on one element undo correctly.
// - Add keeps only parts that change something. A part that cannot be stored (no memory) makes Add
//   answer FALSE and marks the step incomplete (partsLost) until Clear.
// - Copying copies the parts (deep). One thread at a time: the thread of the history.
#pragma once
#include "ge_types.h"
#include "sources/Stack"
#include "sources/reduction/history_part.h"

class PolygonObject;

struct QOneHistory {
    LReal error = 0;     // the contraction's error, never negative
    LONG pointsLeft = 0; // working points after the contraction
    LONG movedPoint = 0; // the kept point
    Vector delta;        // its displacement, new minus old
    Stack<QOneHistPart> parts;
    Bool partsLost = FALSE;

    // Appends a copy of part unless it changes nothing (TRUE then too). FALSE when it cannot be stored.
    Bool Add(const QOneHistPart& part);
    // No parts; their storage stays for the next step. The step is complete again.
    void Clear();
    void Make(PolygonObject* obj) const;
    void MakeNeg(PolygonObject* obj) const;
};
