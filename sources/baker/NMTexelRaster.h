// The texel step of a bake: rasterises one low-resolution triangle in UV space, samples every texel
// it covers plus a border of pad texels, casts each sample along the interpolated low-resolution
// normal into the detailed mesh, and adds the results to the main layer, or (for texels near the
// triangle without a hit) to the edge layer. The baking worker runs it for every low triangle in
// order; everything runs on the worker's thread.
//
// Texel space is NMTexelSpace.h's: texel (col, row) has its centre at (col, row) = (u·(W − 1),
// v·(H − 1)). Rows and spans come from NMTriEdge and are widened by pad; rows and columns outside the
// image are passed over without stepping through them.
//
// Per texel (b = the barycentric coordinates of its centre, not clamped):
// - the texel frame is the corner frames blended with b (not renormalised);
// - each sample offset whose barycentric coordinates all lie in [0, 1] casts a ray from the
//   interpolated low point along the interpolated low normal (NMOctree::FindBestIntersection, both
//   directions, with the bump normal image); a hit adds its unit normal (or, with bent normals on,
//   the bent normal of its occlusion query) to the normal sum, its signed distance to the
//   displacement sum, its occlusion to the occlusion sum and 1 to the count;
// - with at least one hit the main layer gets the sums (the normal in the texel frame when tangent
//   space is on);
// - without a hit and with the edge layer on, the texel takes the point of the triangle nearest in
//   barycentric terms (b clamped into the triangle) and casts one ray from there: a hit gives its unit
//   normal (plus the bent normal when that output is on), occlusion and distance; a miss the low
//   normal, occlusion 1 and distance 0. Both go to the edge layer with count 1, in the frame blended
//   at the clamped point, so a padded texel never gets an extrapolated frame.
// With stochastic rays the ray set is redrawn before every occlusion query.
#pragma once
#include "ge_random.h"
#include "ge_types.h"
#include "sources/Stack"
#include "sources/baker/NMImage3.h"
#include "sources/baker/NMImageLayer.h"
#include "sources/baker/NMOctree.h"
#include "sources/baker/NMRay.h"
#include "sources/baker/NMTriangle.h"

class BaseThread;

// The bake settings the texel step reads (defaults as the worker's).
struct NMRasterSettings {
    LONG width = 600, height = 600; // map size W × H, at least 1 × 1
    LONG pad = 2;                   // border of texels around each triangle
    Bool tangentSpace = TRUE;       // normals in each texel's tangent frame, else in world space
    Bool bentNormals = FALSE;       // the bent normal of the occlusion query as the normal
    Bool edgeLayer = TRUE;          // fill the edge layer for texels without a hit
    Bool occlusion = FALSE;         // gather occlusion
    Bool displacement = FALSE;      // gather displacement
    Bool stochasticRays = FALSE;    // redraw the ray set at random for every occlusion query
    LONG blocker = 0;               // axis blocker of the occlusion query (NMOcclusion.h)
    Real occlusionExponent = 1.0f;  // exponent of the ray weights (NMRayWeight)
};

// What the texel step reads and writes, all borrowed. The occluder tree is the high tree when the
// occluders are the detailed mesh itself. The occluder tree, the rays and the random generator are
// needed only with occlusion or bent normals on, the random generator only with stochastic rays; bump
// may be null; the layers are initialised to the map size with the maps that are on; thread may be
// null (no stop requests).
struct NMRasterInputs {
    NMOctree* high = nullptr;
    NMOctree* occluders = nullptr;
    const NMImage3* bump = nullptr;
    const Stack<LVector>* samples = nullptr;
    Stack<NMRay>* rays = nullptr;
    Random* random = nullptr;
    NMImageLayer* main = nullptr;
    NMImageLayer* edge = nullptr;
    BaseThread* thread = nullptr;
};

// Told about every texel step, in order, right after it: the worker's progress count and display.
// counted: the texel lies in the triangle's own span (pad excluded).
class NMTexelListener {
public:
    virtual void TexelDone(LONG col, LONG row, Bool counted) = 0;

protected:
    ~NMTexelListener() = default;
};

struct NMRasterOutcome {
    Bool rasterised = FALSE; // FALSE: skipped as degenerate in UV space or unusable (see below)
    LONG counted = 0;        // texels of the triangle's own spans that were visited
};

// Rasterises one triangle (index: its place in the low mesh, for the console line). A triangle whose
// doubled texel-space area is below 1e-7 is skipped silently; one with a non-finite texel coordinate
// or a corner more than 2^24 texels outside the map is skipped with a console line. listener may be
// null. FALSE only when the thread asked to stop (tested before every column in the image): the bake
// is to be abandoned.
Bool NMRasterizeTriangle(const NMTriangle& triangle, LONG index, const NMRasterSettings& settings,
                         const NMRasterInputs& inputs, NMTexelListener* listener, NMRasterOutcome& outcome);
