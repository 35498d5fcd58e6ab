// The four feature registrations, called by PluginStart in this order. Each answers TRUE when the
// host accepted its feature and also when it skipped the feature because a string it needs is empty
// in the resource (one console line names the plug-in ID); FALSE only when the host refused. Main
// thread, after the resource is loaded.
#pragma once
#include "ge_types.h"

Bool RegisterDR();        // reduction command Drabin, plug-in ID 1015827
Bool RegisterQuillon();   // map-baking command Quillon, plug-in ID 1016396
Bool RegisterQLNShader(); // normal-map shader, plug-in ID 1016397
Bool RegisterDaubel();    // brush tool Daubel, plug-in ID 1015828
