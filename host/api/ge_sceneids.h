// Numbers of the scene API by name: node types, object messages, undo kinds, document modes, modeling
// commands and the container keys they read. Module code uses these names instead of bare numbers.
#pragma once
#include "ge_types.h"

// Object types (GeAtom::GetType). Every object is also an instance of Obase.
enum : LONG {
    Opolygon = 5100,
    Onull = 5140,
    Obase = 5155,
    Oprimitive = 5160, // a primitive without geometry of its own
};

// Tag types. Every tag is also an instance of Tbase.
enum : LONG {
    Tpoint = 5600,            // point data: Vector per point
    Tpolygon = 5604,          // polygon data: CPolygon per polygon
    Tphong = 5612,            // container PHONG_ANGLE_LIMIT, PHONG_ANGLE
    Tuvw = 5671,              // UVWStruct per polygon
    Tpolygonselection = 5673, // one BaseSelect of polygons
    Tpointselection = 5674,   // one BaseSelect of points
    Tvertexmap = 5682,        // Real per point
    Tbase = 5694,
    Tnormal = 5711, // 12 SWORD per polygon: a.x a.y a.z b.x ... d.z, each the unit normal x NORMALTAG_SCALE
};

// Every shader node is an instance of Xbase; its own type is its plug-in or built-in id.
enum : LONG { Xbase = 5707 };

const LONG NORMALTAG_SCALE = 32000;

// Phong tag container keys: Bool angle limit, Real angle in radians.
enum : LONG { PHONG_ANGLE_LIMIT = 1001, PHONG_ANGLE = 1002 };

// BaseObject::Message types.
enum : LONG {
    MSG_POLYGONS_CHANGED = 2, // data = VariableChanged*
    MSG_UPDATE = 5,
    MSG_CHANGE = 7, // the second change notice after an update
};

// BaseDocument::AddUndo kinds.
enum : LONG { UNDO_OBJECT_CHANGED = 41 }; // data = BaseObject*

// BaseDocument::GetMode values the module tells apart.
enum : LONG {
    DOCMODE_NONE = 0,
    DOCMODE_POINTS = 5,
    DOCMODE_POLYGONS = 7,
    DOCMODE_NO_BRUSH = 12, // a mode in which the brush tool is unavailable
};

// BaseObject::GetRenderMode values.
enum : LONG { RENDERMODE_ON = 0, RENDERMODE_OFF = 1, RENDERMODE_UNDEFINED = 2 };

// BaseDocument::SetActiveObject modes.
enum : LONG { SELECTION_REPLACE = 0, SELECTION_ADD = 1, SELECTION_REMOVE = 2 };

// SendModelingCommand ids.
enum : LONG {
    MCMD_ADJUST_POINT_SELECTION = 204,      // the stand-in leaves selections unchanged
    MCMD_ADJUST_POLYGON_SELECTION = 205,    // the stand-in leaves selections unchanged
    MCMD_POINTS_TO_POLYGON_SELECTION = 206, // polygons whose corners are all selected points
    MCMD_POLYGONS_TO_POINT_SELECTION = 207, // every corner of the selected polygons
    MCMD_OPTIMIZE = 227,
    MCMD_CURRENT_STATE_TO_OBJECT = 245,
};

// MCMD_OPTIMIZE container keys.
enum : LONG {
    OPTIMIZE_TOLERANCE = 2076,                 // LONG; only meaningful with merging, which is unsupported
    OPTIMIZE_MERGE_POINTS = 2077,              // Bool
    OPTIMIZE_REMOVE_COLLAPSED_POLYGONS = 2078, // Bool
    OPTIMIZE_REMOVE_UNUSED_POINTS = 2079,      // Bool
};
