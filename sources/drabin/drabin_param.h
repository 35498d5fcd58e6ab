// DrabinParam: the user's parameters and the run state that the reduction dialog, the manager DRan and
// the per-object reducers share. One instance lives inside DRan; the defaults below are the ones a new
// manager starts with.
//
// Contract:
// - The dialog writes the parameters on the main thread before it starts a run and leaves them alone
//   while the run is in progress; the worker only reads them.
// - state and action are single 32-bit values. The worker writes them once, at the end of a run, before
//   it posts the finish event; the main thread reads them after that event (the event queue orders the
//   two). No lock.
// - worker and owner are borrowed.
#pragma once
#include "ge_types.h"

class HostThread;
class DRDialog;

// Which target is in force (sliderMode).
enum : LONG {
    DR_TARGET_COUNT = 0,   // targetCount points
    DR_TARGET_PERCENT = 1, // percent of each object's working points
    DR_TARGET_ERROR = 2,   // targetError
};

// Result of the last worker run (state).
enum : LONG {
    DR_STATE_NONE = 0,    // nothing to show
    DR_STATE_PREVIEW = 1, // a preview is shown
    DR_STATE_REDUCED = 2, // the objects were reduced
};

// Run in progress (action).
enum : LONG {
    DR_ACTION_IDLE = 0,
    DR_ACTION_PREVIEW = 1,
    DR_ACTION_REDUCE = 2,
};

struct DrabinParam {
    Bool children = FALSE; // also collect the polygon objects below the selected ones, each reduced whole
    // The decimator's settings (copied into QDecimator before every run).
    LONG placement = 3;
    LReal boundaryWeight = 1000.0;
    LONG weighting = 1; // 1 area, 2 corner angle, 3 unweighted, 4 area with the error per area
    Bool penalties = TRUE;
    LReal compactnessWeight = 100.0;
    LReal inversionWeight = 100.0;
    LReal degreeWeight = 10.0;
    // The target.
    LONG sliderMode = DR_TARGET_COUNT;
    LONG targetCount = 3;
    Real percent = 1.0f; // fraction of each object's working points; 1.0 = 100 %
    LReal targetError = 0.0;
    // The run state.
    LONG state = DR_STATE_NONE;
    LONG action = DR_ACTION_IDLE;
    HostThread* worker = nullptr; // whose break test the decimator polls; the manager itself
    DRDialog* owner = nullptr;    // the dialog that embeds the manager, set by that dialog
};

// Working points of an object kept at a fraction: maxPoints x percent in single precision, truncated
// toward zero (0.999 of 1000 gives 999). A fraction of 1 or more keeps maxPoints, a negative one (or
// not a number) keeps 0.
inline LONG PercentCount(LONG maxPoints, Real percent) {
    const Real v = Real(maxPoints) * percent;
    if (!(v > 0)) return 0;
    if (v >= Real(maxPoints)) return maxPoints;
    return LONG(v);
}
