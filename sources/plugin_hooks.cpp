// The module's hooks, called by the entry wrapper. They hold no state; the features register in a fixed
// order and the first refusal ends the start (what registered before stays registered).
#include "ge_hooks.h"
#include "ge_resource.h"
#include "sources/registration.h"

Bool PluginStart() {
    return RegisterDR() && RegisterQuillon() && RegisterQLNShader() && RegisterDaubel();
}

// The resource is freed by the entry after this returns.
void PluginEnd() {}

// 0: TRUE. 1: load the resource and answer whether it loaded. Any other message: FALSE. `data` is
// not used.
Bool PluginMessage(LONG id, void*) {
    if (id == 0) return TRUE;
    if (id == 1) return resource.Init();
    return FALSE;
}
