// What the stand-in keeps for one dialog: its gadget models and its window state. Shared by the dialog
// implementation, the user areas and the driver. Main thread only.
#pragma once
#include "ge_container.h"
#include "layouts.h"
#include <string>
#include <vector>

class GeDialog;
class GeUserArea;

namespace host {

// The last of SetLong / SetPercent decides a slider's form.
enum class SliderForm { INTEGER, PERCENT };

struct GadgetModel {
    LONG id = 0;
    GadgetKind kind = GadgetKind::GROUP;
    LONG parent = 0;                 // enclosing group or radio group, 0 at the top level
    LONG x = 0, y = 0, w = 0, h = 0; // layout rectangle, dialog-local pixels
    String caption;                  // from the layout (GeLoadString); a BUTTON's SetString replaces it
    String text; // what the gadget shows: a text gadget's value, a number's formatted value
    // CHECKBOX LONG 0/1; RADIOGROUP LONG button id; SLIDER LONG (integer form) or REAL fraction (percent
    // form); EDITNUMBER LONG; EDITREAL REAL; EDITPERCENT REAL fraction; EDITTEXT, STATICTEXT STRING;
    // COLORFIELD VECTOR. NIL until set.
    GeData value;
    LReal min = 0, max = 0, step = 0; // as given; percent forms in percent
    LONG format = 0;                  // EDITREAL
    SliderForm form = SliderForm::INTEGER;
    Real brightness = 0, maxBrightness = 0; // COLORFIELD
    LONG colorFlags = 0;
    Bool enabled = TRUE;            // the gadget's own flag
    std::vector<LONG> buttons;      // RADIOGROUP: its RADIOBUTTON ids in resource order
    GeUserArea* userArea = nullptr; // USERAREA: the attached area (not owned)
    LONG userAreaFlags = 0;
};

struct DialogState {
    std::vector<GadgetModel> gadgets; // layout order
    bool open = false;                // opened (GeDialog) or shown by the panel (SubDialog)
    bool sub = false;                 // a SubDialog
    LONG timerMs = 0;                 // 0: no timer
    LONG lastTick = 0;                // clock time of the last tick or of SetTimer
    LONG dragCursor = -1;             // last SetDragDestination, -1 for none
};

GadgetModel* FindGadget(DialogState& state, LONG id);
const GadgetModel* FindGadget(const DialogState& state, LONG id);
// The gadget's own flag and those of all enclosing groups.
bool EffectivelyEnabled(const DialogState& state, const GadgetModel& gadget);

// A fresh gadget's value, range and text by kind: zero of the kind's value type, integer kinds over the
// LONG range, real kinds over the float range, step 1, colour fields with maximum brightness 1.
void SetInitialValue(GadgetModel& gadget);

// What a number gadget shows for its value: the integer, the real (shortest form), or the percentage
// followed by "%" (choice).
String ShownText(const GadgetModel& gadget);

// A dialog-area log entry ("dialog" for the lifecycle, "gadget-refused" for refused calls).
void RecordDialog(const std::string& kind, const GeDialog* dialog, const std::string& text,
                  std::vector<LLONG> ints = {});

} // namespace host
