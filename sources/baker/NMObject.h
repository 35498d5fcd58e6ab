// NMObject: a baking mesh, the baker's own copy of polygon objects as a flat array of double-precision
// world-space triangles (quads split in two) with a smoothed normal, a tangent frame and a texture
// coordinate at every corner, and the bounding box of all corners.
//
// The mesh owns its triangles and keeps no reference to a host object once a binder returns. Built and
// read on the baking worker's thread; the binders only read the scene (a polygonised document copy or a
// converted object is private to the call and freed). BaseThread arguments may be null (no break test).
#pragma once
#include "ge_scene.h"
#include "sources/Stack"
#include "sources/baker/NMBoundingBox.h"
#include "sources/baker/NMTriangle.h"

class BaseThread;

// The corner at which a quad (a, b, c, d) is split into (X, X+1, X+2) and (X, X+2, X+3), counting
// cyclically: 0 to 3 for a to d. q holds the corners' world points; f is the quad's unit normal
// (zero when undefined). The first of a, b, c that is straight (its two sides point almost opposite,
// cosine below −0.9999) or reflex (turning against f) is the split corner, else d.
LONG NMQuadSplitCorner(const Vector q[4], const LVector& f);

class NMObject {
public:
    Stack<NMTriangle> triangles;
    NMBoundingBox box; // of every corner; all zero for an empty mesh

    // Appends the triangles of a polygon object; the triangles already in the mesh stay as they are
    // and are never smoothed together with the new ones.
    // - Corners are the object's points through its global matrix (in single precision, then widened).
    // - Corner normals: smoothAll non-zero averages all faces at a point; otherwise the object's Phong
    //   tag decides (none: flat; angle limit off: all faces; on: the faces within the angle of the
    //   triangle's own face).
    // - uvw and the tangent frames come from uvwTag, which may be null (then uvw, tangent and bitangent
    //   stay zero); a tag must hold an entry for every polygon.
    // - Polygons whose first two indices are equal give no triangle; polygons with a corner index
    //   outside the point array are skipped, with one console line per object telling how many.
    // FALSE when the tag is too short (nothing appended), memory runs out or the break test asks to
    // stop (the triangles appended so far stay).
    Bool Add(PolygonObject* object, UVWTag* uvwTag, LONG smoothAll, BaseThread* bt);

    // Recomputes box from every corner position.
    void CalcBBox();

    // Each binder replaces the mesh (storage released first) and recomputes the box, also on failure.
    // The low-resolution mesh: always fully smoothed. FALSE, mesh untouched, when the object or the
    // tag is null or the tag holds fewer entries than the object has polygons.
    Bool BindLowPoly(PolygonObject* object, UVWTag* uvwTag, BaseThread* bt);
    // The detailed mesh, smoothed by its Phong tag. FALSE, mesh untouched, for a null object. A null
    // tag gives a mesh without UVs; so does a tag that is too short (with a console line).
    Bool BindHighPoly(PolygonObject* object, UVWTag* uvwTag, BaseThread* bt);
    // The occluders in the current state of an object and its children (the host's current-state
    // conversion, placed at the object's global matrix). FALSE when the object is null, when the
    // conversion fails or does not hand back exactly one object (every object it hands back is freed),
    // and as AddOccRek.
    Bool BindOccHierarchy(BaseObject* object, BaseThread* bt);
    // The occluders of a polygonised copy of the document, leaving out the low-resolution object
    // `lowObject` (an object of this document, or null), whose own surface must not shade its bake;
    // its children still count. FALSE, mesh untouched, when the document is null or cannot be copied,
    // and as AddOccRek.
    Bool BindOccHierarchy(BaseDocument* document, const BaseObject* lowObject, BaseThread* bt);

    // Appends an object and its descendants as occluders: every polygon object whose render mode
    // (its own, or the inherited one where its own is undefined; top-level calls pass RENDERMODE_ON)
    // is on, flat-shaded and without UVs. A null object is TRUE. FALSE at the first failed Add.
    Bool AddOccRek(BaseObject* object, LONG inheritedRenderMode, BaseThread* bt);

private:
    Bool AddOccluders(BaseObject* object, LONG inheritedRenderMode, const BaseObject* skip, BaseThread* bt);
    void Empty();
};
