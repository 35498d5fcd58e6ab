// The module's hooks with its real registrations against the stand-in registry.
#include "support/host_test.h"
#include "ge_hooks.h"
#include "ge_resource.h"
#include "loader.h"
#include "registry.h"
#include "resource.h"

namespace {
using host::app::PluginKind;

// Runs the plug-in's start, message and end hooks and checks what they register, print and load.
// kFeatures is the expected result, and each registration the host recorded is looked up there by
// id. The start tests go through StartLinkedModule, while the message and end tests call the hooks
// directly, without the module's entry around them.
struct Feature {
    LONG pluginId;
    PluginKind kind;
    LONG nameId;
    LONG helpId; // 0: the feature has no help string
};

// In start order.
const Feature kFeatures[] = {
    {1015827, PluginKind::COMMAND, 10117, 10118},
    {1016396, PluginKind::COMMAND, 10124, 10125},
    {1016397, PluginKind::SHADER, 10135, 0},
    {1015828, PluginKind::TOOL, 10136, 10137},
};

const Feature* FeatureOf(LONG pluginId) {
    for (const Feature& f : kFeatures)
        if (f.pluginId == pluginId) return &f;
    return nullptr;
}

std::string SkipLine(LONG pluginId, LONG stringId) {
    return "Vesmora: plug-in " + std::to_string(pluginId) + " skipped, string " + std::to_string(stringId) +
           " is empty";
}

class PluginHooks : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host::app::SetPluginPath(Filename(VESMORA_SOURCE_DIR));
    }
    // This also runs after tests that never started the module or have already stopped it, so
    // StopLinkedModule has to accept both.
    void TearDown() override {
        host::app::StopLinkedModule();
        HostTest::TearDown();
    }
};

TEST_F(PluginHooks, StartRegistersInOrderWithTheResourceStrings) {
    ASSERT_TRUE(host::app::StartLinkedModule());
    EXPECT_EQ(host::app::LoadMessage(), "");
    EXPECT_EQ(ConsoleLineCount(), 0u);
    const Feature* previous = nullptr;
    for (const host::app::Registration& r : host::app::Registered()) {
        const Feature* f = FeatureOf(r.id);
        ASSERT_NE(f, nullptr) << r.id;
        // Both pointers lie in kFeatures, so a lower address means an earlier start. The
        // comparison is strict, so an id registered twice fails too; previous is null before the
        // first one.
        EXPECT_LT(previous, f) << "out of order: " << r.id;
        EXPECT_EQ(r.kind, f->kind) << r.id;
        EXPECT_EQ(r.name, GeLoadString(f->nameId)) << r.id;
        if (f->helpId) {
            EXPECT_EQ(r.help, GeLoadString(f->helpId)) << r.id;
        }
        previous = f;
    }
}

TEST_F(PluginHooks, AnEmptyStringSkipsItsFeatureWithOneLine) {
    for (const Feature& f : kFeatures) {
        // Seven rounds in all: four names and three help strings, as 1016397 has helpId 0.
        for (LONG stringId : {f.nameId, f.helpId}) {
            if (!stringId) continue;
            // Each round starts from a reset host, so the path from SetUp is given again before
            // the start.
            host::test::Reset();
            host::app::SetPluginPath(Filename(VESMORA_SOURCE_DIR));
            host::test::OverrideString(stringId, "");
            ASSERT_TRUE(host::app::StartLinkedModule()) << stringId;
            EXPECT_EQ(host::app::LoadMessage(), "") << stringId;
            // The whole console is compared, so a second line fails. With 10118 emptied it must
            // read "Vesmora: plug-in 1015827 skipped, string 10118 is empty".
            EXPECT_EQ(host::test::ConsoleLines(), (std::vector<std::string>{SkipLine(f.pluginId, stringId)}));
            for (const host::app::Registration& r : host::app::Registered())
                EXPECT_NE(r.id, f.pluginId);
            host::app::StopLinkedModule();
        }
    }
}

TEST_F(PluginHooks, ResourceFailureStopsBeforeAnyRegistration) {
    host::test::FailResourceLoad(TRUE);
    EXPECT_FALSE(host::app::StartLinkedModule());
    EXPECT_TRUE(host::test::Log("register").empty());
    EXPECT_EQ(ConsoleLineCount(), 0u);
}

TEST_F(PluginHooks, MessageTable) {
    int data = 0;
    EXPECT_TRUE(PluginMessage(0, nullptr));
    EXPECT_TRUE(PluginMessage(0, &data));
    for (LONG id : {2, 3, -1, 1000})
        EXPECT_FALSE(PluginMessage(id, &data)) << id;
    EXPECT_TRUE(PluginMessage(1, nullptr));
    EXPECT_TRUE(GeLoadString(10117).Content());
    host::test::FailResourceLoad(TRUE);
    EXPECT_FALSE(PluginMessage(1, nullptr));
    // The path changes before loading is allowed again, so this second refusal comes from the
    // folder and not from the forced failure.
    host::app::SetPluginPath(Filename("/no/such/module/folder"));
    host::test::FailResourceLoad(FALSE);
    EXPECT_FALSE(PluginMessage(1, nullptr));
}
TEST_F(PluginHooks, EndFreesNothingItself) {
    ASSERT_TRUE(PluginMessage(1, nullptr));
    PluginEnd();
    EXPECT_TRUE(GeLoadString(10117).Content()); // the entry frees the resource after PluginEnd
    // No entry runs here to free the resource, so the test does it.
    resource.Free();
}
} // namespace
