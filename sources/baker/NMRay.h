// One occlusion ray of a hemisphere ray set, in the local frame of a surface point: +Z is the surface
// normal. A ray set is a Stack<NMRay> owned by the baking worker; the occlusion query only reads it.
#pragma once
#include "ge_types.h"
#include <cmath>

struct NMRay {
    LVector dir;       // unit direction, +Z along the surface normal
    double weight = 0; // the ray's share of the hemisphere; horizon rays have weight 0
};

// Weight of a ray whose direction makes the cosine z with the normal: z itself for the exponent 1
// (cosine weighting), otherwise 1 − (1 − z)^exponent, which lifts the low rays as the exponent grows.
// So the horizon (z = 0) always weighs 0 and the zenith (z = 1) 1. The exponent is expected > 0.
inline double NMRayWeight(double z, Real exponent) {
    if (exponent == 1.0f) return z;
    return 1.0 - std::pow(1.0 - z, double(exponent));
}
