// Host threads: the base class of the module's workers and the break-test handle the engines poll.
// Workers run on real OS threads. The host never marshals a worker's call onto the main thread, so
// End(TRUE) from the main thread cannot deadlock on a worker that posts events or status texts.
#pragma once
#include "ge_types.h"

namespace host {
struct ThreadState;
} // namespace host

// The break-test handle of one thread. Only the host makes them: HostThread::Get() and
// host::test::StandaloneBreaker(); a handle lives as long as what gave it out.
class BaseThread {
public:
    // TRUE once End was requested on the owning HostThread, when the owner's TestDBreak() answers
    // TRUE, or when a test injects a break. Any thread; cheap (atomic loads and a call counter).
    Bool TestBreak();

    BaseThread(const BaseThread&) = delete;
    BaseThread& operator=(const BaseThread&) = delete;

protected:
    BaseThread() = default;
    ~BaseThread() = default;
};

// Base of a worker. Start, End, Wait and the destructor are meant for the owner's thread (normally
// the main thread); IsRunning and Get may be called from any thread.
class HostThread {
public:
    HostThread();
    // Ends and joins a still running thread as a last resort: by then the derived part is gone, so
    // owners stop their worker in their own destructor first. Must not run on the thread itself.
    virtual ~HostThread();
    // A further stop condition the worker may add; consulted by every TestBreak of Get().
    virtual Bool TestDBreak() { return FALSE; }
    virtual void Main() = 0;
    // A name that outlives the object's runs (a literal); log entries of the worker carry it.
    virtual const char* GetThreadName() = 0;

    // back TRUE: runs Main on a new OS thread; IsRunning() is TRUE on return. The break request of the
    // previous run is cleared first and a finished but unjoined previous run is joined.
    // FALSE when already running or when a start failure is injected (host::test::FailThreadStart).
    // choice: back FALSE runs Main in the caller and returns when it is done; the priority is
    // ignored; keepRunning TRUE is unsupported (asserted).
    Bool Start(Bool back = TRUE, LONG priority = 1, Bool keepRunning = FALSE);
    // Requests the break (TestBreak answers TRUE from now on); with wait, joins until Main returned.
    // A no-op when not running. Calling it from the thread itself is a programmer error (asserted).
    void End(Bool wait = TRUE);
    // Joins until Main returned; returns at once when not running. choice: checkEvents TRUE pumps the
    // main thread's events while waiting (main thread only, asserted). Not from the thread itself.
    void Wait(Bool checkEvents = FALSE);
    // TRUE from Start until Main returns. Atomic.
    Bool IsRunning();
    // This thread's break-test handle; never null, stable for the object's life.
    BaseThread* Get();

    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

private:
    friend struct host::ThreadState;
    host::ThreadState* state;
};

// choice: stops no module HostThread; the stand-in runs no threads of its own. Why: stopping module
// threads would kill a running bake whenever a reduction is committed. Recorded. Any thread.
void StopAllThreads();
