// `vesmora demo`: the main job on the bundled default. Until the features exist it is `info`.
#include "app_command.h"

namespace {
int RunDemo(const AppOptions& options, const std::vector<std::string>& args) {
    return FindAppCommand("info")->run(options, args);
}

const AppCommandEntry entry({"demo", "run the main job on the bundled default (for now: info)", RunDemo});
} // namespace
