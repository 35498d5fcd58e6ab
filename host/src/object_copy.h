// Copies of objects for undo snapshots, Polygonize and the current-state command.
#pragma once
#include "ge_object.h"

namespace host {
// A free copy of op of the same type without its children: tags in order (data, containers, names,
// selections), the four selections of a polygon object, name, container, local matrix and render mode.
// Null on allocation failure.
BaseObject* CopyObject(const BaseObject* op);
// A free copy of op and its descendants: polygon objects as CopyObject, every other object as a null
// object with its name, local matrix and render mode. Null on allocation failure (nothing is left).
BaseObject* CopyTreeAsPolygons(const BaseObject* op);
// Copies every tag of op into a chain of detached tags (linked by next) at *first, for
// SceneAccess::ReplaceTags. FALSE on allocation failure, with nothing left allocated.
Bool CloneTags(const BaseObject* op, BaseTag** first);
// Frees a chain from CloneTags that was not installed.
void FreeTagChain(BaseTag* first);
// dst gets src's four selections (both polygon objects).
void CopySelections(PolygonObject* dst, PolygonObject* src);
} // namespace host
