// The program's commands. Each command lives in its own file and adds itself to the table with a
// static AppCommandEntry, so a new command touches no other file.
#pragma once
#include <string>
#include <vector>

// Global options, parsed before a command runs.
struct AppOptions {
    std::string pluginDir; // the folder that holds Vesmora.so and res/
};

// Exit codes of the program.
const int EXIT_OK = 0;
const int EXIT_FAILURE_RUN = 1; // the module did not load, or the command failed
const int EXIT_USAGE = 2;       // unknown command or option

struct AppCommand {
    const char* name;
    const char* summary; // one line for --help
    // `args` are the words after the command name, global options removed. Answers the exit code.
    int (*run)(const AppOptions& options, const std::vector<std::string>& args);
};

// Adds a command to the table at static initialisation.
struct AppCommandEntry {
    explicit AppCommandEntry(const AppCommand& command);
};

// Null when there is no such command.
const AppCommand* FindAppCommand(const std::string& name);
// Every command, sorted by name.
std::vector<AppCommand> AppCommands();
