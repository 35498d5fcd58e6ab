/*
 * Both loaders share one check that treats an empty resource string as missing and logs it.
 */
#include "sources/feature_strings.h"
#include "ge_console.h"
#include "ge_resource.h"

namespace {
Bool Present(LONG pluginId, LONG stringId, String& text) {
    text = GeLoadString(stringId);
    if (text.Content()) return TRUE;
    GePrint(String("Vesmora: plug-in ") + LongToString(pluginId) + " skipped, string " +
            LongToString(stringId) + " is empty");
    return FALSE;
}
} // namespace

Bool LoadFeatureName(LONG pluginId, LONG nameId, String& name) {
    return Present(pluginId, nameId, name);
}

Bool LoadFeatureStrings(LONG pluginId, LONG nameId, LONG helpId, String& name, String& help) {
    // The && stops at an empty name: help is then neither loaded nor changed, and only one line is
    // printed.
    return Present(pluginId, nameId, name) && Present(pluginId, helpId, help);
}
