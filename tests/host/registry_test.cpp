/*
 * Tests how commands, tools and shaders are registered under ids, looked up, refused, logged and
 * destroyed. The probe objects write their tag into a shared journal when they are destroyed,
 * which shows when and in what order the host lets go of them. SetUp empties the journal and
 * prepares icon files; TearDown destroys whatever is still registered before the base fixture
 * cleans up.
 */
#include "support/host_test.h"
#include "support/temp_dir.h"
#include "ge_bitmap.h"
#include "ge_memory.h"
#include "loader.h"
#include "registry.h"

namespace {
using host::app::PluginKind;
using host::app::Registered;

// Destruction journal shared by the probes of one test.
std::vector<LONG> destroyed;

struct ProbeCommand : CommandData {
    explicit ProbeCommand(LONG tag) : tag(tag) {}
    ~ProbeCommand() override { destroyed.push_back(tag); }
    LONG tag;
};

struct ProbeTool : ToolData {
    explicit ProbeTool(LONG tag) : tag(tag) {}
    ~ProbeTool() override { destroyed.push_back(tag); }
    LONG tag;
};

// These tests compare only the address of this function with what the registry recorded.
NodeData* AllocShader() {
    return gNew(ShaderData);
}

class Registry : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The journal is a global, and the previous test's TearDown may have added to it while
        // destroying its probes.
        destroyed.clear();
        // Has to come before WriteIcon, which builds its target from GeGetPluginPath().
        host::app::SetPluginPath(Filename(dir.Path().c_str()));
        // A file that exists but cannot be decoded covers a different icon failure from a missing
        // one.
        dir.Write("res/damaged.tif", "not an image");
        WriteIcon("present.tif");
    }
    void TearDown() override {
        host::app::DestroyRegistered();
        HostTest::TearDown();
    }
    // The probe carries the plugin id as its tag, so the journal names the plugin that died. The
    // call hands the probe over even when it is refused, so the helper must not free it.
    Bool Command(LONG id, const char* icon = "present.tif") {
        return RegisterCommandPlugin(id, "cmd", 0, icon, "help", gNew(ProbeCommand, id));
    }
    Bool Tool(LONG id) {
        return RegisterToolPlugin(id, "tool", 0, "present.tif", "help", gNew(ProbeTool, id));
    }

    // A failed ASSERT leaves only this helper, not its caller: SetUp would go on, with the failure
    // recorded.
    void WriteIcon(const char* name) {
        BaseBitmap* icon = BaseBitmap::Alloc();
        ASSERT_EQ(icon->Init(2, 2), IMAGE_OK);
        ASSERT_EQ(icon->Save(GeGetPluginPath() + "res" + name, SAVER_TIF, nullptr, 24), IMAGE_OK);
        BaseBitmap::Free(icon);
    }

    TempDir dir;
};

TEST_F(Registry, RecordsEveryFieldInOrder) {
    int priv = 0;
    ASSERT_TRUE(Command(1015827));
    ASSERT_TRUE(RegisterShaderPlugin(1016397, "shader", 3, AllocShader, "Dadazeru85", 2, &priv));
    ASSERT_TRUE(RegisterToolPlugin(1015828, "tool", 5, "missing.tif", "tool help", gNew(ProbeTool, 1)));

    const std::vector<host::app::Registration>& r = Registered();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, PluginKind::COMMAND);
    EXPECT_EQ(r[0].id, 1015827);
    EXPECT_EQ(r[0].name.Std(), "cmd");
    EXPECT_EQ(r[0].iconFile.Std(), "present.tif");
    EXPECT_EQ(r[0].help.Std(), "help");
    EXPECT_TRUE(r[0].iconLoaded);
    EXPECT_EQ(r[1].kind, PluginKind::SHADER);
    EXPECT_EQ(r[1].info, 3);
    EXPECT_EQ(r[1].description.Std(), "Dadazeru85");
    EXPECT_EQ(r[1].diskLevel, 2);
    EXPECT_EQ(r[1].priv, &priv);
    EXPECT_EQ(r[1].alloc, &AllocShader);
    EXPECT_EQ(r[2].kind, PluginKind::TOOL);
    EXPECT_EQ(r[2].info, 5);
    EXPECT_EQ(r[2].help.Std(), "tool help");
    EXPECT_FALSE(r[2].iconLoaded); // recorded, not refused
    // A damaged icon is treated like the missing one: the registration succeeds and only
    // iconLoaded tells the difference.
    ASSERT_TRUE(Command(7, "damaged.tif"));
    EXPECT_FALSE(Registered()[3].iconLoaded);

    EXPECT_EQ(host::app::FindCommand(1015827), r[0].command);
    EXPECT_EQ(host::app::FindShaderAlloc(1016397), &AllocShader);
    EXPECT_EQ(host::app::FindTool(1015828), r[2].tool);
    // Lookups answer only for the kind registered under the id.
    EXPECT_EQ(host::app::FindTool(1015827), nullptr);
    EXPECT_EQ(host::app::FindCommand(1015828), nullptr);
    EXPECT_EQ(host::app::FindShaderAlloc(1015827), nullptr);
    EXPECT_EQ(host::app::FindCommand(1), nullptr);
    EXPECT_STREQ(host::app::PluginKindName(r[0].kind), "command");
    EXPECT_STREQ(host::app::PluginKindName(r[1].kind), "shader");
    EXPECT_STREQ(host::app::PluginKindName(r[2].kind), "tool");
}

TEST_F(Registry, RefusedObjectsAreDestroyedAtOnce) {
    LONG live = host::test::LiveBlocks();
    host::test::RefuseRegistration(7);
    host::test::RefuseRegistration(8);
    EXPECT_FALSE(Command(7));
    EXPECT_FALSE(Tool(8));
    // Read straight after the two calls, so the probes must have been destroyed within them and
    // not later at teardown.
    EXPECT_EQ(destroyed, (std::vector<LONG>{7, 8}));
    EXPECT_EQ(host::test::LiveBlocks(), live);
    EXPECT_TRUE(Registered().empty());
    // The refusal of id 7 holds for every kind. A shader passes only a function, so there is no
    // object to destroy.
    EXPECT_FALSE(RegisterShaderPlugin(7, "shader", 0, AllocShader, "d", 0, nullptr));
    EXPECT_TRUE(Command(9)); // only the named ids are refused
}

TEST_F(Registry, DuplicateIdIsRefusedWhateverTheKind) {
    ASSERT_TRUE(Command(5));
    LONG live = host::test::LiveBlocks();
    EXPECT_FALSE(Command(5));
    EXPECT_FALSE(Tool(5));
    EXPECT_FALSE(RegisterShaderPlugin(5, "shader", 0, AllocShader, "d", 0, nullptr));
    // The two entries are the refused command and the refused tool. The command registered first
    // under 5 is still alive, and the shader attempt adds nothing to the journal.
    EXPECT_EQ(destroyed, (std::vector<LONG>{5, 5}));
    EXPECT_EQ(host::test::LiveBlocks(), live);
    ASSERT_EQ(Registered().size(), 1u);
    EXPECT_EQ(Registered()[0].kind, PluginKind::COMMAND);
}

TEST_F(Registry, NullObjectsAreRefused) {
    EXPECT_FALSE(RegisterCommandPlugin(1, "cmd", 0, "present.tif", "help", nullptr));
    EXPECT_FALSE(RegisterToolPlugin(2, "tool", 0, "present.tif", "help", nullptr));
    EXPECT_FALSE(RegisterShaderPlugin(3, "shader", 0, nullptr, "d", 0, nullptr));
    EXPECT_TRUE(Registered().empty());
    EXPECT_TRUE(Command(1)); // a refused call does not take the id
}

TEST_F(Registry, EveryCallIsLoggedWithItsAnswer) {
    host::test::RefuseRegistration(2);
    Command(1);
    Command(2);
    std::vector<host::LogEntry> log = host::test::Log("register");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].text, "command cmd");
    // The numbers are the id and the answer, so the refused command 2 is logged with 0.
    EXPECT_EQ(log[0].ints, (std::vector<LLONG>{1, 1}));
    EXPECT_EQ(log[1].ints, (std::vector<LLONG>{2, 0}));
}

TEST_F(Registry, EachToolHasOnePersistentSettingsContainer) {
    ASSERT_TRUE(Tool(20));
    ASSERT_TRUE(Command(21));
    BaseContainer* settings = host::app::ToolSettings(20);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->Entries().empty());
    settings->SetLong(1000, 10112);
    // Repeated lookups return the same container, so a value set through one pointer is seen
    // through the next. The command under id 21 has no settings because it is not a tool.
    EXPECT_EQ(host::app::ToolSettings(20), settings);
    EXPECT_EQ(host::app::ToolSettings(20)->GetLong(1000), 10112);
    EXPECT_EQ(host::app::ToolSettings(21), nullptr);
}

TEST_F(Registry, DestroyInReverseOrderAndForget) {
    ASSERT_TRUE(Command(1));
    ASSERT_TRUE(Tool(2));
    ASSERT_TRUE(RegisterShaderPlugin(3, "shader", 0, AllocShader, "d", 0, nullptr));
    ASSERT_TRUE(Command(4));
    host::app::DestroyRegistered();
    // Reverse order is 4, 3, 2, 1, but the shader under 3 has no probe to write an entry.
    EXPECT_EQ(destroyed, (std::vector<LONG>{4, 2, 1}));
    EXPECT_TRUE(Registered().empty());
    EXPECT_EQ(host::app::FindCommand(1), nullptr);
    EXPECT_EQ(host::app::ToolSettings(2), nullptr);
    EXPECT_TRUE(Command(1)); // the ids are free again
}

TEST_F(Registry, ResetDestroysWhatIsLeft) {
    ASSERT_TRUE(Command(1));
    host::test::RefuseRegistration(2);
    host::test::Reset();
    // Reset destroys registered plugins itself, without waiting for TearDown.
    EXPECT_EQ(destroyed, (std::vector<LONG>{1}));
    host::app::SetPluginPath(Filename(dir.Path().c_str()));
    EXPECT_TRUE(Command(2)); // the injection went with the reset
}
} // namespace
