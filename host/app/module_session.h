// The module loaded from the plug-in folder for the lifetime of a ModuleSession (main thread).
#pragma once
#include "app_command.h"

namespace host {
namespace app {
struct ModuleHandle;
}
} // namespace host

// The module file inside a plug-in folder.
const char* const MODULE_FILE_NAME = "Vesmora.so";

// The folder of the running program, and the "plugins" folder beside it.
std::string ProgramDir();
std::string DefaultPluginDir();

class ModuleSession {
public:
    // Loads <pluginDir>/Vesmora.so through its entry. A failure, or the warning of a FALSE start, is
    // one line on stderr.
    explicit ModuleSession(const AppOptions& options);
    // Ends and unloads the module.
    ~ModuleSession();
    ModuleSession(const ModuleSession&) = delete;
    ModuleSession& operator=(const ModuleSession&) = delete;

    bool Loaded() const { return module != nullptr; }

private:
    host::app::ModuleHandle* module = nullptr;
};
