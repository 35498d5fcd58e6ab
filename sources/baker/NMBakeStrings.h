// Resource strings of the baking worker's status texts (res/strings.txt). A failed bake shows
// NM_STRING_FAILED followed by ": " and the text of its reason; a reason about a file is followed by
// the file's name.
#pragma once
#include "ge_types.h"

// Phases and outcome.
const LONG NM_STRING_PREPARING = 10128;  // binding the meshes and filling the detailed mesh's tree
const LONG NM_STRING_OCCLUDERS = 10129;  // filling the occluders' tree
const LONG NM_STRING_PROCESSING = 10130; // post-processing the layers
const LONG NM_STRING_SAVING = 10131;     // writing the maps
const LONG NM_STRING_DONE = 10132;
const LONG NM_STRING_FAILED = 10133;

// Reasons of a failed bake: settings refused before anything is read.
const LONG NM_REASON_SIZE = 10140;
const LONG NM_REASON_NO_HIGH = 10141;
const LONG NM_REASON_NO_LOW = 10142;
const LONG NM_REASON_NO_MAP = 10143;
const LONG NM_REASON_NO_FILE_NAME = 10144;
const LONG NM_REASON_SAME_FILE_NAME = 10145;
const LONG NM_REASON_FORMAT = 10146;
const LONG NM_REASON_OCCLUSION_SETTINGS = 10147;
// Reasons met during the bake.
const LONG NM_REASON_LOW_UNREADABLE = 10148;
const LONG NM_REASON_HIGH_UNREADABLE = 10149;
const LONG NM_REASON_OCCLUDERS_UNREADABLE = 10150;
const LONG NM_REASON_BUMP_UNREADABLE = 10151; // followed by the bump file's name
const LONG NM_REASON_NO_MEMORY = 10152;
const LONG NM_REASON_STOPPED = 10153;
const LONG NM_REASON_NOT_WRITTEN = 10154; // followed by the map file's name
