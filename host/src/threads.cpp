/*
 * Runs the Main of a HostThread on a std::thread or, for a foreground start, on the caller, and
 * lets tests steer its break checks. The Breaker inside its ThreadState is the handle that Get
 * gives out; TestBreak on it counts the call, may wait at the gate, then decides. The control
 * mutex serialises starting and joining, while flags shared with the running worker are atomics. A
 * registry of live breakers lets a reset reach them all.
 */
#include "threads.h"
#include "events.h"
#include "runtime.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace host {
struct Breaker;

namespace {
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "host: %s\n", what);
    std::abort();
}

// One gate for all threads: tests hold at most one worker at a time at its first break test.
std::mutex gateMutex;
std::condition_variable gateWake;
bool gateOpen = true;

std::atomic<LONG> failStartIn{0}; // counts down; the Start that brings it to 0 fails

// Holds plain pointers: a Breaker enters in its constructor and leaves in its destructor.
// ResetThreads keeps the mutex while it walks the list, so no breaker can vanish during the walk.
struct BreakerRegistry {
    std::mutex mutex;
    std::vector<Breaker*> live;
};
// Function-local, so it outlives every handle made after its first use (module statics included).
BreakerRegistry& Registry() {
    static BreakerRegistry registry;
    return registry;
}
} // namespace

// The state behind every BaseThread.
struct Breaker : BaseThread {
    explicit Breaker(HostThread* owner) : owner(owner) {
        BreakerRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.live.push_back(this);
    }
    ~Breaker() {
        BreakerRegistry& r = Registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.live.erase(std::find(r.live.begin(), r.live.end(), this));
    }

    Bool Test() {
        // fetch_add returns the old value, so n is this call's number counted from 1.
        LLONG n = calls.fetch_add(1) + 1;
        // The exchange disarms in the same step, so one arming holds back one call.
        if (gateArmed.exchange(false)) WaitAtGate();
        // Tested after the gate, so a worker woken by RequestEnd answers TRUE from the very call
        // that was blocked.
        if (endRequested.load()) return TRUE;
        LLONG at = breakAt.load();
        if (at > 0 && n >= at) return TRUE;
        return owner && owner->TestDBreak() ? TRUE : FALSE;
    }

    void WaitAtGate() {
        std::unique_lock<std::mutex> lock(gateMutex);
        // The predicate covers spurious wake-ups and a gate that was opened before the wait began.
        gateWake.wait(lock, [this] { return gateOpen || endRequested.load(); });
    }

    void RequestEnd() {
        endRequested = TRUE;
        // Taking the gate's lock between the store and the wake-up keeps a worker that is just
        // entering the gate from missing it.
        { std::lock_guard<std::mutex> lock(gateMutex); }
        gateWake.notify_all();
    }

    // Leaves endRequested alone, so a reset does not take back a pending End.
    void ClearInjections() {
        breakAt = 0;
        gateArmed = false;
        calls = 0;
    }

    HostThread* const owner; // null for the standalone handle
    std::atomic<Bool> endRequested{FALSE};
    std::atomic<LLONG> calls{0};
    std::atomic<LLONG> breakAt{0}; // call number from which Test answers TRUE; 0 = none
    std::atomic<bool> gateArmed{false};
};

struct ThreadState {
    explicit ThreadState(HostThread* owner) : breaker(owner) {}
    static ThreadState& Of(const HostThread& t) { return *t.state; }

    // Programmer error: End, Wait or the destructor on the thread that runs Main would join itself.
    void AssertNotRunner(const char* what) {
        // A default id stands for no thread, so the check passes whenever Main is not running.
        if (runner.load() == std::this_thread::get_id()) {
            std::fprintf(stderr, "host: %s called from its own thread\n", what);
            std::abort();
        }
    }

    Breaker breaker;
    std::mutex control; // serialises Start, End, Wait and the destructor over `worker`
    std::thread worker;
    std::atomic<Bool> running{FALSE};
    std::atomic<std::thread::id> runner{}; // the thread inside Main, while it runs
    const char* name = "";                 // GetThreadName() at the last Start
};

namespace {
// The downcast relies on every BaseThread handle being the base of a Breaker.
Breaker& BreakerOf(BaseThread* bt) {
    if (!bt) Fail("null BaseThread given to a test hook");
    return *static_cast<Breaker*>(bt);
}

bool StartInjectedToFail() {
    LONG left = failStartIn.load();
    // A failed exchange reloads left and tries again; a successful one keeps the old value in it.
    // From 3, successive calls see 3, 2 and 1, and the third answers true; at 0 nothing is
    // injected.
    while (left > 0 && !failStartIn.compare_exchange_weak(left, left - 1)) {
    }
    return left == 1;
}

void ResetThreads() {
    failStartIn = 0;
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        gateOpen = true;
    }
    gateWake.notify_all();
    BreakerRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (Breaker* b : r.live)
        b->ClearInjections();
}
const bool registered = AddResetHook(ResetThreads);

void RecordThread(const char* call, const char* name, std::vector<LLONG> ints, const HostThread* t) {
    Record("thread", std::string(call) + " " + name, std::move(ints), t);
}
} // namespace
} // namespace host

Bool BaseThread::TestBreak() {
    return static_cast<host::Breaker*>(this)->Test();
}

HostThread::HostThread() : state(new (std::nothrow) host::ThreadState(this)) {
    if (!state) host::Fail("out of memory for a thread's state");
}

HostThread::~HostThread() {
    host::ThreadState& s = *state;
    s.AssertNotRunner("HostThread destructor");
    {
        std::lock_guard<std::mutex> lock(s.control);
        // A worker whose Main has returned is still joinable, and destroying a joinable
        // std::thread terminates the program.
        if (s.worker.joinable()) {
            if (s.running) host::RecordThread("EndOnDestroy", s.name, {}, this);
            s.breaker.RequestEnd();
            s.worker.join();
        }
    }
    // The lock's scope has to end first, because the mutex lives inside the state.
    delete state;
}

Bool HostThread::Start(Bool back, LONG priority, Bool keepRunning) {
    (void)priority;
    if (keepRunning) host::Fail("HostThread::Start with keepRunning is not supported");
    host::ThreadState& s = *state;
    std::unique_lock<std::mutex> lock(s.control);
    const char* name = GetThreadName();
    // The order matters: a start refused because the thread is running does not use up a step of
    // FailThreadStart's countdown.
    if (s.running || host::StartInjectedToFail()) {
        host::RecordThread("Start", name, {back, FALSE}, this);
        return FALSE;
    }
    // A finished earlier run must be joined before worker is assigned again, as assigning over a
    // joinable std::thread terminates.
    if (s.worker.joinable()) s.worker.join();
    s.name = name;
    // Cleared before the run begins, so an End aimed at the previous run cannot stop this one.
    s.breaker.endRequested = FALSE;
    // Set here and not by the worker, so a second Start is refused even before the new thread gets
    // going.
    s.running = TRUE;
    host::RecordThread("Start", name, {back, TRUE}, this);
    if (!back) {
        // Main runs on the caller without the lock, so End from another thread can get in and
        // request a break.
        lock.unlock();
        s.runner = std::this_thread::get_id();
        Main();
        // The runner goes before the running flag: once that is FALSE another Start may set a new
        // runner, which a late reset would wipe out.
        s.runner = std::thread::id();
        s.running = FALSE;
        return TRUE;
    }
    // Capturing s by reference works because the destructor joins the worker before deleting the
    // state.
    s.worker = std::thread([this, &s] {
        s.runner = std::this_thread::get_id();
        host::SetCurrentThreadName(s.name);
        Main();
        s.runner = std::thread::id();
        s.running = FALSE;
    });
    return TRUE;
}

void HostThread::End(Bool wait) {
    host::ThreadState& s = *state;
    s.AssertNotRunner("HostThread::End");
    host::RecordThread("End", GetThreadName(), {wait}, this);
    std::lock_guard<std::mutex> lock(s.control);
    if (s.running) s.breaker.RequestEnd();
    // Without wait the worker stays joinable, and a later Wait, Start or destructor joins it.
    if (wait && s.worker.joinable()) s.worker.join();
}

void HostThread::Wait(Bool checkEvents) {
    host::ThreadState& s = *state;
    s.AssertNotRunner("HostThread::Wait");
    host::RecordThread("Wait", GetThreadName(), {checkEvents}, this);
    // Pumps before taking control, so End can still get the lock during the run. The join below
    // then covers the worker's last steps after it clears running.
    if (checkEvents) host::app::PumpUntil([this] { return !IsRunning(); }, 0x7fffffff);
    std::lock_guard<std::mutex> lock(s.control);
    if (s.worker.joinable()) s.worker.join();
}

Bool HostThread::IsRunning() {
    return state->running.load();
}

BaseThread* HostThread::Get() {
    // The handle lives inside the state and is valid only as long as the HostThread.
    return &state->breaker;
}

void StopAllThreads() {
    host::Record("thread", "StopAllThreads");
}

namespace host {
namespace test {
void BreakFromCall(const HostThread& thread, LONG k) {
    BreakFromCall(&ThreadState::Of(thread).breaker, k);
}

void BreakFromCall(BaseThread* breaker, LONG k) {
    Breaker& b = BreakerOf(breaker);
    // Stored as an absolute call number: after 5 calls, k = 2 gives 7, so call 6 is unaffected and
    // call 7 breaks.
    b.breakAt = k > 0 ? b.calls.load() + k : 0;
}

void GateFirstBreakTest(const HostThread& thread) {
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        // The gate closes before the breaker is armed; the other way round, the worker could spend
        // its arming on an open gate.
        gateOpen = false;
    }
    ThreadState::Of(thread).breaker.gateArmed = true;
}

void ReleaseGate() {
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        gateOpen = true;
    }
    gateWake.notify_all();
}

LLONG BreakTestCount(const HostThread& thread) {
    return ThreadState::Of(thread).breaker.calls.load();
}

LLONG BreakTestCount(BaseThread* breaker) {
    return BreakerOf(breaker).calls.load();
}

BaseThread* StandaloneBreaker() {
    static Breaker standalone(nullptr);
    return &standalone;
}

void FailThreadStart(LONG k) {
    failStartIn = k > 0 ? k : 0;
}
} // namespace test
} // namespace host
