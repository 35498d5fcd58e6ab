// The UV comparison of the reduction engine: two UVWs match when each component's single-precision
// difference, as an absolute value, is below 0.0001. A non-finite difference never matches.
// Pure function; any thread.
#pragma once
#include "ge_types.h"
#include <cmath>

inline Bool UVMatch(const Vector& a, const Vector& b) {
    const Real dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::fabs(LReal(dx)) < 0.0001 && std::fabs(LReal(dy)) < 0.0001 && std::fabs(LReal(dz)) < 0.0001;
}
