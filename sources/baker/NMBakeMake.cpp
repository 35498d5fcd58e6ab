// NMBaker::Make: one bake, from binding the meshes to the saved maps.
#include "ge_bitmap.h"
#include "ge_memory.h"
#include "sources/Stack"
#include "sources/baker/NMBakeProgress.h"
#include "sources/baker/NMBakeStrings.h"
#include "sources/baker/NMBaker.h"
#include "sources/baker/NMBreak.h"
#include "sources/baker/NMBumpToNormal.h"
#include "sources/baker/NMImageFiles.h"
#include "sources/baker/NMImageLayer.h"
#include "sources/baker/NMObject.h"
#include "sources/baker/NMOctree.h"
#include "sources/baker/NMRay.h"
#include "sources/baker/NMRaySet.h"
#include "sources/baker/NMSamplePattern.h"
#include "sources/baker/NMTexelRaster.h"

// Everything one bake builds. Released on every way out, in this order: the encoded maps, the bump
// normal image, the layers, the ray set and the sample offsets, the trees, the meshes (the trees borrow the
// meshes' triangles).
struct NMBakeRun {
    NMObject low, high, occluders;
    NMOctree highTree, occluderTree;
    Stack<LVector> samples;
    Stack<NMRay> rays;
    NMImageLayer main, edge;
    NMImage3* bump = nullptr;                             // the bump file's normal image, or none
    BaseBitmap* encoded[3] = {nullptr, nullptr, nullptr}; // normal, occlusion, displacement map

    ~NMBakeRun() {
        for (BaseBitmap*& bitmap : encoded)
            BaseBitmap::Free(bitmap);
        gDelete(bump);
    }
};

namespace {

NMRasterSettings RasterSettingsOf(const NMBakeSettings& s) {
    NMRasterSettings r;
    r.width = s.width;
    r.height = s.height;
    r.pad = s.pad;
    r.tangentSpace = s.tangentSpace;
    r.bentNormals = s.bentNormals;
    r.edgeLayer = s.edgeLayer;
    r.occlusion = s.occlusionOn;
    r.displacement = s.displacementOn;
    r.stochasticRays = s.stochasticRays;
    r.blocker = s.blocker;
    r.occlusionExponent = s.occlusionExponent;
    return r;
}

// Sums to averages, the edge layer's values into the main layer's empty texels, final forms, then the
// filled texels grown into their empty neighbours (the edge layer as scratch). A stop is asked
// between the steps as well as inside them. FALSE on a stop or when Dilate finds no memory.
Bool PostProcess(NMBakeRun& run, Bool gathered, Bool withEdgeLayer, LONG passes, BaseThread* bt) {
    if (gathered && (!run.main.NormalizeFound(bt) || NMBreakRequested(bt))) return FALSE;
    if (withEdgeLayer) {
        if (gathered && (!run.edge.NormalizeFound(bt) || NMBreakRequested(bt))) return FALSE;
        if (!run.main.CopyEdges(run.edge, bt) || NMBreakRequested(bt)) return FALSE;
    }
    if (!run.main.Normalize(bt) || NMBreakRequested(bt)) return FALSE;
    if (!run.main.Dilate(run.edge, passes, bt) || NMBreakRequested(bt)) return FALSE;
    // Lowers the peak memory of the saving phase.
    run.edge.Release();
    return TRUE;
}
} // namespace

Bool NMBaker::Make() {
    SetStatus(NM_STRING_PREPARING);
    busy = TRUE;
    if (LONG problem = settings.Problem()) return Refuse(problem);
    NMBakeRun run;
    if (!BindMeshes(run)) return FALSE;
    busy = FALSE;
    if (!FillTree(run.highTree, run.high)) return FALSE;
    if (settings.OwnOccluders()) {
        SetStatus(NM_STRING_OCCLUDERS);
        if (!FillTree(run.occluderTree, run.occluders)) return FALSE;
    }
    if (!Rasterize(run)) return FALSE;
    SetStatus(NM_STRING_PROCESSING);
    busy = TRUE;
    if (!PostProcess(run, settings.occlusionOn || settings.displacementOn, settings.edgeLayer,
                     settings.dilationPasses, Get()))
        return Fail(NM_REASON_NO_MEMORY);
    SetStatus(NM_STRING_SAVING);
    return SaveMaps(run.main, run.encoded);
}

Bool NMBaker::BindMeshes(NMBakeRun& run) {
    const NMBakeSettings& s = settings;
    BaseThread* bt = Get();
    if (!run.low.BindLowPoly(s.lowObject, s.lowTag, bt)) return Fail(NM_REASON_LOW_UNREADABLE);
    if (!BindHighPoly(run.high, &run.bump)) return FALSE;
    if (!s.OwnOccluders()) return TRUE;
    // The low-resolution object's own surface must not shade its bake.
    Bool bound = s.occluderChoice == NM_OCCLUDERS_HIERARCHY
                     ? run.occluders.BindOccHierarchy(s.highObject, bt)
                     : run.occluders.BindOccHierarchy(s.occluderDocument, s.lowObject, bt);
    return bound || Fail(NM_REASON_OCCLUDERS_UNREADABLE);
}

Bool NMBaker::Rasterize(NMBakeRun& run) {
    const NMBakeSettings& s = settings;
    BaseThread* bt = Get();
    if (s.QueriesOcclusion() && !NMCalcRays(run.rays, s.rayDensity, s.occlusionExponent))
        return Fail(NM_REASON_NO_MEMORY);
    if (!run.main.Init(NMImageLayer::kBlockStorage, s.width, s.height, s.occlusionOn, s.displacementOn) ||
        !run.edge.Init(NMImageLayer::kBlockStorage, s.width, s.height, s.occlusionOn, s.displacementOn))
        return Fail(NM_REASON_NO_MEMORY);
    if (!NMCalcSamples(run.samples, s.antiAliasing)) return Fail(NM_REASON_NO_MEMORY);

    NMRasterInputs inputs;
    inputs.high = &run.highTree;
    inputs.occluders = s.OwnOccluders() ? &run.occluderTree : &run.highTree;
    inputs.bump = run.bump;
    inputs.samples = &run.samples;
    inputs.rays = &run.rays;
    inputs.random = &random;
    inputs.main = &run.main;
    inputs.edge = &run.edge;
    inputs.thread = bt;
    const NMRasterSettings raster = RasterSettingsOf(s);
    const Stack<NMTriangle>& triangles = run.low.triangles;
    // W·H in double: the product of two sizes need not fit in 32 bits.
    const double texelsPerUVArea = double(s.width) * double(s.height);
    double uvArea = 0;
    for (LONG i = 0; i < triangles.count; ++i)
        uvArea += triangles.data[i].UVArea();
    NMTexelProgress progress(status, texelsPerUVArea, texelsPerUVArea * uvArea);
    for (LONG i = 0; i < triangles.count; ++i) {
        // Triangles that cover no texel ask no stop of their own.
        if (i % 100 == 0 && NMBreakRequested(bt)) return Fail(NM_REASON_STOPPED);
        NMRasterOutcome outcome;
        if (!NMRasterizeTriangle(triangles.data[i], i, raster, inputs, &progress, outcome))
            return Fail(NM_REASON_STOPPED);
        progress.TriangleDone(triangles.data[i], outcome);
    }
    return TRUE;
}

Bool NMBaker::SaveMaps(const NMImageLayer& maps, BaseBitmap* encoded[3]) {
    const NMBakeSettings& s = settings;
    BaseThread* bt = Get();
    // Every map is encoded before the first file is written, so a stop or a lack of memory while
    // saving leaves no map behind; only a file the host cannot write can follow maps written before.
    if (s.normalOn && !(encoded[0] = NMEncodeImage(*maps.normals, bt))) return Fail(NM_REASON_NO_MEMORY);
    if (s.occlusionOn && !(encoded[1] = NMEncodeImage(*maps.occlusion, bt))) return Fail(NM_REASON_NO_MEMORY);
    if (s.displacementOn && !(encoded[2] = NMEncodeImage(*maps.displacement, bt)))
        return Fail(NM_REASON_NO_MEMORY);
    if (NMBreakRequested(bt)) return Fail(NM_REASON_STOPPED);
    // From here on a stop waits for the files: a bake leaves all its maps or none.
    const Filename* names[3] = {&s.normalFile, &s.occlusionFile, &s.displacementFile};
    for (LONG i = 0; i < 3; ++i)
        if (encoded[i] && !NMWriteBitmap(*encoded[i], *names[i], s.saverId, s.depth))
            return Refuse(NM_REASON_NOT_WRITTEN, *names[i]);
    if (s.displacementOn && !maps.SaveScaleFile(s.displacementFile))
        return Refuse(NM_REASON_NOT_WRITTEN, NMImageLayer::ScaleFileName(s.displacementFile));
    return TRUE;
}

Bool NMBaker::BindHighPoly(NMObject& high, NMImage3** bump) {
    const NMBakeSettings& s = settings;
    if (s.bumpFile.Content()) {
        NMImage1Solid grey;
        *bump = gNew(NMImage3Block);
        if (!*bump) return Fail(NM_REASON_NO_MEMORY);
        if (!NMLoadImage(grey, s.bumpFile)) {
            gDelete(*bump);
            return Fail(NM_REASON_BUMP_UNREADABLE, s.bumpFile);
        }
        if (!NMNormalenMapFromBump(**bump, grey, s.bumpStrength)) {
            gDelete(*bump);
            return Fail(NM_REASON_NO_MEMORY);
        }
    }
    if (!high.BindHighPoly(s.highObject, s.highTag, Get())) return Fail(NM_REASON_HIGH_UNREADABLE);
    return TRUE;
}

Bool NMBaker::FillTree(NMOctree& tree, NMObject& mesh) {
    const String remembered = status.Get();
    BaseThread* bt = Get();
    Bool ok = tree.Setup(&mesh.triangles, mesh.box);
    if (!ok) Fail(NM_REASON_NO_MEMORY);
    const LONG count = mesh.triangles.count;
    LONG second = NMTimerSecond();
    for (LONG i = 0; ok && i < count; ++i) {
        if (i % 100 == 0 && NMBreakRequested(bt)) {
            ok = Fail(NM_REASON_STOPPED);
            break;
        }
        LONG now = NMTimerSecond();
        if (now != second) {
            status.Set(remembered + NMPercentText(Real(i) / Real(count) * 100));
            second = now;
        }
        if (!tree.FillEinzel(i, bt)) ok = Fail(NM_REASON_NO_MEMORY);
    }
    if (ok && !tree.FillEinzelFinish(bt)) ok = Fail(NM_REASON_NO_MEMORY);
    status.Set(remembered);
    return ok;
}
