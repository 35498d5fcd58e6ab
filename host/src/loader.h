// Loading and ending the module through its entry plugin_main (ge_hooks.h), as a host application
// does, and the plug-in path (GeGetPluginPath in ge_filename.h). Main thread only.
//
// Start sequence: system initialisation with API version 11500, message 1 (the module loads its
// resource), start. Choice: when message 1 answers FALSE the loader ends the module at once and reports
// failure (no start). Choice: a FALSE start is a warning; what registered stays usable.
//
// End sequence: (1) close every open dialog (AskClose is asked and its answer ignored); (2) end: the
// entry calls PluginEnd and then frees the resource; (3) destroy the registered objects in reverse
// registration order and forget them; (4) unload the code. Closing first stops the dialogs' workers
// before their owners are destroyed, and no destructor may read the resource.
#pragma once
#include "ge_filename.h"
#include "ge_hooks.h"
#include <string>

namespace host {
namespace app {

typedef LONG (*PluginEntry)(LONG action, void* p1, void* p2, void* p3);

// The plug-in path that GeGetPluginPath answers: the module's folder (the one that holds res/).
void SetPluginPath(const Filename& dir);

// Step (1) of the end sequence, installed by the dialog area; null removes it. Answers the previous one.
typedef void (*OpenDialogCloser)();
OpenDialogCloser SetOpenDialogCloser(OpenDialogCloser closer);

// A module loaded from a file; owned by the caller until UnloadModule.
struct ModuleHandle;

// Opens the shared library at `path` (RTLD_NOW | RTLD_LOCAL), finds plugin_main, sets the plug-in path
// to the library's folder and runs the start sequence. Null when the library does not open, has no
// entry, refuses the API version or does not load its resource; LoadMessage() then says why.
ModuleHandle* LoadModule(const Filename& path);
// Runs the end sequence and frees the handle. Null is a no-op.
void UnloadModule(ModuleHandle* module);

// The start and end sequences through an entry linked into the calling binary; the caller sets the
// plug-in path first. FALSE when initialisation or message 1 fails (the module is then already ended);
// after TRUE, StopLinkedModule ends it. StopLinkedModule without a started module is a no-op.
Bool StartEntry(PluginEntry entry);
void StopEntry();
inline Bool StartLinkedModule() {
    return StartEntry(&plugin_main);
}
inline void StopLinkedModule() {
    StopEntry();
}

// What the last start sequence met, as one line: why it failed, the warning of a FALSE start, or empty
// when all went well. Also logged as kind "loader".
std::string LoadMessage();

} // namespace app

namespace test {
// The API version the loader hands over (default HOST_API_VERSION), to see a module refuse it.
// Cleared by Reset.
void UseHostApiVersion(LONG version);
} // namespace test
} // namespace host
