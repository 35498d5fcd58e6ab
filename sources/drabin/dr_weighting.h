// The weighting radio buttons of the reduction dialog and the decimator's weighting policies they stand
// for: the buttons in resource order mean 1 (by area), 3 (unweighted), 2 (by corner angle) and 4 (by
// area with the error divided by the area).
#pragma once
#include "sources/drabin/dr_gadgets.h"

struct DRWeightingButton {
    LONG button;
    LONG weighting;
};

const DRWeightingButton DR_WEIGHTING_BUTTONS[] = {
    {DR_WEIGHT_AREA, 1},
    {DR_WEIGHT_NONE, 3},
    {DR_WEIGHT_ANGLE, 2},
    {DR_WEIGHT_AREA_NORM, 4},
};

// The button of a weighting; 0 (no button) for any other value.
inline LONG WeightingButton(LONG weighting) {
    for (const DRWeightingButton& b : DR_WEIGHTING_BUTTONS)
        if (b.weighting == weighting) return b.button;
    return 0;
}

// The weighting a button stands for; `current` for a value that names no button.
inline LONG WeightingOfButton(LONG button, LONG current) {
    for (const DRWeightingButton& b : DR_WEIGHTING_BUTTONS)
        if (b.button == button) return b.weighting;
    return current;
}
