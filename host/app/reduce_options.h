// The options of `vesmora reduce`: what the scripted user sets on the reduction dialog.
#pragma once
#include "ge_types.h"
#include <string>
#include <vector>

enum class ReduceTarget {
    POINTS,  // --points N: one object, the slider as a point count
    PERCENT, // --percent P: the slider as a percentage (one object: P % of its working points)
    ERROR,   // --error E: typed into the value field
};

// A weight field the user types into, when the option was given.
struct WeightOption {
    bool given = false;
    LReal value = 0.0;
};

struct ReduceOptions {
    std::string input;
    std::string output;
    ReduceTarget target = ReduceTarget::PERCENT;
    LONG points = 0;
    LReal percent = 50.0; // in percent, above 0 and at most 100
    LReal error = 0.0;
    bool preview = false;
    // The weighting radio button's name as the option takes it (area, angle, unweighted,
    // area-normalized); empty: leave the dialog's default.
    std::string weighting;
    bool noPenalties = false;
    bool children = false;
    WeightOption boundaryWeight, compactnessWeight, inversionWeight, degreeWeight;
};

// The usage lines of the reduce options, for error messages and --help.
const char* ReduceUsage();

// Reads the words after the command name (an input file and the options, in any order); false with a
// one-line message for an unknown or repeated option, a missing or malformed value, a value out of
// range, two targets, or a missing input or output.
bool ParseReduceOptions(const std::vector<std::string>& args, ReduceOptions& out, std::string& message);
