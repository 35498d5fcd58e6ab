// Drabin: moving, cancelling and committing a calculated preview, and the readouts.
#include "sources/drabin/drabin.h"
#include "ge_sceneids.h"

namespace {
// Below every recorded error: Go reverts every step.
const LReal kFullMesh = -1.0;
} // namespace

Bool Drabin::CanReplay() const {
    return obj && !finished && model.IsBindingCurrent();
}

void Drabin::ShowPreviewCount(LONG count, Bool notify) {
    if (!CanReplay()) return;
    model.history.Go(count, obj);
    if (notify) Notify();
}

void Drabin::ShowPreviewError(LReal error, Bool notify) {
    if (!CanReplay()) return;
    model.history.Go(error, obj);
    if (notify) Notify();
}

void Drabin::RestoreFull() {
    if (CanReplay()) {
        model.history.Go(kFullMesh, obj);
        RestoreSelections();
    }
    // On stale arrays the host's selections now belong to whatever replaced the mesh.
    ForgetSelections();
    GiveBackPhong();
}

void Drabin::CancelPreview() {
    RestoreFull();
    if (obj) Notify();
}

void Drabin::FinalPreviewCount(LONG count, Bool notify) {
    if (!CanReplay()) {
        CancelPreview();
        return;
    }
    model.history.Go(count, obj);
    CommitShown(notify);
}

void Drabin::FinalPreviewError(LReal error, Bool notify) {
    if (!CanReplay()) {
        CancelPreview();
        return;
    }
    model.history.Go(error, obj);
    CommitShown(notify);
}

void Drabin::CommitShown(Bool notify) {
    Notify();
    ForgetSelections(); // Finish decides the selections of a committed object
    GiveBackPhong();
    Finish();
    if (notify) Notify();
}

LONG Drabin::CurrentCount() const {
    return model.recordHistory ? model.history.currentCount : maxPoints;
}

LReal Drabin::CurrentError() const {
    return model.recordHistory ? model.history.currentError : 0.0;
}

void Drabin::ClearSelections() {
    ForgetSelections();
    savedPoints = obj->GetPointS()->GetClone();
    savedPolys = obj->GetPolygonS()->GetClone();
    if (!savedPoints || !savedPolys) {
        // Without a copy to restore from, the selections stay as they are.
        ForgetSelections();
        return;
    }
    obj->GetPointS()->DeselectAll();
    obj->GetPolygonS()->DeselectAll();
}

void Drabin::RestoreSelections() {
    if (savedPoints) savedPoints->CopyTo(obj->GetPointS());
    if (savedPolys) savedPolys->CopyTo(obj->GetPolygonS());
}

void Drabin::ForgetSelections() {
    BaseSelect::Free(savedPoints);
    BaseSelect::Free(savedPolys);
}

void Drabin::GiveBackPhong() {
    if (!phongTag) return;
    if (obj && !obj->GetTag(Tphong)) {
        obj->InsertTag(phongTag, nullptr);
        phongTag = nullptr;
    } else {
        // The object got a Phong tag of its own meanwhile (an undo, say); it keeps that one.
        BaseTag::Free(phongTag);
    }
}

void Drabin::Notify() {
    obj->Message(MSG_UPDATE);
    obj->Message(MSG_CHANGE);
}
