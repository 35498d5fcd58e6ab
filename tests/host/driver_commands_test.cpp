#include "dialog_fixture.h"
#include "ge_memory.h"
#include "ge_plugin.h"
#include "registry.h"

namespace {
// A command that owns its dialog and opens it, as the module's commands do.
struct DialogCommand : CommandData {
    RecordingDialog dialog;
    std::vector<void*> restored;
    LONG state = CMD_ENABLED;
    Bool Execute(BaseDocument*) override { return dialog.Open(TRUE, 4242); }
    LONG GetState(BaseDocument*) override { return state; }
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
        command = gNew(DialogCommand);
        ASSERT_NE(command, nullptr);
        command->dialog.layoutId = 4242;
        ASSERT_TRUE(RegisterCommandPlugin(4242, "cmd", 0, "", "help", command));
    }
    void TearDown() override {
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
