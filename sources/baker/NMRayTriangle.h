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
        if (!valid) return FALSE;
        double ax, ay, az, bx, by, bz, cx, cy, cz;
        Transform(p0, ax, ay, az);
        Transform(p1, bx, by, bz);
        Transform(p2, cx, cy, cz);
        double e0 = EdgeFunction(bx, by, cx, cy); // weight of corner 0
        double e1 = EdgeFunction(cx, cy, ax, ay); // weight of corner 1
        double e2 = EdgeFunction(ax, ay, bx, by); // weight of corner 2
        if ((e0 < 0 || e1 < 0 || e2 < 0) && (e0 > 0 || e1 > 0 || e2 > 0)) return FALSE;
        double det = e0 + e1 + e2;
        if (det == 0) return FALSE;
        double t = (e0 * az + e1 * bz + e2 * cz) / det;
        hit = LVector(t, e1 / det, e2 / det);
        return TRUE;
    }

private:
    LVector origin;
    LONG kx = 0, ky = 1, kz = 2; // permuted axes; kz is the dominant axis of the direction
    double sx = 0, sy = 0, sz = 0;
    Bool valid = FALSE;

    static double Pick(double x, double y, double z, LONG k) { return k == 0 ? x : (k == 1 ? y : z); }

    void Transform(const LVector& p, double& x, double& y, double& z) const {
        double dx = p.x - origin.x, dy = p.y - origin.y, dz = p.z - origin.z;
        double along = Pick(dx, dy, dz, kz);
        x = Pick(dx, dy, dz, kx) - sx * along;
        y = Pick(dx, dy, dz, ky) - sy * along;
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
