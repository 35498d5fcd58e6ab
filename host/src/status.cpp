#include "ge_status.h"
#include "runtime.h"
#include <string>

void StatusSetText(const String& text) {
    host::Record("status", "SetText " + text.Std());
}

void StatusSetBar(LONG percent) {
    host::Record("status", "SetBar " + std::to_string(percent), {percent});
}

void StatusSetSpin() {
    host::Record("status", "SetSpin");
}

void StatusClear() {
    host::Record("status", "Clear");
}
