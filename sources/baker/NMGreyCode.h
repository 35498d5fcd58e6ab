// The colour encoding of the baker's grey maps (occlusion, displacement) and of grey bump images:
// red = green = blue = the level. Pure, any thread.
#pragma once
#include "ge_types.h"

// 8-bit level of a value in [0, 1]: v·255 computed in double and truncated toward zero. Out-of-range
// values clamp to 0 or 255 and NaN gives 0, so a bad texel cannot reach an undefined float-to-integer
// conversion.
inline LONG NMEncodeGrey(Real v) {
    double level = double(v) * 255.0;
    if (!(level > 0)) return 0;
    if (level >= 255) return 255;
    return LONG(level);
}

// Value of a level (fractional levels allowed): level·(1/255), the factor in double.
inline Real NMDecodeGrey(double level) {
    return Real(level * 0.00392156862745098);
}
