/*
 * Keeps the state the host areas share: the observation log, the identity of the main thread, the
 * clock behind GeGetTimer, and the lists of reset and start hooks. Record stamps each entry with
 * thread name and clock time and appends it under a mutex; the log readers return copies. Init
 * stores the main thread, resets everything and then runs the start hooks, while Shutdown only
 * resets.
 */
#include "runtime.h"
#include "ge_timer.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace host {
namespace {
std::mutex logMutex;
std::vector<LogEntry> logEntries;

// Only the pointer is kept, so the name must stay valid for as long as the thread uses it.
thread_local const char* threadName = nullptr;
std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

// A function-local static is built on first use, so hooks can be added from static initializers of
// other source files, whatever order those run in.
std::vector<ResetHook>& Hooks() {
    static std::vector<ResetHook> hooks;
    return hooks;
}

std::vector<ResetHook>& StartHooks() {
    static std::vector<ResetHook> hooks;
    return hooks;
}

enum ClockMode : int { REAL_CLOCK, MANUAL_CLOCK, STEPPING_CLOCK };

LLONG SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Lock-free: GeGetTimer is read once per texel and once per contraction.
std::atomic<int> clockMode{REAL_CLOCK};
std::atomic<LLONG> clockStartNs{SteadyNs()};
std::atomic<LLONG> manualMs{0};
std::atomic<LLONG> stepMs{0};

void ResetClock() {
    // The start is stored before the mode, so a reader that sees the switch to the real clock also
    // sees the new start.
    clockStartNs = SteadyNs();
    clockMode = REAL_CLOCK;
}

// advance: a stepping clock moves on after this read (GeGetTimer); the log only peeks.
LONG ReadClock(bool advance) {
    switch (clockMode.load()) {
    case MANUAL_CLOCK:
        return LONG(manualMs.load());
    case STEPPING_CLOCK:
        // fetch_add answers the value before the addition: with start 100 and step 5, reads give
        // 100, 105, 110.
        return LONG(advance ? manualMs.fetch_add(stepMs.load()) : manualMs.load());
    default:
        return LONG((SteadyNs() - clockStartNs.load()) / 1000000);
    }
}
} // namespace

void Record(const std::string& kind, const std::string& text, std::vector<LLONG> ints, const void* object) {
    LogEntry e;
    e.kind = kind;
    e.thread = CurrentThreadName();
    e.time = ReadClock(false);
    e.text = text;
    e.ints = std::move(ints);
    e.object = object;
    // The entry is built before the lock is taken, so entries of different threads may be stored
    // slightly out of time order.
    std::lock_guard<std::mutex> lock(logMutex);
    logEntries.push_back(std::move(e));
}

std::string CurrentThreadName() {
    if (threadName) return threadName;
    return OnMainThread() ? "main" : "other";
}

void SetCurrentThreadName(const char* name) {
    threadName = name;
}

bool OnMainThread() {
    return std::this_thread::get_id() == mainThread.load();
}

void AssertMainThread(const char* what) {
    // An explicit test with abort also works in builds that compile assert away.
    if (OnMainThread()) return;
    std::fprintf(stderr, "host: %s called off the main thread\n", what);
    std::abort();
}

bool AddResetHook(ResetHook hook) {
    Hooks().push_back(hook);
    return true;
}

bool AddStartHook(ResetHook hook) {
    StartHooks().push_back(hook);
    return true;
}

namespace test {
std::vector<LogEntry> Log() {
    std::lock_guard<std::mutex> lock(logMutex);
    return logEntries;
}

std::vector<LogEntry> Log(const std::string& kind) {
    std::lock_guard<std::mutex> lock(logMutex);
    std::vector<LogEntry> out;
    for (const LogEntry& e : logEntries)
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::vector<std::string> LogTexts(const std::string& kind) {
    std::vector<std::string> out;
    for (const LogEntry& e : Log(kind))
        out.push_back(e.text);
    return out;
}

void ClearLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    logEntries.clear();
}

void Reset() {
    ResetClock();
    for (ResetHook hook : Hooks())
        hook();
    // The log is cleared last, so whatever the hooks record while resetting does not reach the
    // next test.
    ClearLog();
}

void UseRealClock() {
    ResetClock();
}

void UseManualClock(LONG startMs) {
    // Time is set before the mode, so no reader in the new mode gets the old manual time.
    manualMs = startMs;
    clockMode = MANUAL_CLOCK;
}

void AdvanceClock(LONG ms) {
    if (ms < 0) {
        std::fprintf(stderr, "host: AdvanceClock(%d) would turn the clock back\n", ms);
        std::abort();
    }
    manualMs += ms;
}

void UseSteppingClock(LONG startMs, LONG msPerRead) {
    manualMs = startMs;
    stepMs = msPerRead;
    clockMode = STEPPING_CLOCK;
}
} // namespace test

namespace app {
void Init() {
    // This comes first, so that main-thread checks made by the hooks compare against the calling
    // thread.
    mainThread.store(std::this_thread::get_id());
    test::Reset();
    // These run after the log was cleared, so anything they record stays in it.
    for (ResetHook hook : StartHooks())
        hook();
}

void Shutdown() {
    test::Reset();
}
} // namespace app
} // namespace host

LONG GeGetTimer() {
    return host::ReadClock(true);
}
