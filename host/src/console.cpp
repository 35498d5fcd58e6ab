/*
 * Collects printed text in a list that tests can read and clear, and copies it to stderr while
 * echo is on. A mutex guards the list, and a reset hook empties it.
 */
#include "console.h"
#include "ge_console.h"
#include "runtime.h"
#include <atomic>
#include <cstdio>
#include <mutex>

namespace host {
namespace {
std::mutex consoleMutex;
std::vector<std::string> lines;
std::atomic<bool> echo{false};

void ResetConsole() { test::ClearConsole(); }
const bool registered = AddResetHook(ResetConsole);
} // namespace

namespace test {
std::vector<std::string> ConsoleLines() {
    std::lock_guard<std::mutex> lock(consoleMutex);
    return lines;
}

void ClearConsole() {
    std::lock_guard<std::mutex> lock(consoleMutex);
    lines.clear();
}
} // namespace test

namespace app {
void SetConsoleEcho(bool on) { echo = on; }
} // namespace app
} // namespace host

void GePrint(const String& s) {
    {
        // Storing and echoing under one lock keeps both in the same order. The lock is released
        // before Record is called.
        std::lock_guard<std::mutex> lock(host::consoleMutex);
        host::lines.push_back(s.Std());
        if (host::echo) std::fprintf(stderr, "%s\n", s.Std().c_str());
    }
    host::Record("console", s.Std());
}
