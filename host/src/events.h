// The main thread's event loop (ge_events.h) and its test hooks.
#pragma once
#include "ge_types.h"
#include <functional>

namespace host {
namespace app {
// Main thread only (asserted). (1) Delivers the special events queued when the pump started, in
// posting order, to the event dispatcher (event_hooks.h; the dialog area hands each to every open
// dialog); without a dispatcher they are dropped. choice: events posted during the delivery wait for
// the next pump, so a handler that posts again cannot keep the loop from returning. (2) Runs the
// timer pump once (due dialog timers, at most one tick per dialog). Pumping itself is not recorded.
void PumpEvents();
// Pumps until done() answers TRUE (checked after every pump) or realTimeoutMs of real time passed,
// whatever the test clock does; between pumps it sleeps on the queue, waking for a new event or
// after a few milliseconds. TRUE when done() answered TRUE. Main thread only (asserted).
Bool PumpUntil(std::function<Bool()> done, LONG realTimeoutMs);
} // namespace app

namespace test {
// Special events waiting for the next pump. Reset drops them.
LONG PendingEvents();
} // namespace test
} // namespace host
