// The colour encoding of a tangent-space normal map, shared by the baker's writer and reader and by the
// normal-map shader, so that what one side writes the other reads back with the same arithmetic.
// Red, green and blue carry the tangent, bitangent and normal components. Pure, any thread.
#pragma once
#include "ge_types.h"

// 8-bit level of one component: v·127.5 + 127.5 in single precision, truncated toward zero.
// Out-of-range values clamp to 0 or 255 and a NaN gives 127 (the level of 0), so a bad texel cannot
// reach an undefined float-to-integer conversion.
inline LONG NMEncodeNormalComponent(Real v) {
    if (v != v) return 127;
    Real level = v * 127.5f + 127.5f;
    if (level <= 0) return 0;
    if (level >= 255) return 255;
    return LONG(level);
}

// Component of a channel level: (level − 127.5)/127.5. Fractional levels are allowed (a filtered map).
inline LReal NMDecodeNormalComponent(LReal level) {
    return (level - 127.5) / 127.5;
}

// The three components of an 8-bit colour.
inline LVector NMDecodeNormal(LONG red, LONG green, LONG blue) {
    return LVector(NMDecodeNormalComponent(red), NMDecodeNormalComponent(green),
                   NMDecodeNormalComponent(blue));
}

// A colour delivered as 0..1 per channel (a sampled shader): each channel scaled by 255 in single
// precision, then decoded.
inline LVector NMDecodeNormalColour(const Vector& colour) {
    return LVector(NMDecodeNormalComponent(colour.x * 255.0f), NMDecodeNormalComponent(colour.y * 255.0f),
                   NMDecodeNormalComponent(colour.z * 255.0f));
}
