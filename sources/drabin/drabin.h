// Drabin: the reducer of one host polygon object. Binding chooses the working region (a selected part
// of the object or all of it) from the document's edit mode and the object's selections and binds a
// QModel to it. Then one of two roads:
// - preview: CalcPreview (worker) decimates the region down to one point while the model records its
//   history; the main thread then moves the history (ShowPreview...), restores the full mesh
//   (CancelPreview) or commits a target (FinalPreview...);
// - direct: Reduce (worker) decimates to a count or an error without history and commits at once.
// Both roads end in Finish: bent-quad repair, quad rebuilding, unhide, the host's optimize command and,
// for a whole object, cleared selections.
//
// Contract:
// - obj is borrowed; null until Bind passed its first checks. workPoints and workPolys (the region),
//   the selections saved by a preview and a detached Phong tag are owned.
// - Failed binding: without obj, CalcPreview and Reduce answer FALSE and every other road does
//   nothing. With obj but an empty model (the model could not bind, or the object's selections could
//   not be saved), the runs answer TRUE without contracting anything: the preview still takes off the
//   Phong tag and Reduce still runs Finish, and the preview moves replay nothing.
// - A preview of a whole object clears the object's point and polygon selections (they mean nothing on
//   the decimated mesh); CancelPreview and the full-mesh restore of a commit put them back.
// - Stale bindings: every history replay first checks that the object still has the arrays the model
//   was bound to (QModel::IsBindingCurrent). A stale or committed reducer replays nothing; cancelling it
//   only gives the Phong tag back. The manager checks before every move, commit, cancel and run and
//   rebinds (DRan).
// - After Finish (a commit or a direct reduction) the model no longer matches the object: no road
//   replays anything any more; the manager rebinds.
// - Threads: Bind, the preview moves, CancelPreview and the commits on the main thread; CalcPreview and
//   Reduce on the manager's worker (CancelPreview also there, when a preview run failed). One thread at
//   a time, no lock.
#pragma once
#include "ge_object.h"
#include "ge_select.h"
#include "ge_tag.h"
#include "ge_types.h"
#include "sources/drabin/drabin_param.h"
#include "sources/reduction/model.h"

class QDecimator;

class Drabin {
public:
    PolygonObject* obj = nullptr;
    QModel model;
    Bool restricted = FALSE;          // the working region is a selected part of the object
    LONG maxPoints = 0;               // working points at binding (the model's; 0 when it did not bind)
    BaseSelect* workPoints = nullptr; // null when the allocation failed (Bind then refuses)
    BaseSelect* workPolys = nullptr;
    BaseTag* phongTag = nullptr; // the object's Phong tag while a preview has taken it off

    Drabin();
    // Frees the working selections and the saved ones. A Phong tag still held (the owner did not cancel
    // the preview) is freed without touching the object, which may be gone by then.
    ~Drabin();
    Drabin(const Drabin&) = delete;
    Drabin& operator=(const Drabin&) = delete;

    // Chooses the working region for the document edit mode `mode` and binds the model:
    // - mode 5 (points) with more than 3 selected points: the selected points and the polygons made of
    //   them (restricted);
    // - mode 7 (polygons) with more than 2 selected polygons: those polygons and their corners
    //   (restricted);
    // - otherwise the whole object: every polygon and its corners.
    // The object's point and polygon selections are the same afterwards. FALSE for a null op, a missing
    // working selection, an op in no document (nothing changes, obj stays null), when the user's
    // selections cannot be saved (obj set, region empty) and when the model does not bind (obj set).
    Bool Bind(PolygonObject* op, LONG mode);
    // Copies the seven decimator settings of param into slim.
    void Setup(QDecimator& slim, const DrabinParam& param) const;

    // Worker. Decimates the whole region down to one point, recording the history, writes the
    // point-selection tags, makes the history's errors monotone; then, for a whole object, saves and
    // clears its selections, takes off the Phong tag and notifies the object. FALSE without obj, when
    // the decimator cannot bind and when the decimation fails or is stopped through param.worker: the
    // object may then stand part-way, with the history holding what was recorded; CancelPreview
    // restores it.
    Bool CalcPreview(DrabinParam& param, Bool showStatus);
    // Worker. Decimates to the error, or to the working-point count, without history, then writes the
    // point-selection tags, runs Finish and notifies the object. FALSE without obj, when the decimator
    // cannot bind (nothing changed) and when the decimation fails or is stopped; the contractions made
    // are then still cleaned up (tags, Finish, notify), so the object is a valid mesh.
    Bool Reduce(LReal error, DrabinParam& param, Bool showStatus);
    Bool Reduce(LONG count, DrabinParam& param, Bool showStatus);
    // The clean-up after a committed reduction; the passes' results are not examined. Caller's thread.
    void Finish();

    // Main thread: the history to a point count or an error; notify sends the object messages 5 and 7.
    void ShowPreviewCount(LONG count, Bool notify);
    void ShowPreviewError(LReal error, Bool notify);
    // The full mesh, the selections the preview cleared and the Phong tag (as the first tag) back; the
    // object is notified. On a stale or committed reducer only the Phong tag comes back (freed instead
    // when the object has got a Phong tag meanwhile).
    void CancelPreview();
    // CancelPreview without notifying: the object as the user had it, for the undo step of a commit.
    void RestoreFull();
    // Commit at a target: the history there, the Phong tag back, Finish. notify: the object is notified
    // once more after Finish (it is always notified before). A stale or committed reducer is cancelled
    // instead.
    void FinalPreviewCount(LONG count, Bool notify);
    void FinalPreviewError(LReal error, Bool notify);

    // The bound arrays are still the object's (always TRUE without obj or without a bound model).
    Bool IsBindingCurrent() const { return model.IsBindingCurrent(); }
    // The model has been handed to a decimator: this binding serves no further run.
    Bool IsSpent() const { return spent; }
    // The readouts: working points and error at the history's position; a reducer whose preview was
    // never calculated stands at its full region (maxPoints, 0.0).
    LONG CurrentCount() const;
    LReal CurrentError() const;

private:
    // The commands that leave the working region selected on obj.
    void SelectRegion(LONG mode);
    // Marks the model spent, copies the settings and binds slim to the model.
    Bool BindDecimator(QDecimator& slim, const DrabinParam& param);
    // Common tail of both Reduce forms: tags, Finish, notify, whatever the decimation answered.
    Bool Commit(Bool decimated);
    // Common tail of both commits, the history standing at the target.
    void CommitShown(Bool notify);
    // The history may be moved: bound arrays current, not yet committed.
    Bool CanReplay() const;
    // Saves and clears the object's selections (whole object only); on a failed save they stay.
    void ClearSelections();
    void RestoreSelections();
    void ForgetSelections();
    void GiveBackPhong();
    void Notify();

    Bool spent = FALSE;
    Bool finished = FALSE;
    BaseSelect* savedPoints = nullptr; // the user's selections a preview cleared, or null
    BaseSelect* savedPolys = nullptr;
};
