// The occlusion ray sets of a bake, in the local frame of a surface point (+Z the normal), weighted by
// NMRayWeight. Both sets spread their directions evenly over the hemisphere's solid angle (z = cos θ
// uniform in [0, 1]), so switching from the fixed set to random ones changes the noise of the
// occlusion, not its expected value. Runs on the baking worker's thread.
#pragma once
#include "ge_random.h"
#include "ge_types.h"
#include "sources/Stack"
#include "sources/baker/NMRay.h"

// Replaces the content of rays (storage released first) by the fixed set of 4K² + 5 rays for the ray
// density K:
// - the first quadrant, rows i = 0 … K − 1 outer, j = 0 … K − 1 inner: z = (i + 1)/(K + 1),
//   φ = (j + 1)/(K + 1)·π/2, direction (√(1 − z²)·cos φ, √(1 − z²)·sin φ, z);
// - the K² mirrors (x, −y, z), then (−x, y, z), then (−x, −y, z), each in the first quadrant's order;
// - the horizon rays (1, 0, 0), (−1, 0, 0), (0, 1, 0), (0, −1, 0) with weight 0;
// - the zenith (0, 0, 1).
// K ≤ 0 gives the five rays of the horizon and the zenith. FALSE, with rays empty, when the set cannot
// be reserved (a bake with fewer rays than asked would be wrong, not just slower).
Bool NMCalcRays(Stack<NMRay>& rays, LONG density, Real exponent);

// Redraws every ray already in rays (the count stays): φ = 2π·Get01(), then z = Get01(), direction
// (√(1 − z²)·cos φ, √(1 − z²)·sin φ, z) with its weight. Two draws per ray, φ first. The generator runs
// on from wherever it is, so consecutive bakes draw different sets.
void NMCalcStochasticRays(Stack<NMRay>& rays, Real exponent, Random& random);
