// Shared fixtures of the baker tests: small meshes of NMTriangle with exactly shared corners.
#pragma once
#include "support/host_test.h"
#include "sources/Stack"
#include "sources/baker/NMBoundingBox.h"
#include "sources/baker/NMTriangle.h"
#include <functional>
#include <gtest/gtest.h>

// A triangle whose corner normals are its face normal (left zero when it has no area).
inline NMTriangle FlatTriangle(const LVector& a, const LVector& b, const LVector& c) {
    NMTriangle t;
    t.Set(a, b, c);
    LVector n = Normalize(Cross(b - a, c - a));
    for (NMCorner& k : t.corner)
        k.space.normal = n;
    return t;
}

inline NMBoundingBox BoxOf(const Stack<NMTriangle>& tris) {
    NMBoundingBox box;
    for (LONG i = 0; i < tris.count; ++i)
        for (const NMCorner& k : tris.data[i].corner)
            box.Add(k.pos);
    box.CalcHalfCenter();
    return box;
}

// A height field z = height(x, y) over [x0, x0 + size]² as n × n quads split into two triangles each,
// corners shared exactly between neighbours, smooth corner normals (the average of the face normals
// at each grid point) and uvw = the grid position in [0, 1]².
inline void AddHeightField(Stack<NMTriangle>& out, LONG n, double x0, double size,
                           const std::function<double(double, double)>& height) {
    auto point = [&](LONG i, LONG j) {
        double x = x0 + size * i / n, y = x0 + size * j / n;
        return LVector(x, y, height(x, y));
    };
    auto gridNormal = [&](LONG i, LONG j) {
        LVector sum;
        for (LONG di = -1; di <= 0; ++di)
            for (LONG dj = -1; dj <= 0; ++dj) {
                LONG a = i + di, b = j + dj;
                if (a < 0 || b < 0 || a >= n || b >= n) continue;
                LVector p00 = point(a, b), p10 = point(a + 1, b), p11 = point(a + 1, b + 1),
                        p01 = point(a, b + 1);
                sum += Normalize(Cross(p10 - p00, p11 - p00)) + Normalize(Cross(p11 - p00, p01 - p00));
            }
        return Normalize(sum);
    };
    auto corner = [&](NMTriangle& t, LONG k, LONG i, LONG j) {
        t.corner[k].pos = point(i, j);
        t.corner[k].space.normal = gridNormal(i, j);
        t.corner[k].uvw = LVector(double(i) / n, double(j) / n, 0);
    };
    for (LONG i = 0; i < n; ++i)
        for (LONG j = 0; j < n; ++j) {
            NMTriangle a, b;
            corner(a, 0, i, j);
            corner(a, 1, i + 1, j);
            corner(a, 2, i + 1, j + 1);
            corner(b, 0, i, j);
            corner(b, 1, i + 1, j + 1);
            corner(b, 2, i, j + 1);
            a.CalcTangentSpace();
            b.CalcTangentSpace();
            out.Add(a);
            out.Add(b);
        }
}

// A closed latitude–longitude sphere around the origin, radius(direction) giving the distance of each
// grid point, with smooth corner normals (the average of the face normals at each grid point), uvw
// from longitude and latitude and frames computed. Pole triangles are true triangles.
inline void AddSphere(Stack<NMTriangle>& out, LONG rings, LONG segments,
                      const std::function<double(const LVector&)>& radius) {
    const double pi = 3.141592653589793;
    struct GridCorner {
        LONG r, s;
    };
    auto point = [&](GridCorner g) {
        double theta = pi * g.r / rings, phi = 2 * pi * (g.s % segments) / segments;
        LVector d = g.r == 0 ? LVector(0, 0, 1)
                             : (g.r == rings ? LVector(0, 0, -1)
                                             : LVector(std::sin(theta) * std::cos(phi),
                                                       std::sin(theta) * std::sin(phi), std::cos(theta)));
        return d * radius(d);
    };
    // Triangles of grid cell (r, s): the first is absent in the last ring, the second in the first.
    auto cellFaces = [&](LONG r, LONG s, GridCorner faces[2][3]) {
        LONG n = 0;
        GridCorner a{r, s}, b{r + 1, s}, c{r + 1, s + 1}, d{r, s + 1};
        if (r < rings - 1) faces[n][0] = a, faces[n][1] = b, faces[n][2] = c, ++n;
        if (r > 0) faces[n][0] = a, faces[n][1] = c, faces[n][2] = d, ++n;
        return n;
    };
    auto faceNormal = [&](const GridCorner f[3]) {
        LVector a = point(f[0]);
        return Normalize(Cross(point(f[1]) - a, point(f[2]) - a));
    };
    auto gridNormal = [&](GridCorner g) {
        LVector sum;
        for (LONG r = g.r - 1; r <= g.r; ++r)
            for (LONG s = g.s - 1; s <= g.s; ++s) {
                if (r < 0 || r >= rings) continue;
                GridCorner faces[2][3];
                LONG n = cellFaces(r, (s + segments) % segments, faces);
                for (LONG f = 0; f < n; ++f)
                    sum += faceNormal(faces[f]);
            }
        return Normalize(sum);
    };
    for (LONG r = 0; r < rings; ++r)
        for (LONG s = 0; s < segments; ++s) {
            GridCorner faces[2][3];
            LONG n = cellFaces(r, s, faces);
            for (LONG f = 0; f < n; ++f) {
                NMTriangle t;
                for (LONG k = 0; k < 3; ++k) {
                    GridCorner g = faces[f][k];
                    t.corner[k].pos = point(g);
                    t.corner[k].space.normal = gridNormal(GridCorner{g.r, g.s % segments});
                    t.corner[k].uvw = LVector(double(g.s) / segments, double(g.r) / rings, 0);
                }
                t.CalcTangentSpace();
                out.Add(t);
            }
        }
}
