/*
 * Steps a linear congruential state and scales its bits above the low 8 by 2^-24.
 */
#include "ge_random.h"

Real Random::Get01() {
    x = x * 1664525u + 1013904223u;
    return Real(x >> 8) * (1.0f / 16777216.0f);
}
