/*
 * Finds the program's own folder through /proc/self/exe and ties loading and unloading of the
 * module to a ModuleSession's lifetime.
 */
#include "module_session.h"
#include "loader.h"
#include <cstdio>
#include <unistd.h>

std::string ProgramDir() {
    char buf[4096];
    // readlink writes no terminating zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = 0;
    return Filename(buf).GetDirectory().GetString().Std();
}

std::string DefaultPluginDir() {
    return (Filename(ProgramDir().c_str()) + "plugins").GetString().Std();
}

ModuleSession::ModuleSession(const AppOptions& options) {
    module = host::app::LoadModule(Filename(options.pluginDir.c_str()) + MODULE_FILE_NAME);
    std::string message = host::app::LoadMessage();
    if (!message.empty()) std::fprintf(stderr, "vesmora: %s\n", message.c_str());
}

ModuleSession::~ModuleSession() {
    host::app::UnloadModule(module);
}
