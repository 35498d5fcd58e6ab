// PairContraction: one pair contraction of the reduction model, as QModel::ComputeContraction fills it
// and the UV upkeep, the model's apply step and the decimator read it.
//
// Contract:
// - `first` survives and moves to the target, `second` is removed; both are point indices of the model.
// - deltaFaces: the faces that survive and change: entries 0 .. deltaPivot-1 are the kept point's faces
//   without the removed point, then come the removed point's faces without the kept point, then the
//   quads that hold both points on one side (they become triangles). deadFaces: the faces that vanish
//   (triangles of both points, quads that hold them on a diagonal).
// - The record owns its two lists; a caller may keep one record and refill it for every contraction.
// - One thread at a time: the thread that contracts.
#pragma once
#include "ge_types.h"
#include "sources/Stack"

struct PairContraction {
    LONG first = 0;
    LONG second = 0;
    LVector moveFirst;  // target minus the kept point's position
    LVector moveSecond; // target minus the removed point's position
    LReal error = 0;    // never below 0
    LONG deltaPivot = 0;
    ExtStack<LONG> deltaFaces;
    ExtStack<LONG> deadFaces;

    // Where the target lies on the way from the kept to the removed point: |moveFirst| / (|moveFirst| +
    // |moveSecond|); 0.5 when that sum is zero or not a finite number. Blending and UV interpolation
    // both use it.
    LReal SplitRatio() const;
};
