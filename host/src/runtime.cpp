#include "runtime.h"
#include "ge_timer.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace host {
namespace {
std::mutex logMutex;
std::vector<LogEntry> logEntries;

thread_local const char* threadName = nullptr;
std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

std::vector<ResetHook>& Hooks() {
    static std::vector<ResetHook> hooks;
    return hooks;
}

enum class ClockMode { Real, Manual, Stepping };
std::mutex clockMutex;
ClockMode clockMode = ClockMode::Real;
std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();
LLONG manualMs = 0;
LLONG stepMs = 0;

void ResetClock() {
    std::lock_guard<std::mutex> lock(clockMutex);
    clockMode = ClockMode::Real;
    clockStart = std::chrono::steady_clock::now();
}
} // namespace

void Record(const std::string& kind, const std::string& text, std::vector<LLONG> ints, const void* object) {
    LogEntry e;
    e.kind = kind;
    e.thread = CurrentThreadName();
    e.time = GeGetTimer();
    e.text = text;
    e.ints = std::move(ints);
    e.object = object;
    std::lock_guard<std::mutex> lock(logMutex);
    logEntries.push_back(std::move(e));
}

std::string CurrentThreadName() {
    if (threadName) return threadName;
    return OnMainThread() ? "main" : "other";
}

void SetCurrentThreadName(const char* name) { threadName = name; }

bool OnMainThread() { return std::this_thread::get_id() == mainThread.load(); }

void AssertMainThread(const char* what) {
    if (OnMainThread()) return;
    std::fprintf(stderr, "host: %s called off the main thread\n", what);
    std::abort();
}

bool AddResetHook(ResetHook hook) {
    Hooks().push_back(hook);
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

void ClearLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    logEntries.clear();
}

void Reset() {
    ResetClock();
    for (ResetHook hook : Hooks()) hook();
    ClearLog();
}

void UseRealClock() { ResetClock(); }

void UseManualClock(LONG startMs) {
    std::lock_guard<std::mutex> lock(clockMutex);
    clockMode = ClockMode::Manual;
    manualMs = startMs;
}

void AdvanceClock(LONG ms) {
    std::lock_guard<std::mutex> lock(clockMutex);
    manualMs += ms;
}

void UseSteppingClock(LONG startMs, LONG msPerRead) {
    std::lock_guard<std::mutex> lock(clockMutex);
    clockMode = ClockMode::Stepping;
    manualMs = startMs;
    stepMs = msPerRead;
}
} // namespace test

namespace app {
void Init() {
    mainThread.store(std::this_thread::get_id());
    test::Reset();
}

void Shutdown() { test::Reset(); }
} // namespace app
} // namespace host

LONG GeGetTimer() {
    using namespace host;
    std::lock_guard<std::mutex> lock(clockMutex);
    switch (clockMode) {
    case ClockMode::Manual: return LONG(manualMs);
    case ClockMode::Stepping: {
        LLONG now = manualMs;
        manualMs += stepMs;
        return LONG(now);
    }
    case ClockMode::Real: break;
    }
    auto elapsed = std::chrono::steady_clock::now() - clockStart;
    return LONG(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
