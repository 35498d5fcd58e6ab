/*
 * Repairs bent quads in two passes: the dirty indices are collected while the polygon array is
 * still unchanged, then the array grows once for all of them and each quad is split. The tag lists
 * are read before the growth, and Split works on them and on the refetched polygon pointer.
 */
#include "sources/reduction/polydoctor.h"
#include "ge_sceneids.h"
#include "sources/reduction/bent_quad.h"
#include "sources/reduction/cleanup_tags.h"
#include "sources/reduction/polygon_corners.h"
#include "sources/reduction/sel255.h"

namespace {
// The two triangles of a quad cut along the diagonal from corner k, as offsets from k: the quad keeps
// (k, k+1, k+2), the new polygon gets (k, k+2, k+3). The same for point indices and for UVWs.
const LONG kKeptOffsets[4] = {0, 1, 2, 2};
const LONG kAddedOffsets[4] = {0, 2, 3, 3};

// Cutting (10, 11, 12, 13) at k = 1 keeps (11, 12, 13, 13) and adds (11, 13, 10, 10). The repeated
// last offset makes c == d, the mark of a triangle, and both halves keep the winding.
template <class Corners> void CutAt(const Corners& quad, LONG k, Corners& kept, Corners& added) {
    for (LONG i = 0; i < 4; ++i) {
        Corner(kept, i) = Corner(quad, (k + kKeptOffsets[i]) & 3);
        Corner(added, i) = Corner(quad, (k + kAddedOffsets[i]) & 3);
    }
}
} // namespace

Bool PolyDoctor::Repair(PolygonObject* op, BaseSelect* working) {
    if (!op) return TRUE;
    obj = op;
    points = op->GetPointR();
    pointCount = op->GetPointCount();
    polys = op->GetPolygonW();
    polyCount = op->GetPolygonCount();

    Sel255 workingLevels;
    Bool loaded = working ? workingLevels.LoadBool(working, polyCount) : workingLevels.InitFill(polyCount, 1);
    if (!loaded) return FALSE;

    Stack<LONG> dirty;
    for (LONG i = 0; i < polyCount; ++i) {
        const CPolygon& p = polys[i];
        // The range check has to precede IsBentQuad, which is handed the point array together with
        // these corners.
        if (IsEmptyPolygon(p) || IsTriangle(p) || workingLevels.levels[i] == 0 ||
            !CornersInRange(p, pointCount))
            continue;
        if (IsBentQuad(points, p)) dirty.Add(i); // an index the list cannot take stays unsplit
    }
    if (dirty.count == 0) return TRUE;

    ReadTags();
    VariableChanged grown;
    grown.old_cnt = polyCount;
    grown.new_cnt = polyCount + dirty.count;
    if (!obj->Message(MSG_POLYGONS_CHANGED, &grown)) return FALSE;
    // Growing may move the array, so the old pointer must not be used for the splits.
    polys = obj->GetPolygonW();
    for (LONG i = 0; i < dirty.count; ++i) {
        // With 10 old polygons and two dirty quads, the new triangles land at 10 and 11, exactly
        // the room requested above.
        LONG n = polyCount++;
        Split(dirty[i], n);
    }
    return TRUE;
}

void PolyDoctor::Split(LONG quad, LONG newIndex) {
    // Corner 3 needs no test, being the choice when the others pass. It shares its diagonal with
    // corner 1, so only the assignment of the halves differs.
    LONG bad = 3;
    for (LONG k = 0; k < 3; ++k)
        if (IsBadQuadCorner(points, polys[quad], k)) {
            bad = k;
            break;
        }
    for (LONG i = 0; i < uvwTags.count; ++i) {
        UVWStruct uv, kept, added;
        uvwTags[i]->Get(quad, uv);
        CutAt(uv, bad, kept, added);
        uvwTags[i]->Set(quad, kept);
        uvwTags[i]->Set(newIndex, added);
    }
    CPolygon kept, added;
    CutAt(polys[quad], bad, kept, added);
    polys[quad] = kept;
    polys[newIndex] = added;
    // Both branches write, so the new entry matches its quad whatever state the growth left there.
    for (LONG i = 0; i < selTags.count; ++i) {
        BaseSelect* sel = selTags[i]->GetBaseSelect();
        if (sel->IsSelected(quad))
            sel->Select(newIndex);
        else
            sel->Deselect(newIndex);
    }
}

void PolyDoctor::ReadTags() {
    // Without clearing, tags from an earlier object would be written during this repair.
    uvwTags.Clear();
    selTags.Clear();
    CollectCleanupTags(obj, uvwTags, selTags);
}
