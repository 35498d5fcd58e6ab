// Headless file selection: Filename::FileSelect answers from the driver's script.
#include "driver.h"
#include "runtime.h"
#include <deque>
#include <optional>

namespace host {
namespace {
// One entry is used up per FileSelect call, oldest first.
std::deque<std::optional<Filename>> answers; // nullopt = cancel
std::vector<ui::FileSelectCall> calls;

void ResetFileSelection() {
    answers.clear();
    calls.clear();
}
const bool registered = AddResetHook(ResetFileSelection);
} // namespace

namespace ui {
void QueueFileChoice(const Filename& file) {
    answers.push_back(file);
}
void QueueFileCancel() {
    answers.push_back(std::nullopt);
}
std::vector<FileSelectCall> FileSelectCalls() {
    return calls;
}
} // namespace ui
} // namespace host

// Answers at once from the script. An empty queue counts as a cancel, and after a cancel this
// Filename keeps its old value.
Bool Filename::FileSelect(LONG type, LONG flags, const String* title) {
    host::AssertMainThread("Filename::FileSelect");
    host::ui::FileSelectCall call;
    call.type = type;
    call.flags = flags;
    // Has to be copied before the answer overwrites *this, so the call log shows what the dialog
    // would have started with.
    call.preset = *this;
    call.hadTitle = title != nullptr;
    if (title) call.title = title->Std();
    std::optional<Filename> answer;
    if (!host::answers.empty()) {
        answer = host::answers.front();
        host::answers.pop_front();
    }
    call.answered = answer.has_value();
    // Cancelled calls are logged too, with `answered` false.
    host::calls.push_back(call);
    host::Record("fileselect", (answer ? "chose " + answer->GetString().Std() : std::string("cancelled")),
                 {type, flags});
    if (!answer) return FALSE;
    *this = *answer;
    return TRUE;
}
