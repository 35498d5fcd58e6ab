// Stand-in runtime core: the observation log, thread identity, the clock and resets.
// Every host area records what the module does through Record(), so tests can read it back.
#pragma once
#include "ge_types.h"
#include <string>
#include <vector>

namespace host {

// Kinds recorded by the runtime areas (other areas document theirs in their own headers):
//   "status"       text "SetText <text>", "SetBar <percent>" (ints {percent}), "SetSpin", "Clear"
//   "thread"       text "Start <name>" (ints {back, result}), "End <name>" (ints {wait}),
//                  "Wait <name>" (ints {checkEvents}), "EndOnDestroy <name>" (object = the HostThread,
//                  <name> its GetThreadName()); "StopAllThreads" (no object)
//   "specialevent" text "<id> <p1> <p2>", ints {id, p1, p2}
//   "eventadd"     text "<flags>", ints {flags}
//   "drawviews"    text "<flags>", ints {flags}, object = the BaseDraw or null
//   "showmouse"    text "<type>", ints {type}
struct LogEntry {
    std::string kind;     // "console", "status", "drawviews", "message", "undo", "command", ...
    std::string thread;   // "main" or the worker's thread name
    LONG time = 0;        // clock time (GeGetTimer's clock, read without stepping it) at the call
    std::string text;     // human-readable arguments
    std::vector<LLONG> ints; // numeric arguments, in call order
    const void* object = nullptr; // the object the call concerns, if any
};

// Appends one entry; any thread (locked).
void Record(const std::string& kind, const std::string& text, std::vector<LLONG> ints = {},
            const void* object = nullptr);

// Name of the calling thread: "main", a worker's name set with SetCurrentThreadName, or "other".
std::string CurrentThreadName();
void SetCurrentThreadName(const char* name);
bool OnMainThread();
// Aborts with a message when called off the main thread (main-thread-only host calls).
void AssertMainThread(const char* what);

// Each host area registers a hook that returns it to its fresh state; Reset and app::Init run them
// in registration order.
typedef void (*ResetHook)();
bool AddResetHook(ResetHook hook);
// Hooks app::Init runs after the reset, in registration order: areas that start with content (the scene's
// empty active document). test::Reset does not run them.
bool AddStartHook(ResetHook hook);

namespace test {
std::vector<LogEntry> Log();
std::vector<LogEntry> Log(const std::string& kind);
// The texts of the entries of one kind, in call order.
std::vector<std::string> LogTexts(const std::string& kind);
void ClearLog();
// Clears logs, injections, registry, documents and the clock between tests.
void Reset();

// Clock modes for GeGetTimer and everything timed by it (dialog timers, the event pump). Any thread.
// Real (the default after Reset): milliseconds since the call, counted from 0.
void UseRealClock();
// Manual: stands at startMs until moved by AdvanceClock.
void UseManualClock(LONG startMs);
// Moves the manual or stepping clock forward; ms >= 0 (asserted). No effect on the real clock.
void AdvanceClock(LONG ms);
// Stepping: every GeGetTimer read answers the current time, then advances it by msPerRead.
// The log's time stamps read the clock without stepping it, so recording never moves time.
void UseSteppingClock(LONG startMs, LONG msPerRead);
} // namespace test

namespace app {
// Records the calling thread as the main thread and brings every area to its fresh state.
void Init();
void Shutdown();
// Choice: the program echoes console lines to stderr, so that its stdout carries only its results;
// tests leave this off.
void SetConsoleEcho(bool on);
} // namespace app

} // namespace host
