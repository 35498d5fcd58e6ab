/*
 * Keeps the object tree and the tags of each object consistent. Objects are linked by up, down,
 * next and pred, and share a document pointer that is set for a whole subtree at once; LinkObject
 * and UnlinkObject change these links, and NextInTree walks them. An object owns its children and
 * tags, so deleting it deletes the subtree. Points and polygons of a polygon object live in two
 * tags of its chain, which pointTag and polygonTag also point to.
 */
#include "ge_object.h"
#include "scene_access.h"
#include "tag_data.h"
#include "undo.h"
#include <cassert>

BaseObject* BaseObject::Alloc(LONG type) {
    switch (type) {
    case Opolygon:
        return PolygonObject::Alloc(0, 0);
    case Onull:
    case Oprimitive:
        return host::SceneAccess::NewPlainObject(type);
    default:
        return nullptr;
    }
}

void BaseObject::Free(BaseObject*& op) {
    if (!op) return;
    // Takes the object out of its document and sibling list first, so that neither keeps a pointer
    // to freed memory.
    op->Remove();
    host::DeleteTagged(op);
}

BaseObject::~BaseObject() {
    // Unlinking the first child moves down to the next one, which is what ends the loop.
    while (BaseObject* child = down) {
        host::SceneAccess::UnlinkObject(child);
        host::DeleteTagged(child);
    }
    host::SceneAccess::FreeTags(this);
}

void BaseObject::Remove() {
    if (doc) {
        // Undo and selection are handled while doc and the tree links are still in place; the two
        // calls at the end clear them.
        host::SceneAccess::Undo(doc)->Forget(this);
        for (const BaseObject* o = this; o; o = host::NextInTree(o, this))
            host::SceneAccess::SetSelected(const_cast<BaseObject*>(o), FALSE);
    }
    // Must come before the document is cleared: for the first root object UnlinkObject needs
    // op->doc to move firstObject on.
    host::SceneAccess::UnlinkObject(this);
    host::SceneAccess::SetDocumentOfTree(this, nullptr);
}

Matrix BaseObject::GetMg() const {
    Matrix m = ml;
    // Each parent is multiplied from the left, giving root * ... * parent * own, so a point passes
    // through the object's own matrix first.
    for (const BaseObject* p = up; p; p = p->up)
        m = p->ml * m;
    return m;
}

BaseTag* BaseObject::GetTag(LONG type, LONG nr) const {
    // nr counts down only on tags of the wanted type, so nr = 1 skips the first match and returns
    // the second.
    for (BaseTag* t = firstTag; t; t = t->GetNext())
        if (t->GetType() == type && nr-- == 0) return t;
    return nullptr;
}

void BaseObject::InsertTag(BaseTag* tag, BaseTag* pred) {
    assert(tag && "InsertTag of a null tag");
    host::SceneAccess::LinkTag(this, tag, pred);
}

BaseTag* BaseObject::MakeTag(LONG type) {
    assert(type != Tpoint && type != Tpolygon && "polygon objects have their data tags already");
    // Stays 0 for objects without polygons and for tags that are not sized by points or polygons.
    LONG count = 0;
    host::TagShape shape = host::ShapeOf(type);
    if (IsInstanceOf(Opolygon)) {
        const PolygonObject* poly = static_cast<const PolygonObject*>(this);
        if (shape.sizedBy == host::SizedBy::POINTS) count = poly->GetPointCount();
        if (shape.sizedBy == host::SizedBy::POLYGONS) count = poly->GetPolygonCount();
    }
    BaseTag* tag = host::SceneAccess::NewTag(type, count);
    if (!tag) return nullptr;
    // Appends at the end of the chain, so tags keep the order in which they were made.
    BaseTag* last = firstTag;
    while (last && last->GetNext())
        last = last->GetNext();
    host::SceneAccess::LinkTag(this, tag, last);
    return tag;
}

Vector* PointObject::GetPointW() {
    return static_cast<Vector*>(pointTag->GetDataAddressW());
}

const Vector* PointObject::GetPointR() const {
    return static_cast<const Vector*>(pointTag->GetDataAddressR());
}

LONG PointObject::GetPointCount() const {
    return pointTag->GetDataCount();
}

PolygonObject* PolygonObject::Alloc(LONG pcnt, LONG vcnt) {
    if (pcnt < 0 || vcnt < 0) return nullptr;
    PolygonObject* op = host::SceneAccess::NewPolygonObject();
    if (!op) return nullptr;
    BaseTag* points = host::SceneAccess::NewTag(Tpoint, pcnt);
    // polys stays null if points failed, so one test covers both allocations.
    BaseTag* polys = points ? host::SceneAccess::NewTag(Tpolygon, vcnt) : nullptr;
    if (!polys) {
        // The tags are not linked to op yet, so deleting op alone would leave points behind.
        host::DeleteTagged(points);
        host::DeleteTagged(op);
        return nullptr;
    }
    host::SceneAccess::LinkTag(op, points, nullptr);
    host::SceneAccess::LinkTag(op, polys, points);
    op->pointTag = static_cast<VariableTag*>(points);
    op->polygonTag = static_cast<VariableTag*>(polys);
    return op;
}

CPolygon* PolygonObject::GetPolygonW() {
    return static_cast<CPolygon*>(polygonTag->GetDataAddressW());
}

const CPolygon* PolygonObject::GetPolygonR() const {
    return static_cast<const CPolygon*>(polygonTag->GetDataAddressR());
}

LONG PolygonObject::GetPolygonCount() const {
    return polygonTag->GetDataCount();
}

Bool PolygonObject::ResizeObject(LONG pcnt, LONG vcnt) {
    if (pcnt < 0 || vcnt < 0) return FALSE;
    host::TagDataRebuild rebuild;
    // Both sizes are prepared before anything is committed, so points and polygons change together
    // or the call returns FALSE.
    host::PrepareResize(rebuild, this, host::SizedBy::POINTS, pcnt);
    host::PrepareResize(rebuild, this, host::SizedBy::POLYGONS, vcnt);
    if (!rebuild.Ok()) return FALSE;
    rebuild.Commit();
    return TRUE;
}

namespace host {

void SceneAccess::SetDocumentOfTree(BaseObject* op, BaseDocument* doc) {
    for (const BaseObject* o = op; o; o = NextInTree(o, op))
        const_cast<BaseObject*>(o)->doc = doc;
}

void SceneAccess::LinkObject(BaseDocument* doc, BaseObject* op, BaseObject* parent, BaseObject* pred) {
    assert(!op->doc && !op->up && !op->next && !op->pred && "the object is in a tree already");
    // pred decides the place, and parent counts only without it. With neither, op becomes the
    // document's first root; this is the only case that reads doc, so doc may be null when a pred
    // or parent is given.
    if (pred) parent = pred->up;
    op->up = parent;
    op->pred = pred;
    // Read before the links of the neighbours are changed below, which would overwrite the old
    // successor.
    op->next = pred ? pred->next : parent ? parent->down : doc->firstObject;
    if (op->next) op->next->pred = op;
    if (pred)
        pred->next = op;
    else if (parent)
        parent->down = op;
    else
        doc->firstObject = op;
    SetDocumentOfTree(op, doc);
}

// Takes op out with its children still attached and leaves its document pointer alone. For an
// object that is in no tree it changes nothing.
void SceneAccess::UnlinkObject(BaseObject* op) {
    if (op->pred)
        op->pred->next = op->next;
    else if (op->up)
        op->up->down = op->next;
    else if (op->doc && op->doc->firstObject == op)
        op->doc->firstObject = op->next;
    if (op->next) op->next->pred = op->pred;
    op->up = op->next = op->pred = nullptr;
}

const BaseObject* NextInTree(const BaseObject* op, const BaseObject* root) {
    if (op->GetDown()) return op->GetDown();
    // Climbs until an ancestor has a next sibling. Testing root first keeps the walk inside its
    // subtree: for A with children B and D, and C under B, root B ends after C, while a null root
    // goes on to D.
    while (op && op != root) {
        if (op->GetNext()) return op->GetNext();
        op = op->GetUp();
    }
    return nullptr;
}

} // namespace host
