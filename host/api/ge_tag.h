// Tags: data attached to an object, kept in a list in a stable order (BaseObject::GetFirstTag).
//
// | type              | class        | data                               |
// | Tpoint            | VariableTag  | Vector[points]                     |
// | Tpolygon          | VariableTag  | CPolygon[polygons]                 |
// | Tphong            | BaseTag      | container PHONG_ANGLE_LIMIT (Bool), PHONG_ANGLE (Real, radians);
// |                   |              | choice: defaults FALSE and 0.0, stored in the container |
// | Tuvw              | UVWTag       | UVWStruct[polygons]                |
// | Tpolygonselection | SelectionTag | one BaseSelect of polygons         |
// | Tpointselection   | SelectionTag | one BaseSelect of points           |
// | Tvertexmap        | VariableTag  | Real[points]                       |
// | Tnormal           | VariableTag  | SWORD[12 * polygons]               |
// Other types are plain BaseTags with a container.
//
// Addresses: tag objects, their data blocks and selections stay where they are until the object is
// resized (ResizeObject, MSG_POLYGONS_CHANGED, MCMD_OPTIMIZE) or restored by DoUndo; those reallocate.
// Any thread, no lock.
#pragma once
#include "ge_atom.h"
#include "ge_select.h"

class BaseObject;

class BaseTag : public BaseList2D {
public:
    BaseTag* GetNext() const { return next; }
    BaseTag* GetPred() const { return pred; }
    // The object the tag is attached to; null when detached.
    BaseObject* GetObject() const { return object; }
    BaseDocument* GetDocument() const override;
    // Detaches the tag from its object; the caller owns it then. A detached tag is left as it is. The
    // object's point and polygon data tags cannot be removed (asserted).
    void Remove();
    // Detaches (as Remove) and frees; null-safe, nulls the pointer.
    static void Free(BaseTag*& tag);

protected:
    explicit BaseTag(LONG type) : BaseList2D(type, Tbase) {}

private:
    friend struct host::SceneAccess;
    BaseObject* object = nullptr;
    BaseTag* next = nullptr;
    BaseTag* pred = nullptr;
};

// A tag whose data is one array of fixed-size elements, sized by the object's points or polygons.
class VariableTag : public BaseTag {
public:
    ~VariableTag() override;
    // The data block; null when the count is 0.
    void* GetDataAddressW() { return block; }
    const void* GetDataAddressR() const { return block; }
    // Elements: points for Tpoint and Tvertexmap, polygons for Tpolygon, Tuvw and Tnormal.
    LONG GetDataCount() const { return count; }

protected:
    explicit VariableTag(LONG type) : BaseTag(type) {}

private:
    friend struct host::SceneAccess;
    void* block = nullptr; // host::TaggedAlloc block of count elements
    LONG count = 0;
};

class UVWTag : public VariableTag {
public:
    // One polygon's four corner UVWs; poly outside 0..count-1 aborts with a message.
    void Get(LONG poly, UVWStruct& out) const;
    void Set(LONG poly, const UVWStruct& in);

private:
    friend struct host::SceneAccess;
    UVWTag() : VariableTag(Tuvw) {}
};

class SelectionTag : public BaseTag {
public:
    // Never null; stable for the tag's life.
    BaseSelect* GetBaseSelect() { return &selection; }
    const BaseSelect* GetBaseSelect() const { return &selection; }

private:
    friend struct host::SceneAccess;
    explicit SelectionTag(LONG type) : BaseTag(type) {}
    BaseSelect selection;
};
