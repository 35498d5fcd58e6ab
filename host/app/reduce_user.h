// The user's part of `vesmora reduce` on the real reduction dialog, headless: the settings and the target
// from the options, then either the main button (direct road) or Preview, the wait for its finish, the
// slider or the typed error, and the main button (preview road). Main thread.
#pragma once
#include "ge_dialog.h"
#include "reduce_options.h"
#include <string>

struct ReduceOutcome {
    std::string error; // the value field's text when the main button committed; "-" when it shows none
    LLONG ms = 0;      // from the first run button to the end of the last run
};

// dialog: the open reduction dialog, with every object of the scene selected. Answers an exit code of
// app_command.h: EXIT_OK, EXIT_USAGE for a target the scene cannot take (--points with several objects
// or more points than the object has), EXIT_FAILURE_RUN when a gadget refuses or the preview does not
// come; message says why. Progress goes to stderr while a run lasts, when stderr is a terminal.
int PlayReduction(GeDialog& dialog, const ReduceOptions& options, ReduceOutcome& out, std::string& message);
