/*
 * Drives the plugin through its entry function and through the host's module loader. Some tests
 * call plugin_main themselves with an action and its arguments; the others use LoadModule or
 * StartLinkedModule and then read LoadMessage and the log. String 10117 is the probe for the
 * module's resource: it has content while the resource is loaded and none after the end. Plugin
 * path and module state outlive a single call, so the fixture sets the path before a test and
 * stops the module after it.
 */
#include "support/host_test.h"
#include "support/temp_dir.h"
#include "ge_resource.h"
#include "loader.h"
#include "registry.h"
#include "resource.h"
#include <cstdint>

namespace {
LONG Entry(LONG action, LONG p1 = 0) {
    return plugin_main(action, reinterpret_cast<void*>(intptr_t(p1)), nullptr, nullptr);
}

LONG Init(LONG version) {
    // The table is gone when this returns, so a pointer to it must not be kept past the call.
    HostApiTable table{version};
    return plugin_main(PLUGIN_ACTION_INIT, &table, nullptr, nullptr);
}

class Loader : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Set after the base set-up, since a Reset clears the path, as the first test shows.
        host::app::SetPluginPath(Filename(VESMORA_SOURCE_DIR));
    }
    void TearDown() override {
        // A stop with nothing started is a no-op, so tests that start no module can share this
        // tear-down.
        host::app::StopLinkedModule();
        HostTest::TearDown();
    }
};

TEST_F(Loader, PluginPathIsSetAndClearedByReset) {
    host::app::SetPluginPath(Filename("/some/folder"));
    EXPECT_EQ(GeGetPluginPath().GetString().Std(), "/some/folder");
    host::test::Reset();
    EXPECT_FALSE(GeGetPluginPath().Content());
}

TEST_F(Loader, FilesThatAreNoModule) {
    TempDir dir;
    std::string missing = dir.Path() + "/Vesmora.so";
    EXPECT_EQ(host::app::LoadModule(Filename(missing.c_str())), nullptr);
    EXPECT_EQ(host::app::LoadMessage(), "no module file " + missing);

    std::string text = dir.Write("Vesmora.so", "not a library");
    EXPECT_EQ(host::app::LoadModule(Filename(text.c_str())), nullptr);
    // Only the start of the message is compared; the reason after the colon is left open.
    EXPECT_EQ(host::app::LoadMessage().rfind("cannot load module " + text + ": ", 0), 0u)
        << host::app::LoadMessage();
    EXPECT_EQ(GeGetPluginPath().GetString().Std(), VESMORA_SOURCE_DIR); // untouched by a failed open
    host::app::UnloadModule(nullptr);
}

TEST_F(Loader, EntryChecksTheVersionAndThenForwards) {
    EXPECT_FALSE(plugin_main(PLUGIN_ACTION_INIT, nullptr, nullptr, nullptr));
    EXPECT_FALSE(Init(11499));
    // After a failed initialisation nothing reaches a hook, not even message 0.
    EXPECT_FALSE(Entry(PLUGIN_ACTION_MESSAGE, 0));
    EXPECT_FALSE(Entry(PLUGIN_ACTION_START));
    EXPECT_FALSE(Entry(PLUGIN_ACTION_END));

    // The limit lies at 11500: 11499 was refused above, while 11500 and 11501 both pass, even
    // after an earlier refusal.
    EXPECT_TRUE(Init(11501));
    EXPECT_TRUE(Entry(PLUGIN_ACTION_MESSAGE, 0));
    EXPECT_FALSE(Entry(99));
    EXPECT_TRUE(Init(11500));
    EXPECT_TRUE(Entry(PLUGIN_ACTION_MESSAGE, 1));
    EXPECT_TRUE(GeLoadString(10117).Content());
    // End: PluginEnd, then the entry frees the resource.
    EXPECT_TRUE(Entry(PLUGIN_ACTION_END));
    EXPECT_FALSE(GeLoadString(10117).Content());
}

TEST_F(Loader, RefusedVersion) {
    host::test::UseHostApiVersion(11499);
    EXPECT_FALSE(host::app::StartLinkedModule());
    EXPECT_EQ(host::app::LoadMessage(), "linked module refused host API version 11499");
    EXPECT_FALSE(GeLoadString(10117).Content());
}

TEST_F(Loader, ResourceFailureEndsTheModuleWithoutStart) {
    host::test::FailResourceLoad(TRUE);
    EXPECT_FALSE(host::app::StartLinkedModule());
    EXPECT_EQ(host::app::LoadMessage(),
              std::string("linked module: its resource did not load from ") + VESMORA_SOURCE_DIR + "/res");
    EXPECT_TRUE(host::test::Log("register").empty());
    ASSERT_EQ(host::test::Log("loader").size(), 1u);
}

TEST_F(Loader, StopClosesTheDialogsWhileTheResourceIsLoaded) {
    // The closer below is a lambda without captures, so the list it fills has to be static, and
    // must be emptied in case the test runs twice.
    static std::vector<std::string> seen;
    seen.clear();
    host::app::OpenDialogCloser previous =
        host::app::SetOpenDialogCloser([] { seen.push_back("close " + GeLoadString(10117).Std()); });
    ASSERT_TRUE(host::app::StartLinkedModule());
    EXPECT_EQ(host::app::LoadMessage(), "");
    EXPECT_TRUE(seen.empty());
    host::app::StopLinkedModule();
    // The closer could still read the string, so the dialogs were closed before the resource was
    // freed.
    EXPECT_EQ(seen, (std::vector<std::string>{"close Drabin"}));
    EXPECT_FALSE(GeLoadString(10117).Content());
    host::app::StopLinkedModule(); // nothing started: no-op
    EXPECT_EQ(seen.size(), 1u);
    host::app::SetOpenDialogCloser(previous);
}
} // namespace
