// Shared fixtures of the baker tests: a fresh host per test with a leak check, and small meshes of
// NMTriangle with exactly shared corners.
#pragma once
#include "console.h"
#include "memory.h"
#include "runtime.h"
#include "sources/Stack"
#include "sources/baker/NMBoundingBox.h"
#include "sources/baker/NMTriangle.h"
#include <functional>
#include <gtest/gtest.h>

class BakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::test::Reset();
        host::test::MarkAllocations();
    }
    void TearDown() override {
        host::test::ResetAllocationFaults();
        for (const host::test::LeakedBlock& b : host::test::LeaksSinceMark())
            ADD_FAILURE() << "leaked " << b.size << " bytes from " << b.file << ":" << b.line;
    }
};

// A triangle whose corner normals are its face normal (left zero when it has no area).
inline NMTriangle FlatTriangle(const LVector& a, const LVector& b, const LVector& c) {
    NMTriangle t;
    t.Set(a, b, c);
    LVector n = Normalize(Cross(b - a, c - a));
    for (NMCorner& k : t.corner) k.space.normal = n;
    return t;
}

inline NMBoundingBox BoxOf(const Stack<NMTriangle>& tris) {
    NMBoundingBox box;
    for (LONG i = 0; i < tris.count; ++i)
        for (const NMCorner& k : tris.data[i].corner) box.Add(k.pos);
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
                LVector p00 = point(a, b), p10 = point(a + 1, b), p11 = point(a + 1, b + 1), p01 = point(a, b + 1);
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
