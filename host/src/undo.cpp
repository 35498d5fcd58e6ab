/*
 * Keeps undo history as blocks of object snapshots. The first Start opens a block, Add copies each
 * object into it once, and the matching last End puts it on the undo list; Undo restores the
 * newest block and moves it to the redo list. Records own their snapshots but only point at the
 * objects, so Forget has to drop them before an object goes away. The BaseDocument methods wrap
 * this and log each result.
 */
#include "undo.h"
#include "ge_document.h"
#include "object_copy.h"
#include "runtime.h"
#include "scene_access.h"
#include "scene_internal.h"
#include <algorithm>

namespace host {
namespace {
// An object counts as part of its own subtree.
Bool InSubtree(const BaseObject* op, const BaseObject* root) {
    for (; op; op = op->GetUp())
        if (op == root) return TRUE;
    return FALSE;
}

// Installs the snapshot's state in the object: fresh tags, selections, name and local matrix.
void Restore(BaseObject* op, BaseObject* snapshot, BaseTag* tags) {
    // The object takes over the cloned tags, while the snapshot keeps its own and remains usable.
    SceneAccess::ReplaceTags(op, tags);
    op->SetName(snapshot->GetName());
    op->SetMl(snapshot->GetMl());
    if (op->IsInstanceOf(Opolygon))
        CopySelections(static_cast<PolygonObject*>(op), static_cast<PolygonObject*>(snapshot));
}
} // namespace

UndoStack::~UndoStack() {
    FreeBlock(open);
    for (Block& b : undo)
        FreeBlock(b);
    for (Block& b : redo)
        FreeBlock(b);
}

void UndoStack::FreeBlock(Block& block) {
    for (Record& r : block)
        DeleteTagged(r.snapshot);
    block.clear();
}

Bool UndoStack::Start() {
    // Only the outermost Start discards the redo blocks, even if nothing is added afterwards.
    if (nesting++ > 0) return TRUE;
    for (Block& b : redo)
        FreeBlock(b);
    redo.clear();
    return TRUE;
}

Bool UndoStack::Add(BaseObject* op) {
    if (nesting == 0) return FALSE;
    // The first snapshot in a block wins, so undo goes back to the state before the block's first
    // recorded change.
    for (const Record& r : open)
        if (r.object == op) return TRUE;
    BaseObject* snapshot = CopyObject(op);
    if (!snapshot) return FALSE;
    open.push_back({op, snapshot});
    return TRUE;
}

Bool UndoStack::End() {
    if (nesting == 0) return FALSE;
    // After two Starts the first End only lowers nesting to 1, and the block stays open.
    if (--nesting > 0) return TRUE;
    // An empty block is dropped, so no undo step does nothing.
    if (!open.empty()) undo.push_back(std::move(open));
    open.clear();
    return TRUE;
}

Bool UndoStack::Undo() {
    if (nesting > 0 || undo.empty()) return FALSE;
    Block& block = undo.back();
    // Copy every snapshot's tags first, so that a failed allocation leaves all objects untouched.
    std::vector<BaseTag*> tags(block.size(), nullptr);
    for (size_t i = 0; i < block.size(); ++i) {
        if (CloneTags(block[i].snapshot, &tags[i])) continue;
        for (size_t j = 0; j < i; ++j)
            FreeTagChain(tags[j]);
        return FALSE;
    }
    for (size_t i = block.size(); i-- > 0;)
        Restore(block[i].object, block[i].snapshot, tags[i]);
    // The block refers to undo.back(), so it must be moved out before the pop.
    redo.push_back(std::move(block));
    undo.pop_back();
    return TRUE;
}

// Climbs parent links, so it must run while the descendants still hang under root. Records to
// erase are then recognised by their null snapshot.
void UndoStack::ForgetIn(Block& block, const BaseObject* root) {
    for (Record& r : block)
        if (InSubtree(r.object, root)) DeleteTagged(r.snapshot);
    block.erase(std::remove_if(block.begin(), block.end(), [](const Record& r) { return !r.snapshot; }),
                block.end());
}

void UndoStack::Forget(const BaseObject* root) {
    // The open block stays even when emptied; End deals with that.
    ForgetIn(open, root);
    for (std::vector<Block>* list : {&undo, &redo}) {
        for (Block& b : *list)
            ForgetIn(b, root);
        list->erase(std::remove_if(list->begin(), list->end(), [](const Block& b) { return b.empty(); }),
                    list->end());
    }
}

} // namespace host

namespace {
Bool LogUndo(const BaseDocument* doc, const char* call, Bool result) {
    host::Record("undo", call, {result}, doc);
    return result;
}
} // namespace

Bool BaseDocument::StartUndo() {
    return LogUndo(this, "StartUndo", undo->Start());
}

Bool BaseDocument::AddUndo(LONG type, void* data) {
    BaseObject* op = static_cast<BaseObject*>(data);
    // Evaluated left to right: the injected failure is asked about only for an otherwise valid
    // call, and before Add, so it leaves no snapshot behind.
    Bool result = type == UNDO_OBJECT_CHANGED && op && op->GetDocument() == this && undo->IsOpen() &&
                  !host::AddUndoFails() && undo->Add(op);
    host::Record("undo", "AddUndo", {type, result}, op);
    return result;
}

Bool BaseDocument::EndUndo() {
    return LogUndo(this, "EndUndo", undo->End());
}

Bool BaseDocument::DoUndo(Bool) {
    return LogUndo(this, "DoUndo", undo->Undo());
}
