#include "events.h"
#include "event_hooks.h"
#include "ge_events.h"
#include "runtime.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace host {
namespace {
struct SpecialEvent {
    LONG id;
    ULONG p1, p2;
};

std::mutex queueMutex;
std::condition_variable queueWake;
std::deque<SpecialEvent> queue;

// Constant-initialised, so areas may register from their static initialisers.
std::atomic<EventDispatcher> dispatcher{nullptr};
std::atomic<TimerPump> timerPump{nullptr};
std::atomic<ViewDrawer> viewDrawer{nullptr};

// How long PumpUntil sleeps at most between pumps when no event arrives: a done() condition may turn
// TRUE without an event (a worker that just returned) and dialog timers come due with the clock.
const std::chrono::milliseconds kPumpSlice(5);

void DropQueuedEvents() {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
}
const bool registered = AddResetHook(DropQueuedEvents);

void RecordFlags(const char* kind, LONG value, const void* object = nullptr) {
    Record(kind, std::to_string(value), {value}, object);
}
} // namespace

EventDispatcher SetEventDispatcher(EventDispatcher d) {
    return dispatcher.exchange(d);
}
TimerPump SetTimerPump(TimerPump pump) {
    return timerPump.exchange(pump);
}
ViewDrawer SetViewDrawer(ViewDrawer drawer) {
    return viewDrawer.exchange(drawer);
}

namespace app {
void PumpEvents() {
    AssertMainThread("PumpEvents");
    std::deque<SpecialEvent> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        batch.swap(queue);
    }
    EventDispatcher deliver = dispatcher.load();
    if (deliver)
        for (const SpecialEvent& e : batch)
            deliver(e.id, e.p1, e.p2);
    if (TimerPump pump = timerPump.load()) pump();
}

Bool PumpUntil(std::function<Bool()> done, LONG realTimeoutMs) {
    AssertMainThread("PumpUntil");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(std::max<LONG>(realTimeoutMs, 0));
    for (;;) {
        PumpEvents();
        if (done()) return TRUE;
        Clock::time_point now = Clock::now();
        if (now >= deadline) return FALSE;
        std::unique_lock<std::mutex> lock(queueMutex);
        queueWake.wait_until(lock, std::min(deadline, now + kPumpSlice), [] { return !queue.empty(); });
    }
}
} // namespace app

namespace test {
LONG PendingEvents() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return LONG(queue.size());
}
} // namespace test
} // namespace host

void SpecialEventAdd(LONG id, ULONG p1, ULONG p2) {
    // Recorded before queueing, so the log never shows a delivery ahead of its posting.
    host::Record("specialevent", std::to_string(id) + " " + std::to_string(p1) + " " + std::to_string(p2),
                 {id, LLONG(p1), LLONG(p2)});
    {
        std::lock_guard<std::mutex> lock(host::queueMutex);
        host::queue.push_back({id, p1, p2});
    }
    host::queueWake.notify_all();
}

void EventAdd(LONG flags) {
    host::AssertMainThread("EventAdd");
    host::RecordFlags("eventadd", flags);
}

Bool DrawViews(LONG flags, BaseDraw* bd) {
    host::AssertMainThread("DrawViews");
    host::RecordFlags("drawviews", flags, bd);
    if (host::ViewDrawer draw = host::viewDrawer.load()) draw(flags);
    return TRUE;
}

void GeShowMouse(LONG type) {
    host::AssertMainThread("GeShowMouse");
    host::RecordFlags("showmouse", type);
}
