/*
 * Gathers the faces and corners around a point by walking pointFaces, with faceMarks and
 * pointMarks as shared scratch state. The collecting walks do not reset marks on entry, so a
 * marking pass must first cover each element they will read. Collecting sets a mark to 1, which
 * keeps an element met through several faces from being added twice.
 */
#include "sources/reduction/model.h"
#include "sources/reduction/polygon_corners.h"

void QModel::MarkCorners(const ExtStack<LONG>& faces, SCHAR m) {
    LONG corners[4];
    for (LONG i = 0; i < faces.count; ++i) {
        const LONG n = PolyCorners(polys[faces.data[i]], corners);
        for (LONG j = 0; j < n; ++j)
            pointMarks.data[corners[j]] = m;
    }
}

void QModel::MarkNeighborhood(LONG p, SCHAR m) {
    const ExtStack<LONG>& faces = pointFaces[p];
    for (LONG i = 0; i < faces.count; ++i)
        faceMarks.data[faces.data[i]] = m;
}

void QModel::MarkNeighborhoodDelta(LONG p, SCHAR d) {
    const ExtStack<LONG>& faces = pointFaces[p];
    for (LONG i = 0; i < faces.count; ++i) {
        SCHAR& mark = faceMarks.data[faces.data[i]];
        mark = SCHAR(mark + d);
    }
}

void QModel::CollectUnmarkedCorners(const ExtStack<LONG>& faces, ExtStack<LONG>& out) {
    LONG corners[4];
    for (LONG i = 0; i < faces.count; ++i) {
        const LONG n = PolyCorners(polys[faces.data[i]], corners);
        for (LONG j = 0; j < n; ++j) {
            if (pointMarks.data[corners[j]] != 0) continue;
            out.Add(corners[j]);
            pointMarks.data[corners[j]] = 1;
        }
    }
}

// Every corner around p is marked first and the side neighbours are cleared afterwards, so a point
// that is opposite p in one quad but beside it in another still counts. For p = 0 in the quad (0,
// 1, 2, 3), points 1 and 3 are cleared and 2 stays marked.
void QModel::CollectPointStar(LONG p, ExtStack<LONG>& out) {
    const ExtStack<LONG>& faces = pointFaces[p];
    MarkCorners(faces, 1);
    LONG corners[4];
    for (LONG i = 0; i < faces.count; ++i) {
        const LONG n = PolyCorners(polys[faces.data[i]], corners);
        for (LONG j = 0; j < n; ++j) {
            if (corners[j] != p) continue;
            // The two side neighbours of p in this face; a quad's opposite corner is no side neighbour.
            pointMarks.data[corners[(j + 1) % n]] = 0;
            pointMarks.data[corners[(j + n - 1) % n]] = 0;
            break;
        }
    }
    // A degenerate face naming p at two adjacent corners would have cleared p itself; this keeps p
    // out of its own star.
    pointMarks.data[p] = 1;
    CollectUnmarkedCorners(faces, out);
}

void QModel::CollectUnmarkedNeighbors(LONG p, ExtStack<LONG>& out) {
    const ExtStack<LONG>& faces = pointFaces[p];
    for (LONG i = 0; i < faces.count; ++i) {
        const LONG f = faces.data[i];
        if (faceMarks.data[f] != 0) continue;
        out.Add(f);
        faceMarks.data[f] = 1;
    }
}

// Collects the faces that hold both points. Clearing q's faces must come second: in the reverse
// order the common faces would end at 1 and be skipped.
void QModel::CollectEdgeNeighbors(LONG p, LONG q, ExtStack<LONG>& out) {
    MarkNeighborhood(p, 1);
    MarkNeighborhood(q, 0);
    CollectUnmarkedNeighbors(p, out);
}

void QModel::PartitionMarkedNeighbors(LONG p, SCHAR threshold, ExtStack<LONG>& low, ExtStack<LONG>& high) {
    const ExtStack<LONG>& faces = pointFaces[p];
    for (LONG i = 0; i < faces.count; ++i) {
        const LONG f = faces.data[i];
        SCHAR& mark = faceMarks.data[f];
        if (mark == 0) continue;
        (mark >= threshold ? high : low).Add(f);
        // Clearing the mark makes a second call, for the other point of a pair, skip the faces
        // already sorted.
        mark = 0;
    }
}
