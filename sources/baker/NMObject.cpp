#include "sources/baker/NMObject.h"
#include "ge_console.h"
#include "ge_thread.h"
#include <cmath>

namespace {
// Triangles a polygon gives: none when its first two indices are equal, one when c equals d, else two.
LONG TrianglesOf(const CPolygon& p) {
    return p.a == p.b ? 0 : (p.c == p.d ? 1 : 2);
}

Bool CornersInside(const CPolygon& p, LONG pointCount) {
    auto inside = [pointCount](LONG i) { return i >= 0 && i < pointCount; };
    return inside(p.a) && inside(p.b) && inside(p.c) && inside(p.d);
}

// Differences are taken between the single-precision points and widened; unit in double, zero stays.
LVector UnitCross(const Vector& e1, const Vector& e2) {
    return Normalize(Cross(LVector(e1), LVector(e2)));
}

// Corner normals average the faces at a point whose normal G has G·F >= this with the triangle's own
// face normal F: above 1 only the own face, below −1 every face.
double SmoothingThreshold(PolygonObject* object, LONG smoothAll) {
    if (smoothAll) return -2.0;
    BaseTag* phong = object->GetTag(Tphong);
    if (!phong) return 2.0;
    const BaseContainer* bc = phong->GetDataInstance();
    if (!bc->GetBool(PHONG_ANGLE_LIMIT)) return -2.0;
    return std::cos(double(bc->GetReal(PHONG_ANGLE)));
}

// The points of a new triangle, for smoothing.
struct NewTriangle {
    LONG point[3];
};
} // namespace

LONG NMQuadSplitCorner(const Vector q[4], const LVector& f) {
    for (LONG x = 0; x < 3; ++x) {
        LVector toNext = Normalize(LVector(q[(x + 1) % 4] - q[x]));
        LVector toPrevious = Normalize(LVector(q[(x + 3) % 4] - q[x]));
        if (Dot(toNext, toPrevious) < -0.9999 || Dot(Cross(toNext, toPrevious), f) < 0) return x;
    }
    return 3;
}

Bool NMObject::Add(PolygonObject* object, UVWTag* uvwTag, LONG smoothAll, BaseThread* bt) {
    const LONG start = triangles.count;
    const LONG pointCount = object->GetPointCount(), polygonCount = object->GetPolygonCount();
    if (uvwTag && uvwTag->GetDataCount() < polygonCount) return FALSE;
    const Vector* points = object->GetPointR();
    const CPolygon* polygons = object->GetPolygonR();

    Stack<Vector> world;
    if (!world.SetCount(pointCount)) return FALSE;
    Matrix mg = object->GetMg();
    for (LONG i = 0; i < pointCount; ++i)
        world.data[i] = mg * points[i];

    LONG coming = 0, skipped = 0;
    for (LONG i = 0; i < polygonCount; ++i) {
        if (TrianglesOf(polygons[i]) == 0) continue;
        if (!CornersInside(polygons[i], pointCount))
            ++skipped;
        else
            coming += TrianglesOf(polygons[i]);
    }
    if (skipped > 0)
        GePrint(String("NMObject: ") + object->GetName() + ": " + LongToString(skipped) +
                " polygons with corners outside the point array skipped");

    // Every list is sized from the counts above, so the loops below never reallocate. The mesh grows
    // by half again at least, so that many occluder objects appended one by one do not copy it each time.
    LONG room = start + coming;
    if (room > triangles.capacity && room < triangles.capacity + triangles.capacity / 2)
        room = triangles.capacity + triangles.capacity / 2;
    Stack<NewTriangle> made;
    Stack<LVector> faceNormals;
    Stack<LONG> usesFirst, uses; // per point, the new triangles using it: uses[usesFirst[p] ...]
    if (!triangles.Reserve(room) || !made.Reserve(coming) || !faceNormals.Reserve(coming) ||
        !usesFirst.SetCount(pointCount + 1) || !uses.SetCount(3 * coming))
        return FALSE;

    for (LONG i = 0; i < polygonCount; ++i) {
        if (bt && i % 100 == 0 && bt->TestBreak()) return FALSE;
        const CPolygon& p = polygons[i];
        if (TrianglesOf(p) == 0 || !CornersInside(p, pointCount)) continue;
        const LONG point[4] = {p.a, p.b, p.c, p.d};
        UVWStruct uv;
        if (uvwTag) uvwTag->Get(i, uv);
        const Vector uvw[4] = {uv.a, uv.b, uv.c, uv.d};
        const Vector q[4] = {world.data[p.a], world.data[p.b], world.data[p.c], world.data[p.d]};
        LONG pieces, split = 0;
        LVector face;
        if (p.c == p.d) {
            pieces = 1;
            face = UnitCross(q[1] - q[0], q[2] - q[0]);
        } else {
            pieces = 2;
            face = UnitCross(q[2] - q[0], q[3] - q[1]);
            split = NMQuadSplitCorner(q, face);
        }
        // (X, X+1, X+2), then (X, X+2, X+3), cyclically from the split corner X.
        for (LONG piece = 0; piece < pieces; ++piece) {
            NewTriangle t;
            const LONG order[3] = {0, 1 + piece, 2 + piece};
            NMTriangle tri;
            for (LONG k = 0; k < 3; ++k) {
                LONG c = (split + order[k]) % 4;
                t.point[k] = point[c];
                tri.corner[k].pos = LVector(q[c]);
                tri.corner[k].uvw = LVector(uvw[c]);
            }
            triangles.Add(tri);
            made.Add(t);
            faceNormals.Add(face);
            for (LONG k = 0; k < 3; ++k)
                ++usesFirst.data[t.point[k] + 1];
        }
    }
    for (LONG i = 0; i < pointCount; ++i)
        usesFirst.data[i + 1] += usesFirst.data[i];
    {
        Stack<LONG> fill;
        if (!fill.SetCount(pointCount)) return FALSE;
        for (LONG j = 0; j < made.count; ++j)
            for (LONG k = 0; k < 3; ++k) {
                LONG pt = made.data[j].point[k];
                uses.data[usesFirst.data[pt] + fill.data[pt]++] = j;
            }
    }

    const double threshold = SmoothingThreshold(object, smoothAll);
    for (LONG j = 0; j < made.count; ++j) {
        if (bt && (start + j) % 100 == 0 && bt->TestBreak()) return FALSE;
        NMTriangle& tri = triangles.data[start + j];
        const LVector& own = faceNormals.data[j];
        for (LONG k = 0; k < 3; ++k) {
            LONG pt = made.data[j].point[k];
            LVector sum;
            for (LONG u = usesFirst.data[pt]; u < usesFirst.data[pt + 1]; ++u) {
                const LVector& g = faceNormals.data[uses.data[u]];
                if (uses.data[u] == j || Dot(g, own) >= threshold) sum += g;
            }
            tri.corner[k].space.normal = Normalize(sum);
        }
        if (uvwTag) tri.CalcTangentSpace();
    }
    return TRUE;
}

void NMObject::CalcBBox() {
    box = NMBoundingBox();
    for (LONG i = 0; i < triangles.count; ++i)
        for (const NMCorner& c : triangles.data[i].corner)
            box.Add(c.pos);
    box.CalcHalfCenter();
}
