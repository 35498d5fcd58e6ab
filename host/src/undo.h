// A document's undo history: blocks of whole-object snapshots (BaseDocument::StartUndo and friends).
#pragma once
#include "ge_object.h"
#include <vector>

namespace host {

class UndoStack {
public:
    UndoStack() = default;
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;
    ~UndoStack();

    Bool Start();
    // op is in the stack's document (the caller checks). FALSE on allocation failure.
    Bool Add(BaseObject* op);
    Bool End();
    Bool Undo();
    Bool IsOpen() const { return nesting > 0; }
    // Drops every record of root and its descendants (they leave the document); empty closed blocks go.
    void Forget(const BaseObject* root);

    LONG UndoDepth() const { return LONG(undo.size()); }
    LONG RedoDepth() const { return LONG(redo.size()); }

private:
    struct Record {
        BaseObject* object;
        BaseObject* snapshot; // a private CopyObject of object at AddUndo
    };
    typedef std::vector<Record> Block;
    static void FreeBlock(Block& block);
    static void ForgetIn(Block& block, const BaseObject* root);

    LONG nesting = 0;
    Block open;
    std::vector<Block> undo, redo;
};

} // namespace host
