// DRan: life cycle and the collection of the objects into reducers.
#include "sources/drabin/dran.h"
#include "ge_atomarray.h"
#include "ge_events.h"
#include "ge_memory.h"
#include "ge_sceneids.h"

namespace {
const LONG kMouseBusy = 3;
const LONG kMouseNormal = 2;

Bool IsPolygonObject(const GeAtom* atom) {
    return atom && atom->IsInstanceOf(Opolygon);
}
} // namespace

DRan::DRan() {
    param.worker = this;
}

DRan::~DRan() {
    // The worker uses the reducers, so it must have ended before Clear frees them.
    End(TRUE);
    Clear();
}

void DRan::Fill() {
    doc = GetActiveDocument();
    if (!doc) return;
    GeShowMouse(kMouseBusy);
    AtomArray* selected = AtomArray::Alloc();
    if (selected) {
        doc->GetActiveObjects(*selected, FALSE);
        for (LONG i = 0; i < selected->GetCount(); ++i) {
            GeAtom* atom = selected->GetIndex(i);
            if (!IsPolygonObject(atom)) continue;
            PolygonObject* op = static_cast<PolygonObject*>(atom);
            // DOCMODE_NONE sends Drabin::SelectRegion to its last branch, which takes the whole
            // mesh; the document's mode lets a large enough point or polygon selection restrict
            // the region.
            Add(op, param.children ? DOCMODE_NONE : doc->GetMode());
            if (param.children) FillChilds(op);
        }
    }
    GeShowMouse(kMouseNormal);
    AtomArray::Free(selected);
}

// Walks depth first, a child before its own descendants. Objects that are not polygon objects are
// not added but still descended into, so a mesh under a group is found.
Bool DRan::FillChilds(BaseObject* op) {
    for (BaseObject* child = op->GetDown(); child; child = child->GetNext()) {
        if (IsPolygonObject(child) && !Add(static_cast<PolygonObject*>(child), DOCMODE_NONE)) return FALSE;
        if (!FillChilds(child)) return FALSE;
    }
    return TRUE;
}

Bool DRan::Add(PolygonObject* op, LONG mode) {
    // With children on, a selected object below another selected one is reached twice: for parent
    // A and child B, FillChilds adds B under A, and the pass over the selection then finds it
    // here. The first binding stays.
    for (LONG i = 0; i < list.count; ++i)
        if (list[i]->obj && list[i]->obj == op) return TRUE;
    Drabin* reducer = gNew(Drabin);
    if (!reducer) return FALSE;
    reducer->Bind(op, mode); // kept also when the binding fails
    // The unchanged count is the sign that the list could not grow; the reducer then has no owner
    // and is freed here.
    const LONG before = list.count;
    list.Add(reducer);
    if (list.count == before) gDelete(reducer);
    return TRUE;
}

// Answers TRUE as well when there is no document or the selection cannot be read. With children
// on, one selected mesh with two meshes below it is multi, and so is one selected mesh beside a
// selected group that holds another.
Bool DRan::IsMulti() {
    BaseDocument* active = GetActiveDocument();
    AtomArray* selected = active ? AtomArray::Alloc() : nullptr;
    if (!selected) return TRUE;
    active->GetActiveObjects(*selected, FALSE);
    LONG polygonObjects = 0;
    for (LONG i = 0; i < selected->GetCount(); ++i)
        if (IsPolygonObject(selected->GetIndex(i))) ++polygonObjects;
    Bool multi = polygonObjects != 1;
    if (!multi && param.children) {
        LONG below = 0;
        for (LONG i = 0; i < selected->GetCount(); ++i) {
            GeAtom* atom = selected->GetIndex(i);
            if (atom && atom->IsInstanceOf(Obase)) below += PolyObjCount(static_cast<BaseObject*>(atom));
        }
        multi = below > 0;
    }
    AtomArray::Free(selected);
    return multi;
}

LONG DRan::PolyObjCount(BaseObject* op) {
    if (!op) return 0;
    LONG n = 0;
    for (BaseObject* child = op->GetDown(); child; child = child->GetNext())
        n += (IsPolygonObject(child) ? 1 : 0) + PolyObjCount(child);
    return n;
}

// Does not restore previews: a Phong tag or saved selections still held by a reducer are freed
// with it. Rebind therefore cancels the previews first.
void DRan::Clear() {
    for (LONG i = 0; i < list.count; ++i)
        gDelete(list[i]); // nulls the entry
    list.Reset();
    doc = nullptr;
    param.state = DR_STATE_NONE;
    param.action = DR_ACTION_IDLE;
}

Bool DRan::BindingsCurrent() const {
    for (LONG i = 0; i < list.count; ++i)
        if (!list[i]->IsBindingCurrent()) return FALSE;
    return TRUE;
}

void DRan::Rebind() {
    for (LONG i = 0; i < list.count; ++i)
        if (list[i]->model.recordHistory) list[i]->CancelPreview(); // replays only on current bindings
    Clear();
    // Reads the active document and its selection afresh, so the new list may hold other objects
    // than the old one.
    Fill();
}
