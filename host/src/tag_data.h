// The element table of the variable tags, and replacement of tag data blocks all at once or not at all
// (resize, growth message, optimize).
#pragma once
#include "ge_tag.h"
#include <cstddef>
#include <vector>

namespace host {

enum class SizedBy { NOTHING, POINTS, POLYGONS };

struct TagShape {
    SizedBy sizedBy;
    size_t elementSize; // bytes per element; 0 for tags without an element array
};

// Tpoint, Tvertexmap: per point; Tpolygon, Tuvw, Tnormal: per polygon; every other type: no array.
TagShape ShapeOf(LONG tagType);

// Prepares new data blocks for several tags; Commit installs them all (freeing the old blocks), and
// destruction without Commit frees the prepared ones, leaving every tag as it was.
class TagDataRebuild {
public:
    TagDataRebuild() = default;
    TagDataRebuild(const TagDataRebuild&) = delete;
    TagDataRebuild& operator=(const TagDataRebuild&) = delete;
    ~TagDataRebuild();

    // A zero-filled block of n elements for the tag (null when n is 0). On allocation failure it answers
    // null and Ok() becomes FALSE.
    void* Prepare(VariableTag* tag, LONG n);
    Bool Ok() const { return ok; }
    // Asserts Ok().
    void Commit();

private:
    struct Pending {
        VariableTag* tag;
        void* block;
        LONG count;
    };
    std::vector<Pending> pending;
    Bool ok = TRUE;
};

// Resizes every tag of op sized by `by` to n elements, keeping the common prefix; Prepare only.
void PrepareResize(TagDataRebuild& rebuild, BaseObject* op, SizedBy by, LONG n);

} // namespace host
