// Progress texts of the baking worker: the fill percentage of an octree and, during the texel loop,
// the percentage of the expected texels with the estimated remaining time. Texts are rebuilt at most
// once per whole second of the host's timer. Everything runs on the worker's thread; the texts go
// into the worker's guarded status text.
#pragma once
#include "ge_string.h"
#include "ge_types.h"
#include "sources/baker/NMStatusText.h"
#include "sources/baker/NMTexelRaster.h"
#include "sources/baker/NMTriangle.h"

// The host timer's whole second.
LONG NMTimerSecond();

// percent (single precision) with exactly three decimals, then "% ": 42.5 gives "42.500% ".
String NMPercentText(Real percent);

// hours ":" minutes ":" seconds, each at least two digits: 3725 gives "01:02:05". Negative counts as
// 0; hours are not wrapped at 24 (90000 gives "25:00:00").
String NMSecondToString(LONG seconds);

// The texel loop's progress. done counts the finished triangles at their expected share
// W·H·UVArea and the current triangle's texels one by one, against the expected total
// W·H·ΣUVArea (raised to 1 when smaller). After every texel, when the whole second has changed since
// the last text (0 before the first), the status becomes NMPercentText(done/expected·100) followed by
// NMSecondToString of the remaining time (1 − p)·elapsed/p (0 while p is 0; a percentage past 100
// shows 00:00:00).
class NMTexelProgress : public NMTexelListener {
public:
    // texelsPerUVArea: W·H; expected: texelsPerUVArea·ΣUVArea. The clock starts now.
    NMTexelProgress(NMStatusText& status, double texelsPerUVArea, double expected);

    void TexelDone(LONG col, LONG row, Bool counted) override;
    // After the triangle step: a triangle that was rasterised counts at its expected share from now on.
    void TriangleDone(const NMTriangle& triangle, const NMRasterOutcome& outcome);

    double Done() const { return done; }
    double Expected() const { return expected; }

private:
    NMStatusText& status;
    const double texelsPerUVArea;
    const double expected;
    const LONG startSecond;
    LONG lastSecond = 0;
    double done = 0;
};
