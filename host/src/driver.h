// The driver that plays the user on dialogs, user areas and file dialogs; tests and the program use the
// same calls (the program maps one script line to one call). Main thread only (asserted).
//
// Every gadget action refuses (FALSE, logged as "ui-refused", no call into the module) when the dialog
// is not open, the id is unknown or of the wrong kind, or the gadget is not effectively enabled (its own
// flag and those of all enclosing groups). Number input is clamped into the gadget's [min, max] and
// refused when min > max (or not a number). The new value is stored in the gadget, then Command is
// delivered with the message of ge_dialog.h (ACTION_MSG_ID). An action answers TRUE when Command was
// delivered, whatever Command answered.
#pragma once
#include "dialog_state.h"
#include "ge_dialog.h"
#include "ge_filename.h"
#include "userarea_state.h"
#include <string>
#include <vector>

class BaseBitmap;
class GeAtom;

namespace host {
namespace ui {

// The user picks the command from the menu: the registered command's GetState(active document) must
// include CMD_ENABLED, then Execute(active document) (null when there is none); its answer. FALSE
// (logged) for an unknown or disabled command.
Bool InvokeCommand(LONG pluginId);
// The host reopening a command's dialog inside a saved layout: CommandData::RestoreLayout(data) of the
// registered command; its answer, or FALSE (logged) when no command has that id.
Bool RestoreLayout(LONG pluginId, void* data);

// BUTTON: Command(id, value LONG 0).
Bool Press(GeDialog& dialog, LONG id);
// CHECKBOX: value := on, Command(id, value LONG 0/1).
Bool SetCheck(GeDialog& dialog, LONG id, Bool on);
// RADIOGROUP: value := buttonId, which must be one of its RADIOBUTTONs (and effectively enabled);
// Command(groupId, value LONG buttonId).
Bool ChooseRadio(GeDialog& dialog, LONG groupId, LONG buttonId);
// SLIDER: the integer form rounds value to the nearest LONG, the percent form takes a fraction (clamped
// in percent). Command(id, value, in-drag LONG inDrag).
Bool Slide(GeDialog& dialog, LONG id, Real value, Bool inDrag);
// Slide(v, TRUE) for each value, then Slide(last, FALSE). FALSE for no values or a refused step.
Bool SlideDrag(GeDialog& dialog, LONG id, const std::vector<Real>& values);
// EDITNUMBER (rounded to LONG), EDITREAL, EDITPERCENT (a fraction, clamped in percent): value, shown
// text as ShownText, Command(id, value) without in-drag.
Bool TypeNumber(GeDialog& dialog, LONG id, Real value);
// EDITTEXT: value and text, Command(id, value String).
Bool TypeText(GeDialog& dialog, LONG id, const String& text);
// COLORFIELD: colour, brightness clamped to [0, max brightness]; Command(id, value Vector, brightness
// under ACTION_KEY_BRIGHTNESS).
Bool SetColor(GeDialog& dialog, LONG id, const Vector& colour, Real brightness);

// The thumb-wheel drag on a USERAREA. x, y are local to the area; the driver adds the area's origin,
// so the event and every sample are in dialog coordinates. Queues one GetInputState sample per step
// (x plus the steps so far, y, button down), then one "up" sample at the final x, then calls InputEvent
// with the press at (x, y) on `channel`. With no steps only the "up" sample is queued (a press and a
// release without movement). Samples the area did not read are dropped afterwards.
Bool DragInUserArea(GeDialog& dialog, LONG id, LONG x, LONG y, const std::vector<LONG>& dx,
                    LONG channel = INPUT_CHANNEL_LEFT);
// InputEvent at local (x, y) on `channel` with a script of one "up" sample (a click, or a wheel step
// on channel 100).
Bool ClickUserArea(GeDialog& dialog, LONG id, LONG x, LONG y, LONG channel);
// One frame of the attached area (DrawMsg over the gadget rectangle), for drawing tests. FALSE when the
// gadget has no attached area or the dialog is not open.
Bool DrawUserArea(GeDialog& dialog, LONG id);

// Drag and drop at dialog-local (x, y) (the frame of GetItemDim): choice: one hover message (finished 0),
// then, when finished, the drop message (finished 1), both to dialog.Message with the items in an
// AtomArray (DRAG_TYPE_ATOMARRAY) that lives for the call. Answers the last SetDragDestination cursor of
// the call, -1 when none (or when refused: the dialog not open, an unknown gadget).
LONG Drop(GeDialog& dialog, LONG x, LONG y, const std::vector<GeAtom*>& items, Bool finished = TRUE);
// Drop at the centre of the gadget's rectangle.
LONG DropOnGadget(GeDialog& dialog, LONG gadgetId, const std::vector<GeAtom*>& items, Bool finished = TRUE);

// File selection script (Filename::FileSelect answers in order). choice: an empty script cancels.
void QueueFileChoice(const Filename& file);
void QueueFileCancel();

// GeDialog::Close: FALSE when the dialog is not open or AskClose kept it open.
Bool CloseDialog(GeDialog& dialog);
// Unload: every open dialog (and shown panel), in opening order, is asked AskClose, whose answer is
// ignored, and closed.
void CloseAllDialogs();

// Observers.
struct GadgetState : GadgetModel {
    bool exists = false; // false: no such gadget (or the dialog holds no layout)
    bool effectivelyEnabled = false;
};
GadgetState Gadget(const GeDialog& dialog, LONG id);
Bool IsOpen(const GeDialog& dialog);
// The cursor of the last SetDragDestination by any dialog, -1 when none since the reset.
LONG LastDragCursor();

struct FileSelectCall {
    LONG type = 0;
    LONG flags = 0;
    Filename preset;   // the Filename's value at the call
    std::string title; // empty for no title
    bool hadTitle = false;
    bool answered = false; // TRUE: a scripted file was chosen
};
std::vector<FileSelectCall> FileSelectCalls();

// The drawing log of the area attached to gadget id (empty when none), across frames.
std::vector<DrawCall> DrawLog(const GeDialog& dialog, LONG id);
// A new bitmap (BaseBitmap::Free it) holding the area's last rendered frame; null when the gadget has
// no attached area, nothing was drawn yet, or the allocation fails.
BaseBitmap* RenderUserArea(const GeDialog& dialog, LONG id);
// RenderUserArea saved with a saver id of ge_bitmap.h (SAVER_TIF, ...); the saver's result, or
// IMAGE_WRONG_FORMAT when there is nothing to save.
LONG SaveUserAreaImage(const GeDialog& dialog, LONG id, const Filename& file, LONG format);

} // namespace ui

namespace test {
// What GeUserArea::GetBorderSize answers for every type (reset: 1 on every side).
void SetBorderSize(LONG l, LONG t, LONG r, LONG b);
} // namespace test
} // namespace host
