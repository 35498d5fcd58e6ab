// vesmora: loads the Vesmora module through its entry, as the host application does, and runs one
// command on it.
#include "app_command.h"
#include "module_session.h"
#include "runtime.h"
#include <cstdio>
#include <cstring>

namespace {
void PrintHelp(FILE* out) {
    std::fprintf(out,
                 "usage: vesmora [--plugins DIR] <command> [arguments]\n\n"
                 "Loads the module %s from a plug-in folder and runs a command.\n\ncommands:\n",
                 MODULE_FILE_NAME);
    for (const AppCommand& c : AppCommands())
        std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
    std::fprintf(out, "\noptions:\n"
                      "  --plugins DIR  the plug-in folder (default: the plugins folder beside vesmora)\n"
                      "  --help         show this list\n");
}

int Usage(const char* complaint, const char* word) {
    std::fprintf(stderr, "vesmora: %s%s (see vesmora --help)\n", complaint, word);
    return EXIT_USAGE;
}
} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    options.pluginDir = DefaultPluginDir();
    std::string commandName;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // Tested before anything else, so help also wins after a command name, as in "vesmora
        // reduce --help", and the command never sees the word.
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            PrintHelp(stdout);
            return EXIT_OK;
        }
        // Accepted before or after the command name and kept out of args. The next word is taken
        // as the folder whatever it looks like; if the option is repeated, the last folder counts.
        if (!std::strcmp(argv[i], "--plugins")) {
            if (++i == argc) return Usage("--plugins needs a folder", "");
            options.pluginDir = argv[i];
        } else if (commandName.empty()) {
            // Only a dash word ahead of the command name is refused here; later ones go into args
            // for the command to judge.
            if (argv[i][0] == '-') return Usage("unknown option ", argv[i]);
            commandName = argv[i];
        } else {
            args.push_back(argv[i]);
        }
    }
    if (commandName.empty()) {
        PrintHelp(stderr);
        return EXIT_USAGE;
    }
    const AppCommand* command = FindAppCommand(commandName);
    if (!command) return Usage("unknown command ", commandName.c_str());

    // Starts the host only once the command line is accepted, so the usage errors above can return
    // without a matching Shutdown.
    host::app::Init();
    host::app::SetConsoleEcho(true);
    int code = command->run(options, args);
    host::app::Shutdown();
    return code;
}
