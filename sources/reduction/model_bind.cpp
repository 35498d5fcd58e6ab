/*
 * Ties a QModel to one polygon object and lets it go again. Bind drops the former binding, borrows
 * the host's arrays, checks the polygon corners, then builds the double points, the selection
 * mirrors, the face lists, the marks and the tag lists in that order; a failure skips the
 * remaining steps and ends in Clear. ReadTags also notes the kept tags in boundTags, which
 * IsBindingCurrent later compares with a fresh walk over the object's tags.
 */
#include "sources/reduction/model.h"
#include "ge_console.h"
#include "ge_string.h"
#include "sources/reduction/polygon_corners.h"

namespace {
// The distinct corners of a non-empty polygon, in the order a, b, c, d; a repeated corner is filed once.
LONG DistinctCorners(const CPolygon& poly, LONG out[4]) {
    // A triangle (4, 7, 9, 9) gives 4, 7, 9 and the answer 3; a quad with a repeated corner such
    // as (4, 7, 4, 9) gives 3 as well.
    const LONG corners[4] = {poly.a, poly.b, poly.c, poly.d};
    LONG n = 0;
    for (LONG corner : corners) {
        Bool seen = FALSE;
        for (LONG i = 0; i < n; ++i)
            if (out[i] == corner) seen = TRUE;
        if (!seen) out[n++] = corner;
    }
    return n;
}

void ReportSkippedTag(const BaseTag* tag, LONG count, LONG expected) {
    GePrint(String("Reduction: tag \"") + tag->GetName() + "\" of type " + LongToString(tag->GetType()) +
            " skipped, it holds " + LongToString(count) + " entries where the object has " +
            LongToString(expected));
}

// ReadTags and IsBindingCurrent both filter through this test, which keeps their walks in step. A
// kind added here must also suit Describe, which casts everything but the two selection kinds to
// VariableTag.
Bool IsKeptKind(LONG type) {
    return type == Tuvw || type == Tpolygonselection || type == Tpointselection || type == Tvertexmap ||
           type == Tnormal;
}

// Where a tag of a kept kind keeps its data, as BoundTag records it.
BoundTag Describe(BaseTag* tag) {
    BoundTag b;
    b.tag = tag;
    if (tag->GetType() == Tpolygonselection || tag->GetType() == Tpointselection) {
        b.data = static_cast<SelectionTag*>(tag)->GetBaseSelect();
    } else {
        VariableTag* v = static_cast<VariableTag*>(tag);
        b.data = v->GetDataAddressR();
        b.count = v->GetDataCount();
    }
    return b;
}

template <class T> Bool Append(Stack<T>& list, const T& x) {
    // Success is read from the count: it must have grown by exactly one.
    const LONG before = list.count;
    list.Add(x);
    return list.count == before + 1;
}
} // namespace

QModel::~QModel() {
    Clear();
}

Bool QModel::Bind(PolygonObject* op, BaseSelect* workPoints, BaseSelect* workPolys) {
    if (!op) return FALSE;
    Clear();
    // Clear leaves the recording flag, the step and the history alone, so they are reset here; old
    // steps belong to the object bound before.
    recordHistory = FALSE;
    step.Clear();
    history = QHistory();

    obj = op;
    bound = TRUE; // from here on every failure clears
    hostPoints = op->GetPointW();
    pointCount = op->GetPointCount();
    polys = op->GetPolygonW();
    polyCount = op->GetPolygonCount();

    // ok carries the first failure down through the steps, so none of them builds on an array that
    // could not be made.
    Bool ok = workPoints && workPolys;
    // Must come before BuildFaceLists, which uses the corners as indices without testing them.
    for (LONG f = 0; ok && f < polyCount; ++f) {
        if (!IsEmptyPolygon(polys[f]) && !CornersInRange(polys[f], pointCount)) {
            GePrint(String("Reduction: polygon ") + LongToString(f) + " uses a point outside the object");
            ok = FALSE;
        }
    }
    ok = ok && points.SetCount(pointCount);
    for (LONG i = 0; ok && i < pointCount; ++i)
        points[i] = LVector(hostPoints[i]);

    ok = ok && pointSel.LoadBool(workPoints, pointCount);
    if (ok) {
        // The selection may hold indices beyond the points; only the mirror says what works.
        activePoints = 0;
        for (LONG i = 0; i < pointCount; ++i)
            if (pointSel.levels[i] != 0) ++activePoints;
    }
    ok = ok && hiddenPoints.LoadUnscharf(op->GetPointH(), pointCount);
    ok = ok && polySel.LoadBool(workPolys, polyCount);
    ok = ok && BuildFaceLists();
    ok = ok && pointMarks.SetCount(pointCount) && faceMarks.SetCount(polyCount);
    ok = ok && ReadTags();
    // obj still points at op after this; bound is what tells a failed binding from a good one.
    if (!ok) Clear();
    return ok;
}

Bool QModel::BuildFaceLists() {
    if (!pointFaces.SetCount(pointCount)) return FALSE;
    // Counting first lets every list be allocated once at its final size, and an append never fails.
    Stack<LONG> valence;
    // The counting below only increments, so it needs the new entries to start at zero.
    if (!valence.SetCount(pointCount)) return FALSE;
    LONG corners[4];
    for (LONG f = 0; f < polyCount; ++f) {
        if (polys[f].a == polys[f].b) continue;
        const LONG n = DistinctCorners(polys[f], corners);
        for (LONG i = 0; i < n; ++i)
            ++valence.data[corners[i]];
    }
    for (LONG p = 0; p < pointCount; ++p)
        if (!pointFaces.data[p].Reserve(valence.data[p])) return FALSE;
    // Same skip and same corner rule as in the counting pass, so each list receives exactly the
    // faces it has room for, in ascending order. Triangles (0, 1, 2, 2) and (0, 2, 3, 3) give the
    // valences 2, 1, 2, 1, and point 0 lists faces 0 and 1.
    for (LONG f = 0; f < polyCount; ++f) {
        if (polys[f].a == polys[f].b) continue;
        const LONG n = DistinctCorners(polys[f], corners);
        for (LONG i = 0; i < n; ++i)
            pointFaces.data[corners[i]].Add(f);
    }
    return TRUE;
}

Bool QModel::ReadTags() {
    normalTag = nullptr;
    for (BaseTag* tag = obj->GetFirstTag(); tag; tag = tag->GetNext()) {
        const LONG type = tag->GetType();
        if (!IsKeptKind(type)) continue;
        const BoundTag seen = Describe(tag);
        // Noted before the count tests below, because IsBindingCurrent meets skipped tags too; a
        // missing entry would shift all later ones.
        if (!Append(boundTags, seen)) return FALSE;
        switch (type) {
        case Tuvw: {
            if (seen.count != polyCount) {
                ReportSkippedTag(tag, seen.count, polyCount);
                break;
            }
            UVWMap map;
            map.tag = static_cast<UVWTag*>(tag);
            if (!Append(uvwMaps, map)) return FALSE;
            break;
        }
        case Tpolygonselection:
        case Tpointselection: {
            Stack<Sel255>& list = type == Tpointselection ? pointSelTags : polySelTags;
            // Selection tags have no data count to compare, so the object's own count sizes the
            // mirror.
            const LONG n = type == Tpointselection ? pointCount : polyCount;
            if (!Append(list, Sel255())) return FALSE;
            if (!list[list.count - 1].LoadUnscharf(static_cast<SelectionTag*>(tag)->GetBaseSelect(), n))
                return FALSE;
            break;
        }
        case Tvertexmap: {
            if (seen.count != pointCount) {
                ReportSkippedTag(tag, seen.count, pointCount);
                break;
            }
            VertexMap map;
            map.tag = static_cast<VariableTag*>(tag);
            map.data = static_cast<Real*>(map.tag->GetDataAddressW());
            if (!Append(vertexMaps, map)) return FALSE;
            break;
        }
        case Tnormal:
            if (seen.count != polyCount) {
                ReportSkippedTag(tag, seen.count, polyCount);
                break;
            }
            // A later normal tag replaces an earlier one, while a skipped one leaves the earlier
            // in place.
            normalTag = static_cast<VariableTag*>(tag);
            break;
        }
    }
    return TRUE;
}

// Runs after a Bind that failed halfway and from the destructor, so it may assume nothing about
// which arrays exist. Host pointers are dropped, not freed.
void QModel::Clear() {
    hostPoints = nullptr;
    polys = nullptr;
    pointCount = polyCount = activePoints = 0;
    points.Clear();
    pointSel.levels.Clear();
    hiddenPoints.levels.Clear();
    polySel.levels.Clear();
    pointFaces.Clear();
    pointMarks.Clear();
    faceMarks.Clear();
    pointSelTags.Clear();
    polySelTags.Clear();
    vertexMaps.Clear();
    uvwMaps.Clear();
    normalTag = nullptr;
    uvShared.Clear();
    uvFirst.Clear();
    uvSecond.Clear();
    boundTags.Clear();
    bound = FALSE;
    contractionLost = FALSE;
}

Bool QModel::IsBindingCurrent() const {
    if (!bound) return TRUE;
    // Reads obj itself, so the object must still exist; only its arrays and tags may have been
    // replaced.
    if (obj->GetPointW() != hostPoints || obj->GetPointCount() != pointCount) return FALSE;
    if (obj->GetPolygonW() != polys || obj->GetPolygonCount() != polyCount) return FALSE;
    // Only the object's present tags are read: a remembered tag may have been freed.
    LONG i = 0;
    for (BaseTag* tag = obj->GetFirstTag(); tag; tag = tag->GetNext()) {
        if (!IsKeptKind(tag->GetType())) continue;
        // The object has more kept tags than at binding; leaving here also keeps the read below
        // inside the list.
        if (i == boundTags.count) return FALSE;
        const BoundTag now = Describe(tag);
        const BoundTag& then = boundTags.data[i++];
        if (now.tag != then.tag || now.data != then.data || now.count != then.count) return FALSE;
    }
    // Fewer tags than at binding end the walk early: with three remembered and the last one
    // deleted, i stops at 2.
    return i == boundTags.count;
}

Bool QModel::RecordHistory() {
    recordHistory = TRUE;
    step.Clear();
    // Bind switches recording off and counts activePoints, and ApplyContraction lowers that count,
    // so this call belongs after Bind and before the first contraction.
    return history.BeginRecording(activePoints);
}

void QModel::WriteTags() {
    for (LONG i = 0; i < pointSelTags.count; ++i)
        pointSelTags[i].SaveUnscharf();
}
