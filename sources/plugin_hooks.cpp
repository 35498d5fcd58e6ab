// Placeholder hooks until the plug-in frame lands.
#include "ge_hooks.h"
#include "ge_resource.h"
Bool PluginStart() { return TRUE; }
void PluginEnd() {}
Bool PluginMessage(LONG id, void*) {
    if (id == 0) return TRUE;
    if (id == 1) return resource.Init();
    return FALSE;
}
