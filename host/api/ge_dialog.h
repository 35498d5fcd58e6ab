// Dialogs: GeDialog, a non-modal window of gadgets, and SubDialog, a panel the host shows inside one of
// its own windows (a tool's settings).
//
// Headless, a dialog is a model of its gadgets. The layout comes from the module's resource
// (LoadDialogResource); the user is played by the stand-in's driver (host::ui), which stores what the
// user did in the gadget and then calls Command. All calls are main-thread only (asserted).
#pragma once
#include "ge_container.h"

class GeDialog;
class GeResource;
class GeUserArea;

namespace host {
struct DialogState;
DialogState& StateOf(const GeDialog& dialog);
} // namespace host

// The gadget command message (choice of its contents): the driver's commands and user areas' parent
// messages share it.
const LONG ACTION_MSG_ID = 0x62414354;     // 'bACT'
const LONG ACTION_KEY_ID = 0x6D656964;     // 'meid' LONG gadget id
const LONG ACTION_KEY_VALUE = 0x6D657661;  // 'meva' value: CHECKBOX LONG 0/1, RADIOGROUP LONG button id,
                                           // SLIDER LONG (integer form) or Real fraction (percent form),
                                           // EDITNUMBER LONG, EDITREAL Real, EDITPERCENT Real fraction,
                                           // EDITTEXT String, BUTTON LONG 0, COLORFIELD Vector
const LONG ACTION_KEY_INDRAG = 0x6D656472; // 'medr' LONG: slider drag steps 1, the release 0; typed values
                                           // and clicks carry none (reads FALSE)
const LONG ACTION_KEY_BRIGHTNESS = 0x6D656272; // 'mebr' Real brightness of a COLORFIELD (choice)

// Format code of a plain real number field.
const LONG REAL_FORMAT_PLAIN = 0x66726561;

// Drag and drop: the host sends Message(msg, result) with msg id DRAG_MSG_RECEIVE while something is
// dragged over the dialog; key DRAG_KEY_FINISHED is 1 for the drop itself, 0 while hovering.
const LONG DRAG_MSG_RECEIVE = 10003;
const LONG DRAG_KEY_FINISHED = 5;
const LONG DRAG_TYPE_ATOMARRAY = 201; // the object is an AtomArray*, owned by the host for the call
// Cursors answered with SetDragDestination.
const LONG DRAG_CURSOR_ACCEPT = 19;
const LONG DRAG_CURSOR_REFUSE = 5;
const LONG DRAG_CURSOR_OUTSIDE = 8;

class GeDialog {
public:
    GeDialog();
    // Destroying an open dialog unregisters it without AskClose.
    virtual ~GeDialog();
    GeDialog(const GeDialog&) = delete;
    GeDialog& operator=(const GeDialog&) = delete;

    // Slots; the defaults are the bodies the base gives.
    virtual Bool CreateLayout(); // TRUE
    virtual Bool InitValues();   // TRUE
    // Special events from the event loop: id = event id, msg keys 'par1'/'par2' (LONG). TRUE.
    virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
    // A gadget was operated; msg as ACTION_MSG_ID above. TRUE.
    virtual Bool Command(LONG id, const BaseContainer& msg);
    // Asked by Close: FALSE = the dialog may close (the default).
    virtual Bool AskClose();
    // Periodic tick started with SetTimer; msg is empty (choice). Nothing.
    virtual void Timer(const BaseContainer& msg);
    // The window is closing (after AskClose allowed it). Nothing.
    virtual void DestroyWindow();
    // Host messages such as drag receive. 0.
    virtual LONG Message(const BaseContainer& msg, BaseContainer& result);

    // On a closed dialog: empties the gadget table, calls CreateLayout (FALSE: no window, FALSE), then
    // InitValues (FALSE: the window closes again, FALSE), registers the dialog as open, TRUE.
    // choice: on an open dialog, TRUE without any call (no re-initialisation). async FALSE (modal) is
    // not supported (asserted). A SubDialog is never opened with Open (asserted). Logged.
    Bool Open(Bool async, LONG pluginId, LONG x = -1, LONG y = -1, LONG w = 0, LONG h = 0, LONG subId = 0);
    // choice: as Open(TRUE, pluginId); logged with its data pointer.
    Bool RestoreLayout(LONG pluginId, LONG subId, void* secret);
    // Calls AskClose. FALSE there: the window closes (DestroyWindow, timer stopped, user areas detached,
    // gadgets forgotten, unregistered) and Close answers TRUE. TRUE there: the dialog stays open and
    // Close answers FALSE. choice: a closed dialog answers TRUE without calls. The object survives.
    Bool Close();
    Bool IsOpen() const;

    // Builds one gadget per line of the loaded layout `id`, replacing the gadget table; captions are
    // resolved with GeLoadString. FALSE (logged) when the layout is missing. lr and flags are ignored.
    Bool LoadDialogResource(LONG id, GeResource* lr = nullptr, LONG flags = 0);

    // Gadget setters and getters. Each answers FALSE, with a log entry, for an unknown id or a gadget
    // kind the call does not fit. Setters store exactly what they are given (a range with min > max
    // too) and set the shown text to the formatted value.
    // RADIOGROUP (value = id of the selected button; one naming no button selects none and is kept),
    // SLIDER (integer form), EDITNUMBER.
    Bool SetLong(LONG id, LONG value, LONG min = -2147483647, LONG max = 2147483647, LONG step = 1);
    // EDITREAL.
    Bool SetReal(LONG id, Real value, Real min, Real max, Real step, LONG format);
    // SLIDER (percent form), EDITPERCENT: value is the fraction (1.0 shows 100 %); min, max, step in percent.
    Bool SetPercent(LONG id, Real fraction, Real min = 0, Real max = 100, Real step = 1);
    // CHECKBOX.
    Bool SetBool(LONG id, Bool value);
    // EDITTEXT, STATICTEXT: the value. BUTTON: the caption. choice: on EDITNUMBER, EDITREAL and
    // EDITPERCENT only the shown text; the value stays.
    Bool SetString(LONG id, const String& text);
    // COLORFIELD.
    Bool SetColorField(LONG id, const Vector& colour, Real brightness, Real maxBrightness, LONG flags);
    Bool GetColorField(LONG id, Vector& colour, Real& brightness) const;
    // RADIOGROUP, SLIDER (a percent-form value truncates), EDITNUMBER, EDITREAL (truncated).
    Bool GetLong(LONG id, LONG& value) const;
    // SLIDER (fraction in percent form), EDITNUMBER, EDITREAL, EDITPERCENT (fraction).
    Bool GetReal(LONG id, Real& value) const;
    // CHECKBOX.
    Bool GetBool(LONG id, Bool& value) const;
    // EDITTEXT, STATICTEXT.
    Bool GetString(LONG id, String& text) const;

    // Stores the gadget's own flag (any kind). A gadget is effectively enabled when its own flag and
    // those of all enclosing groups are set.
    Bool Enable(LONG id, Bool on);
    // Logged; FALSE for an unknown id.
    Bool LayoutChanged(LONG id);
    // The layout rectangle in dialog-local pixels (the frame of drag positions). Null pointers are skipped.
    Bool GetItemDim(LONG id, LONG* x, LONG* y, LONG* w, LONG* h) const;

    // Binds ua to the USERAREA gadget `id` (else FALSE) and to this dialog, records flags, calls ua.Init
    // (its result is only logged), then ua.GetMinSize (recorded when TRUE). An area attached elsewhere
    // is detached from there first. The dialog does not own ua.
    Bool AttachUserArea(GeUserArea& ua, LONG id, LONG flags = 0);

    // ms > 0: a periodic Timer on the main thread, fired by the event loop when the host clock
    // (GeGetTimer) has advanced by at least ms since the last tick (or the SetTimer call), at most one
    // tick per pump. 0 stops it; closing stops it.
    void SetTimer(LONG ms);

    // Drag messages (DRAG_MSG_RECEIVE): the position in dialog-local pixels (the frame of GetItemDim)
    // and the dragged thing (type DRAG_TYPE_ATOMARRAY, an AtomArray* owned by the host for the call).
    // FALSE when msg carries none. Null pointers are skipped.
    Bool GetDragPosition(const BaseContainer& msg, LONG* x, LONG* y) const;
    Bool GetDragObject(const BaseContainer& msg, LONG* type, void** object) const;
    // The cursor the dialog shows for the current drag (recorded).
    void SetDragDestination(LONG cursor);

private:
    friend host::DialogState& host::StateOf(const GeDialog& dialog);
    host::DialogState* state;
};

// Not opened with Open: the host's attribute panel creates it (ToolData::AllocSubDialog), calls
// CreateLayout and then InitValues, and deletes it with gDelete when hidden or at unload. Its gadgets,
// Command delivery and the driver work as for GeDialog.
class SubDialog : public GeDialog {
public:
    SubDialog();
};
