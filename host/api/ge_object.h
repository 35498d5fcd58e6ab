// Objects: a tree of BaseObjects in a document, each with a local matrix, a render mode and a tag list.
// PolygonObject holds its points and polygons in its Tpoint and Tpolygon tags, which are always its first
// two tags and cannot be removed. Any thread, no lock (one thread at a time).
#pragma once
#include "ge_atom.h"
#include "ge_tag.h"

// MSG_POLYGONS_CHANGED data. The stand-in supports growing or shrinking only: map must stay null.
struct VariableChanged {
    LONG old_cnt = 0, new_cnt = 0;
    LONG* map = nullptr;
    LONG flags = 0;
};

class BaseObject : public BaseList2D {
public:
    // A new free object: Opolygon gives an empty PolygonObject; Onull and Oprimitive a plain object.
    // Null for any other type (choice) and on (injected) allocation failure.
    static BaseObject* Alloc(LONG type);
    // Removes the object from its document and frees it with its children and tags. Null-safe, nulls.
    static void Free(BaseObject*& op);
    ~BaseObject() override;

    // Tree links; null at the ends.
    BaseObject* GetDown() const { return down; }
    BaseObject* GetNext() const { return next; }
    BaseObject* GetUp() const { return up; }
    BaseObject* GetPred() const { return pred; }
    // Null for a free object.
    BaseDocument* GetDocument() const override { return doc; }
    // Fixture: detaches the object (with its children) from its document or parent. Choice: undo records
    // of the detached objects are dropped from the document, and they lose their selected state.
    void Remove();

    // Global = parent's global x local. Choice: an object without a parent has its local matrix as global.
    Matrix GetMg() const;
    Matrix GetMl() const { return ml; }
    void SetMl(const Matrix& m) { ml = m; }
    // RENDERMODE_ON, _OFF or _UNDEFINED (the default).
    LONG GetRenderMode() const { return renderMode; }
    void SetRenderMode(LONG mode) { renderMode = mode; }

    BaseTag* GetFirstTag() const { return firstTag; }
    // The nr-th (0-based) tag of the type in list order, or null.
    BaseTag* GetTag(LONG type, LONG nr = 0) const;
    // Inserts a detached tag after pred (a tag of this object); null pred = as the first tag. Inserting a
    // tag that is attached is asserted.
    void InsertTag(BaseTag* tag, BaseTag* pred = nullptr);
    // Fixture: a new zero-filled tag sized to the object (variable tags by the type table in ge_tag.h;
    // 0 elements on objects without points), appended as the last tag. Null on allocation failure.
    // Asserted: not Tpoint or Tpolygon (every polygon object has exactly one of each).
    BaseTag* MakeTag(LONG type);

    // MSG_POLYGONS_CHANGED (data = VariableChanged*): polygon objects grow or shrink their polygon array
    // and every polygon-sized tag (Tuvw, Tnormal) to new_cnt, keeping entries 0..min-1; new polygons are
    // (0,0,0,0), new tag entries zero; selections stay as they are. FALSE, with nothing changed, when the
    // object is no polygon object, data is null, old_cnt differs from the polygon count, new_cnt < 0,
    // map is non-null, on allocation failure or when injected (host::test::FailMessage2).
    // MSG_UPDATE and MSG_CHANGE: TRUE, no effect. Any other type: FALSE.
    // Every call is logged (kind "message"; ints type, old_cnt, new_cnt, result; object = this).
    Bool Message(LONG type, void* data = nullptr);

protected:
    explicit BaseObject(LONG type) : BaseList2D(type, Obase) {}

private:
    friend struct host::SceneAccess;
    BaseDocument* doc = nullptr;
    BaseObject* up = nullptr;
    BaseObject* down = nullptr;
    BaseObject* next = nullptr;
    BaseObject* pred = nullptr;
    BaseTag* firstTag = nullptr;
    Matrix ml;
    LONG renderMode = RENDERMODE_UNDEFINED;
    Bool selected = FALSE; // active in its document
};

class PointObject : public BaseObject {
public:
    // The Tpoint tag's data: writable, null when there are no points.
    Vector* GetPointW();
    const Vector* GetPointR() const;
    LONG GetPointCount() const;
    // Selected and hidden points: owned by the object, never null, same address for the object's life.
    BaseSelect* GetPointS() { return &pointS; }
    BaseSelect* GetPointH() { return &pointH; }

protected:
    using BaseObject::BaseObject;
    VariableTag* pointTag = nullptr;

private:
    friend struct host::SceneAccess;
    BaseSelect pointS, pointH;
};

class PolygonObject : public PointObject {
public:
    // A free polygon object with pcnt points at the origin and vcnt polygons (0,0,0,0). Null on
    // allocation failure or a negative count.
    static PolygonObject* Alloc(LONG pcnt, LONG vcnt);

    // The Tpolygon tag's data: writable, null when there are no polygons.
    CPolygon* GetPolygonW();
    const CPolygon* GetPolygonR() const;
    LONG GetPolygonCount() const;
    // Selected and hidden polygons; same guarantees as the point selections.
    BaseSelect* GetPolygonS() { return &polygonS; }
    BaseSelect* GetPolygonH() { return &polygonH; }

    // Fixture: pcnt points, vcnt polygons. Reallocates the point arrays and every point-sized tag to pcnt
    // and the polygon arrays and every polygon-sized tag to vcnt, keeping the common prefix and zeroing
    // the rest; selections stay. Indices are never validated (fixtures may plant bad ones). FALSE with
    // nothing changed on a negative count or allocation failure.
    Bool ResizeObject(LONG pcnt, LONG vcnt);

private:
    friend struct host::SceneAccess;
    PolygonObject() : PointObject(Opolygon) {}
    VariableTag* polygonTag = nullptr;
    BaseSelect polygonS, polygonH;
};
