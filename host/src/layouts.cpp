// Stand-in until the dialog area parses res/dialogs: no layouts are loaded.
#include "layouts.h"

namespace host {
Bool LoadDialogLayouts(const std::string&) {
    return TRUE;
}
void FreeDialogLayouts() {}
const DialogLayout* FindDialogLayout(LONG) {
    return nullptr;
}
} // namespace host
