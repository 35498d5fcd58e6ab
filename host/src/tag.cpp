/*
 * Creates, copies, links and frees the tags of an object, which form a doubly linked list starting
 * at its firstTag. NewTag picks the class from the tag type and ShapeOf's table, and CloneTag
 * builds on it; both return detached tags for LinkTag or ReplaceTags to attach. A linked tag is
 * unlinked before it is deleted, so no neighbour keeps pointing at it.
 */
#include "ge_object.h"
#include "scene_access.h"
#include "tag_data.h"
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void CheckPolygon(const UVWTag* tag, LONG poly, const char* what) {
    // With 6 polygons, 5 passes while 6 and -1 abort. Unlike an assert, this check stays in builds
    // with NDEBUG.
    if (poly >= 0 && poly < tag->GetDataCount()) return;
    std::fprintf(stderr, "host: UVWTag::%s of polygon %d, the tag holds %d\n", what, int(poly),
                 int(tag->GetDataCount()));
    std::abort();
}
} // namespace

BaseDocument* BaseTag::GetDocument() const {
    return object ? object->GetDocument() : nullptr;
}

void BaseTag::Remove() {
    if (!object) return;
    // A polygon object also points straight at these two tags (see ReplaceTags), so unlinking one
    // alone would break that pairing.
    assert(GetType() != Tpoint && GetType() != Tpolygon && "the data tags of an object cannot be removed");
    host::SceneAccess::UnlinkTag(this);
}

void BaseTag::Free(BaseTag*& tag) {
    if (!tag) return;
    // Does nothing for a detached tag, so Free also takes tags that were never linked.
    tag->Remove();
    host::DeleteTagged(tag);
}

VariableTag::~VariableTag() {
    host::TaggedFree(block);
}

void UVWTag::Get(LONG poly, UVWStruct& out) const {
    CheckPolygon(this, poly, "Get");
    out = static_cast<const UVWStruct*>(GetDataAddressR())[poly];
}

void UVWTag::Set(LONG poly, const UVWStruct& in) {
    CheckPolygon(this, poly, "Set");
    static_cast<UVWStruct*>(GetDataAddressW())[poly] = in;
}

namespace host {

BaseTag* SceneAccess::NewTag(LONG type, LONG count) {
    TagShape shape = ShapeOf(type);
    BaseTag* tag;
    // Tuvw must be tested first: it is sized by polygons too, and the next branch would make it a
    // plain VariableTag without Get and Set.
    if (type == Tuvw)
        tag = Make<UVWTag>(__FILE__, __LINE__);
    else if (shape.sizedBy != SizedBy::NOTHING)
        tag = Make<VariableTag>(__FILE__, __LINE__, type);
    else if (type == Tpolygonselection || type == Tpointselection)
        tag = Make<SelectionTag>(__FILE__, __LINE__, type);
    else
        tag = Make<BaseTag>(__FILE__, __LINE__, type);
    if (!tag) return nullptr;
    if (type == Tphong) {
        tag->container.SetBool(PHONG_ANGLE_LIMIT, FALSE);
        tag->container.SetReal(PHONG_ANGLE, 0.0f);
    }
    // A count of 0 is valid for a sized tag and leaves it without a block from here.
    if (shape.sizedBy == SizedBy::NOTHING || count == 0) return tag;
    void* block = TaggedAlloc(shape.elementSize * size_t(count), count, __FILE__, __LINE__);
    if (!block) {
        // The tag is not linked yet, so deleting it is all the cleanup a failed allocation needs.
        DeleteTagged(tag);
        return nullptr;
    }
    SetData(static_cast<VariableTag*>(tag), block, count);
    return tag;
}

BaseTag* SceneAccess::CloneTag(const BaseTag* tag) {
    TagShape shape = ShapeOf(tag->GetType());
    const VariableTag* vt =
        shape.sizedBy != SizedBy::NOTHING ? static_cast<const VariableTag*>(tag) : nullptr;
    // NewTag allocates a block of the same count, so the element data is copied, not shared. The
    // clone stays detached even when the source is attached.
    BaseTag* copy = NewTag(tag->GetType(), vt ? vt->count : 0);
    if (!copy) return nullptr;
    copy->name = tag->name;
    copy->container = tag->container;
    if (vt && vt->count > 0)
        std::memcpy(static_cast<VariableTag*>(copy)->block, vt->block, shape.elementSize * size_t(vt->count));
    if (tag->GetType() == Tpolygonselection || tag->GetType() == Tpointselection)
        static_cast<SelectionTag*>(copy)->selection = static_cast<const SelectionTag*>(tag)->selection;
    return copy;
}

void SceneAccess::LinkTag(BaseObject* op, BaseTag* tag, BaseTag* pred) {
    assert(!tag->object && "the tag is attached already");
    assert((!pred || pred->object == op) && "pred belongs to another object");
    tag->object = op;
    tag->pred = pred;
    // A null pred means the front of the list. Read pred->next before it is overwritten below:
    // inserting after A in A, B gives A, tag, B.
    tag->next = pred ? pred->next : op->firstTag;
    if (tag->next) tag->next->pred = tag;
    if (pred)
        pred->next = tag;
    else
        op->firstTag = tag;
}

// The tag must be attached, since its object is used when it is the first one. The tag itself
// survives and can be linked again.
void SceneAccess::UnlinkTag(BaseTag* tag) {
    BaseObject* op = tag->object;
    if (tag->pred)
        tag->pred->next = tag->next;
    else
        op->firstTag = tag->next;
    if (tag->next) tag->next->pred = tag->pred;
    tag->object = nullptr;
    tag->next = tag->pred = nullptr;
}

void SceneAccess::FreeTags(BaseObject* op) {
    // Takes the head afresh on each round, so no freed tag is read for its next pointer.
    while (BaseTag* t = op->firstTag) {
        UnlinkTag(t);
        DeleteTagged(t);
    }
}

void SceneAccess::ReplaceTags(BaseObject* op, BaseTag* first) {
    // Takes over the chain at first, which needs only its next pointers set. The old tags die
    // here, so the chain must not contain any of them.
    FreeTags(op);
    op->firstTag = first;
    BaseTag* pred = nullptr;
    for (BaseTag* t = first; t; t = t->next) {
        t->object = op;
        t->pred = pred;
        pred = t;
    }
    if (!op->IsInstanceOf(Opolygon)) return;
    PolygonObject* poly = static_cast<PolygonObject*>(op);
    // The cached pointers referred to the tags just freed and must be looked up again in the new
    // chain.
    poly->pointTag = static_cast<VariableTag*>(op->GetTag(Tpoint));
    poly->polygonTag = static_cast<VariableTag*>(op->GetTag(Tpolygon));
    assert(poly->pointTag && poly->polygonTag && "a polygon object keeps its data tags");
}

} // namespace host
