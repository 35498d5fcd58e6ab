// One reduction of an OBJ file through the module's reduction command, as `vesmora reduce` and
// `vesmora demo` run it: load the module, open the scene, select every object, execute the command,
// play the user on its dialog, close it and save the result. Main thread.
#pragma once
#include "app_command.h"
#include "reduce_options.h"

// Prints the summary line "points <before> -> <after>, polygons <before> -> <after>, error <e>, <t> ms"
// on stdout; a failure is one line "vesmora <command>: <why>" on stderr. Answers the exit code: the
// output file is written only after a finished reduction (and never partially).
int ReduceFile(const AppOptions& app, const char* command, const ReduceOptions& options);
