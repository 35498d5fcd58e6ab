// Dialog layouts as the resource loads them from res/dialogs/<id>.dlg (format in res/README.md).
// Written by the resource loader, read by the dialog area when a dialog loads its layout.
#pragma once
#include "ge_types.h"
#include <string>
#include <vector>

namespace host {

enum class GadgetKind {
    GROUP, CHECKBOX, RADIOGROUP, RADIOBUTTON, BUTTON, SLIDER, EDITNUMBER, EDITREAL, EDITPERCENT,
    EDITTEXT, STATICTEXT, USERAREA, COLORFIELD
};

// One layout line. The rectangle is in dialog-local pixels; lines without one stack vertically in file
// order at x 0, width 300, height 20, and a group's rectangle is the union of its children's.
struct GadgetLine {
    LONG id = 0;
    GadgetKind kind = GadgetKind::GROUP;
    LONG parent = 0;    // enclosing group (or radio group) id, 0 at the top level
    LONG caption = 0;   // string id, 0 for none
    LONG x = 0, y = 0, w = 0, h = 0;
};

struct DialogLayout {
    LONG id = 0;
    std::vector<GadgetLine> gadgets; // in file order
};

// Parses every <resDir>/dialogs/<id>.dlg, replacing what was loaded; TRUE when every file parses
// (a missing dialogs folder holds no layouts and is fine). A parse error is one console line naming
// the file and line. Called by the resource loader.
Bool LoadDialogLayouts(const std::string& resDir);
void FreeDialogLayouts();

// The loaded layout `id`, or null when it is missing or nothing is loaded.
const DialogLayout* FindDialogLayout(LONG id);

} // namespace host
