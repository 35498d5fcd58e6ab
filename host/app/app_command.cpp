#include "app_command.h"
#include <algorithm>
#include <cstring>

namespace {
// Filled at static initialisation, so it must exist before the first entry does.
std::vector<AppCommand>& Table() {
    static std::vector<AppCommand> table;
    return table;
}
} // namespace

AppCommandEntry::AppCommandEntry(const AppCommand& command) {
    Table().push_back(command);
}

const AppCommand* FindAppCommand(const std::string& name) {
    for (const AppCommand& c : Table())
        if (name == c.name) return &c;
    return nullptr;
}

std::vector<AppCommand> AppCommands() {
    std::vector<AppCommand> sorted = Table();
    std::sort(sorted.begin(), sorted.end(),
              [](const AppCommand& a, const AppCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    return sorted;
}
