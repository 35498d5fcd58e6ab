// Dialog layouts as the resource loads them from res/dialogs/<id>.dlg (format in res/README.md).
// Written by the resource loader, read by the dialog area when a dialog loads its layout. Main thread.
//
// The format, one gadget per line:
//     <id> <KIND> [parent=<id>] [caption=<stringId>] [x=<n>] [y=<n>] [w=<n>] [h=<n>]
// '#' starts a comment (a whole line or the rest of one); blank lines are skipped. Ids are positive and
// unique within the file; the file name is the dialog id ("10001.dlg"); other files in the folder are
// ignored. Rules this parser adds to that grammar:
// - A parent must be defined on an earlier line: a RADIOBUTTON's parent is a RADIOGROUP (its buttons
//   are in file order), every other gadget's parent is a GROUP.
// - A group or radio group with children has the union of its children's rectangles and may not give
//   x, y, w or h itself. Every other gadget (an empty group too) may give any of them: what it leaves
//   out comes from the stacking rectangle: x 0, width 300, height 20, and y just below every gadget
//   placed so far, in file order. So separate groups never share a y range.
// - w and h are 0 or more; x and y may be negative.
#pragma once
#include "ge_types.h"
#include <string>
#include <vector>

namespace host {

enum class GadgetKind {
    GROUP, CHECKBOX, RADIOGROUP, RADIOBUTTON, BUTTON, SLIDER, EDITNUMBER, EDITREAL, EDITPERCENT,
    EDITTEXT, STATICTEXT, USERAREA, COLORFIELD
};

// The kind's name as layout files write it ("GROUP", ...).
const char* GadgetKindName(GadgetKind kind);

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
