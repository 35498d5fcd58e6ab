// `vesmora info`: one line per registered feature, "<plug-in id> <command|tool|shader> <name>".
#include "app_command.h"
#include "module_session.h"
#include "registry.h"
#include <cstdio>

namespace {
int RunInfo(const AppOptions& options, const std::vector<std::string>&) {
    ModuleSession session(options);
    // The session has already reported the reason on stderr, so only the exit code is left to
    // give.
    if (!session.Loaded()) return EXIT_FAILURE_RUN;
    const std::vector<host::app::Registration>& features = host::app::Registered();
    for (const host::app::Registration& r : features)
        std::printf("%d %s %s\n", int(r.id), host::app::PluginKindName(r.kind), r.name.Std().c_str());
    // An empty list still counts as success; the notice goes to stderr so that stdout carries
    // nothing but feature lines.
    if (features.empty()) std::fprintf(stderr, "vesmora: the module registered no features\n");
    return EXIT_OK;
}

const AppCommandEntry entry({"info", "load the module and list the features it registers", RunInfo});
} // namespace
