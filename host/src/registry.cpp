#include "registry.h"
#include "ge_bitmap.h"
#include "ge_filename.h"
#include "ge_memory.h"
#include "runtime.h"
#include <map>
#include <set>

namespace host {
namespace {
std::vector<app::Registration> records;
std::map<LONG, BaseContainer> toolSettings;
std::set<LONG> refused;

// The icon is read as the host's menus would show it; whether it loaded is recorded, never a refusal.
Bool IconLoads(const String& iconFile) {
    if (!iconFile.Content()) return FALSE;
    BaseBitmap* icon = BaseBitmap::Alloc();
    if (!icon) return FALSE;
    Bool loaded = icon->Init(GeGetPluginPath() + "res" + iconFile) == IMAGE_OK;
    BaseBitmap::Free(icon);
    return loaded;
}

Bool IsRegistered(LONG id) {
    for (const app::Registration& r : records)
        if (r.id == id) return TRUE;
    return FALSE;
}

// Logs the call and decides it. Choice: refused when the object is null, the id is taken or refusal is
// injected; the caller destroys a refused object.
Bool Decide(const app::Registration& r, bool hasObject) {
    AssertMainThread("plug-in registration");
    Bool accepted = hasObject && !IsRegistered(r.id) && !refused.count(r.id);
    Record("register", std::string(app::PluginKindName(r.kind)) + " " + r.name.Std(), {r.id, accepted});
    return accepted;
}

void ResetRegistry() {
    app::DestroyRegistered();
    refused.clear();
}
const bool registered = AddResetHook(ResetRegistry);
} // namespace

namespace app {
const char* PluginKindName(PluginKind kind) {
    switch (kind) {
    case PluginKind::COMMAND:
        return "command";
    case PluginKind::TOOL:
        return "tool";
    case PluginKind::SHADER:
        return "shader";
    }
    return "?";
}

const std::vector<Registration>& Registered() {
    return records;
}

CommandData* FindCommand(LONG id) {
    for (const Registration& r : records)
        if (r.id == id && r.kind == PluginKind::COMMAND) return r.command;
    return nullptr;
}

ToolData* FindTool(LONG id) {
    for (const Registration& r : records)
        if (r.id == id && r.kind == PluginKind::TOOL) return r.tool;
    return nullptr;
}

DataAllocator FindShaderAlloc(LONG id) {
    for (const Registration& r : records)
        if (r.id == id && r.kind == PluginKind::SHADER) return r.alloc;
    return nullptr;
}

BaseContainer* ToolSettings(LONG id) {
    auto it = toolSettings.find(id);
    return it == toolSettings.end() ? nullptr : &it->second;
}

void DestroyRegistered() {
    // Taken out first, so a destructor that looks the registry up finds nothing half-destroyed.
    std::vector<Registration> doomed;
    doomed.swap(records);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        gDelete(it->command);
        gDelete(it->tool);
    }
    toolSettings.clear();
}
} // namespace app

namespace test {
void RefuseRegistration(LONG id) {
    refused.insert(id);
}
} // namespace test
} // namespace host

using host::app::PluginKind;
using host::app::Registration;

namespace {
// The part the command and the tool registrations share: the record of a feature with a menu entry
// and an icon, decided and kept, or the object destroyed when refused.
template <class Data>
Bool RegisterWithIcon(Registration r, const String& iconFile, Data*& dat) {
    r.iconFile = iconFile;
    if (!host::Decide(r, dat != nullptr)) {
        gDelete(dat);
        return FALSE;
    }
    r.iconLoaded = host::IconLoads(iconFile);
    host::records.push_back(r);
    return TRUE;
}

Registration Named(PluginKind kind, LONG id, const String& name, LONG info, const String& help) {
    Registration r;
    r.kind = kind;
    r.id = id;
    r.name = name;
    r.info = info;
    r.help = help;
    return r;
}
} // namespace

Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& iconFile, const String& help,
                           CommandData* dat) {
    Registration r = Named(PluginKind::COMMAND, id, name, info, help);
    r.command = dat;
    return RegisterWithIcon(r, iconFile, dat);
}

Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const String& iconFile, const String& help,
                        ToolData* dat) {
    Registration r = Named(PluginKind::TOOL, id, name, info, help);
    r.tool = dat;
    if (!RegisterWithIcon(r, iconFile, dat)) return FALSE;
    host::toolSettings[id] = BaseContainer();
    return TRUE;
}

Bool RegisterShaderPlugin(LONG id, const String& name, LONG info, DataAllocator alloc,
                          const String& description, LONG diskLevel, void* priv) {
    Registration r = Named(PluginKind::SHADER, id, name, info, String());
    r.description = description;
    r.diskLevel = diskLevel;
    r.priv = priv;
    r.alloc = alloc;
    if (!host::Decide(r, alloc != nullptr)) return FALSE;
    host::records.push_back(r);
    return TRUE;
}
