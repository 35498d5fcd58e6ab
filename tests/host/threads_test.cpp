/*
 * Runs real worker threads under the host's thread, event and logging layer. A worker loops in
 * Main until its break test answers TRUE, which can come from End, from the owner's TestDBreak or
 * from an injected break. Events posted by a worker wait in a queue until the main thread pumps
 * them into the installed dispatcher. Gates and counted breaks replace timing, so that the number
 * of rounds can be checked exactly.
 */
#include "event_hooks.h"
#include "events.h"
#include "ge_events.h"
#include "ge_status.h"
#include "ge_thread.h"
#include "runtime_fixture.h"
#include "threads.h"
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {
const LONG kFinishEvent = 4242;
const LONG kPatienceMs = 20000; // real time a test waits for a worker before it counts as hung

// Loops on its break test, counting the rounds, and posts kFinishEvent when it stops.
class Looper : public HostThread {
public:
    // Joins the worker here, while the counters and overrides used by Main still exist. The base
    // destructor would run after they are gone.
    ~Looper() override { End(TRUE); }
    void Main() override {
        StatusSetText("looping");
        // A round is counted after a FALSE answer, so a run that stops at its fifth break test
        // adds 4 rounds.
        while (!Get()->TestBreak())
            loops.fetch_add(1);
        SpecialEventAdd(kFinishEvent, 7, 9);
    }
    // Part of each break test: a TRUE here stops the worker without a call to End.
    Bool TestDBreak() override { return ownerStop.load() ? TRUE : FALSE; }
    const char* GetThreadName() override { return "LooperThread"; }

    // Both members are shared between the main thread and the worker, hence atomic. A new start
    // does not set loops back, so the rounds of several runs add up.
    std::atomic<LONG> loops{0};
    std::atomic<bool> ownerStop{false};
};

struct Delivered {
    LONG id;
    ULONG p1, p2;
};
bool operator==(const Delivered& a, const Delivered& b) {
    return a.id == b.id && a.p1 == b.p1 && a.p2 == b.p2;
}
std::vector<Delivered> delivered; // main thread only: written by the dispatcher inside a pump

void Listen(LONG id, ULONG p1, ULONG p2) {
    delivered.push_back({id, p1, p2});
}

class ThreadTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        delivered.clear();
        previous = host::SetEventDispatcher(Listen);
    }
    void TearDown() override {
        host::SetEventDispatcher(previous);
        RuntimeTest::TearDown();
    }
    // Pumps events while it waits, so delivered may grow during the call. It returns FALSE if the
    // condition is not met in time.
    static Bool Until(std::function<Bool()> done) { return host::app::PumpUntil(done, kPatienceMs); }

    host::EventDispatcher previous = nullptr;
};

TEST_F(ThreadTest, WorkerStopsThroughTheBreakTestAndItsEventReachesTheMainThread) {
    Looper w;
    ASSERT_TRUE(w.Start());
    EXPECT_TRUE(w.IsRunning());
    ASSERT_TRUE(Until([&] { return w.loops.load() > 10; }));
    EXPECT_TRUE(w.IsRunning());
    // The waiting above has pumped events already, but a Looper posts its event after its loop has
    // ended.
    EXPECT_TRUE(delivered.empty());

    // End(FALSE) requests the stop without waiting; Wait then joins the worker. The event is
    // posted before Main returns, so the pump below is sure to find it.
    w.End(FALSE);
    w.Wait();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_TRUE(w.Get()->TestBreak()); // the request stays until the next Start

    host::app::PumpEvents();
    EXPECT_EQ(delivered, (std::vector<Delivered>{{kFinishEvent, 7, 9}}));
    EXPECT_EQ(host::test::PendingEvents(), 0);
    EXPECT_EQ(host::test::LogTexts("thread"),
              (std::vector<std::string>{"Start LooperThread", "End LooperThread", "Wait LooperThread"}));
}

TEST_F(ThreadTest, WorkerCallsAreRecordedWithItsName) {
    Looper w;
    // The first break test answers TRUE, so Main goes straight from its status text to its event.
    host::test::BreakFromCall(w, 1);
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(Until([&] { return !delivered.empty(); }));
    w.Wait();
    std::vector<host::LogEntry> status = host::test::Log("status");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].text, "SetText looping");
    EXPECT_EQ(status[0].thread, "LooperThread");
    std::vector<host::LogEntry> events = host::test::Log("specialevent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].thread, "LooperThread");
    EXPECT_EQ(events[0].ints, (std::vector<LLONG>{kFinishEvent, 7, 9}));
    std::vector<host::LogEntry> starts = host::test::Log("thread");
    ASSERT_FALSE(starts.empty());
    // Start is logged under the thread that calls it, not under the worker's name.
    EXPECT_EQ(starts[0].thread, "main");
    EXPECT_EQ(starts[0].object, static_cast<const void*>(&w));
    // The two numbers are the argument of Start and its result.
    EXPECT_EQ(starts[0].ints, (std::vector<LLONG>{TRUE, TRUE}));
}

TEST_F(ThreadTest, BreakFromCallStopsAtExactlyThatCall) {
    Looper w;
    host::test::BreakFromCall(w, 5);
    ASSERT_TRUE(w.Start());
    w.Wait();
    // Break tests 1 to 4 answer FALSE and give one round each; test 5 answers TRUE.
    EXPECT_EQ(w.loops.load(), 4);
    EXPECT_EQ(host::test::BreakTestCount(w), 5);

    // The injection outlives the run: the next run breaks at its first test.
    ASSERT_TRUE(w.Start());
    w.Wait();
    EXPECT_EQ(w.loops.load(), 4);
    EXPECT_EQ(host::test::BreakTestCount(w), 6);

    // Reset takes it back and zeroes the count.
    host::test::Reset();
    EXPECT_EQ(host::test::BreakTestCount(w), 0);
    host::test::BreakFromCall(w, 2);
    ASSERT_TRUE(w.Start());
    w.Wait();
    // With the count back at 0, test 1 passes and test 2 stops, which adds one round to the 4 from
    // before.
    EXPECT_EQ(w.loops.load(), 5);
}

TEST_F(ThreadTest, OwnersTestDBreakStopsTheWorker) {
    Looper w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(Until([&] { return w.loops.load() > 0; }));
    w.ownerStop = true;
    ASSERT_TRUE(Until([&] { return !w.IsRunning(); }));
    w.Wait();
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(ThreadTest, GateHoldsTheFirstBreakTestUntilReleased) {
    Looper w;
    host::test::GateFirstBreakTest(w);
    ASSERT_TRUE(w.Start());
    // The call is counted before the gate holds it, so a count of 1 shows that the worker has
    // arrived at the gate.
    ASSERT_TRUE(Until([&] { return host::test::BreakTestCount(w) == 1; }));
    // Held inside its first break test: running, no round done, still held after more pumping.
    EXPECT_FALSE(host::app::PumpUntil([&] { return w.loops.load() > 0; }, 30));
    EXPECT_TRUE(w.IsRunning());
    EXPECT_EQ(host::test::BreakTestCount(w), 1);

    // The number counts from the moment of this call, not from the start of the run. One test has
    // been taken already, so 3 means test 1 + 3 = 4.
    host::test::BreakFromCall(w, 3); // calls 2 and 3 still answer FALSE, call 4 TRUE
    host::test::ReleaseGate();
    w.Wait();
    EXPECT_EQ(w.loops.load(), 3);
    EXPECT_EQ(host::test::BreakTestCount(w), 4);
}

TEST_F(ThreadTest, EndWithWaitPassesTheGateAndNeverDeadlocks) {
    Looper w;
    host::test::GateFirstBreakTest(w);
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(Until([&] { return host::test::BreakTestCount(w) == 1; }));
    w.End(TRUE); // no ReleaseGate: the stop request itself lets the worker out
    EXPECT_FALSE(w.IsRunning());
    // The held test itself answers TRUE once End is called, so no round is done.
    EXPECT_EQ(w.loops.load(), 0);
    EXPECT_EQ(host::test::BreakTestCount(w), 1);
}

TEST_F(ThreadTest, StartWhileRunningIsRefused) {
    Looper w;
    // The gate keeps the worker alive for certain while the further starts are tried.
    host::test::GateFirstBreakTest(w);
    ASSERT_TRUE(w.Start());
    EXPECT_FALSE(w.Start());
    EXPECT_FALSE(w.Start(FALSE));
    EXPECT_TRUE(w.IsRunning());
    w.End(TRUE);
    std::vector<host::LogEntry> log = host::test::Log("thread");
    // Refused starts are logged too: three Start entries and one End.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].ints, (std::vector<LLONG>{TRUE, FALSE}));
    EXPECT_EQ(log[2].ints, (std::vector<LLONG>{FALSE, FALSE}));
}

TEST_F(ThreadTest, EndAndWaitWithoutARunAreNoOps) {
    Looper w;
    w.End(TRUE);
    w.End(FALSE);
    w.Wait();
    EXPECT_FALSE(w.IsRunning());
    // Read before the next line, because that TestBreak call raises the count itself.
    EXPECT_EQ(host::test::BreakTestCount(w), 0);
    EXPECT_FALSE(w.Get()->TestBreak());
    EXPECT_EQ(host::test::LogTexts("thread"),
              (std::vector<std::string>{"End LooperThread", "End LooperThread", "Wait LooperThread"}));
}

TEST_F(ThreadTest, RestartJoinsTheFinishedRunAndClearsTheBreakRequest) {
    Looper w;
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(Until([&] { return w.loops.load() > 0; }));
    w.End(FALSE);
    ASSERT_TRUE(Until([&] { return !w.IsRunning(); })); // finished, not joined
    // How many rounds the first run did depends on timing, so the second run is measured against
    // this value.
    LONG first = w.loops.load();

    host::test::BreakFromCall(w, 3);
    ASSERT_TRUE(w.Start());
    w.Wait();
    // The old stop request is gone: tests 1 and 2 after the injection pass and the third stops.
    EXPECT_EQ(w.loops.load(), first + 2);
}

TEST_F(ThreadTest, FailThreadStartRefusesOneStartWithoutRunningMain) {
    Looper w;
    host::test::BreakFromCall(w, 1);
    // The second start from here on fails; the first and the third work.
    host::test::FailThreadStart(2);
    ASSERT_TRUE(w.Start());
    w.Wait();
    EXPECT_FALSE(w.Start());
    EXPECT_FALSE(w.IsRunning());
    // The refused start never entered Main, so the count stays at 1 from the first run.
    EXPECT_EQ(host::test::BreakTestCount(w), 1);
    ASSERT_TRUE(w.Start());
    w.Wait();
    EXPECT_EQ(host::test::BreakTestCount(w), 2);
    EXPECT_EQ(host::test::Log("specialevent").size(), 2u);
}

TEST_F(ThreadTest, StartInTheForegroundRunsMainInTheCaller) {
    Looper w;
    // Must be armed before the start: Main runs inside Start(FALSE), so the main thread could not
    // call End to stop it.
    host::test::BreakFromCall(w, 3);
    ASSERT_TRUE(w.Start(FALSE));
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.loops.load(), 2);
    std::vector<host::LogEntry> status = host::test::Log("status");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].thread, "main");
}

TEST_F(ThreadTest, StopAllThreadsIsRecordedAndLeavesWorkersRunning) {
    Looper w;
    host::test::GateFirstBreakTest(w);
    ASSERT_TRUE(w.Start());
    StopAllThreads();
    EXPECT_TRUE(w.IsRunning());
    host::test::ReleaseGate();
    // The gate is open, so a stop request from StopAllThreads would let the worker finish within
    // this time. It has to be still running.
    EXPECT_FALSE(host::app::PumpUntil([&] { return !w.IsRunning(); }, 30));
    w.End(TRUE);
    std::vector<std::string> texts = host::test::LogTexts("thread");
    EXPECT_EQ(texts[1], "StopAllThreads");
}

// Touches nothing of its own, so that it may still run while its base destructor stops it.
class Bare : public HostThread {
public:
    void Main() override {
        while (!Get()->TestBreak())
            std::this_thread::yield();
    }
    const char* GetThreadName() override { return "BareThread"; }
};

TEST_F(ThreadTest, DestructorEndsAndJoinsARunningThread) {
    Bare* w = new Bare;
    host::test::GateFirstBreakTest(*w);
    ASSERT_TRUE(w->Start());
    ASSERT_TRUE(Until([&] { return host::test::BreakTestCount(*w) == 1; }));
    // The worker is held at its gate with no stop requested. The base destructor must request the
    // stop and join, and logs this as EndOnDestroy in place of End.
    delete w;
    EXPECT_EQ(host::test::LogTexts("thread"),
              (std::vector<std::string>{"Start BareThread", "EndOnDestroy BareThread"}));
}

// Posts one event, then runs until the main thread has received it (or the patience runs out).
class Poster : public HostThread {
public:
    void Main() override {
        SpecialEventAdd(kFinishEvent);
        while (!Get()->TestBreak())
            std::this_thread::yield();
    }
    Bool TestDBreak() override {
        // The time limit turns a wait that does not pump into a failed test instead of a hang.
        return received.load() || std::chrono::steady_clock::now() > giveUp ? TRUE : FALSE;
    }
    const char* GetThreadName() override { return "PosterThread"; }

    // Static so that the dispatcher, a free function that gets no Poster, can set it.
    static std::atomic<bool> received;
    std::chrono::steady_clock::time_point giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
};
std::atomic<bool> Poster::received{false};

void ListenAndTell(LONG id, ULONG, ULONG) {
    if (id == kFinishEvent) Poster::received = true;
}

TEST_F(ThreadTest, WaitWithEventsPumpsWhileWaiting) {
    host::SetEventDispatcher(ListenAndTell);
    // The flag is static and keeps its value between objects, so it is cleared before the worker
    // starts.
    Poster::received = false;
    Poster w;
    ASSERT_TRUE(w.Start());
    // The worker waits for its event to be delivered while this thread waits for the worker.
    // Pumping inside Wait is what lets both go on.
    w.Wait(TRUE);
    EXPECT_FALSE(w.IsRunning());
    EXPECT_TRUE(Poster::received.load());
}

TEST_F(ThreadTest, StandaloneBreakerAnswersOnlyInjections) {
    BaseThread* bt = host::test::StandaloneBreaker();
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(host::test::StandaloneBreaker(), bt);
    EXPECT_FALSE(bt->TestBreak());
    host::test::BreakFromCall(bt, 2);
    EXPECT_FALSE(bt->TestBreak());
    EXPECT_TRUE(bt->TestBreak());
    EXPECT_TRUE(bt->TestBreak());
    // One FALSE came before the injection. Of the three calls after it, the first passes and the
    // second and third break, which makes 4.
    EXPECT_EQ(host::test::BreakTestCount(bt), 4);
    host::test::Reset();
    // Reset removes the injection and the count, but the breaker itself stays usable.
    EXPECT_FALSE(bt->TestBreak());
    EXPECT_EQ(host::test::BreakTestCount(bt), 1);
}
} // namespace
