/*
 * Stands in for the feature registrations: each function passes its name to Answer, which journals
 * the call, may register a probe command and returns the scripted result. The script and journal
 * are shared by the whole test program, so Reset must run between tests.
 */
#include "registration_doubles.h"
#include "ge_memory.h"
#include "ge_plugin.h"
#include "ge_resource.h"
#include "sources/registration.h"

namespace doubles {
Script script;
std::vector<std::string> journal;

void Reset() {
    script = Script();
    journal.clear();
}

namespace {
struct ProbeCommand : CommandData {
    explicit ProbeCommand(LONG id) : id(id) {}
    ~ProbeCommand() override {
        journal.push_back("destroy " + std::to_string(id) +
                          (GeLoadString(10117).Content() ? ", resource loaded" : ""));
    }
    LONG id;
};

Bool Answer(Registration which, const char* name, LONG commandId = 0) {
    journal.push_back(name);
    // A command id of 0 means no probe. A refusal by the host wins over the scripted answer.
    if (script.registerCommands && commandId &&
        !RegisterCommandPlugin(commandId, name, 0, "", "help", gNew(ProbeCommand, commandId)))
        return FALSE;
    return script.answer[which];
}
} // namespace
} // namespace doubles

Bool RegisterDR() {
    return doubles::Answer(doubles::DR, "RegisterDR", 1015827);
}
Bool RegisterQuillon() {
    return doubles::Answer(doubles::QUILLON, "RegisterQuillon", 1016396);
}
Bool RegisterQLNShader() {
    return doubles::Answer(doubles::QLN_SHADER, "RegisterQLNShader");
}
Bool RegisterDaubel() {
    return doubles::Answer(doubles::DAUBEL, "RegisterDaubel");
}
