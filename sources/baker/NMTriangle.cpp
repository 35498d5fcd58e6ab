#include "sources/baker/NMTriangle.h"
#include "sources/baker/NMRayTriangle.h"
#include <cassert>
#include <cmath>
#include <utility>

double NMTriangle::UVArea() const {
    return Len(Cross(corner[1].uvw - corner[0].uvw, corner[2].uvw - corner[0].uvw)) * 0.5;
}

void NMTriangle::InterpolateMesh(double a, double b, double c, LVector& position, LVector& normal) const {
    position = corner[0].pos * a + corner[1].pos * b + corner[2].pos * c;
    normal = Normalize(corner[0].space.normal * a + corner[1].space.normal * b + corner[2].space.normal * c);
}

Bool NMTriangle::Intersect(const LVector& origin, const LVector& direction, LVector& hit) const {
    return NMRayFrame(origin, direction).Hit(corner[0].pos, corner[1].pos, corner[2].pos, hit);
}

namespace {
// Projections of the three corners onto an axis against the box's radius on that axis.
Bool SeparatedOn(const LVector& axis, const LVector& v0, const LVector& v1, const LVector& v2,
                 const LVector& half) {
    double p0 = Dot(axis, v0), p1 = Dot(axis, v1), p2 = Dot(axis, v2);
    double lo = p0 < p1 ? p0 : p1, hi = p0 < p1 ? p1 : p0;
    if (p2 < lo) lo = p2;
    if (p2 > hi) hi = p2;
    double radius = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    return lo > radius || hi < -radius;
}
} // namespace

Bool NMTriangle::IsInBox(const LVector& center, const LVector& half) const {
    LVector v0 = corner[0].pos - center, v1 = corner[1].pos - center, v2 = corner[2].pos - center;
    // The coordinate axes first: they reject most triangles of a neighbouring cell at little cost.
    const LVector axes[3] = {LVector(1, 0, 0), LVector(0, 1, 0), LVector(0, 0, 1)};
    for (const LVector& a : axes)
        if (SeparatedOn(a, v0, v1, v2, half)) return FALSE;
    const LVector edges[3] = {v1 - v0, v2 - v1, v0 - v2};
    for (const LVector& e : edges)
        for (const LVector& a : axes)
            if (SeparatedOn(Cross(a, e), v0, v1, v2, half)) return FALSE;
    // The plane against the box: the box corners nearest to and farthest along the normal.
    LVector n = Normalize(Cross(corner[1].pos - corner[0].pos, corner[2].pos - corner[0].pos));
    LVector nearest, farthest;
    auto extremes = [](double n, double h, double v, double& lo, double& hi) {
        lo = (n > 0 ? -h : h) - v;
        hi = (n > 0 ? h : -h) - v;
    };
    extremes(n.x, half.x, v0.x, nearest.x, farthest.x);
    extremes(n.y, half.y, v0.y, nearest.y, farthest.y);
    extremes(n.z, half.z, v0.z, nearest.z, farthest.z);
    if (Dot(n, nearest) > 0) return FALSE;
    return Dot(n, farthest) >= 0;
}

namespace {
struct PosUV {
    LVector pos;
    double key;   // the coordinate the corners are ordered by
    double other; // the coordinate that must grow along the result
};

// Orders the three pairs by descending key with three exchanges.
void SortDescending(PosUV p[3]) {
    if (p[0].key < p[1].key) std::swap(p[0], p[1]);
    if (p[0].key < p[2].key) std::swap(p[0], p[2]);
    if (p[1].key < p[2].key) std::swap(p[1], p[2]);
}

// The direction in the triangle along which the key stays at the middle corner's value, pointing to
// growing `other`: from the middle corner to the point of the top–bottom edge at the same key.
LVector IsoDirection(const PosUV p[3]) {
    const PosUV &top = p[0], &middle = p[1], &bottom = p[2];
    double s = std::fabs(bottom.key - top.key) > 1e-7 ? (middle.key - top.key) / (bottom.key - top.key) : 1.0;
    LVector d = top.pos + (bottom.pos - top.pos) * s - middle.pos;
    if (top.other + (bottom.other - top.other) * s < middle.other) d = -d;
    return d;
}

// d without its part along the normal, unit; the fallback when that is shorter than 1e-7.
LVector Orthogonalised(const LVector& d, const LVector& normal, const LVector& fallback) {
    LVector t = d - normal * Dot(normal, d);
    double length = Len(t);
    return length >= 1e-7 ? t / length : fallback;
}
} // namespace

void NMTriangle::CalcTangentSpace(LONG k) {
    assert(k >= 0 && k < 3);
    PosUV p[3];
    for (LONG i = 0; i < 3; ++i)
        p[i] = PosUV{corner[i].pos, corner[i].uvw.y, corner[i].uvw.x};
    SortDescending(p);
    LVector alongU = IsoDirection(p);
    // The second ordering starts from the order the first one left.
    for (PosUV& q : p)
        std::swap(q.key, q.other);
    SortDescending(p);
    LVector alongV = IsoDirection(p);
    NMTangentSpace& s = corner[k].space;
    s.tangent = Orthogonalised(alongU, s.normal, LVector(1, 0, 0));
    s.bitangent = Orthogonalised(alongV, s.normal, LVector(0, 0, 1));
}
