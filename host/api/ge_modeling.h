// Modeling commands on objects. Any thread. No command records undo itself. Every call is logged
// (kind "command"; text = "<id> mode <mode> bc {key=value ...} -> TRUE|FALSE"; ints = id, mode, result;
// object = op).
//
// | command                               | stand-in behaviour                                          |
// | MCMD_POLYGONS_TO_POINT_SELECTION 207  | choice: point selection := every corner of the selected      |
// |                                       | polygons (replaced; stale polygon indices are skipped)       |
// | MCMD_POINTS_TO_POLYGON_SELECTION 206  | choice: polygon selection := the polygons whose distinct     |
// |                                       | corners are all selected points (replaced)                  |
// | MCMD_ADJUST_POINT_SELECTION 204,      | choice: selections unchanged                                |
// | MCMD_ADJUST_POLYGON_SELECTION 205     |                                                             |
// | 204-207                               | op must be a polygon object, else FALSE; geometry never     |
// |                                       | changes; the mode is not interpreted (choice); TRUE         |
// | MCMD_OPTIMIZE 227                     | bc: OPTIMIZE_REMOVE_COLLAPSED_POLYGONS removes every polygon |
// |                                       | with a == b or fewer than 3 distinct corners; then           |
// |                                       | OPTIMIZE_REMOVE_UNUSED_POINTS removes the points no polygon  |
// |                                       | uses and renumbers corners. Survivors keep their order;     |
// |                                       | point- and polygon-sized tags are compacted, selection tags |
// |                                       | and the object's selections remapped (removed and stale     |
// |                                       | indices drop out); Phong and other tags untouched. Choice:  |
// |                                       | arrays are reallocated even when nothing is removed; a null |
// |                                       | bc reads as both removals on; OPTIMIZE_MERGE_POINTS TRUE is |
// |                                       | unsupported: FALSE, no change; a remaining polygon with a   |
// |                                       | corner outside the point array is FALSE, no change.         |
// | MCMD_CURRENT_STATE_TO_OBJECT 245      | result := a new AtomArray with one free copy of op and its  |
// |                                       | descendants (polygon objects with their tags, the others as |
// |                                       | null objects; names and render modes kept). Choice: the     |
// |                                       | copy's local matrix := op's global matrix. The caller frees |
// |                                       | the object (BaseObject::Free). A previous result array is   |
// |                                       | freed first. Injection: host::test::Fail245                 |
// Any other command, or a null op: FALSE.
#pragma once
#include "ge_atomarray.h"
#include "ge_container.h"

class BaseDocument;
class BaseObject;

struct ModelingCommandData {
    BaseDocument* doc = nullptr;
    BaseObject* op = nullptr;
    BaseContainer* bc = nullptr;
    LONG mode = 0;
    LONG flags = 0;
    AtomArray* result = nullptr;
    // Choice: frees the result array, not the objects in it.
    ~ModelingCommandData() { AtomArray::Free(result); }
};

Bool SendModelingCommand(LONG command, ModelingCommandData& mcd);
