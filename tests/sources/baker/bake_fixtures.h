// Fixtures of the occlusion and texel-step tests: built octrees over small literal meshes.
#pragma once
#include "baker_support.h"
#include "sources/baker/NMOctree.h"

// Builds tree over tris as the worker does; tris must outlive the tree.
inline void BuildTree(NMOctree& tree, Stack<NMTriangle>& tris) {
    ASSERT_TRUE(tree.Setup(&tris, BoxOf(tris)));
    for (LONG i = 0; i < tris.count; ++i)
        ASSERT_TRUE(tree.FillEinzel(i, nullptr));
    ASSERT_TRUE(tree.FillEinzelFinish(nullptr));
}

// A flat square z = height over [lo, hi]² as n × n cells of two triangles, corners shared exactly,
// normals +z, uvw = the position mapped from [lo, hi]² onto [0, 1]², frames computed.
inline void AddFlatSquare(Stack<NMTriangle>& out, double lo, double hi, double height, LONG n) {
    AddHeightField(out, n, lo, hi - lo, [height](double, double) { return height; });
}

// The closed surface of the box [lo, hi]³, each face n × n cells of two triangles with flat normals.
inline void AddClosedBox(Stack<NMTriangle>& out, const LVector& lo, const LVector& hi, LONG n) {
    auto at = [&](LONG axis, LONG side, double s, double t) {
        double c[3];
        const double l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
        LONG a = (axis + 1) % 3, b = (axis + 2) % 3;
        c[axis] = side ? h[axis] : l[axis];
        c[a] = l[a] + (h[a] - l[a]) * s;
        c[b] = l[b] + (h[b] - l[b]) * t;
        return LVector(c[0], c[1], c[2]);
    };
    for (LONG axis = 0; axis < 3; ++axis)
        for (LONG side = 0; side < 2; ++side)
            for (LONG i = 0; i < n; ++i)
                for (LONG j = 0; j < n; ++j) {
                    double s0 = double(i) / n, s1 = double(i + 1) / n, t0 = double(j) / n,
                           t1 = double(j + 1) / n;
                    out.Add(
                        FlatTriangle(at(axis, side, s0, t0), at(axis, side, s1, t0), at(axis, side, s1, t1)));
                    out.Add(
                        FlatTriangle(at(axis, side, s0, t0), at(axis, side, s1, t1), at(axis, side, s0, t1)));
                }
}
