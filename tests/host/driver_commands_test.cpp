/*
 * Registers a command that owns a dialog and drives it from outside by its plugin id, through
 * host::ui::RestoreLayout and InvokeCommand. The command records the documents and the secret
 * pointer it is given, so the tests can see what the host passed on as well as whether the dialog
 * opened. Unknown ids and disabled commands must be refused with a log entry.
 */
#include "dialog_fixture.h"
#include "ge_memory.h"
#include "ge_plugin.h"
#include "registry.h"
#include "scene.h"

namespace {
// A command that owns its dialog and opens it, as the module's commands do.
struct DialogCommand : CommandData {
    RecordingDialog dialog;
    std::vector<void*> restored;
    LONG state = CMD_ENABLED;
    std::vector<BaseDocument*> docs; // of GetState and Execute
    Bool Execute(BaseDocument* doc) override {
        docs.push_back(doc);
        return dialog.Open(TRUE, 4242);
    }
    LONG GetState(BaseDocument* doc) override {
        docs.push_back(doc);
        return state;
    }
    Bool RestoreLayout(void* secret) override {
        restored.push_back(secret);
        return dialog.RestoreLayout(4242, 0, secret);
    }
};

class DriverCommandsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        LoadLayout(4242, "1 BUTTON\n");
        // Allocated with gNew because the registry takes ownership; the fixture keeps only a
        // borrowed pointer.
        command = gNew(DialogCommand);
        ASSERT_NE(command, nullptr);
        command->dialog.layoutId = 4242;
        ASSERT_TRUE(RegisterCommandPlugin(4242, "cmd", 0, "", "help", command));
    }
    void TearDown() override {
        // This destroys the command and the dialog inside it, so it has to come before the base
        // fixture frees the layouts and ends the host. `command` must not be used afterwards.
        host::app::DestroyRegistered();
        DialogTest::TearDown();
    }
    DialogCommand* command = nullptr; // owned by the registry
};

TEST_F(DriverCommandsTest, RestoreLayoutReachesTheCommand) {
    int secret = 0;
    EXPECT_TRUE(host::ui::RestoreLayout(4242, &secret));
    EXPECT_EQ(command->restored, std::vector<void*>{&secret});
    EXPECT_TRUE(command->dialog.IsOpen());
    EXPECT_FALSE(host::ui::RestoreLayout(4243, &secret));
    EXPECT_EQ(host::test::Log("ui-refused").back().text, "RestoreLayout 4243: no such command");
}
} // namespace

namespace {
TEST_F(DriverCommandsTest, InvokeCommandAsksTheStateThenExecutes) {
    BaseDocument* doc = host::scene::NewDocument(TRUE);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(host::ui::InvokeCommand(4242));
    EXPECT_TRUE(command->dialog.IsOpen());
    // The first entry comes from GetState and the second from Execute.
    EXPECT_EQ(command->docs, (std::vector<BaseDocument*>{doc, doc})) << "both with the active document";
    ASSERT_TRUE(command->dialog.Close());

    // Without CMD_ENABLED in the state the command is not executed, so the dialog closed above
    // stays closed.
    command->state = 0;
    EXPECT_FALSE(host::ui::InvokeCommand(4242));
    EXPECT_FALSE(command->dialog.IsOpen());
    EXPECT_EQ(host::test::Log("ui-refused").back().text, "InvokeCommand 4242: disabled");
    EXPECT_FALSE(host::ui::InvokeCommand(1));
    EXPECT_EQ(host::test::Log("ui-refused").back().text, "InvokeCommand 1: no such command");
    host::scene::CloseDocument(doc);
}
} // namespace
