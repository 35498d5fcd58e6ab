// BaseDocument: an object tree, the active (selected) objects, the edit mode, the saved path and undo.
// Documents are opened, made active and closed by the stand-in (host/src/scene.h); the module reaches the
// active one through GetActiveDocument. Main thread except where noted; no lock.
#pragma once
#include "ge_atomarray.h"
#include "ge_filename.h"
#include "ge_object.h"
#include <memory>

namespace host {
class UndoStack;
}

class BaseDocument {
public:
    // A free document, open nowhere (host::scene::NewDocument opens one). Null on allocation failure.
    static BaseDocument* Alloc();
    // Frees the document with its objects and undo. Choice: an open document is closed first (a closed
    // active document leaves GetActiveDocument null). Null-safe, nulls the pointer.
    static void Free(BaseDocument*& doc);
    ~BaseDocument();
    BaseDocument(const BaseDocument&) = delete;
    BaseDocument& operator=(const BaseDocument&) = delete;

    // The first top-level object, or null.
    BaseObject* GetFirstObject() const { return firstObject; }
    // Fixture: inserts the free object op (with its children) after pred, or as the first child of parent
    // when pred is null (parent null = top level). pred and parent must be in this document (asserted).
    void InsertObject(BaseObject* op, BaseObject* parent, BaseObject* pred);

    // Choice: the first selected object in tree pre-order, or null.
    BaseObject* GetActiveObject() const;
    // The selected objects in pre-order; out is flushed first. Choice: children FALSE leaves out every
    // selected object with a selected ancestor; TRUE lists all of them.
    void GetActiveObjects(AtomArray& out, Bool children) const;
    // Fixture: op (in this document) is selected by SELECTION_REPLACE (deselects all others; null op
    // deselects all), SELECTION_ADD or SELECTION_REMOVE.
    void SetActiveObject(BaseObject* op, LONG mode = SELECTION_REPLACE);

    // The edit mode; choice: DOCMODE_NONE (0) in a new document.
    LONG GetMode() const { return mode; }
    void SetMode(LONG m) { mode = m; }
    // The saved document's folder; empty when never saved.
    Filename GetDocumentPath() const { return path; }
    void SetDocumentPath(const Filename& p) { path = p; }

    // Any thread. A private deep copy of the object tree, open nowhere: polygon objects are copied with
    // all their tags and selections, every other object becomes a null object (Onull) with its children;
    // names, local matrices and render modes are kept, so GetMg in the copy equals the original.
    // keepAnimation is ignored (no animation). Null on allocation failure or when injected
    // (host::test::FailPolygonize). The caller frees the copy with Free.
    BaseDocument* Polygonize(Bool keepAnimation = FALSE) const;

    // Undo. Every call is logged (kind "undo"; text = the call; ints = type and result for AddUndo, the
    // result for the others; object = the document, the object for AddUndo).
    // Opens a block; choice: nested calls only count, the outermost pair opens and closes. The outermost
    // StartUndo clears the redo list. TRUE.
    Bool StartUndo();
    // type UNDO_OBJECT_CHANGED, data = BaseObject* of this document: snapshots the whole object now
    // (points, polygons, every tag with its data, container and selection, the object's four selections,
    // name and local matrix; not its children). A second AddUndo of the same object in one block keeps the
    // first snapshot (TRUE). FALSE outside a block, for another type, a null object or one in no or another
    // document, on allocation failure, or when injected (host::test::FailAddUndo).
    Bool AddUndo(LONG type, void* data);
    // Closes the block (only the outermost call); choice: a block without records is dropped. FALSE when
    // no block is open.
    Bool EndUndo();
    // Restores the snapshots of the last block in reverse record order and moves the block onto the redo
    // list. The same BaseObject* gets bit-identical values back. Choice: arrays and tag objects are new
    // allocations (the old tags are freed, so stale pointers fault under ASan); the object's own four
    // selections keep their addresses and get the old contents. Choice: multiple is ignored (one block per
    // call). FALSE, with nothing changed, when there is nothing to undo, a block is open, or on allocation
    // failure.
    Bool DoUndo(Bool multiple = FALSE);

private:
    friend struct host::SceneAccess;
    BaseDocument();
    BaseObject* firstObject = nullptr;
    LONG mode = DOCMODE_NONE;
    Filename path;
    std::unique_ptr<host::UndoStack> undo;
};

// The active document; choice: host::app::Init opens one empty active document, and closing it leaves
// null until another is made active, which the module must handle. Any thread.
BaseDocument* GetActiveDocument();
