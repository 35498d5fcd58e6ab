// Stand-in internals of the scene nodes: construction, tag lists, tag data blocks and tree links. Only
// host/src uses this; the API classes befriend it so that their fields stay hidden from the module.
#pragma once
#include "ge_document.h"
#include "ge_memory.h"
#include <new>
#include <utility>

namespace host {

struct SceneAccess {
    // Tagged allocation plus construction of classes whose constructors are private.
    template <class T, class... Args> static T* Make(const char* file, LONG line, Args&&... args) {
        void* p = TaggedAlloc(sizeof(T), 1, file, line);
        return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
    }

    // Tags (tag.cpp).
    // A detached tag of the type with count zero-filled elements (count is ignored for tags without an
    // element array). Null on allocation failure.
    static BaseTag* NewTag(LONG type, LONG count);
    // A detached copy of tag: type, name, container, data or selection. Null on allocation failure.
    static BaseTag* CloneTag(const BaseTag* tag);
    // Links a detached tag into op's list after pred (null = first).
    static void LinkTag(BaseObject* op, BaseTag* tag, BaseTag* pred);
    // Unlinks an attached tag, also the point and polygon data tags (callers keep objects consistent).
    static void UnlinkTag(BaseTag* tag);
    // Frees every tag of op, the point and polygon data tags included (object destruction).
    static void FreeTags(BaseObject* op);
    // Frees every tag of op and links the chain starting at first (detached tags, linked by next) in its
    // place; the point and polygon data tags are found again in the new chain.
    static void ReplaceTags(BaseObject* op, BaseTag* first);
    // Chains of detached tags, linked by their own next links until ReplaceTags installs them.
    static void AppendToChain(BaseTag*& first, BaseTag*& last, BaseTag* tag) {
        if (last)
            last->next = tag;
        else
            first = tag;
        last = tag;
    }
    static BaseTag* ChainNext(const BaseTag* tag) { return tag->next; }
    // Installs block (count elements, or null for 0) as the tag's data, freeing the old block.
    static void SetData(VariableTag* tag, void* block, LONG count) {
        TaggedFree(tag->block);
        tag->block = block;
        tag->count = count;
    }

    // Objects (object.cpp).
    static PolygonObject* NewPolygonObject() { return Make<PolygonObject>(__FILE__, __LINE__); }
    static BaseObject* NewPlainObject(LONG type) { return Make<BaseObject>(__FILE__, __LINE__, type); }
    static void SetDocumentOfTree(BaseObject* op, BaseDocument* doc);
    static Bool IsSelected(const BaseObject* op) { return op->selected; }
    static void SetSelected(BaseObject* op, Bool on) { op->selected = on; }
    // Links a free op as the first child of parent (null = top level of doc) or after pred.
    static void LinkObject(BaseDocument* doc, BaseObject* op, BaseObject* parent, BaseObject* pred);
    static void UnlinkObject(BaseObject* op);

    // Documents (document.cpp).
    static BaseDocument* NewDocument() { return Make<BaseDocument>(__FILE__, __LINE__); }
    static UndoStack* Undo(const BaseDocument* doc) { return doc->undo.get(); }
};

// Pre-order successor of op within the tree under root (root itself included), or null.
const BaseObject* NextInTree(const BaseObject* op, const BaseObject* root);

} // namespace host
