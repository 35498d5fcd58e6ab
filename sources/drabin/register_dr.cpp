#include "ge_memory.h"
#include "ge_plugin.h"
#include "sources/drabin/dr_command.h"
#include "sources/drabin/dr_gadgets.h"
#include "sources/feature_strings.h"
#include "sources/registration.h"

Bool RegisterDR() {
    String name, help;
    if (!LoadFeatureStrings(DR_PLUGIN_ID, DR_STR_NAME, DR_STR_HELP, name, help)) return TRUE;
    // A command that cannot be created is handed over as null, which the host refuses.
    return RegisterCommandPlugin(DR_PLUGIN_ID, name, 0, "DRIcon.tif", help, gNew(DRCommand));
}
