// DRCommand: the reduction command in the host's menus. It owns the reduction dialog for the life of
// the module (the host owns the command from a successful registration on and destroys it at module
// end, after closing the open dialogs), so the dialog's settings survive closing and reopening.
// Main thread only.
#pragma once
#include "ge_document.h"
#include "ge_plugin.h"
#include "sources/drabin/dr_dialog.h"

class DRCommand : public CommandData {
public:
    DRDialog dialog;

    // Opens the dialog without blocking (plug-in ID 1015827, the host's default place and size);
    // the dialog already open stays as it is. The result of the opening.
    Bool Execute(BaseDocument* doc) override;
    // Enabled (CMD_ENABLED) when doc has an active object of any kind, else 0.
    LONG GetState(BaseDocument* doc) override;
    // The dialog inside a host layout.
    Bool RestoreLayout(void* layoutData) override;
};
