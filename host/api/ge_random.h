// Reproducible pseudo-random numbers. No lock: one owner at a time.
#pragma once
#include "ge_types.h"

// choice: the generator is x := x*1664525 + 1013904223 (mod 2^32), and Get01 = (x >> 8) * 2^-24, so
// every value lies in [0, 1), is exact in single precision and repeats on every platform.
class Random {
public:
    // Same as Init(0).
    Random() { Init(0); }
    void Init(ULONG seed) { x = seed; }
    // Advances the generator, then answers its value.
    Real Get01();

private:
    ULONG x;
};
