// QHistory: the reversible record of a decimation, one step per contraction, that the preview moves
// along to a point count or an error without decimating again.
//
// Contract:
// - Steps 0..current are applied to the object, the later ones are not; current is -1 at the full mesh.
//   currentCount and currentError describe that position (startCount and 0.0 at -1) and are read
//   directly by the reducer. current never names a step that is not stored.
// - Recording: BeginRecording, then one Append per contraction. The recorder changes the object itself
//   as it contracts, except the object's hidden-point selection, which it changes only in its mirror;
//   Append applies the step's parts on that selection, so that after recording the host shows exactly
//   the recorded position. After recording the history stands at its last step.
// - A record that cannot be kept (no memory) is never lost silently: Append answers FALSE and the
//   history is broken() until the next BeginRecording. The recorder then stops and the caller moves
//   the history back to restore the mesh.
// - Go must be given the object the history was recorded on (see history_part.h on addresses).
// - Written by the thread that decimates, moved afterwards by the main thread; one at a time, no lock.
#pragma once
#include "ge_types.h"
#include "sources/Stack"
#include "sources/reduction/history_step.h"

class PolygonObject;

class QHistory {
public:
    LONG current = -1;
    LONG startCount = 0;
    LONG currentCount = 0;
    LReal currentError = 0.0;
    Stack<QOneHistory> steps;

    // Empties the steps of an earlier recording and stands at the full mesh of workingPoints points,
    // with room for one step per point. FALSE when that room cannot be had (the history is empty then
    // and recording may still be tried; every Append reports its own failure).
    Bool BeginRecording(LONG workingPoints);
    // Stores a copy of step, moves the position onto it and empties step for the next contraction.
    // obj is the object being recorded. FALSE when something is lost: a step that cannot be stored is
    // reverted on obj (the object stays at the last stored step); a step that lost parts is stored
    // without them.
    Bool Append(QOneHistory& step, PolygonObject* obj);
    Bool broken() const { return isBroken; }

    // To the last step whose error is at most e (after Clean): a negative e gives the full mesh, an e at
    // or above the last error the last step.
    void Go(LReal e, PolygonObject* obj);
    // To the position with n working points: above startCount the full mesh, below the last step's
    // count the last step.
    void Go(LONG n, PolygonObject* obj);
    // Raises every step's error to the largest error up to it, and currentError with it.
    void Clean();

private:
    void Forward(PolygonObject* obj);
    void Backward(PolygonObject* obj);
    // currentCount and currentError from step current, or from the full mesh at -1.
    void TakePosition();

    Bool isBroken = FALSE;
};
