/*
 * Holds one status bar state behind a mutex: the setters each change one field, and both
 * StatusClear and the reset hook restore the defaults.
 */
#include "status.h"
#include "ge_status.h"
#include "runtime.h"
#include <mutex>
#include <string>

namespace host {
namespace {
std::mutex statusMutex;
app::StatusBar shown;

void ClearShown() {
    std::lock_guard<std::mutex> lock(statusMutex);
    shown = app::StatusBar();
}
// Initialising this constant is what registers the hook; its value is not read here.
const bool registered = AddResetHook(ClearShown);
} // namespace

namespace app {
StatusBar CurrentStatus() {
    std::lock_guard<std::mutex> lock(statusMutex);
    // The copy is made under the lock, so its fields belong to one moment.
    return shown;
}
} // namespace app
} // namespace host

void StatusSetText(const String& text) {
    // Recorded before locking, so statusMutex is not held inside Record.
    host::Record("status", "SetText " + text.Std());
    std::lock_guard<std::mutex> lock(host::statusMutex);
    host::shown.text = text.Std();
}

void StatusSetBar(LONG percent) {
    host::Record("status", "SetBar " + std::to_string(percent), {percent});
    std::lock_guard<std::mutex> lock(host::statusMutex);
    host::shown.bar = percent;
}

void StatusSetSpin() {
    host::Record("status", "SetSpin");
    std::lock_guard<std::mutex> lock(host::statusMutex);
    host::shown.spin = true;
}

void StatusClear() {
    host::Record("status", "Clear");
    host::ClearShown();
}
