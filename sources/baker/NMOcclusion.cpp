/*
 * Turns a set of weighted local rays onto a surface normal and sums up how much of their weight
 * gets through. NMComputeOcclusion builds one matrix per call with NMCalcRotMatrix, passes each
 * ray direction through Rotate, then asks NMBlockerStops and, if that lets the ray pass, the
 * octree. Only the tree is shared with the caller's other queries; the table here is constant.
 */
#include "sources/baker/NMOcclusion.h"
#include <cmath>

namespace {
struct BlockerRule {
    LONG axis;   // 0 x, 1 y, 2 z; −1 never
    double sign; // the ray is blocked when sign·w[axis] > 0.5
};
const BlockerRule kBlockers[7] = {{-1, 0}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}};

double Component(const LVector& v, LONG axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

LVector Rotate(const double* m, const LVector& d) {
    return LVector(d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
                   d.x * m[2] + d.y * m[6] + d.z * m[10]);
}
} // namespace

Bool NMBlockerStops(LONG blocker, const LVector& w) {
    if (blocker < 0 || blocker > 6) return FALSE;
    const BlockerRule& rule = kBlockers[blocker];
    return rule.axis >= 0 && rule.sign * Component(w, rule.axis) > 0.5;
}

void NMCalcRotMatrix(double* m, const LVector& from, const LVector& to) {
    double r[3][3];
    double e = Dot(from, to);
    // Here the cross product nearly vanishes, so the division by Dot(v, v) in the other branch
    // would break down.
    if (std::fabs(e) > 0.9999999) {
        // Nearly parallel: reflect twice through the axis least aligned with from.
        LVector x;
        if (std::fabs(from.x) < std::fabs(from.y))
            x = std::fabs(from.x) < std::fabs(from.z) ? LVector(1, 0, 0) : LVector(0, 0, 1);
        else
            x = std::fabs(from.y) < std::fabs(from.z) ? LVector(0, 1, 0) : LVector(0, 0, 1);
        // The chosen axis keeps both differences away from zero length. From (0, 0, 1) to (0, 0,
        // −1) takes x = (0, 1, 0) and gives diag(1, −1, −1).
        LVector uv = x - from, vv = x - to;
        const double u[3] = {uv.x, uv.y, uv.z}, v[3] = {vv.x, vv.y, vv.z};
        double c1 = 2 / Dot(uv, uv), c2 = 2 / Dot(vv, vv), c3 = c1 * c2 * Dot(uv, vv);
        for (LONG i = 0; i < 3; ++i)
            for (LONG j = 0; j < 3; ++j)
                r[i][j] = (i == j ? 1.0 : 0.0) - c1 * u[i] * u[j] - c2 * v[i] * v[j] + c3 * v[i] * u[j];
    } else {
        LVector v = Cross(from, to);
        // For unit vectors this equals 1/(1 + e).
        double h = (1 - e) / Dot(v, v);
        r[0][0] = e + h * v.x * v.x;
        r[0][1] = h * v.x * v.y - v.z;
        r[0][2] = h * v.x * v.z + v.y;
        r[1][0] = h * v.x * v.y + v.z;
        r[1][1] = e + h * v.y * v.y;
        r[1][2] = h * v.y * v.z - v.x;
        r[2][0] = h * v.x * v.z - v.y;
        r[2][1] = h * v.y * v.z + v.x;
        r[2][2] = e + h * v.z * v.z;
    }
    for (LONG j = 0; j < 3; ++j) {
        // Stored transposed, which is the layout Rotate reads.
        for (LONG i = 0; i < 3; ++i)
            m[4 * j + i] = r[i][j];
        m[4 * j + 3] = 0;
    }
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

void NMComputeOcclusion(NMOctree& tree, const LVector& position, const LVector& normal,
                        const Stack<NMRay>& rays, LONG blocker, LVector& bent, double* occlusion) {
    double length = Len(normal);
    // The negated comparison also catches a NaN length.
    if (!(length > 0) || !std::isfinite(length)) {
        bent = LVector(0, 0, 0);
        *occlusion = 1;
        return;
    }
    LVector n = normal / length;
    LVector origin = position + n * 1e-5;
    double m[16];
    NMCalcRotMatrix(m, LVector(0, 0, 1), n);
    // Starting from n leaves bent equal to the normal when every ray is blocked.
    LVector sum = n;
    double total = 0, blocked = 0;
    for (LONG i = 0; i < rays.count; ++i) {
        const NMRay& ray = rays.data[i];
        LVector w = Rotate(m, ray.dir);
        total += ray.weight;
        // The blocker goes first, as it spares the tree walk.
        if (NMBlockerStops(blocker, w) || tree.RayIsBlocked(origin, w))
            blocked += ray.weight;
        else
            sum += w * ray.weight;
    }
    bent = Normalize(sum);
    *occlusion = total != 0 ? (total - blocked) / total : 0;
}
