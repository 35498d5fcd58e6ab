// The module's hooks against doubles of the four registrations.
#include "registration_doubles.h"
#include "support/host_test.h"
#include "support/temp_dir.h"
#include "ge_hooks.h"
#include "ge_resource.h"
#include "loader.h"
#include "registry.h"
#include "resource.h"

namespace {
// The order PluginStart must keep; the refusal test compares against prefixes of it.
const std::vector<std::string> kOrder = {"RegisterDR", "RegisterQuillon", "RegisterQLNShader",
                                         "RegisterDaubel"};

class HooksWithDoubles : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        doubles::Reset();
        // Set for each test because one of them points the path at a temporary folder.
        host::app::SetPluginPath(Filename(VESMORA_SOURCE_DIR));
    }
    void TearDown() override {
        // Also covers tests that leave the module started, so their probe commands do not live on
        // into the next test.
        host::app::StopLinkedModule();
        HostTest::TearDown();
    }
};

TEST_F(HooksWithDoubles, StartCallsTheRegistrationsInOrder) {
    EXPECT_TRUE(PluginStart());
    EXPECT_EQ(doubles::journal, kOrder);
}

TEST_F(HooksWithDoubles, StartStopsAtTheFirstRefusal) {
    for (int refused = 0; refused < doubles::REGISTRATION_COUNT; ++refused) {
        doubles::Reset();
        doubles::script.answer[refused] = FALSE;
        EXPECT_FALSE(PluginStart()) << refused;
        // The refusing registration notes its own call before it answers, hence the + 1: with
        // refused = 1 the journal holds RegisterDR and RegisterQuillon.
        EXPECT_EQ(doubles::journal, std::vector<std::string>(kOrder.begin(), kOrder.begin() + refused + 1));
    }
}

TEST_F(HooksWithDoubles, WhatRegisteredBeforeARefusalStays) {
    doubles::script.registerCommands = true;
    // Here the host turns the command down, not the script: RegisterQuillon's probe is destroyed
    // at once, while the command of RegisterDR stays registered.
    host::test::RefuseRegistration(1016396);
    ASSERT_TRUE(host::app::StartLinkedModule());
    EXPECT_EQ(host::app::LoadMessage(),
              "warning: linked module answered FALSE to start; what it registered stays usable");
    EXPECT_EQ(doubles::journal, (std::vector<std::string>{"RegisterDR", "RegisterQuillon",
                                                          "destroy 1016396, resource loaded"}));
    ASSERT_EQ(host::app::Registered().size(), 1u);
    EXPECT_NE(host::app::FindCommand(1015827), nullptr);
}

TEST_F(HooksWithDoubles, MessageTable) {
    int data = 0;
    EXPECT_TRUE(PluginMessage(0, nullptr));
    EXPECT_TRUE(PluginMessage(0, &data));
    for (LONG id : {2, 3, 4, -1, 1000})
        EXPECT_FALSE(PluginMessage(id, &data)) << id;
    EXPECT_TRUE(PluginMessage(1, nullptr));
    EXPECT_TRUE(doubles::journal.empty()); // messages register nothing
}

TEST_F(HooksWithDoubles, MessageOneAnswersWhetherTheResourceLoaded) {
    TempDir dir;
    host::app::SetPluginPath(Filename(dir.Path().c_str()));
    EXPECT_FALSE(PluginMessage(1, nullptr)); // no res/strings.txt
    // The same path now succeeds, so message 1 tries the load anew each time and does not keep its
    // first answer.
    dir.Write("res/strings.txt", "1 \"one\"\n");
    EXPECT_TRUE(PluginMessage(1, nullptr));
    EXPECT_EQ(GeLoadString(1).Std(), "one");
    host::test::FailResourceLoad(TRUE);
    EXPECT_FALSE(PluginMessage(1, nullptr));
}

TEST_F(HooksWithDoubles, NoStartWhenTheResourceFails) {
    host::test::FailResourceLoad(TRUE);
    EXPECT_FALSE(host::app::StartLinkedModule());
    // The resource is loaded before PluginStart runs, so a failed load leaves the registrations
    // uncalled.
    EXPECT_TRUE(doubles::journal.empty());
}

TEST_F(HooksWithDoubles, EndClosesDialogsThenFreesTheResourceThenDestroysInReverse) {
    // Static, so the lambda below can use it without a capture.
    static std::vector<std::string>* journal = &doubles::journal;
    host::app::OpenDialogCloser previous = host::app::SetOpenDialogCloser([] {
        journal->push_back(std::string("close, resource ") +
                           (GeLoadString(10117).Content() ? "loaded" : "freed"));
    });
    doubles::script.registerCommands = true;
    ASSERT_TRUE(host::app::StartLinkedModule());
    // Drops the names noted during the start, leaving only what the stop adds.
    doubles::journal.clear();
    host::app::StopLinkedModule();
    // The probes' entries lack ", resource loaded", which shows that the strings were freed
    // between closing the dialogs and destroying the commands. 1016396 was registered last and
    // goes first.
    EXPECT_EQ(doubles::journal,
              (std::vector<std::string>{"close, resource loaded", "destroy 1016396", "destroy 1015827"}));
    EXPECT_FALSE(GeLoadString(10117).Content());
    EXPECT_TRUE(host::app::Registered().empty());
    // Put back before TearDown stops the module once more.
    host::app::SetOpenDialogCloser(previous);
}
} // namespace
