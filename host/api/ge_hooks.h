// The module's three hooks, defined by the module and called by the entry wrapper (plugin_main).
#pragma once
#include "ge_types.h"

Bool PluginStart();
void PluginEnd();
Bool PluginMessage(LONG id, void* data);

// Action codes of plugin_main (choice).
enum : LONG {
    PLUGIN_ACTION_INIT = 1,    // p1 = const HostApiTable*
    PLUGIN_ACTION_MESSAGE = 2, // p1 = message id as intptr_t, p2 = data
    PLUGIN_ACTION_START = 3,
    PLUGIN_ACTION_END = 4,
};

// What the host hands over at system initialisation. API calls are resolved by linking; the table
// carries only the version.
struct HostApiTable {
    LONG version;
};

const LONG HOST_API_VERSION = 11500;

extern "C" LONG plugin_main(LONG action, void* p1, void* p2, void* p3);
