// Test hooks of the host threads (ge_thread.h). All are thread-safe; host::test::Reset clears every
// injection, opens the gate and zeroes the break-test counts.
#pragma once
#include "ge_thread.h"

namespace host {
namespace test {
// TestBreak answers TRUE from the k-th call after this one on (k = 1: the next call), until Reset;
// k <= 0 takes the injection back. Counts and injections survive Start.
void BreakFromCall(const HostThread& thread, LONG k);
void BreakFromCall(BaseThread* breaker, LONG k);

// The thread's next TestBreak (the first of a run when armed before Start) blocks until ReleaseGate,
// or until End is requested on the thread (so End(TRUE) never waits on the gate). The call is counted
// before it blocks: BreakTestCount >= 1 tells that the worker sits at the gate.
void GateFirstBreakTest(const HostThread& thread);
// Lets every thread waiting at the gate go on.
void ReleaseGate();

// TestBreak calls since the handle was made or since the last Reset.
LLONG BreakTestCount(const HostThread& thread);
LLONG BreakTestCount(BaseThread* breaker);

// A handle tied to no thread, for calling engines directly; it answers FALSE unless a break is injected.
BaseThread* StandaloneBreaker();

// The k-th HostThread::Start from now (1 = the next) answers FALSE without running Main, once.
void FailThreadStart(LONG k = 1);
} // namespace test
} // namespace host
