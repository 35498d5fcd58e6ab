// Test doubles of the four feature registrations (sources/registration.h), linked instead of the real
// ones into the hook tests. Each double notes its call and answers what the script says; with
// `registerCommands` the two command doubles also hand a probe command to the host.
#pragma once
#include "ge_types.h"
#include <string>
#include <vector>

namespace doubles {
enum Registration { DR, QUILLON, QLN_SHADER, DAUBEL, REGISTRATION_COUNT };

struct Script {
    Bool answer[REGISTRATION_COUNT] = {TRUE, TRUE, TRUE, TRUE};
    bool registerCommands = false;
};

extern Script script;
// What happened, in order: "RegisterDR", ..., and from the probes "destroy <plug-in id>", with
// ", resource loaded" while string 10117 is loaded.
extern std::vector<std::string> journal;

void Reset();
} // namespace doubles
