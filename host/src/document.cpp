/*
 * Implements a document that owns a tree of objects, starting at firstObject, and an undo stack.
 * Linking, unlinking and the selection state go through host::SceneAccess. No list of selected
 * objects is kept here, so the selection methods walk the whole tree with host::NextInTree.
 * Polygonize builds a second document from copies, using the same Alloc, InsertObject and Free.
 */
#include "ge_document.h"
#include "object_copy.h"
#include "scene_access.h"
#include "scene_internal.h"
#include "undo.h"
#include <cassert>

BaseDocument::BaseDocument() : undo(new host::UndoStack) {}

BaseDocument::~BaseDocument() {
    undo.reset();
    // Reads firstObject afresh each round, so the loop relies on UnlinkObject moving it on before
    // the object is deleted.
    while (BaseObject* op = firstObject) {
        host::SceneAccess::UnlinkObject(op);
        host::DeleteTagged(op);
    }
}

BaseDocument* BaseDocument::Alloc() {
    return host::SceneAccess::NewDocument();
}

void BaseDocument::Free(BaseDocument*& doc) {
    if (!doc) return;
    host::ForgetOpenDocument(doc);
    host::DeleteTagged(doc);
}

void BaseDocument::InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred) {
    assert(op && "InsertObject of a null object");
    assert((!parent || parent->GetDocument() == this) && (!pred || pred->GetDocument() == this) &&
           "parent and pred must be in this document");
    assert((!pred || !parent || pred->GetUp() == parent) && "pred is no child of parent");
    host::SceneAccess::LinkObject(this, op, parent, pred);
}

BaseObject* BaseDocument::GetActiveObject() const {
    for (const BaseObject* o = firstObject; o; o = host::NextInTree(o, nullptr))
        if (host::SceneAccess::IsSelected(o)) return const_cast<BaseObject*>(o);
    return nullptr;
}

void BaseDocument::GetActiveObjects(AtomArray& out, Bool children) const {
    out.Flush();
    for (const BaseObject* o = firstObject; o; o = host::NextInTree(o, nullptr)) {
        if (!host::SceneAccess::IsSelected(o)) continue;
        // Looks at all ancestors, not just the parent: with A and its grandchild C selected but B
        // between them not, children FALSE yields A alone.
        Bool underSelected = FALSE;
        for (const BaseObject* up = o->GetUp(); up && !underSelected; up = up->GetUp())
            underSelected = host::SceneAccess::IsSelected(up);
        if (children || !underSelected) out.Append(const_cast<BaseObject*>(o));
    }
}

void BaseDocument::SetActiveObject(BaseObject* op, LONG selMode) {
    assert((!op || op->GetDocument() == this) && "SetActiveObject of an object in another document");
    // With a null op, SELECTION_REPLACE just clears the selection and the other modes change
    // nothing.
    if (selMode == SELECTION_REPLACE) {
        for (const BaseObject* o = firstObject; o; o = host::NextInTree(o, nullptr))
            host::SceneAccess::SetSelected(const_cast<BaseObject*>(o), FALSE);
    }
    if (op) host::SceneAccess::SetSelected(op, selMode != SELECTION_REMOVE);
}

BaseDocument* BaseDocument::Polygonize(Bool) const {
    if (host::PolygonizeFails()) return nullptr;
    BaseDocument* copy = Alloc();
    if (!copy) return nullptr;
    BaseObject* pred = nullptr;
    for (const BaseObject* op = firstObject; op; op = op->GetNext()) {
        BaseObject* c = host::CopyTreeAsPolygons(op);
        if (!c) {
            // Drops the half-built document together with the copies already inserted in it.
            Free(copy);
            return nullptr;
        }
        // Passing the previous copy as pred keeps the top-level order of the source.
        copy->InsertObject(c, nullptr, pred);
        pred = c;
    }
    return copy;
}
