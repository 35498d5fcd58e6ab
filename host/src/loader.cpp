/*
 * Drives a plug-in's entry function through init, resource load and start, and later through end,
 * either for a library opened with dlopen or for an entry linked into the binary. Both ways go
 * through RunStart and RunEnd, so the steps and their order are the same; they differ in who keeps
 * the entry, the caller's handle or linkedEntry. A start leaves its outcome in lastMessage. The
 * mutex covers the plug-in path, while the other state belongs to the main thread.
 */
#include "loader.h"
#include "registry.h"
#include "runtime.h"
#include <cstdint>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>

namespace host {
namespace app {
struct ModuleHandle {
    void* library;
    PluginEntry entry;
};
} // namespace app

namespace {
std::mutex pathMutex; // GeGetPluginPath may be read on any thread
Filename pluginPath;

app::OpenDialogCloser dialogCloser = nullptr;
LONG apiVersion = HOST_API_VERSION;
std::string lastMessage;
app::PluginEntry linkedEntry = nullptr;

// An empty message logs nothing but still clears lastMessage, which is how a clean start wipes the
// text of an earlier failure.
void Report(const std::string& message) {
    lastMessage = message;
    if (!message.empty()) Record("loader", message);
}

LONG Send(app::PluginEntry entry, LONG action, void* p1 = nullptr) {
    return entry(action, p1, nullptr, nullptr);
}

void RunEnd(app::PluginEntry entry) {
    if (dialogCloser) dialogCloser();
    Send(entry, PLUGIN_ACTION_END);
    app::DestroyRegistered();
}

// The start sequence; false when the module is not running afterwards. `what` names it in messages.
bool RunStart(app::PluginEntry entry, const std::string& what) {
    // The table lives in this stack frame, so the module may use the pointer only until RunStart
    // returns.
    HostApiTable table{apiVersion};
    if (!Send(entry, PLUGIN_ACTION_INIT, &table)) {
        Report(what + " refused host API version " + std::to_string(apiVersion));
        return false;
    }
    if (!Send(entry, PLUGIN_ACTION_MESSAGE, reinterpret_cast<void*>(intptr_t(1)))) {
        RunEnd(entry);
        Report(what + ": its resource did not load from " + (GeGetPluginPath() + "res").GetString().Std());
        return false;
    }
    if (!Send(entry, PLUGIN_ACTION_START))
        Report("warning: " + what + " answered FALSE to start; what it registered stays usable");
    else
        Report("");
    return true;
}

// Forgets the linked entry without ending it, so a later StopEntry does nothing; an installed
// dialogCloser stays.
void ResetLoader() {
    app::SetPluginPath(Filename());
    apiVersion = HOST_API_VERSION;
    lastMessage.clear();
    linkedEntry = nullptr;
}
const bool registered = AddResetHook(ResetLoader);
} // namespace

namespace app {
void SetPluginPath(const Filename& dir) {
    std::lock_guard<std::mutex> lock(pathMutex);
    pluginPath = dir;
}

OpenDialogCloser SetOpenDialogCloser(OpenDialogCloser closer) {
    OpenDialogCloser previous = dialogCloser;
    dialogCloser = closer;
    return previous;
}

ModuleHandle* LoadModule(const Filename& path) {
    AssertMainThread("LoadModule");
    std::string file = path.GetString().Std();
    // dlopen searches the library path for a bare name; the caller means the working folder.
    if (file.find('/') == std::string::npos) file = "./" + file;
    // The error_code overload does not throw, so a path that cannot be examined counts as no file.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(file, ignored)) {
        Report("no module file " + file);
        return nullptr;
    }
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears the pending error as it answers, so it is called once and the result
        // kept.
        const char* why = dlerror();
        Report("cannot load module " + file + ": " + (why ? why : "unknown error"));
        return nullptr;
    }
    PluginEntry entry = reinterpret_cast<PluginEntry>(dlsym(library, "plugin_main"));
    if (!entry) {
        dlclose(library);
        Report("module " + file + " has no entry plugin_main");
        return nullptr;
    }
    // Must come before RunStart, because the module loads its resource during that call and the
    // failure message reads this path too.
    SetPluginPath(path.GetDirectory());
    if (!RunStart(entry, "module " + file)) {
        dlclose(library);
        return nullptr;
    }
    return new ModuleHandle{library, entry};
}

void UnloadModule(ModuleHandle* module) {
    if (!module) return;
    AssertMainThread("UnloadModule");
    RunEnd(module->entry);
    // Only after RunEnd, which still runs code that lives in the library.
    dlclose(module->library);
    delete module;
}

Bool StartEntry(PluginEntry entry) {
    AssertMainThread("StartLinkedModule");
    if (!RunStart(entry, "linked module")) return FALSE;
    // Set only after a successful start, so StopEntry after a failed one is a no-op.
    linkedEntry = entry;
    return TRUE;
}

void StopEntry() {
    if (!linkedEntry) return;
    AssertMainThread("StopLinkedModule");
    RunEnd(linkedEntry);
    linkedEntry = nullptr;
}

std::string LoadMessage() {
    return lastMessage;
}
} // namespace app

namespace test {
void UseHostApiVersion(LONG version) {
    apiVersion = version;
}
} // namespace test
} // namespace host

Filename GeGetPluginPath() {
    // The returned copy is made before the guard releases the lock.
    std::lock_guard<std::mutex> lock(host::pathMutex);
    return host::pluginPath;
}
