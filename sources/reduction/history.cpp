/*
 * Moves an object along its recorded contractions by redoing or undoing one step at a time,
 * refreshing the cached count and error after each. BeginRecording comes first, as it sets the
 * count reported at position -1; Append then extends the record. Clean should run before moves by
 * error, which expect errors that never fall from one step to the next.
 */
#include "sources/reduction/history.h"
#include "ge_object.h"
#include <cassert>

Bool QHistory::BeginRecording(LONG workingPoints) {
    steps.Clear();
    isBroken = FALSE;
    current = -1;
    startCount = workingPoints;
    TakePosition();
    return steps.Reserve(workingPoints);
}

Bool QHistory::Append(QOneHistory& step, PolygonObject* obj) {
    assert(obj);
    const LONG stored = steps.count;
    steps.Add(step);
    Bool kept = steps.count == stored + 1;
    // A step whose parts could not be copied arrives without them: it does not count as stored.
    if (kept && steps[stored].parts.count != step.parts.count) {
        steps.pop_back();
        kept = FALSE;
    }
    if (!kept) {
        // The object is already contracted, so it is reverted from the caller's step; no complete
        // stored copy exists here.
        step.MakeNeg(obj);
        isBroken = TRUE;
        step.Clear();
        return FALSE;
    }
    const QOneHistory& s = steps[stored];
    BaseSelect* hidden = obj->GetPointH();
    for (LONG i = 0; i < s.parts.count; ++i)
        if (s.parts[i].type == QOneHistPart::kSel && s.parts[i].sel.sel == hidden) s.parts[i].Make(obj);
    current = stored;
    TakePosition();
    // Read before Clear, which resets partsLost.
    const Bool complete = !step.partsLost;
    if (!complete) isBroken = TRUE;
    step.Clear();
    return complete;
}

void QHistory::TakePosition() {
    if (current < 0) {
        currentCount = startCount;
        currentError = 0.0;
    } else {
        currentCount = steps[current].pointsLeft;
        currentError = steps[current].error;
    }
}

void QHistory::Forward(PolygonObject* obj) {
    ++current;
    steps[current].Make(obj);
    TakePosition();
}

void QHistory::Backward(PolygonObject* obj) {
    steps[current].MakeNeg(obj);
    --current;
    TakePosition();
}

void QHistory::Go(LReal e, PolygonObject* obj) {
    assert(obj);
    if (e >= currentError) {
        while (current < steps.count - 1) {
            Forward(obj);
            if (e < currentError) break; // one step too far: taken back below
        }
    }
    while (e < currentError && current >= 0)
        Backward(obj);
}

void QHistory::Go(LONG n, PolygonObject* obj) {
    assert(obj);
    // If the steps left 9, 7 and 6 points, n = 8 goes forward from the full mesh to 7, then back
    // to 9.
    if (n < currentCount) {
        while (current < steps.count - 1) {
            Forward(obj);
            if (n >= currentCount) break;
        }
    }
    while (n > currentCount && current >= 0)
        Backward(obj);
}

void QHistory::Clean() {
    if (steps.count == 0) return;
    // Errors 1, 3, 2, 4 become 1, 3, 3, 4. Uncleaned, a move to error 2 would end at the first
    // step when coming from the full mesh, but at the third when coming from the last step.
    LReal m = steps[0].error;
    for (LONG i = 1; i < steps.count; ++i) {
        if (m > steps[i].error) steps[i].error = m;
        m = steps[i].error;
    }
    // The position's error must match its cleaned step, or the next move to an error lands wrong.
    TakePosition();
}
