// The occlusion query of the bake: which weighted share of the hemisphere above a surface point is
// open, and the bent normal (the mean open direction). The ray set (NMRaySet.h) is given in a local
// frame with +Z the surface normal and is turned onto the normal by NMCalcRotMatrix. Runs on the
// baking worker's thread; it uses the tree's work stack, so not at the same time as another query on
// the same tree.
#pragma once
#include "ge_types.h"
#include "sources/Stack"
#include "sources/baker/NMOctree.h"
#include "sources/baker/NMRay.h"

// Axis blocker: a whole half-space counted as a wall without tracing. Ray counts as blocked when its
// world direction w has:
//   0 never, 1 w.x < −0.5, 2 w.x > 0.5, 3 w.y < −0.5, 4 w.y > 0.5, 5 w.z < −0.5, 6 w.z > 0.5;
//   any other value never.
Bool NMBlockerStops(LONG blocker, const LVector& w);

// The rotation R with R·from = to (unit vectors), after Möller and Hughes, as a 4 × 4 matrix of
// doubles in rows: the first three entries of row j are R applied to the j-th axis, so a direction d
// turns into d.x·row0 + d.y·row1 + d.z·row2; the fourth column and row are (0, 0, 0, 1).
// Nearly opposite vectors give a half turn (not a mirror).
void NMCalcRotMatrix(double* m, const LVector& from, const LVector& to);

// Occlusion at position with the surface normal normal (normalised here), over the tree's
// triangles:
// - origin = position + 1e-5·n, lifted off the surface it lies on;
// - each ray of the set, turned onto n, is blocked by the blocker or by a hit at t > 0 (either side
//   of a triangle, any distance); the others are free;
// - occlusion = (total − blocked weight)/total weight: 1 fully open, 0 fully enclosed, 0 when the
//   weights sum to 0;
// - bent = unit(n + Σ weight·w over the free rays), so it starts from the normal and leans towards the
//   open directions.
// A zero (or non-finite) normal gives occlusion 1 and a zero bent normal. A tree without a root
// blocks nothing.
void NMComputeOcclusion(NMOctree& tree, const LVector& position, const LVector& normal,
                        const Stack<NMRay>& rays, LONG blocker, LVector& bent, double* occlusion);
