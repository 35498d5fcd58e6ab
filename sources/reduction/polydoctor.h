// PolyDoctor: the bent-quad repair. Splits every quad of the working polygons that is dirty by the
// bent-quad test (IsBentQuad: an almost straight, reflex or twisted corner) into two triangles, so that
// no such quad survives a reduction.
//
// Contract:
// - A split quad keeps one triangle at its index; the other is appended after the old polygons, in the
//   order of the quads. Both triangles take the quad's UVWs at their corners, and the new one lies in
//   exactly the polygon-selection tags that hold its quad.
// - The polygon array grows through the host's changed-polygons message, which also grows the
//   polygon-sized tags (the new entries of a normal tag stay as the host makes them). Points, vertex
//   maps, normal-tag entries of the old polygons, the working selection and the object's own selections
//   stay as they are.
// - Single precision on the host's arrays, in the caller's thread, with no break test. Nobody else may
//   change the object meanwhile.
// - One object serves one Repair call (a further call starts afresh); the tag lists are freed with it.
//
// Choices:
// - A quad whose corners do not all name points of the object is left alone.
#pragma once
#include "ge_object.h"
#include "sources/Stack"

class PolyDoctor {
public:
    // Splits the dirty quads among the working polygons (working is borrowed; null = all polygons). TRUE
    // also when op is null or nothing was dirty (then no message is sent). FALSE when the working
    // selection cannot be loaded or the host refuses to grow the polygon array; nothing is split then.
    // A dirty quad whose index cannot be recorded stays unsplit, a tag that cannot be recorded is not
    // carried over.
    Bool Repair(PolygonObject* op, BaseSelect* working);

private:
    // Cuts the quad along the diagonal from its first bad corner (IsBadQuadCorner) among a, b, c, else d:
    // polygon quad keeps the triangle at that corner, newIndex receives the other, with UVWs and
    // selection tags.
    void Split(LONG quad, LONG newIndex);
    void ReadTags();

    PolygonObject* obj = nullptr;
    LONG pointCount = 0;
    LONG polyCount = 0; // raised by one before each split
    const Vector* points = nullptr;
    CPolygon* polys = nullptr;    // fetched again after the array has grown
    Stack<SelectionTag*> selTags; // polygon-selection tags in tag order; borrowed
    Stack<UVWTag*> uvwTags;       // in tag order; borrowed
};
