/*
 * Turns texel counts and timer seconds into progress texts: TexelDone counts within a triangle and
 * refreshes the status, then TriangleDone settles the count before the next triangle.
 */
#include "sources/baker/NMBakeProgress.h"
#include "ge_timer.h"
#include <cstdint>

LONG NMTimerSecond() {
    return GeGetTimer() / 1000;
}

String NMPercentText(Real percent) {
    return RealToString(percent, -1, 3, FALSE, '0') + "% ";
}

String NMSecondToString(LONG seconds) {
    if (seconds < 0) seconds = 0;
    auto two = [](LONG v) { return RealToString(Real(v), 2, 0, FALSE, '0'); };
    LONG minutes = seconds / 60;
    return two(minutes / 60) + ":" + two(minutes % 60) + ":" + two(seconds % 60);
}

NMTexelProgress::NMTexelProgress(NMStatusText& status, double texelsPerUVArea, double expected)
    : status(status), texelsPerUVArea(texelsPerUVArea), expected(expected < 1 ? 1 : expected),
      startSecond(NMTimerSecond()) {}

void NMTexelProgress::TexelDone(LONG, LONG, Bool counted) {
    if (counted) done += 1;
    LONG now = NMTimerSecond();
    if (now == lastSecond) return;
    lastSecond = now;
    double p = done / expected;
    // With 250 of 1000 done after 10 s, p is 0.25 and 0.75 · 10 / 0.25 leaves 30 s.
    double remaining = p == 0 ? 0 : (1 - p) * (now - startSecond) / p;
    // A tiny share done early on estimates more seconds than the text can count.
    if (remaining > INT32_MAX) remaining = INT32_MAX;
    status.Set(NMPercentText(Real(p * 100)) + NMSecondToString(remaining < 0 ? 0 : LONG(remaining)));
}

void NMTexelProgress::TriangleDone(const NMTriangle& triangle, const NMRasterOutcome& outcome) {
    // Swaps the texels already counted for the expected share: 37 counted against a share of 40
    // adds 3, 44 takes 4 away.
    if (outcome.rasterised) done += texelsPerUVArea * triangle.UVArea() - outcome.counted;
}
