/*
 * Opens the one dialog it owns and restores it into a layout, both under the same plug-in ID.
 */
#include "sources/drabin/dr_command.h"
#include "sources/drabin/dr_gadgets.h"

Bool DRCommand::Execute(BaseDocument*) {
    return dialog.Open(TRUE, DR_PLUGIN_ID, -1, -1, 0, 0, 0);
}

LONG DRCommand::GetState(BaseDocument* doc) {
    return doc && doc->GetActiveObject() ? CMD_ENABLED : 0;
}

Bool DRCommand::RestoreLayout(void* layoutData) {
    return dialog.RestoreLayout(DR_PLUGIN_ID, 0, layoutData);
}
