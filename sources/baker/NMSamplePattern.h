// The anti-aliasing sample offsets inside one texel, in texel units: x along the columns, y along the
// rows, z always 0. Offset (0, 0, 0) is the texel's centre. Pure, any thread.
#pragma once
#include "ge_types.h"
#include "sources/Stack"

// Replaces the content of samples (its storage released first) by the centre followed, for a grid of
// N ≥ 2, by the N × N offsets ((j + 1)/(N + 1) − 0.5, (i + 1)/(N + 1) − 0.5), rows i outer, columns j
// inner. N ≤ 1 gives the centre alone. For odd N the centre appears twice (once more in the grid),
// so it weighs double. FALSE, with samples empty, when the N·N + 1 offsets cannot be reserved.
Bool NMCalcSamples(Stack<LVector>& samples, LONG grid);
