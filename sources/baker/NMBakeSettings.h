// The settings of one bake: written by the baking dialog before every start of the worker, only read
// while it runs. Plain values; objects, tags and the document are borrowed and must stay alive and
// unchanged while the worker runs.
#pragma once
#include "ge_bitmap.h"
#include "ge_document.h"
#include "ge_filename.h"
#include "ge_object.h"
#include "ge_tag.h"
#include "ge_types.h"

// Occluders of the occlusion query.
const LONG NM_OCCLUDERS_HIGH = 0;      // the detailed mesh itself
const LONG NM_OCCLUDERS_HIERARCHY = 1; // the detailed object with its children, in their current state
const LONG NM_OCCLUDERS_DOCUMENT = 2;  // the objects of a polygonised copy of occluderDocument

struct NMBakeSettings {
    // Written by the dialog.
    PolygonObject* highObject = nullptr; // the detailed mesh
    UVWTag* highTag = nullptr;           // its UVs, for the bump image; may be null
    Filename bumpFile;                   // grey bump image over the detailed mesh's UVs; empty: none
    Real bumpStrength = 1.0f;            // factor of the bump-to-normal conversion
    PolygonObject* lowObject = nullptr;  // the low-resolution mesh
    UVWTag* lowTag = nullptr;            // its UVs: the layout baked into
    LONG width = 600;                    // map size in texels, each at least 1
    LONG height = 600;
    LONG antiAliasing = 2;    // N of the N × N sample grid per texel (1 or less: the centre)
    LONG saverId = SAVER_TIF; // SAVER_TIF, SAVER_TGA or SAVER_BMP
    LONG depth = 8;           // bits per channel; only 8 is written
    Bool normalOn = TRUE;     // write the tangent-space normal map
    Filename normalFile;
    Bool occlusionOn = FALSE;      // bake and write the occlusion map
    Bool stochasticRays = FALSE;   // a random ray set for every occlusion query
    Real occlusionExponent = 1.0f; // exponent of the ray weights, above 0
    LONG blocker = 0;              // axis blocker of the occlusion query (NMOcclusion.h)
    Filename occlusionFile;
    LONG occluderChoice = NM_OCCLUDERS_HIGH;
    BaseDocument* occluderDocument = nullptr; // needed for NM_OCCLUDERS_DOCUMENT
    Bool displacementOn = FALSE;              // bake and write the displacement map and its scale file
    Filename displacementFile;                // the scale file goes beside it, with the suffix "txt"
    LONG rayDensity = 6;                      // K of the fixed ray set of 4K² + 5 rays

    // Left at their defaults by the dialog.
    LONG pad = 2;             // border of texels around each triangle
    Bool tangentSpace = TRUE; // normals in each texel's tangent frame
    Bool bentNormals = FALSE; // the occlusion query's bent normal as the normal
    Bool edgeLayer = TRUE;    // fill the edge layer for texels without a hit
    LONG dilationPasses = 10; // passes growing the filled texels into empty neighbours

    // Occlusion queries are made: for the occlusion map or for bent normals.
    Bool QueriesOcclusion() const { return occlusionOn || bentNormals; }
    // The occluders have a mesh and a tree of their own.
    Bool OwnOccluders() const { return QueriesOcclusion() && occluderChoice != NM_OCCLUDERS_HIGH; }

    // Why these settings cannot bake (a reason string of NMBakeStrings.h), or 0: a size below 1, a
    // missing object or low UVW tag, no map on, a map on without a file name or with the name of
    // another map, an unknown saver or a depth other than 8, and with occlusion queries an exponent
    // that is not above 0, an unknown occluder choice or a missing occluder document.
    LONG Problem() const;
};
