// The node chain of the scene: GeAtom <- GeListNode <- BaseList2D, the bases of objects, tags and
// shader nodes. Nodes are made and freed only through their classes' Alloc/Free (or the stand-in), never
// copied. Access from any thread; nodes carry no locks (one thread at a time).
#pragma once
#include "ge_container.h"
#include "ge_sceneids.h"

class BaseDocument;
namespace host {
struct SceneAccess;
}

class GeAtom {
public:
    virtual ~GeAtom();
    GeAtom(const GeAtom&) = delete;
    GeAtom& operator=(const GeAtom&) = delete;

    LONG GetType() const { return type; }
    // TRUE for the node's own type and for the base of its family (Obase, Tbase or Xbase).
    Bool IsInstanceOf(LONG t) const { return t == type || t == baseType; }

protected:
    GeAtom(LONG type, LONG baseType) : type(type), baseType(baseType) {}

private:
    LONG type;
    LONG baseType;
};

class GeListNode : public GeAtom {
public:
    // The document the node lives in; null for a free node.
    virtual BaseDocument* GetDocument() const { return nullptr; }

protected:
    using GeAtom::GeAtom;
};

class BaseList2D : public GeListNode {
public:
    String GetName() const { return name; }
    void SetName(const String& s) { name = s; }
    // The node's settings container; never null, owned by the node.
    BaseContainer* GetDataInstance() { return &container; }
    const BaseContainer* GetDataInstance() const { return &container; }

protected:
    using GeListNode::GeListNode;

private:
    friend struct host::SceneAccess;
    String name;
    BaseContainer container;
};
