/*
 * Builds octrees over stacks of triangles and checks their shape, their ray queries and how a
 * build fails. Build shows the order of calls the tree needs: Setup with the triangles and their
 * box, FillEinzel for each index, then FillEinzelFinish. The tree lists triangles by their index
 * in the stack given to Setup, so that stack has to stay in place while the tree is queried. The
 * reference answers come from BruteForce and BruteForceBlocked, which scan the whole stack, and
 * ExpectSame compares the best hits without a tolerance.
 */
#include "baker_support.h"
#include "threads.h"
#include "sources/baker/NMImage3.h"
#include "sources/baker/NMOctree.h"
#include <random>

namespace {
using Octree = HostTest;

// Stops at the first step that answers FALSE, so a test can make any step fail and see it in the
// result.
Bool Build(NMOctree& tree, Stack<NMTriangle>& tris, BaseThread* bt = nullptr) {
    if (!tree.Setup(&tris, BoxOf(tris))) return FALSE;
    for (LONG i = 0; i < tris.count; ++i)
        if (!tree.FillEinzel(i, bt)) return FALSE;
    return tree.FillEinzelFinish(bt);
}

// Small triangles scattered through the unit cube.
void AddScatter(Stack<NMTriangle>& out, LONG n, std::mt19937& rng, double size = 0.05, double extent = 1) {
    // Only the first corner is sure to lie in the cube; the other two may stick out by up to size
    // on each axis. The root box is therefore taken from the triangles and not from the cube.
    std::uniform_real_distribution<double> at(0, extent), d(-size, size);
    for (LONG i = 0; i < n; ++i) {
        LVector c(at(rng), at(rng), at(rng));
        out.Add(FlatTriangle(c, c + LVector(d(rng), d(rng), d(rng)), c + LVector(d(rng), d(rng), d(rng))));
    }
}

// The distance is signed: a hit behind the origin has a negative one.
struct Best {
    Bool found = FALSE;
    LVector normal, position;
    double distance = 0;
};

Best Query(NMOctree& tree, const LVector& origin, const LVector& direction, const NMImage3* bump = nullptr) {
    Best b;
    // Fills the outputs with 9 before the call, so a miss passes only if the tree itself sets them
    // to zero.
    b.normal = b.position = LVector(9, 9, 9);
    b.distance = 9;
    b.found = tree.FindBestIntersection(origin, direction, bump, b.normal, b.position, &b.distance);
    return b;
}

// Every triangle in array order under the tree's own acceptance rule.
Best BruteForce(const NMOctree& tree, const Stack<NMTriangle>& tris, const LVector& origin,
                const LVector& direction, const NMImage3* bump = nullptr) {
    Best b;
    LVector best;
    for (LONG i = 0; i < tris.count; ++i) {
        LVector hit, p, n;
        if (!tris.data[i].Intersect(origin, direction, hit)) continue;
        // A hit holds the distance in x and the weights of the second and third corner in y and z;
        // the first corner gets the rest. Weights 0.25 and 0.25 leave 0.5.
        double w = 1 - hit.y - hit.z;
        tris.data[i].InterpolateMesh(w, hit.y, hit.z, p, n);
        // A candidate is judged by its interpolated normal, before the bump image tilts it, but
        // against the stored normal of the best hit, which is already tilted. Perturbing first
        // would change which hits are accepted and how ties end.
        if (!tree.IntersectionIsBetter(direction, n, hit, b.found, b.normal, best)) continue;
        tree.GetPerturbedNormal(tris.data[i], w, hit.y, hit.z, bump, n);
        b.found = TRUE;
        b.normal = n;
        b.position = p;
        b.distance = hit.x;
        best = hit;
    }
    return b;
}

// Any side of a triangle blocks. Intersect also reports hits behind the origin, so the distance
// has to be tested, and a triangle at distance 0 does not block.
Bool BruteForceBlocked(const Stack<NMTriangle>& tris, const LVector& origin, const LVector& direction) {
    for (LONG i = 0; i < tris.count; ++i) {
        LVector hit;
        if (tris.data[i].Intersect(origin, direction, hit) && hit.x > 0) return TRUE;
    }
    return FALSE;
}

void ExpectSame(const Best& a, const Best& b, const char* what, LONG ray) {
    // A fatal failure here leaves only this helper, so the caller's loop goes on with its next
    // ray.
    ASSERT_EQ(a.found, b.found) << what << " ray " << ray;
    // Exact equality holds only if the tree picks the same triangle and runs the same arithmetic
    // on it, which is the point of the comparison.
    EXPECT_EQ(a.distance, b.distance) << what << " ray " << ray;
    EXPECT_EQ(a.normal, b.normal) << what << " ray " << ray;
    EXPECT_EQ(a.position, b.position) << what << " ray " << ray;
}

LVector RandomUnit(std::mt19937& rng) {
    std::normal_distribution<double> g;
    // Three normally distributed components, once normalised, give directions spread evenly over
    // the sphere.
    return Normalize(LVector(g(rng), g(rng), g(rng)));
}
} // namespace

TEST_F(Octree, RootCollectsBatchesOfThirty) {
    std::mt19937 rng(1);
    Stack<NMTriangle> tris;
    AddScatter(tris, 30, rng);
    NMOctree tree;
    ASSERT_TRUE(tree.Setup(&tris, BoxOf(tris)));
    // One triangle short of a full batch: the root must still be a leaf with all 29 in its own
    // list.
    for (LONG i = 0; i < 29; ++i)
        ASSERT_TRUE(tree.FillEinzel(i, nullptr));
    EXPECT_TRUE(tree.root->IsLeaf());
    EXPECT_EQ(tree.root->indices.count, 29);
    // The thirtieth triangle fills the batch; the root splits and hands its whole list down to the
    // children.
    ASSERT_TRUE(tree.FillEinzel(29, nullptr));
    EXPECT_FALSE(tree.root->IsLeaf());
    EXPECT_EQ(tree.root->indices.count, 0);
    for (const NMOctreeCell* c : tree.root->child)
        ASSERT_NE(c, nullptr);
    // Every triangle sits in at least one child, and only in children it overlaps.
    for (LONG i = 0; i < 30; ++i) {
        // A triangle that crosses the plane between two children is listed in both, so the count
        // may exceed 1 but must not be 0.
        LONG listed = 0;
        for (const NMOctreeCell* c : tree.root->child)
            for (LONG j = 0; j < c->indices.count; ++j)
                if (c->indices.data[j] == i) {
                    ++listed;
                    // The box is widened by a millionth so that rounding does not turn a triangle
                    // touching its face into a miss.
                    EXPECT_TRUE(tris.data[i].IsInBox(c->box.center, c->box.half * 1.000001));
                }
        EXPECT_GE(listed, 1) << i;
    }
}

TEST_F(Octree, TinyCellsNeverSplit) {
    std::mt19937 rng(2);
    Stack<NMTriangle> tris;
    // The corners lie between −0.0002 and 0.0017, so the half extent is at most 0.00095. With 31
    // triangles the batch is full, and only the size limit keeps the root a leaf.
    AddScatter(tris, 31, rng, 0.0002, 0.0015); // the whole mesh within half extents below 0.001
    NMOctree tree;
    ASSERT_TRUE(Build(tree, tris));
    EXPECT_TRUE(tree.root->IsLeaf());
    EXPECT_EQ(tree.root->indices.count, 31);
}

TEST_F(Octree, TrianglesOutsideTheRootAreIgnored) {
    Stack<NMTriangle> tris;
    tris.Add(FlatTriangle(LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)));
    tris.Add(FlatTriangle(LVector(5, 5, 5), LVector(6, 5, 5), LVector(5, 6, 5)));
    // Made by hand around the first triangle only; a box of the whole stack would hold both.
    // CalcHalfCenter comes after the last point, since the centre depends on all of them.
    NMBoundingBox box;
    box.Add(LVector(0, 0, 0));
    box.Add(LVector(1, 1, 0));
    box.CalcHalfCenter();
    NMOctree tree;
    ASSERT_TRUE(tree.Setup(&tris, box));
    ASSERT_TRUE(tree.FillEinzel(0, nullptr));
    // Leaving out a triangle is no failure: the call still answers TRUE.
    ASSERT_TRUE(tree.FillEinzel(1, nullptr));
    ASSERT_TRUE(tree.FillEinzelFinish(nullptr));
    EXPECT_EQ(tree.root->indices.count, 1);
}

// A flat grid does not split its zero-thickness axis: no twin cells, so the tree stays small and each
// triangle is listed in few leaves.
TEST_F(Octree, FlatMeshesDoNotSplitTheirThinAxis) {
    Stack<NMTriangle> tris;
    AddHeightField(tris, 40, 0, 1, [](double, double) { return 0.0; }); // 3200 triangles in z = 0
    NMOctree tree;
    ASSERT_TRUE(Build(tree, tris));
    LONG rootChildren = 0;
    for (const NMOctreeCell* c : tree.root->child)
        rootChildren += c != nullptr;
    // Halving x and y but not z gives 2 · 2 = 4 children.
    EXPECT_EQ(rootChildren, 4);
    NMOctree::Figures f = tree.Measure();
    EXPECT_LT(f.cells, 2000);
    // On average a triangle may be listed in fewer than four leaves, or 12800 entries for the 3200
    // triangles.
    EXPECT_LT(f.listed, 4 * tris.count);
    // And it answers like the brute force.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> at(-0.2, 1.2);
    for (LONG r = 0; r < 200; ++r) {
        // The shift puts z between −0.7 and 0.7, so the origins lie on both sides of the flat
        // mesh, and some lie beside it.
        LVector origin(at(rng), at(rng), at(rng) - 0.5);
        LVector direction = RandomUnit(rng);
        ExpectSame(Query(tree, origin, direction), BruteForce(tree, tris, origin, direction), "flat", r);
    }
}

TEST_F(Octree, IntersectionIsBetter) {
    // The rule works from its arguments alone, so a tree without Setup will do.
    NMOctree tree;
    const LVector up(0, 0, 1);
    const LVector tilted = Normalize(LVector(1, 0, 1));
    // Every case looks along up. A hit must face the ray with a cosine of at least 0.1 and not be
    // too far; then the smaller absolute distance wins, so −1 beats 2. At equal distance, as with
    // −2 and 2, the better aligned normal wins: up has cosine 1, tilted about 0.71. If that is
    // equal too, the earlier hit stays.
    struct Case {
        const char* name;
        LVector normal, hit;
        Bool found;
        LVector bestNormal, bestHit;
        Bool better;
    } cases[] = {
        {"first acceptable hit", up, LVector(3, 0, 0), FALSE, LVector(), LVector(), TRUE},
        {"first hit at t = 0", up, LVector(0, 0, 0), FALSE, LVector(), LVector(), TRUE},
        {"back-facing", LVector(0, 0, -1), LVector(1, 0, 0), FALSE, LVector(), LVector(), FALSE},
        {"grazing (cosine below 0.1)", Normalize(LVector(1, 0, 0.099)), LVector(1, 0, 0), FALSE, LVector(),
         LVector(), FALSE},
        {"cosine exactly 0.1", LVector(0.99498743710662, 0, 0.1), LVector(1, 0, 0), FALSE, LVector(),
         LVector(), TRUE},
        {"too far", up, LVector(9e18, 0, 0), FALSE, LVector(), LVector(), FALSE},
        {"nearer", tilted, LVector(1, 0, 0), TRUE, up, LVector(2, 0, 0), TRUE},
        {"nearer behind", tilted, LVector(-1, 0, 0), TRUE, up, LVector(2, 0, 0), TRUE},
        {"farther", up, LVector(3, 0, 0), TRUE, tilted, LVector(-2, 0, 0), FALSE},
        {"tie, better aligned", up, LVector(-2, 0, 0), TRUE, tilted, LVector(2, 0, 0), TRUE},
        {"tie, worse aligned", tilted, LVector(2, 0, 0), TRUE, up, LVector(2, 0, 0), FALSE},
        {"tie, equally aligned", up, LVector(2, 0, 0), TRUE, up, LVector(2, 0, 0), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.IntersectionIsBetter(up, c.normal, c.hit, c.found, c.bestNormal, c.bestHit), c.better)
            << c.name;
}

TEST_F(Octree, LiteralQueries) {
    const LVector up(0, 0, 1);
    // Two triangles sharing the edge x = 0 that the ray crosses: the one whose normal is closer to
    // the ray direction wins, whichever comes first.
    for (Bool flatFirst : {FALSE, TRUE}) {
        Stack<NMTriangle> tris;
        NMTriangle tiltedTri = FlatTriangle(LVector(-1, -1, 0), LVector(0, -1, 0), LVector(0, 1, 0));
        // Only the shading normals are tilted; the triangle itself stays in z = 0. Both hits are
        // then at distance 1 and the normals alone decide, with a cosine of about 0.96 against 1.
        for (NMCorner& k : tiltedTri.corner)
            k.space.normal = Normalize(LVector(0.3, 0, 1));
        NMTriangle flatTri = FlatTriangle(LVector(0, -1, 0), LVector(1, -1, 0), LVector(0, 1, 0));
        tris.Add(flatFirst ? flatTri : tiltedTri);
        tris.Add(flatFirst ? tiltedTri : flatTri);
        NMOctree tree;
        ASSERT_TRUE(Build(tree, tris));
        Best b = Query(tree, LVector(0, 0, -1), up);
        ASSERT_TRUE(b.found);
        EXPECT_EQ(b.normal, up);
        EXPECT_EQ(b.distance, 1);
        EXPECT_EQ(b.position, LVector(0, 0, 0));
    }
    // Nearer behind than in front: the hit behind the origin, with a negative distance; a nearer
    // back-facing triangle does not count.
    Stack<NMTriangle> tris;
    tris.Add(FlatTriangle(LVector(-1, -1, 2), LVector(1, -1, 2), LVector(0, 1, 2)));
    tris.Add(FlatTriangle(LVector(-1, -1, -0.5), LVector(1, -1, -0.5), LVector(0, 1, -0.5)));
    tris.Add(FlatTriangle(LVector(-1, -1, 0.25), LVector(0, 1, 0.25), LVector(1, -1, 0.25))); // faces down
    NMOctree tree;
    ASSERT_TRUE(Build(tree, tris));
    // The distances along the ray are 2, −0.5 and 0.25. The last is the smallest but faces away,
    // so −0.5 wins by its absolute value.
    Best b = Query(tree, LVector(0, 0, 0), up);
    ASSERT_TRUE(b.found);
    EXPECT_EQ(b.distance, -0.5);
    EXPECT_EQ(b.position, LVector(0, 0, -0.5));
    // Nothing acceptable: FALSE and all zero.
    Best none = Query(tree, LVector(5, 5, 0), up);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.normal, LVector());
    EXPECT_EQ(none.position, LVector());
    EXPECT_EQ(none.distance, 0);
    // Occlusion rays count any side of a triangle, in front only.
    EXPECT_TRUE(tree.RayIsBlocked(LVector(0, 0, 0), up));
    EXPECT_TRUE(tree.RayIsBlocked(LVector(0, 0, 0), LVector(0, 0, -1)));
    // From z = 3 the triangles are all behind the origin, where they do not block.
    EXPECT_FALSE(tree.RayIsBlocked(LVector(0, 0, 3), up));
}

TEST_F(Octree, TreeWithoutRootFindsNothing) {
    NMOctree tree;
    // A query before any Setup has to answer like a miss.
    Best b = Query(tree, LVector(), LVector(0, 0, 1));
    EXPECT_FALSE(b.found);
    EXPECT_EQ(b.normal, LVector());
    EXPECT_FALSE(tree.RayIsBlocked(LVector(), LVector(0, 0, 1)));
    Stack<NMTriangle> tris;
    // The first allocation of Setup fails. The root must stay null, so that the query after it
    // finds nothing instead of reading a half-made tree.
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(tree.Setup(&tris, NMBoundingBox()));
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_FALSE(Query(tree, LVector(), LVector(0, 0, 1)).found);
}

TEST_F(Octree, RayIntersectsBox) {
    NMOctreeCell cell;
    cell.SetBox(LVector(0, 0, 0), LVector(1, 1, 1));
    // The test is one-sided: a box behind the origin is a miss, although FindBestIntersection
    // accepts hits behind it. Rays parallel to an axis have zero components and need their own
    // cases, and a ray lying in a face counts as a hit. The direction need not have unit length,
    // as (1, 1, 1) shows.
    struct Case {
        const char* name;
        LVector origin, direction;
        Bool hit;
    } cases[] = {
        {"parallel, outside the slab", LVector(2, 0.5, -1), LVector(0, 0, 1), FALSE},
        {"parallel, inside the slab", LVector(0.5, 0.5, -1), LVector(0, 0, 1), TRUE},
        {"parallel, on the slab's face", LVector(1, 0.5, -1), LVector(0, 0, 1), TRUE},
        {"box behind the origin", LVector(0.5, 0.5, 2), LVector(0, 0, 1), FALSE},
        {"origin inside", LVector(0.5, 0.5, 0.5), LVector(1, 0, 0), TRUE},
        {"diagonal through a corner", LVector(-1, -1, -1), LVector(1, 1, 1), TRUE},
        {"passing beside", LVector(-1, 2, 0.5), LVector(1, 0.5, 0), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cell.RayIntersectsBox(c.origin, c.direction), c.hit) << c.name;
}

// The tree answers every query exactly as a scan over all triangles: random lines through a bumpy
// closed sphere, an open height field and loose triangles, and the baker's own rays from a low mesh
// along its normals, with and without a bump image.
TEST_F(Octree, BestHitEqualsBruteForce) {
    Stack<NMTriangle> high;
    AddSphere(high, 16, 32,
              [](const LVector& d) { return 1 + 0.05 * std::sin(9 * d.x) * std::cos(7 * d.y + 3 * d.z); });
    AddHeightField(high, 12, -1.5, 3,
                   [](double x, double y) { return -1.3 + 0.1 * std::sin(3 * x + 2 * y); });
    std::mt19937 rng(4);
    AddScatter(high, 150, rng, 0.2);
    NMOctree tree;
    ASSERT_TRUE(Build(tree, high));

    NMImage3Block bump;
    ASSERT_TRUE(bump.Init(32, 32));
    // Each pixel gets its own tilt, so a lookup at the wrong uv shows up as a different normal.
    std::uniform_real_distribution<float> tilt(-0.4f, 0.4f);
    for (LONG y = 0; y < 32; ++y)
        for (LONG x = 0; x < 32; ++x)
            bump.SetPixel(x, y, Vector(tilt(rng), tilt(rng), 1));

    std::uniform_real_distribution<double> at(-1.6, 1.6);
    for (LONG r = 0; r < 1500; ++r) {
        LVector origin(at(rng), at(rng), at(rng)), direction = RandomUnit(rng);
        // Odd rays use the bump image, even ones the plain normals.
        const NMImage3* b = r % 2 ? &bump : nullptr;
        ExpectSame(Query(tree, origin, direction, b), BruteForce(tree, high, origin, direction, b), "random",
                   r);
        ASSERT_EQ(tree.RayIsBlocked(origin, direction), BruteForceBlocked(high, origin, direction)) << r;
    }

    Stack<NMTriangle> low;
    // The radius 0.97 lies within the high sphere's range of 0.95 to 1.05, so the nearest surface
    // is in front of some rays and behind others.
    AddSphere(low, 6, 12, [](const LVector&) { return 0.97; });
    std::uniform_real_distribution<double> weight(0, 1);
    LONG found = 0;
    for (LONG r = 0; r < 1500; ++r) {
        const NMTriangle& t = low.data[r % low.count];
        // Scaling the second weight by 1 − a keeps the three from going below zero: a = 0.6 and a
        // draw of 0.5 give b = 0.2 and leave 0.2 for the first corner.
        double a = weight(rng), b = weight(rng) * (1 - a);
        LVector origin, normal;
        t.InterpolateMesh(1 - a - b, a, b, origin, normal);
        const NMImage3* bm = r % 3 ? &bump : nullptr;
        Best q = Query(tree, origin, normal, bm);
        ExpectSame(q, BruteForce(tree, high, origin, normal, bm), "baker", r);
        found += q.found;
    }
    // Two misses also compare as equal, so this makes sure that nearly all of the 1500 rays really
    // hit something.
    EXPECT_GT(found, 1450);
}

// Triangles lying exactly in the planes where cells meet are found from both sides.
TEST_F(Octree, TrianglesInCellFacesAreKept) {
    Stack<NMTriangle> tris;
    std::mt19937 rng(6);
    AddScatter(tris, 400, rng, 0.05, 0.3); // box of about [0, 0.3]³: centres are not binary fractions
    NMBoundingBox box = BoxOf(tris);
    // Repeated halving puts cell planes at these fractions of the box: 0.5 at the first split,
    // 0.25 and 0.75 at the second, 0.375 at the third.
    for (double f : {0.5, 0.25, 0.75, 0.375}) {
        double x = box.min.x + (box.max.x - box.min.x) * f;
        // The middle plane takes the stored centre, since the formula could differ from it in the
        // last bit and miss the plane. The added triangles stay within the box, so Build gets the
        // same box and the same planes.
        x = f == 0.5 ? box.center.x : x;
        tris.Add(FlatTriangle(LVector(x, box.min.y, box.min.z), LVector(x, box.max.y, box.min.z),
                              LVector(x, box.center.y, box.max.z)));
    }
    NMOctree tree;
    ASSERT_TRUE(Build(tree, tris));
    std::uniform_real_distribution<double> at(0, 0.3);
    for (LONG r = 0; r < 1500; ++r) {
        LVector origin(at(rng), at(rng), at(rng)), direction = RandomUnit(rng);
        ExpectSame(Query(tree, origin, direction), BruteForce(tree, tris, origin, direction), "faces", r);
    }
}

TEST_F(Octree, QueriesDoNotAllocateAfterTheBuild) {
    Stack<NMTriangle> tris;
    AddSphere(tris, 30, 60, [](const LVector& d) { return 1 + 0.1 * d.x * d.y; });
    NMOctree tree;
    ASSERT_TRUE(Build(tree, tris));
    std::mt19937 rng(8);
    // Counted after the build, so whatever memory the queries work with must already be there.
    LONG before = host::test::AllocationCount();
    for (LONG r = 0; r < 500; ++r) {
        Query(tree, LVector(), RandomUnit(rng));
        tree.RayIsBlocked(LVector(0.2, 0, 0), RandomUnit(rng));
    }
    EXPECT_EQ(host::test::AllocationCount(), before);
}

TEST_F(Octree, BuildFailsWithoutMemoryAndFreesEverything) {
    Stack<NMTriangle> tris;
    std::mt19937 rng(10);
    AddScatter(tris, 300, rng);
    LONG start = host::test::AllocationCount();
    {
        // A first build without faults, in its own scope, shows how many allocations one build
        // makes.
        NMOctree tree;
        ASSERT_TRUE(Build(tree, tris));
    }
    LONG needed = host::test::AllocationCount() - start;
    // Every block the build asks for is one it cannot do without: a cell, a list, the work stack.
    for (LONG k = 1; k <= needed; ++k) {
        // Each round starts with a new tree and fails one later allocation, so every step of the
        // build gets its turn, and the half-built tree is destroyed at the end of the round.
        NMOctree tree;
        host::test::FailNthAllocation(k);
        EXPECT_FALSE(Build(tree, tris)) << k;
        host::test::ResetAllocationFaults();
    }
}

TEST_F(Octree, BuildStopsOnABreak) {
    Stack<NMTriangle> tris;
    std::mt19937 rng(11);
    AddScatter(tris, 200, rng);
    BaseThread* bt = host::test::StandaloneBreaker();
    NMOctree tree;
    // The break is reported from the first time the thread is asked, and the build has to pass it
    // on as FALSE.
    host::test::BreakFromCall(bt, 1);
    EXPECT_FALSE(Build(tree, tris, bt));
    host::test::BreakFromCall(bt, 0);
    // Setup starts the same tree anew after the stopped build.
    ASSERT_TRUE(tree.Setup(&tris, BoxOf(tris)));
    for (LONG i = 0; i < tris.count; ++i)
        ASSERT_TRUE(tree.FillEinzel(i, bt));
    // The break is set only after every triangle is in, which shows that the finishing step asks
    // the thread as well.
    host::test::BreakFromCall(bt, 1);
    EXPECT_FALSE(tree.FillEinzelFinish(bt));
}
