// The binders of NMObject: the low-resolution and the detailed mesh, and the occluders.
#include "ge_console.h"
#include "sources/baker/NMAppend.h"
#include "sources/baker/NMObject.h"

void NMObject::Empty() {
    triangles.Clear();
    box = NMBoundingBox();
}

Bool NMObject::BindLowPoly(PolygonObject* object, UVWTag* uvwTag, BaseThread* bt) {
    if (!object || !uvwTag) return FALSE;
    if (uvwTag->GetDataCount() < object->GetPolygonCount()) {
        GePrint(String("NMObject: ") + object->GetName() + ": the UVW tag holds fewer entries than polygons");
        return FALSE;
    }
    Empty();
    Bool ok = Add(object, uvwTag, 1, bt);
    CalcBBox();
    return ok;
}

Bool NMObject::BindHighPoly(PolygonObject* object, UVWTag* uvwTag, BaseThread* bt) {
    if (!object) return FALSE;
    if (uvwTag && uvwTag->GetDataCount() < object->GetPolygonCount()) {
        GePrint(String("NMObject: ") + object->GetName() +
                ": the UVW tag holds fewer entries than polygons; baking without its UVs");
        uvwTag = nullptr;
    }
    Empty();
    Bool ok = Add(object, uvwTag, 0, bt);
    CalcBBox();
    return ok;
}

Bool NMObject::BindOccHierarchy(BaseObject* object, BaseThread* bt) {
    if (!object) return FALSE;
    Empty();
    ModelingCommandData mcd;
    mcd.op = object;
    Bool converted = SendModelingCommand(MCMD_CURRENT_STATE_TO_OBJECT, mcd);
    LONG count = mcd.result ? mcd.result->GetCount() : 0;
    BaseObject* copy = count == 1 ? static_cast<BaseObject*>(mcd.result->GetIndex(0)) : nullptr;
    Bool ok = converted && copy;
    if (ok) {
        // The copy is free, so its local matrix is where it is seen.
        copy->SetMl(object->GetMg());
        ok = AddOccRek(copy, RENDERMODE_ON, bt);
    }
    for (LONG i = 0; i < count; ++i) {
        BaseObject* returned = static_cast<BaseObject*>(mcd.result->GetIndex(i));
        BaseObject::Free(returned);
    }
    CalcBBox();
    return ok;
}

namespace {
// The object of `copy` at the place `original` has in its own document's tree (Polygonize keeps
// the tree as it is), or null.
const BaseObject* Counterpart(const BaseDocument* copy, const BaseObject* original) {
    if (!original) return nullptr;
    // The position of each ancestor among its siblings, from the object up to the top level.
    Stack<LONG> places;
    for (const BaseObject* o = original; o; o = o->GetUp()) {
        LONG place = 0;
        for (const BaseObject* p = o->GetPred(); p; p = p->GetPred())
            ++place;
        if (!NMAppend(places, place))
            return nullptr; // no memory: leave nothing out rather than the wrong one
    }
    const BaseObject* at = nullptr;
    for (LONG level = places.count - 1; level >= 0; --level) {
        at = level == places.count - 1 ? copy->GetFirstObject() : at->GetDown();
        for (LONG i = 0; at && i < places.data[level]; ++i)
            at = at->GetNext();
        if (!at) return nullptr;
    }
    return at;
}
} // namespace

Bool NMObject::BindOccHierarchy(BaseDocument* document, const BaseObject* lowObject, BaseThread* bt) {
    if (!document) return FALSE;
    BaseDocument* copy = document->Polygonize(FALSE);
    if (!copy) return FALSE;
    Empty();
    const BaseObject* skip =
        lowObject && lowObject->GetDocument() == document ? Counterpart(copy, lowObject) : nullptr;
    Bool ok = TRUE;
    for (BaseObject* o = copy->GetFirstObject(); ok && o; o = o->GetNext())
        ok = AddOccluders(o, RENDERMODE_ON, skip, bt);
    BaseDocument::Free(copy);
    CalcBBox();
    return ok;
}

Bool NMObject::AddOccRek(BaseObject* object, LONG inheritedRenderMode, BaseThread* bt) {
    return AddOccluders(object, inheritedRenderMode, nullptr, bt);
}

Bool NMObject::AddOccluders(BaseObject* object, LONG inheritedRenderMode, const BaseObject* skip,
                            BaseThread* bt) {
    if (!object) return TRUE;
    LONG mode = object->GetRenderMode();
    if (mode == RENDERMODE_UNDEFINED) mode = inheritedRenderMode;
    if (object != skip && object->GetType() == Opolygon && mode == RENDERMODE_ON &&
        !Add(static_cast<PolygonObject*>(object), nullptr, 0, bt))
        return FALSE;
    for (BaseObject* child = object->GetDown(); child; child = child->GetNext())
        if (!AddOccluders(child, mode, skip, bt)) return FALSE;
    return TRUE;
}
