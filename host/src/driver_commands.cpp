// The driver's menu actions on registered commands.
#include "driver.h"
#include "ge_document.h"
#include "registry.h"
#include "runtime.h"

namespace host {
namespace ui {

Bool InvokeCommand(LONG pluginId) {
    AssertMainThread("InvokeCommand");
    CommandData* command = app::FindCommand(pluginId);
    if (!command) {
        Record("ui-refused", "InvokeCommand " + std::to_string(pluginId) + ": no such command", {pluginId});
        return FALSE;
    }
    // Fetched once, so GetState and Execute are handed the same document, or the same null.
    BaseDocument* doc = GetActiveDocument();
    // Tests the single bit, so other state flags may be set alongside it.
    if (!(command->GetState(doc) & CMD_ENABLED)) {
        Record("ui-refused", "InvokeCommand " + std::to_string(pluginId) + ": disabled", {pluginId});
        return FALSE;
    }
    return command->Execute(doc);
}

Bool RestoreLayout(LONG pluginId, void* data) {
    AssertMainThread("RestoreLayout");
    CommandData* command = app::FindCommand(pluginId);
    if (!command) {
        Record("ui-refused", "RestoreLayout " + std::to_string(pluginId) + ": no such command", {pluginId});
        return FALSE;
    }
    // Unlike InvokeCommand, this doesn't ask GetState, so a disabled command can still restore its
    // layout. The data pointer is passed on untouched.
    return command->RestoreLayout(data);
}

} // namespace ui
} // namespace host
