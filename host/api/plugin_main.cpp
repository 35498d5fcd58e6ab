// The entry wrapper of the plug-in API, compiled into the module. It checks the host's API version at
// system initialisation and otherwise forwards to the module's hooks; after a failed initialisation
// every action answers FALSE without calling a hook.
#include "ge_hooks.h"
#include "ge_resource.h"
#include <cstdint>

GeResource resource;

namespace {
bool initialised = false;
}

extern "C" __attribute__((visibility("default"))) LONG plugin_main(LONG action, void* p1, void* p2, void*) {
    if (action == PLUGIN_ACTION_INIT) {
        const HostApiTable* table = static_cast<const HostApiTable*>(p1);
        initialised = table && table->version >= HOST_API_VERSION;
        return initialised ? TRUE : FALSE;
    }
    if (!initialised) return FALSE;
    switch (action) {
    case PLUGIN_ACTION_MESSAGE: return PluginMessage(LONG(reinterpret_cast<intptr_t>(p1)), p2);
    case PLUGIN_ACTION_START: return PluginStart();
    case PLUGIN_ACTION_END:
        PluginEnd();
        resource.Free();
        return TRUE;
    default: return FALSE;
    }
}
