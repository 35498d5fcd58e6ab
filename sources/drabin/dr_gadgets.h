// The identifiers of the reduction command's resource: the command's plug-in ID, its dialog layout
// res/dialogs/10001.dlg with the gadgets the dialog addresses, and the strings it shows. The program's
// user script operates the same gadgets by these ids.
#pragma once
#include "ge_types.h"

// The command's plug-in ID: also the dialog's ID and the identifier of the worker's finish event.
const LONG DR_PLUGIN_ID = 1015827;
const LONG DR_DIALOG_LAYOUT = 10001;

enum : LONG {
    DR_GROUP = 10002,            // everything a run reads or that starts a run; disabled during a run
    DR_CHILDREN = 10003,         // check box: children
    DR_WEIGHTING = 10004,        // radio group of the four below, in resource order
    DR_WEIGHT_AREA = 10005,      // weighting 1
    DR_WEIGHT_NONE = 10006,      // weighting 3 (unweighted)
    DR_WEIGHT_ANGLE = 10007,     // weighting 2
    DR_WEIGHT_AREA_NORM = 10008, // weighting 4
    DR_PREVIEW = 10010,          // button
    DR_SLIDER = 10011,           // slider: percent (several objects) or point count (one)
    DR_WHEEL = 10013,            // user area: the thumb-wheel Regler
    DR_ERROR = 10014,            // real field: the error target, shown as the wheel's text
    DR_PENALTIES = 10015,        // check box
    DR_BOUNDARY = 10016,         // real field: boundaryWeight
    DR_COMPACTNESS = 10017,      // real field: compactnessWeight
    DR_INVERSION = 10018,        // real field: inversionWeight
    DR_DEGREE = 10019,           // integer field: degreeWeight
    DR_INFO = 10020,             // text
    DR_MAIN = 10022,             // button: stop, commit or reduce
};

enum : LONG {
    DR_STR_INFO = 10116,
    DR_STR_NAME = 10117,
    DR_STR_HELP = 10118,
    DR_STR_PREVIEW = 10120,
    DR_STR_PREVIEW_SHOWN = 10121,
    DR_STR_REDUCE = 10122,
    DR_STR_STOP = 10123,
};
