/*
 * Sorts an object's tags into two lists in one walk, passing over other types.
 */
#include "sources/reduction/cleanup_tags.h"
#include "ge_sceneids.h"
#include <cassert>

void CollectCleanupTags(BaseObject* obj, Stack<UVWTag*>& uvwTags, Stack<SelectionTag*>& selTags) {
    assert(obj);
    for (BaseTag* tag = obj->GetFirstTag(); tag; tag = tag->GetNext()) {
        // The type ID check is what makes the unchecked static_cast valid.
        if (tag->GetType() == Tuvw)
            uvwTags.Add(static_cast<UVWTag*>(tag));
        else if (tag->GetType() == Tpolygonselection)
            selTags.Add(static_cast<SelectionTag*>(tag));
    }
}
