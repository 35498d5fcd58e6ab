/*
 * Tests the ray and triangle intersection through two entrances: NMTriangle::Intersect for one
 * triangle, and NMRayFrame, which is built once per ray and then asked about each triangle of a
 * mesh. Literal rays fix the meaning of t, u and v and the treatment of borders. Random triangles
 * check that the three numbers describe one and the same point. A height field then checks that
 * neighbouring triangles leave no gap between them.
 */
#include "baker_support.h"
#include "sources/baker/NMRayTriangle.h"
#include "sources/baker/NMTriangle.h"
#include <random>

namespace {
// With corner 0 at the origin and the legs along x and y, u and v of a hit are simply its x and y,
// so expected values can be read off the ray.
const NMTriangle kUnit = FlatTriangle(LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0));

struct RayCase {
    const char* name;
    LVector origin, direction;
    Bool hit;
    LVector tuv; // expected (t, u, v) on a hit
};
} // namespace

TEST(RayTriangle, LiteralRays) {
    // A hit behind the origin is reported with negative t, so a caller that wants only forward
    // hits must test the sign. t counts lengths of the direction: from height 2 along (0, 0, −4)
    // it is 0.5. Edges and corners belong to the triangle.
    const RayCase cases[] = {
        {"straight down", LVector(0.25, 0.5, 2), LVector(0, 0, -1), TRUE, LVector(2, 0.25, 0.5)},
        {"from below (two-sided)", LVector(0.25, 0.5, -2), LVector(0, 0, 1), TRUE, LVector(2, 0.25, 0.5)},
        {"behind the origin", LVector(0.25, 0.5, 2), LVector(0, 0, 1), TRUE, LVector(-2, 0.25, 0.5)},
        {"t in lengths of the direction", LVector(0.25, 0.5, 2), LVector(0, 0, -4), TRUE,
         LVector(0.5, 0.25, 0.5)},
        {"on the hypotenuse", LVector(0.5, 0.5, 1), LVector(0, 0, -1), TRUE, LVector(1, 0.5, 0.5)},
        {"on corner 0", LVector(0, 0, 1), LVector(0, 0, -1), TRUE, LVector(1, 0, 0)},
        {"on corner 2", LVector(0, 1, 1), LVector(0, 0, -1), TRUE, LVector(1, 0, 1)},
        {"just outside", LVector(0.5, 0.5000001, 1), LVector(0, 0, -1), FALSE, LVector()},
        {"outside corner 1", LVector(1.0000001, 0, 1), LVector(0, 0, -1), FALSE, LVector()},
        {"parallel in the plane", LVector(-1, 0.25, 0), LVector(1, 0, 0), FALSE, LVector()},
        {"parallel above", LVector(-1, 0.25, 1), LVector(1, 0, 0), FALSE, LVector()},
        {"zero direction", LVector(0.25, 0.25, 1), LVector(0, 0, 0), FALSE, LVector()},
        {"slanted", LVector(0, 0, 1), LVector(0.25, 0.25, -1), TRUE, LVector(1, 0.25, 0.25)},
    };
    for (const RayCase& c : cases) {
        // No case expects a 7, so a hit that leaves the result unwritten fails the comparisons
        // below.
        LVector hit(7, 7, 7);
        ASSERT_EQ(kUnit.Intersect(c.origin, c.direction, hit), c.hit) << c.name;
        if (!c.hit) continue;
        EXPECT_NEAR(hit.x, c.tuv.x, 1e-15) << c.name;
        EXPECT_NEAR(hit.y, c.tuv.y, 1e-15) << c.name;
        EXPECT_NEAR(hit.z, c.tuv.z, 1e-15) << c.name;
    }
}

TEST(RayTriangle, DegenerateTrianglesMiss) {
    LVector hit;
    NMTriangle line = FlatTriangle(LVector(0, 0, 0), LVector(1, 0, 0), LVector(2, 0, 0));
    // The ray passes through the segment at (0.5, 0, 0), so the miss comes from the missing area
    // and not from the position.
    EXPECT_FALSE(line.Intersect(LVector(0.5, 0, 1), LVector(0, 0, -1), hit));
    NMTriangle point = FlatTriangle(LVector(1, 1, 1), LVector(1, 1, 1), LVector(1, 1, 1));
    EXPECT_FALSE(point.Intersect(LVector(1, 1, 2), LVector(0, 0, -1), hit));
}

// The barycentric answer reproduces the hit point on random triangles and rays: origin + t·direction
// equals (1 − u − v)·p0 + u·p1 + v·p2.
TEST(RayTriangle, HitPointMatchesBarycentrics) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-3, 3), w(0, 1);
    LONG hits = 0;
    for (LONG trial = 0; trial < 3000; ++trial) {
        NMTriangle t = FlatTriangle(LVector(d(rng), d(rng), d(rng)), LVector(d(rng), d(rng), d(rng)),
                                    LVector(d(rng), d(rng), d(rng)));
        // Scaling b by 1 − a keeps a + b at or below 1, so the target lies in the triangle. With a
        // = 0.6 and a draw of 0.5, b is 0.2 and corner 0 keeps 0.2.
        double a = w(rng), b = w(rng) * (1 - a);
        LVector target = t.corner[0].pos * (1 - a - b) + t.corner[1].pos * a + t.corner[2].pos * b;
        LVector origin(d(rng), d(rng), d(rng));
        // The factor of 0.5 to 1.5 moves t away from 1: at 0.5 the target is reached at t = 2. An
        // intersection that ignored the direction's length would fail.
        LVector direction = (target - origin) * (0.5 + w(rng));
        LVector hit;
        if (!t.Intersect(origin, direction, hit)) continue; // grazing rays of near-degenerate draws
        ++hits;
        LVector onRay = origin + direction * hit.x;
        LVector onTriangle =
            t.corner[0].pos * (1 - hit.y - hit.z) + t.corner[1].pos * hit.y + t.corner[2].pos * hit.z;
        EXPECT_NEAR(Len(onRay - onTriangle), 0, 1e-9);
        // The weights get a looser bound than the position, since in a thin triangle a tiny shift
        // of the point changes them a lot.
        EXPECT_NEAR(hit.y, a, 1e-7);
        EXPECT_NEAR(hit.z, b, 1e-7);
    }
    // Keeps the skipped draws from hiding a broken intersection: fewer than 100 of the 3000 may
    // miss.
    EXPECT_GT(hits, 2900);
}

// Rays aimed exactly at shared edges and shared corners of a bumpy mesh never slip through: some
// triangle of the mesh is always hit. Points on an edge are rounded, so they lie a hair to one side,
// where exactly one of the two neighbours must catch them.
TEST(RayTriangle, NoRaySlipsThroughSharedEdgesOrCorners) {
    Stack<NMTriangle> mesh;
    AddHeightField(mesh, 12, 0, 1,
                   [](double x, double y) { return 0.2 * std::sin(7 * x) * std::cos(5 * y); });
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> unit(0, 1), spread(-0.3, 0.3);
    LONG rays = 0;
    for (LONG i = 0; i < mesh.count; ++i) {
        const NMTriangle& t = mesh.data[i];
        for (LONG e = 0; e < 3; ++e) {
            // Edge 2 runs from corner 2 back to corner 0. An inner edge is visited once from each
            // of its two triangles.
            const LVector& a = t.corner[e].pos;
            const LVector& b = t.corner[(e + 1) % 3].pos;
            for (LONG s = 0; s < 6; ++s) {
                // s = 0: the shared corner itself; otherwise a point of the edge.
                LVector target = s == 0 ? a : a + (b - a) * unit(rng);
                // The origin lies one unit above the target and at most 0.3 aside on each axis,
                // and the direction spans the whole way, so the target is at t = 1.
                LVector origin = target + LVector(spread(rng), spread(rng), 1);
                LVector direction = target - origin;
                // An edge on the border has only one triangle, so a point rounded outwards may
                // rightly miss the mesh.
                if (target.x <= 0 || target.x >= 1 || target.y <= 0 || target.y >= 1) continue; // mesh border
                ++rays;
                NMRayFrame frame(origin, direction);
                LONG found = 0;
                for (LONG j = 0; j < mesh.count; ++j) {
                    LVector hit;
                    const NMCorner* c = mesh.data[j].corner;
                    // Only hits near t = 1 count. Otherwise a hit elsewhere on the bumpy surface
                    // could cover up a gap at the target.
                    if (frame.Hit(c[0].pos, c[1].pos, c[2].pos, hit) && std::fabs(hit.x - 1) < 1e-6) ++found;
                }
                // More than one hit is fine, because a ray through a corner can touch several
                // triangles.
                EXPECT_GE(found, 1) << "triangle " << i << " edge " << e << " sample " << s;
            }
        }
    }
    EXPECT_GT(rays, 3000);
}
