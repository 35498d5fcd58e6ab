// The status bar as one progress line on stderr while a worker runs, when stderr is a terminal (it is
// rewritten in place; nothing is printed otherwise). Main thread.
#pragma once
#include "status.h"
#include <string>

class ProgressLine {
public:
    ProgressLine();
    // Shows the status bar's current text and bar when they changed.
    void Update();
    // Removes the line.
    void Finish();

private:
    bool terminal;
    std::string shown;
};
