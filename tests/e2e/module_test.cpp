// The built module, loaded from the build's plug-in folder through its entry, as the program does.
#include "ge_filename.h"
#include "ge_resource.h"
#include "loader.h"
#include "memory.h"
#include "registry.h"
#include "resource.h"
#include "runtime.h"
#include <gtest/gtest.h>

namespace {
const std::string kModule = std::string(VESMORA_PLUGIN_DIR) + "/Vesmora.so";

// The mark comes after Init and the leak check after Shutdown, so whatever a test and its module
// loads leave allocated fails the test in TearDown, even when the body itself passed.
class BuiltModule : public ::testing::Test {
protected:
    void SetUp() override {
        host::app::Init();
        host::test::MarkAllocations();
    }
    void TearDown() override {
        host::app::Shutdown();
        EXPECT_TRUE(host::test::LeaksSinceMark().empty());
    }
};

TEST_F(BuiltModule, LoadsRegistersAndUnloads) {
    host::app::ModuleHandle* module = host::app::LoadModule(Filename(kModule.c_str()));
    ASSERT_NE(module, nullptr) << host::app::LoadMessage();
    EXPECT_EQ(host::app::LoadMessage(), "");
    EXPECT_EQ(GeGetPluginPath().GetString().Std(), VESMORA_PLUGIN_DIR);
    // The module loaded the resource copied beside it.
    for (LONG id : {10117, 10118, 10124, 10125, 10135, 10136, 10137})
        EXPECT_TRUE(GeLoadString(id).Content()) << id;
    for (const host::app::Registration& r : host::app::Registered())
        EXPECT_TRUE(r.name.Content()) << r.id;
    // Strings and registrations must be checked before this call: unloading empties the registry
    // and drops the resource, so 10117, which had text above, is empty afterwards.
    host::app::UnloadModule(module);
    EXPECT_TRUE(host::app::Registered().empty());
    EXPECT_FALSE(GeLoadString(10117).Content());
}

TEST_F(BuiltModule, LoadsAgainAfterUnloading) {
    // The second round fails if the first unload leaves state behind that blocks another load.
    for (int round = 0; round < 2; ++round) {
        host::app::ModuleHandle* module = host::app::LoadModule(Filename(kModule.c_str()));
        ASSERT_NE(module, nullptr) << host::app::LoadMessage();
        host::app::UnloadModule(module);
    }
}

TEST_F(BuiltModule, RefusesAnOlderHost) {
    // Set before the load, because the version is judged during it; the message repeats the number
    // set here.
    host::test::UseHostApiVersion(11499);
    EXPECT_EQ(host::app::LoadModule(Filename(kModule.c_str())), nullptr);
    EXPECT_EQ(host::app::LoadMessage(), "module " + kModule + " refused host API version 11499");
}

TEST_F(BuiltModule, ResourceFailureIsALoadFailure) {
    host::test::FailResourceLoad(TRUE);
    EXPECT_EQ(host::app::LoadModule(Filename(kModule.c_str())), nullptr);
    EXPECT_EQ(host::app::LoadMessage(),
              "module " + kModule + ": its resource did not load from " + VESMORA_PLUGIN_DIR + "/res");
    // An empty register log shows that the load gave up before a feature was registered.
    EXPECT_TRUE(host::test::Log("register").empty());
}
} // namespace
