/*
 * Copies objects without putting them into a document. CopyObject duplicates one object with its
 * tags, settings and selections but not its children; CopyTreeAsPolygons copies a subtree, using
 * CopyObject for polygon objects and plain null objects for the rest. Each function returns a
 * complete copy, or frees what it has built and reports failure.
 */
#include "object_copy.h"
#include "scene_access.h"

namespace host {

Bool CloneTags(const BaseObject* op, BaseTag** first) {
    *first = nullptr;
    BaseTag* last = nullptr;
    for (const BaseTag* t = op->GetFirstTag(); t; t = t->GetNext()) {
        BaseTag* copy = SceneAccess::CloneTag(t);
        if (!copy) {
            // Frees the copies made so far; the caller gets either the full chain or null.
            FreeTagChain(*first);
            *first = nullptr;
            return FALSE;
        }
        SceneAccess::AppendToChain(*first, last, copy);
    }
    return TRUE;
}

void FreeTagChain(BaseTag* first) {
    while (first) {
        // Read before the deletion, as the link is part of the tag.
        BaseTag* next = SceneAccess::ChainNext(first);
        DeleteTagged(first);
        first = next;
    }
}

void CopySelections(PolygonObject* dst, PolygonObject* src) {
    *dst->GetPointS() = *src->GetPointS();
    *dst->GetPointH() = *src->GetPointH();
    *dst->GetPolygonS() = *src->GetPolygonS();
    *dst->GetPolygonH() = *src->GetPolygonH();
}

namespace {
void CopyCommon(BaseObject* dst, const BaseObject* src) {
    dst->SetName(src->GetName());
    dst->SetMl(src->GetMl());
    dst->SetRenderMode(src->GetRenderMode());
}
} // namespace

BaseObject* CopyObject(const BaseObject* op) {
    BaseObject* copy = op->IsInstanceOf(Opolygon) ? SceneAccess::NewPolygonObject()
                                                  : SceneAccess::NewPlainObject(op->GetType());
    if (!copy) return nullptr;
    BaseTag* tags;
    if (!CloneTags(op, &tags)) {
        DeleteTagged(copy);
        return nullptr;
    }
    // From here the copy owns the chain, so it needs no separate freeing.
    SceneAccess::ReplaceTags(copy, tags);
    CopyCommon(copy, op);
    *copy->GetDataInstance() = *op->GetDataInstance();
    if (op->IsInstanceOf(Opolygon))
        CopySelections(static_cast<PolygonObject*>(copy),
                       static_cast<PolygonObject*>(const_cast<BaseObject*>(op)));
    return copy;
}

BaseObject* CopyTreeAsPolygons(const BaseObject* op) {
    BaseObject* copy;
    if (op->IsInstanceOf(Opolygon)) {
        copy = CopyObject(op);
    } else {
        // Tags and the data container of such an object are not copied; name, matrix and render
        // mode are, so its children keep their place in space.
        copy = SceneAccess::NewPlainObject(Onull);
        if (copy) CopyCommon(copy, op);
    }
    if (!copy) return nullptr;
    BaseObject* pred = nullptr;
    for (const BaseObject* child = op->GetDown(); child; child = child->GetNext()) {
        BaseObject* c = CopyTreeAsPolygons(child);
        if (!c) {
            // The children copied so far are already linked below copy and are freed with it.
            DeleteTagged(copy);
            return nullptr;
        }
        // The null document is fine because copy is given as parent.
        SceneAccess::LinkObject(nullptr, c, copy, pred);
        pred = c;
    }
    return copy;
}

} // namespace host
