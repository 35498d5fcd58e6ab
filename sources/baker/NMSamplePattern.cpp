/*
 * Lays the offsets on an even grid strictly inside the texel, after the centre; n = 2 gives -1/6
 * and 1/6 on each axis.
 */
#include "sources/baker/NMSamplePattern.h"
#include <cstdint>

Bool NMCalcSamples(Stack<LVector>& samples, LONG grid) {
    samples.Clear();
    LONG n = grid < 2 ? 0 : grid;
    // Computed in 64 bits because n = 46341 already squares past INT32_MAX.
    int64_t total = int64_t(n) * n + 1;
    if (total > INT32_MAX || !samples.Reserve(LONG(total))) return FALSE;
    samples.Add(LVector(0, 0, 0));
    double cells = n + 1;
    for (LONG i = 0; i < n; ++i)
        for (LONG j = 0; j < n; ++j)
            samples.Add(LVector((j + 1) / cells - 0.5, (i + 1) / cells - 0.5, 0));
    return TRUE;
}
