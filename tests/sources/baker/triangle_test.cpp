#include "baker_support.h"
#include "sources/baker/NMTriangle.h"

TEST(Triangle, UVAreaUsesAllThreeComponents) {
    NMTriangle t;
    t.corner[1].uvw = LVector(1, 0, 0);
    t.corner[2].uvw = LVector(0, 1, 0);
    EXPECT_DOUBLE_EQ(t.UVArea(), 0.5);
    t.corner[2].uvw = LVector(0, 0, 2); // a w-only spread counts as well
    EXPECT_DOUBLE_EQ(t.UVArea(), 1.0);
}

TEST(Triangle, InterpolateMesh) {
    NMTriangle t = FlatTriangle(LVector(0, 0, 0), LVector(4, 0, 0), LVector(0, 4, 0));
    t.corner[0].space.normal = LVector(1, 0, 0);
    t.corner[1].space.normal = LVector(0, 1, 0);
    t.corner[2].space.normal = LVector(-1, 0, 0);
    LVector p, n;
    t.InterpolateMesh(0.5, 0.25, 0.25, p, n);
    EXPECT_EQ(p, LVector(1, 1, 0));
    EXPECT_NEAR(Len(n), 1, 1e-15);
    EXPECT_NEAR(n.x, n.y, 1e-15);
    // Normals that cancel out give the zero normal, not NaN.
    t.InterpolateMesh(0.5, 0, 0.5, p, n);
    EXPECT_EQ(n, LVector());
}

TEST(Triangle, IsInBox) {
    const LVector center(0, 0, 0), half(1, 1, 1);
    struct Case {
        const char* name;
        LVector a, b, c;
        Bool inside;
    } cases[] = {
        {"inside", LVector(-0.5, 0, 0), LVector(0.5, 0, 0), LVector(0, 0.5, 0), TRUE},
        {"enclosing the box", LVector(-10, -10, 0), LVector(10, -10, 0), LVector(0, 20, 0), TRUE},
        {"touching a face", LVector(1, -0.5, -0.5), LVector(1, 0.5, -0.5), LVector(1, 0, 0.5), TRUE},
        {"touching a corner", LVector(1, 1, 1), LVector(3, 1, 1), LVector(1, 3, 1), TRUE},
        {"beyond a face", LVector(1.01, -0.5, -0.5), LVector(1.01, 0.5, -0.5), LVector(1.01, 0, 0.5), FALSE},
        // Its bounding box overlaps the cube, but an edge-cross axis separates them.
        {"past a corner", LVector(1.2, 2, 0), LVector(2, 1.2, 0), LVector(2, 2, 0), FALSE},
        // Bounding boxes overlap; only the plane separates, or touches the corner (1, 1, 1).
        {"plane past a corner", LVector(3.01, 0, 0), LVector(0, 3.01, 0), LVector(0, 0, 3.01), FALSE},
        {"plane touching a corner", LVector(3, 0, 0), LVector(0, 3, 0), LVector(0, 0, 3), TRUE},
        {"degenerate inside", LVector(0, 0, 0), LVector(0.5, 0.5, 0.5), LVector(0.25, 0.25, 0.25), TRUE},
        {"degenerate outside", LVector(2, 0, 0), LVector(3, 0, 0), LVector(4, 0, 0), FALSE},
    };
    for (const Case& c : cases) {
        NMTriangle t = FlatTriangle(c.a, c.b, c.c);
        EXPECT_EQ(t.IsInBox(center, half), c.inside) << c.name;
    }
    // A box of zero thickness holds the triangles lying in its plane.
    NMTriangle flat = FlatTriangle(LVector(-1, -1, 0), LVector(1, -1, 0), LVector(0, 1, 0));
    EXPECT_TRUE(flat.IsInBox(LVector(0, 0, 0), LVector(0.5, 0.5, 0)));
    EXPECT_FALSE(flat.IsInBox(LVector(0, 0, 0.001), LVector(0.5, 0.5, 0)));
}
