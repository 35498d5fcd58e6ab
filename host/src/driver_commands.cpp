// The driver's menu actions on registered commands.
#include "driver.h"
#include "registry.h"
#include "runtime.h"

namespace host {
namespace ui {

Bool RestoreLayout(LONG pluginId, void* data) {
    AssertMainThread("RestoreLayout");
    CommandData* command = app::FindCommand(pluginId);
    if (!command) {
        Record("ui-refused", "RestoreLayout " + std::to_string(pluginId) + ": no such command", {pluginId});
        return FALSE;
    }
    return command->RestoreLayout(data);
}

} // namespace ui
} // namespace host
