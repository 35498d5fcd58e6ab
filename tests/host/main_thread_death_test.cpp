// The main-thread-only calls abort when a worker makes them; so does a worker that stops itself.
#include "events.h"
#include "ge_events.h"
#include "ge_thread.h"
#include "runtime_fixture.h"
#include <functional>
#include <thread>

namespace {
class MainThreadDeathTest : public RuntimeTest {
protected:
    void SetUp() override {
        // The threadsafe style runs the test binary afresh for the dying child instead of only
        // forking, which matters once threads exist.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        RuntimeTest::SetUp();
    }
};

// Joins before returning, because destroying a joinable std::thread would itself terminate the
// process and blur the cause of death.
void OnAnotherThread(const std::function<void()>& call) {
    std::thread t(call);
    t.join();
}

TEST_F(MainThreadDeathTest, MainThreadOnlyCallsAbortOnAWorker) {
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"DrawViews", [] { DrawViews(0); }},
        {"GeShowMouse", [] { GeShowMouse(3); }},
        {"EventAdd", [] { EventAdd(); }},
        {"PumpEvents", [] { host::app::PumpEvents(); }},
        {"PumpUntil", [] { host::app::PumpUntil([] { return TRUE; }, 0); }},
    };
    // Each call dies in a child process, so the loop goes on; the expected text ties the abort to
    // the right function.
    for (const Case& c : cases)
        EXPECT_DEATH(OnAnotherThread(c.call), std::string(c.what) + " called off the main thread") << c.what;
}

class SelfStopper : public HostThread {
public:
    // Main runs on the worker, so End is called here by the very thread it is meant to stop.
    void Main() override { End(FALSE); }
    const char* GetThreadName() override { return "SelfStopper"; }
};

TEST_F(MainThreadDeathTest, EndFromTheThreadItselfAborts) {
    EXPECT_DEATH(
        {
            SelfStopper w;
            w.Start();
            w.Wait();
        },
        "HostThread::End called from its own thread");
}

TEST_F(MainThreadDeathTest, KeepRunningIsUnsupported) {
    EXPECT_DEATH(
        {
            SelfStopper w;
            w.Start(TRUE, 1, TRUE);
        },
        "keepRunning is not supported");
}
} // namespace
