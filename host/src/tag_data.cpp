/*
 * Maps tag types to their element layout and swaps tag data in two steps. Prepare queues new
 * blocks beside the old ones, PrepareResize fills them with the elements to keep, and Commit
 * installs the queue once every allocation has succeeded.
 */
#include "tag_data.h"
#include "ge_object.h"
#include "scene_access.h"
#include <cassert>
#include <cstring>

namespace host {

TagShape ShapeOf(LONG tagType) {
    switch (tagType) {
    case Tpoint:
        return {SizedBy::POINTS, sizeof(Vector)};
    case Tvertexmap:
        return {SizedBy::POINTS, sizeof(Real)};
    case Tpolygon:
        return {SizedBy::POLYGONS, sizeof(CPolygon)};
    case Tuvw:
        return {SizedBy::POLYGONS, sizeof(UVWStruct)};
    case Tnormal:
        return {SizedBy::POLYGONS, 12 * sizeof(SWORD)};
    default:
        return {SizedBy::NOTHING, 0};
    }
}

TagDataRebuild::~TagDataRebuild() {
    for (Pending& p : pending)
        TaggedFree(p.block);
}

void* TagDataRebuild::Prepare(VariableTag* tag, LONG n) {
    assert(n >= 0);
    // After one failure later calls allocate nothing, so a caller may check Ok() once at the end.
    if (!ok) return nullptr;
    void* block = nullptr;
    if (n > 0) {
        size_t size = ShapeOf(tag->GetType()).elementSize;
        block = TaggedAlloc(size * size_t(n), n, __FILE__, __LINE__);
        if (!block) ok = FALSE;
    }
    // A null block for n = 0 is queued too, so only Ok() tells an empty result from a failure.
    if (ok) pending.push_back({tag, block, n});
    return block;
}

void TagDataRebuild::Commit() {
    assert(ok);
    for (Pending& p : pending)
        SceneAccess::SetData(p.tag, p.block, p.count);
    // The tags own the blocks now; left in the queue, they would be freed by the destructor.
    pending.clear();
}

void PrepareResize(TagDataRebuild& rebuild, BaseObject* op, SizedBy by, LONG n) {
    for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext()) {
        TagShape shape = ShapeOf(t->GetType());
        if (shape.sizedBy != by) continue;
        VariableTag* vt = static_cast<VariableTag*>(t);
        void* block = rebuild.Prepare(vt, n);
        if (!rebuild.Ok()) return;
        // Going from 8 to 5 elements copies 5; going from 5 to 8 copies 5 and leaves the last 3
        // zero.
        LONG keep = vt->GetDataCount() < n ? vt->GetDataCount() : n;
        if (keep > 0) std::memcpy(block, vt->GetDataAddressR(), shape.elementSize * size_t(keep));
    }
}

} // namespace host
