// Shared pieces of the dialog-area tests: a dialog that records what the host calls, and fixtures that
// start each test on a fresh host with a scratch folder.
#pragma once
#include "dialog_registry.h"
#include "driver.h"
#include "ge_dialog.h"
#include "layouts.h"
#include "support/host_test.h"
#include "support/temp_dir.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Records every slot the host calls; answers as configured.
class RecordingDialog : public GeDialog {
public:
    struct Call {
        explicit Call(std::string slot, LONG id = 0, const BaseContainer& msg = BaseContainer())
            : slot(std::move(slot)), id(id), msg(msg) {}
        std::string slot;
        LONG id;
        BaseContainer msg;
    };
    LONG layoutId = 0; // loaded by CreateLayout when non-zero
    Bool createAnswer = TRUE, initAnswer = TRUE, askCloseAnswer = FALSE;
    std::vector<Call> calls;

    Bool CreateLayout() override {
        calls.emplace_back("CreateLayout");
        return createAnswer && (!layoutId || LoadDialogResource(layoutId));
    }
    Bool InitValues() override {
        calls.emplace_back("InitValues");
        return initAnswer;
    }
    Bool CoreMessage(LONG id, const BaseContainer& msg) override {
        calls.emplace_back("CoreMessage", id, msg);
        return GeDialog::CoreMessage(id, msg);
    }
    Bool Command(LONG id, const BaseContainer& msg) override {
        calls.emplace_back("Command", id, msg);
        return TRUE;
    }
    Bool AskClose() override {
        calls.emplace_back("AskClose");
        return askCloseAnswer;
    }
    void Timer(const BaseContainer& msg) override { calls.emplace_back("Timer", 0, msg); }
    void DestroyWindow() override { calls.emplace_back("DestroyWindow"); }

    std::vector<std::string> Slots() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.slot);
        return out;
    }
    std::vector<Call> CallsOf(const std::string& slot) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.slot == slot) out.push_back(c);
        return out;
    }
};

// A fresh host per test (no leaked allocator blocks at the end) and a scratch folder for layouts and
// files.
class DialogTest : public HostTest {
protected:
    void TearDown() override {
        host::FreeDialogLayouts();
        HostTest::TearDown();
    }

    // Path of `relative` inside the scratch folder.
    std::string File(const std::string& relative) const {
        return (std::filesystem::path(dir.Path()) / relative).string();
    }

    // Writes res/dialogs/<id>.dlg and loads every layout of the folder.
    void LoadLayout(LONG id, const std::string& text) {
        dir.Write("res/dialogs/" + std::to_string(id) + ".dlg", text);
        ASSERT_TRUE(host::LoadDialogLayouts(File("res")));
    }

    static size_t LogCount(const std::string& kind) { return host::test::Log(kind).size(); }

    TempDir dir;
};

// One gadget of every kind; group 10 encloses the check box, the radio group and the button.
const char* const kAllKindsLayout = "10 GROUP\n"
                                    "11 CHECKBOX parent=10 caption=10116\n"
                                    "12 RADIOGROUP parent=10\n"
                                    "13 RADIOBUTTON parent=12\n"
                                    "14 RADIOBUTTON parent=12\n"
                                    "15 BUTTON parent=10\n"
                                    "16 SLIDER\n"
                                    "17 EDITNUMBER\n"
                                    "18 EDITREAL\n"
                                    "19 EDITPERCENT\n"
                                    "20 EDITTEXT\n"
                                    "21 STATICTEXT\n"
                                    "22 USERAREA x=10 y=300 w=120 h=80\n"
                                    "23 COLORFIELD\n";

// A test dialog opened on kAllKindsLayout (dialog 200).
class AllKindsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        LoadLayout(200, kAllKindsLayout);
        dlg.layoutId = 200;
        ASSERT_TRUE(dlg.Open(TRUE, 200));
        dlg.calls.clear();
    }
    RecordingDialog dlg;
};
