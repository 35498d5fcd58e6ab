#include "sources/reduction/model.h"
#include "sources/reduction/polygon_corners.h"
#include <cmath>

void QModel::ReCalcNormalTagAroundPoint(LONG p) {
    if (!normalTag) return;
    const ExtStack<LONG>& faces = pointFaces[p];
    LONG c[4];
    // Face mark 1 on every face that touches a corner of p's faces, point mark 0 on all their corners,
    // then point mark 1 on the corners of p's faces only: those are the points whose fans changed.
    MarkNeighborhood(p, 1);
    MarkCorners(faces, 0);
    for (LONG i = 0; i < faces.count; ++i) {
        const LONG n = PolyCorners(polys[faces.data[i]], c);
        for (LONG j = 0; j < n; ++j) {
            MarkNeighborhood(c[j], 1);
            MarkCorners(pointFaces[c[j]], 0);
        }
    }
    MarkCorners(faces, 1);
    for (LONG i = 0; i < faces.count; ++i) {
        const LONG n = PolyCorners(polys[faces.data[i]], c);
        for (LONG j = 0; j < n; ++j) {
            const ExtStack<LONG>& around = pointFaces[c[j]];
            for (LONG g = 0; g < around.count; ++g)
                ReCalcNormalTag(around.data[g]);
        }
    }
}

void QModel::ReCalcNormalTag(LONG f) {
    if (faceMarks[f] == 0) return;
    SWORD* values = static_cast<SWORD*>(normalTag->GetDataAddressW()) + 12 * f;
    SWORD before[12];
    for (LONG i = 0; i < 12; ++i)
        before[i] = values[i];
    LONG c[4];
    const LONG n = PolyCorners(polys[f], c);
    for (LONG j = 0; j < n; ++j) {
        const LONG q = c[j];
        if (pointMarks[q] == 0) continue;
        // Every face around the point counts, working or not.
        LVector sum;
        const ExtStack<LONG>& around = pointFaces[q];
        for (LONG g = 0; g < around.count; ++g)
            sum += PolyNormal(around.data[g], TRUE);
        const LReal len = Len(sum);
        SWORD* corner = values + 3 * j;
        if (!(len > 0) || !std::isfinite(len)) {
            corner[0] = corner[1] = corner[2] = 0;
            continue;
        }
        const LReal inv = 1 / len;
        corner[0] = SWORD(LONG(sum.x * inv * NORMALTAG_SCALE));
        corner[1] = SWORD(LONG(sum.y * inv * NORMALTAG_SCALE));
        corner[2] = SWORD(LONG(sum.z * inv * NORMALTAG_SCALE));
    }
    if (recordHistory) step.Add(QHistNormalTag::Of(normalTag, f, before, values));
    faceMarks[f] = 0;
}
