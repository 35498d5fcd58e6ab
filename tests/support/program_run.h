// Runs the built program `vesmora` as a user runs it, capturing its exit code and both streams.
#pragma once
#include "support/temp_dir.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

struct ProgramRun {
    int exitCode;
    std::string out, err;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `arguments` are given to the shell as they are.
inline ProgramRun Vesmora(const std::string& arguments) {
    TempDir dir;
    std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
    int status =
        std::system((std::string(VESMORA_PROGRAM) + " " + arguments + " >" + out + " 2>" + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}
