// What the host's status bar shows right now, for the program's progress line. Any thread.
#pragma once
#include "ge_types.h"
#include <string>

namespace host {
namespace app {
struct StatusBar {
    std::string text;  // StatusSetText's text, empty when cleared
    LONG bar = -1;     // StatusSetBar's percent, -1 when none is shown
    bool spin = false; // StatusSetSpin since the last clear
};
// A copy of the current state. choice: a reset clears it.
StatusBar CurrentStatus();
} // namespace app
} // namespace host
