// NMImageLayer: the images one bake pass fills, and the post-processing that turns their sums into
// maps. The baking worker keeps two layers of equal size: the main layer (samples that hit the
// detailed mesh inside a low-resolution triangle) and the edge layer (texels near a triangle that got
// no such hit), which later serves as the scratch layer of Dilate.
//
// Images (owned; null until Init): normals holds the sum of normal contributions, later the unit
// normal; occlusion the sum of occlusion values, later their average in [0, 1]; displacement the sum
// of hit distances, later mapped into [0, 1] around 0.5 by dispScale; found the number of hits summed
// into occlusion and displacement. A map that was not asked for is present but empty, and every
// operation skips an image that is empty in any layer it involves. The worker adds occlusion,
// displacement and counts directly through the images' AddPixel.
//
// A texel is empty while every component of its normal has magnitude ≤ 1e-7, filled otherwise.
//
// Operations taking a BaseThread (may be null) ask its break test once per row and answer FALSE when
// asked to stop; the layer is then partly processed and must not be saved. Operations on two layers
// of different sizes do nothing and answer FALSE. Everything runs on the baking worker's thread.
#pragma once
#include "ge_filename.h"
#include "ge_types.h"
#include "sources/baker/NMImage1.h"
#include "sources/baker/NMImage3.h"
#include "sources/baker/NMImageL.h"
#include <cmath>

class BaseThread;

class NMImageLayer {
public:
    // Storage of the images: one array per image, or bands of 100 rows (what the worker uses).
    static const LONG kSolidStorage = 0;
    static const LONG kBlockStorage = 1;

    LONG width = 0;
    LONG height = 0;
    Real dispScale = 0; // set by Normalize: displacement c in the map stands for (c − 0.5)·2·dispScale
    NMImage3* normals = nullptr;
    NMImage1* occlusion = nullptr;
    NMImage1* displacement = nullptr;
    NMImageL* found = nullptr;

    NMImageLayer() = default;
    ~NMImageLayer() { Release(); }
    NMImageLayer(const NMImageLayer&) = delete;
    NMImageLayer& operator=(const NMImageLayer&) = delete;

    // Deletes the images and resets the size, then creates four images of the given storage and sizes
    // normals to w × h, occlusion only withOcclusion, displacement only withDisplacement, found when
    // either is on. FALSE when the storage is unknown, an image cannot be made or initialised; the
    // size stays 0 then, and the images made so far are deleted by the next Init, Release or the
    // destructor.
    Bool Init(LONG storage, LONG w, LONG h, Bool withOcclusion, Bool withDisplacement);
    // Deletes the images (pointers null) and sets the size and dispScale to 0.
    void Release();

    // Adds c to the normal texel (x, y); 0 ≤ x < width, 0 ≤ y < height.
    void AddPixel(LONG x, LONG y, const Vector& c) { normals->AddPixel(x, y, c); }

    // Sums to averages: every texel with a count n ≠ 0 gets occlusion and displacement times 1/n.
    Bool NormalizeFound(BaseThread* bt);

    // Every empty texel whose normal in edge has a component of magnitude ≥ 1e-7 takes edge's normal,
    // occlusion and displacement. Filled texels are never replaced.
    Bool CopyEdges(const NMImageLayer& edge, BaseThread* bt);

    // Final form of the maps: unit normals; occlusion clamped to [0, 1] (NaN gives 0); displacement
    // scaled by its trimmed range (NMLayerNormalize.cpp), which sets dispScale.
    Bool Normalize(BaseThread* bt);

    // passes times: every empty texel with filled neighbours among its eight (wrapping around the
    // image borders) takes their unit mean normal and the mean of their occlusion and displacement.
    // Neighbours are read before the pass writes anything, so one pass grows the filled area by one
    // texel. tmp (same size, same maps) is the scratch layer; its normals end zero except where texels
    // were filled. FALSE also when the flag array cannot be reserved: undilated maps are not saved.
    Bool Dilate(NMImageLayer& tmp, LONG passes, BaseThread* bt);

    // Writes the displacement image (NMImageFiles.h), then the scale file beside it: the same name
    // with the suffix "txt", holding the text of resource string 10134 followed by dispScale in the
    // host's shortest form, with no line end. FALSE when the image or the scale file cannot be
    // written whole (an empty displacement image is a failure too).
    Bool SaveDispMap(const Filename& name, LONG saverId, LONG depth, BaseThread* bt) const;

    // The emptiness rule above.
    static Bool IsEmpty(const Vector& n) {
        return std::fabs(n.x) <= kEmpty && std::fabs(n.y) <= kEmpty && std::fabs(n.z) <= kEmpty;
    }
    Bool SameSize(const NMImageLayer& other) const { return width == other.width && height == other.height; }

    static constexpr Real kEmpty = 1e-7f;
};
