#include "sources/daubel/daubel.h"
#include "sources/daubel/poly_corners.h"

namespace {
// Products below this count as folded or flat; not a number counts as well.
inline bool Below(Real x) {
    return !(LReal(x) >= 1e-7);
}

// The corner normal at corner k of the polygon v[0..n-1]: (next - corner) x (prev - corner).
inline Vector CornerNormal(const Vector* v, LONG n, LONG k) {
    return Cross(v[(k + 1) % n] - v[k], v[(k + n - 1) % n] - v[k]);
}

// TRUE when the corner normal at k has (almost) no length or does not point along ref.
inline bool CornerFails(const Vector* v, LONG n, LONG k, const Vector& ref) {
    Vector corner = CornerNormal(v, n, k);
    return Below(LenSq(corner)) || Below(Dot(corner, ref));
}
} // namespace

Bool Daubel::IsDegenerated(const Vector& n, const Vector& a, const Vector& b, const Vector& c) {
    const Vector v[3] = {a, b, c};
    Vector first = CornerNormal(v, 3, 0);
    if (CornerFails(v, 3, 0, n)) return TRUE;
    return CornerFails(v, 3, 1, first) || CornerFails(v, 3, 2, first);
}

Bool Daubel::IsDegenerated(const Vector& n, const Vector& a, const Vector& b, const Vector& c,
                           const Vector& d) {
    const Vector v[4] = {a, b, c, d};
    Vector diagonal = Cross(c - a, d - b);
    if (Below(Dot(diagonal, n))) return TRUE;
    for (LONG k = 0; k < 4; ++k)
        if (CornerFails(v, 4, k, diagonal)) return TRUE;
    return FALSE;
}

Bool Daubel::IsDegenerated(LONG p, const Vector& pos, LONG s) const {
    const CPolygon& P = polys[p];
    const CPolygon& S = polys[s];
    const Vector& a = points[S.a];
    Vector n = IsTrianglePoly(S) ? Cross(points[S.b] - a, points[S.d] - a)
                                 : Cross(points[S.c] - a, points[S.d] - points[S.b]);
    Vector moved[4];
    bool onP[4];
    for (LONG k = 0; k < 4; ++k) {
        LONG index = CornerAt(S, k);
        onP[k] = FindIdx(P, index) != -1;
        moved[k] = onP[k] ? pos : points[index];
    }
    if (IsTrianglePoly(S)) return IsDegenerated(n, moved[0], moved[1], moved[2]);
    // A quad that loses a side to P becomes the triangle of its two other corners and pos.
    for (LONG k = 0; k < 4; ++k)
        if (onP[k] && onP[(k + 1) % 4]) return IsDegenerated(n, moved[(k + 2) % 4], moved[(k + 3) % 4], pos);
    return IsDegenerated(n, moved[0], moved[1], moved[2], moved[3]);
}
