// Watertight two-sided ray/triangle test (the shear-and-scale formulation of Woop, Benthin and Wald).
//
// Why not the plain Möller–Trumbore test: its barycentric values of two triangles that share an edge
// are computed from different edge vectors, so a ray through the shared edge can round to a miss on
// both sides. Here every corner is brought into the ray's frame by arithmetic that depends only on
// the corner and the ray, and each edge's side test is the sign of a 2D cross product of its two
// transformed ends, evaluated with a correct sign (an error-free fallback when the fast value is
// within its rounding bound). So two triangles sharing an edge always see that edge from exactly
// opposite sides, and no ray passes between adjacent triangles of a closed mesh.
//
// Results as the baker expects them: hit = (t, u, v), t in lengths of the direction (negative behind
// the origin, no limit), u the weight of corner 1, v of corner 2, 1 − u − v of corner 0. Closed:
// a ray through an edge or corner hits. A ray parallel to the triangle's plane, a degenerate
// triangle and a zero or non-finite direction miss. Pure, any thread.
#pragma once
#include "ge_types.h"
#include <cmath>

class NMRayFrame {
public:
    NMRayFrame(const LVector& origin, const LVector& direction);

    // Tests the triangle (p0, p1, p2). On a miss hit is left unchanged.
    Bool Hit(const LVector& p0, const LVector& p1, const LVector& p2, LVector& hit) const {
        // The dominant axis of the direction is fixed per ray, so this branch is always predicted.
        switch (axis) {
        case 0:
            return HitAlong<1, 2, 0>(p0, p1, p2, hit);
        case 1:
            return HitAlong<2, 0, 1>(p0, p1, p2, hit);
        case 2:
            return HitAlong<0, 1, 2>(p0, p1, p2, hit);
        default:
            return FALSE;
        }
    }

    // Tests count triangles in order, the j-th with corners corners(j, p0, p1, p2) (three LVector
    // pointers to fill; answering FALSE passes the triangle over), and calls onHit(j, hit) for each
    // one that is hit; onHit answers TRUE to stop.
    // The same answers as Hit, with the per-ray choice made once for the whole run.
    template <class Corners, class OnHit> void HitEach(LONG count, Corners corners, OnHit onHit) const {
        switch (axis) {
        case 0:
            return EachAlong<1, 2, 0>(count, corners, onHit);
        case 1:
            return EachAlong<2, 0, 1>(count, corners, onHit);
        case 2:
            return EachAlong<0, 1, 2>(count, corners, onHit);
        default:
            return;
        }
    }

private:
    LVector origin;
    // The dominant axis of the direction (−1: no valid direction); the other two are taken in cyclic
    // order and exchanged by the shear's sign, so the projected triangles keep their orientation.
    LONG axis = -1;
    double sx = 0, sy = 0, sz = 0;

    template <LONG K> static double Get(const LVector& v) { return K == 0 ? v.x : (K == 1 ? v.y : v.z); }

    template <LONG KX, LONG KY, LONG KZ, class Corners, class OnHit>
    void EachAlong(LONG count, Corners corners, OnHit onHit) const {
        for (LONG j = 0; j < count; ++j) {
            const LVector *p0, *p1, *p2;
            LVector hit;
            if (corners(j, p0, p1, p2) && HitAlong<KX, KY, KZ>(*p0, *p1, *p2, hit) && onHit(j, hit)) return;
        }
    }

    template <LONG KX, LONG KY, LONG KZ>
    Bool HitAlong(const LVector& p0, const LVector& p1, const LVector& p2, LVector& hit) const {
        double ax, ay, az, bx, by, bz, cx, cy, cz;
        Transform<KX, KY, KZ>(p0, ax, ay, az);
        Transform<KX, KY, KZ>(p1, bx, by, bz);
        Transform<KX, KY, KZ>(p2, cx, cy, cz);
        double e0 = EdgeFunction(bx, by, cx, cy); // weight of corner 0
        double e1 = EdgeFunction(cx, cy, ax, ay); // weight of corner 1
        if ((e0 < 0 && e1 > 0) || (e0 > 0 && e1 < 0)) return FALSE;
        double e2 = EdgeFunction(ax, ay, bx, by); // weight of corner 2
        if ((e0 < 0 || e1 < 0 || e2 < 0) && (e0 > 0 || e1 > 0 || e2 > 0)) return FALSE;
        double det = e0 + e1 + e2;
        if (det == 0) return FALSE;
        double t = (e0 * az + e1 * bz + e2 * cz) / det;
        hit = LVector(t, e1 / det, e2 / det);
        return TRUE;
    }

    template <LONG KX, LONG KY, LONG KZ>
    void Transform(const LVector& p, double& x, double& y, double& z) const {
        LVector d = p - origin;
        double along = Get<KZ>(d);
        // A negative dominant component exchanges the two shear axes (see the constructor).
        x = (sz < 0 ? Get<KY>(d) : Get<KX>(d)) - sx * along;
        y = (sz < 0 ? Get<KX>(d) : Get<KY>(d)) - sy * along;
        z = sz * along;
    }

    // ax·by − ay·bx with the correct sign (exact zero when the true value is zero).
    static double EdgeFunction(double ax, double ay, double bx, double by) {
        double p = ax * by, q = ay * bx;
        double r = p - q;
        // The rounded difference carries the true sign once it exceeds its error bound.
        if (std::fabs(r) > 4.5e-16 * (std::fabs(p) + std::fabs(q))) return r;
        return PreciseEdgeFunction(ax, ay, bx, by);
    }
    static double PreciseEdgeFunction(double ax, double ay, double bx, double by);
};
