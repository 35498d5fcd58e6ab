/*
 * Measures how far a new position for the collapsed corner strays from the surrounding surface.
 * One quadric per corner of P is cleared, filled with the planes of P and its vanishing and
 * surviving neighbours, then with extra planes that hold borders and seams in place; only then is
 * the position computed. The neighbour lists must already belong to P, and points and polygons
 * must still be unchanged.
 */
#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"
#include <cmath>

namespace {
// Weightings whose face quadrics are scaled by the area and border planes by the squared edge length.
inline bool ByArea(LONG weighting) {
    return weighting == 1 || weighting == 4;
}
const LONG kByAngle = 2;
const LReal kPi = 3.14159265358979323846;
} // namespace

Real Daubel::CalcVNew(LONG p, Vector& pos) {
    for (Quadric& q : cornerQuadrics)
        q = Quadric();
    CalcQuadrics(p, p);
    for (LONG i = 0; i < deadPolys.count; ++i)
        CalcQuadrics(p, deadPolys[i]);
    for (LONG i = 0; i < deltaPolys.count; ++i)
        CalcQuadrics(p, deltaPolys[i]);
    ConstrainBoundaries(p);
    return ComputeTargetPlacement(p, pos);
}

void Daubel::CalcQuadrics(LONG p, LONG q) {
    const CPolygon& Q = polys[q];
    if (IsDeadPoly(Q)) return;
    const CPolygon& P = polys[p];
    Plane4 plane = PolyPlane(Q);
    LReal area = PolyArea(Q);
    Quadric face;
    face.init(plane.x, plane.y, plane.z, plane.d, area);
    LONG n = CornerCount(Q);
    if (weighting == kByAngle) {
        // The angle differs from corner to corner, so each corner shared with P needs its own
        // scaled copy of the face quadric.
        for (LONG c = 0; c < n; ++c) {
            LONG k = FindIdx(P, CornerAt(Q, c));
            if (k == -1) continue;
            Quadric weighted = face;
            weighted *= CornerAngle(CornerAt(Q, (c + n - 1) % n), CornerAt(Q, c), CornerAt(Q, (c + 1) % n));
            cornerQuadrics[k] += weighted;
        }
        return;
    }
    if (ByArea(weighting)) face *= area;
    for (LONG c = 0; c < n; ++c) {
        LONG k = FindIdx(P, CornerAt(Q, c));
        if (k != -1) cornerQuadrics[k] += face;
    }
}

void Daubel::ConstrainBoundaries(LONG p) {
    ConstrainBoundaries(p, p);
    for (LONG i = 0; i < deadPolys.count; ++i)
        ConstrainBoundaries(p, deadPolys[i]);
    for (LONG i = 0; i < deltaPolys.count; ++i)
        ConstrainBoundaries(p, deltaPolys[i]);
}

void Daubel::ConstrainBoundaries(LONG p, LONG q) {
    const CPolygon& P = polys[p];
    const CPolygon& Q = polys[q];
    Vector n = CalcFaceNormal(q);
    LONG sides = CornerCount(Q);
    for (LONG s = 0; s < sides; ++s) {
        LONG i1 = CornerAt(Q, s);
        LONG i2 = CornerAt(Q, (s + 1) % sides);
        LONG k1 = FindIdx(P, i1);
        LONG k2 = FindIdx(P, i2);
        if (k1 == -1 && k2 == -1) continue;
        LONG first, second;
        CollectEdgeNeighbors(i1, i2, &first, &second);
        if (first == -1) continue;
        // Without a second polygon the side is an open border. A seam side is met again from the
        // polygon across it, so it gets a constraint from each face normal.
        if (second == -1 || IsTextureBorder(first, second))
            DiscontinuityConstraint(points[i1], points[i2], n, k1, k2);
    }
}

void Daubel::DiscontinuityConstraint(const Vector& e1, const Vector& e2, const Vector& n, LONG k1, LONG k2) {
    if (k1 == -1 && k2 == -1) return;
    Vector e = e2 - e1;
    // The edge (0, 0, 0) to (2, 0, 0) with n = (0, 0, 1) gives m = (0, -1, 0), the plane y = 0.
    // With boundaryWeight 1000 and weighting 1 its weight becomes 1000 * 4 = 4000.
    Vector m = Normalize(Cross(e, n));
    Quadric constraint;
    constraint.init(m.x, m.y, m.z, -Dot(e1, m), 1.0);
    constraint *= boundaryWeight;
    if (ByArea(weighting)) constraint *= LenSq(e);
    if (k1 != -1) cornerQuadrics[k1] += constraint;
    if (k2 != -1) cornerQuadrics[k2] += constraint;
}

Plane4 Daubel::PolyPlane(const CPolygon& q) const {
    LVector a(points[q.a]), b(points[q.b]), c(points[q.c]);
    if (IsTrianglePoly(q)) return TrianglePlane(a, b, c);
    return ViereckPlane(a, b, c, LVector(points[q.d]));
}

LReal Daubel::PolyArea(const CPolygon& q) const {
    LVector a(points[q.a]), b(points[q.b]), c(points[q.c]);
    if (IsTrianglePoly(q)) return 0.5 * Len(Cross(c - a, b - a));
    LVector d(points[q.d]);
    return 0.5 * (Len(Cross(b - a, d - a)) + Len(Cross(d - c, b - c)));
}

LReal Daubel::CornerAngle(LONG prev, LONG corner, LONG next) const {
    LVector at(points[corner]);
    LVector u = Normalize(LVector(points[prev]) - at);
    LVector v = Normalize(LVector(points[next]) - at);
    LReal dot = Dot(u, v);
    // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos has no
    // result, so both ends are handled apart.
    if (dot >= 1.0) return 0.0;
    if (dot > -1.0) return std::acos(dot);
    return kPi;
}

Vector Daubel::CalcFaceNormal(LONG q) const {
    const CPolygon& Q = polys[q];
    const Vector& a = points[Q.a];
    if (IsTrianglePoly(Q)) return Normalize(Cross(points[Q.b] - a, points[Q.c] - a));
    // For c = d this product would equal the triangle's, so both kinds of polygon face the same
    // way for the same winding.
    return Normalize(Cross(points[Q.c] - a, points[Q.d] - points[Q.b]));
}
