// The plug-in registry behind RegisterCommandPlugin, RegisterToolPlugin and RegisterShaderPlugin
// (ge_plugin.h): what the module registered, for the driver, the program and tests. Main thread only.
//
// Every registration call is logged as kind "register" (text: the kind and the name; ints: id and the
// answer 1 or 0). Only accepted registrations are kept; host::test::Reset destroys and forgets them.
#pragma once
#include "ge_plugin.h"
#include <vector>

namespace host {
namespace app {

enum class PluginKind { COMMAND, TOOL, SHADER };

// "command", "tool" or "shader".
const char* PluginKindName(PluginKind kind);

struct Registration {
    PluginKind kind = PluginKind::COMMAND;
    LONG id = 0;
    String name;
    LONG info = 0;
    String iconFile;    // commands and tools
    String help;        // commands and tools
    String description; // shaders
    LONG diskLevel = 0; // shaders
    void* priv = nullptr;
    CommandData* command = nullptr; // owned by the registry
    ToolData* tool = nullptr;       // owned by the registry
    DataAllocator alloc = nullptr;
    // Whether res/<iconFile> exists in the plug-in folder at registration. Choice: existence only until
    // the bitmap area loads icons; a missing icon does not refuse the registration.
    Bool iconLoaded = FALSE;
};

// The accepted registrations in registration order.
const std::vector<Registration>& Registered();
// Null when `id` is not registered as that kind.
CommandData* FindCommand(LONG id);
ToolData* FindTool(LONG id);
DataAllocator FindShaderAlloc(LONG id);
// The tool's persistent settings container (empty at registration); null when `id` is not a tool.
BaseContainer* ToolSettings(LONG id);

// Destroys the registered objects with gDelete in reverse registration order and forgets every
// registration. Called at module end, before the module's code is unloaded.
void DestroyRegistered();

} // namespace app

namespace test {
// The registration of `id` answers FALSE (the object handed over is destroyed). Cleared by Reset.
void RefuseRegistration(LONG id);
} // namespace test
} // namespace host
