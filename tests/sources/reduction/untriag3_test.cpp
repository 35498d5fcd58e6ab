#include "cleanup_fixture.h"
#include "scene.h"
#include "sources/reduction/untriag3.h"
#include <algorithm>
#include <random>

using fixtures::Polygons;
using fixtures::UVs;

namespace {
const std::vector<Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const CPolygon kEmpty(0, 0, 0, 0);

// Every point of the square has its own UVW, all three components distinct.
Vector SquareUV(LONG i) {
    return Vector(kSquare[i].x, kSquare[i].y, 0.25f * Real(i));
}

class UnTriag3Test : public CleanupTest {
protected:
    // The square's two triangles, (0, 1, 2) and (0, 2, 3), with UVWs by point; the neighbour's corner
    // k is moved by delta.
    static std::vector<UVWStruct> SquarePairUVs(LONG k = 0, Vector delta = Vector()) {
        UVWStruct n = CornerUVs(CPolygon(0, 2, 3), SquareUV);
        Vector* corner[] = {&n.a, &n.b, &n.c, &n.d};
        *corner[k] += delta;
        if (k == 2) n.d += delta;
        return {CornerUVs(CPolygon(0, 1, 2), SquareUV), n};
    }
};

TEST_F(UnTriag3Test, TwoTrianglesOfTheUnitSquareBecomeOneQuadAtTheLowerIndex) {
    struct Case {
        const char* name;
        std::vector<CPolygon> polys;
    };
    const Case cases[] = {
        {"quad receiver first", {CPolygon(0, 1, 2), CPolygon(0, 2, 3)}},
        {"other triangle first", {CPolygon(0, 2, 3), CPolygon(0, 1, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolygonObject* op = Mesh(kSquare, c.polys);
        UVWTag* uvw = AddUVs(op, {CornerUVs(c.polys[0], SquareUV), CornerUVs(c.polys[1], SquareUV)});
        UnTriag3 pass;
        EXPECT_TRUE(pass.Optimize(op, nullptr));
        // Either way the lower triangle keeps its corners in order and takes the fourth one into the
        // shared side: (0, 1, 2) + 3 after its c, (0, 2, 3) + 1 after its a.
        const CPolygon quad(0, 1, 2, 3);
        EXPECT_EQ(Polygons(op), (std::vector<CPolygon>{quad, kEmpty}));
        // The emptied triangle keeps its UVWs; the optimize command removes them with it.
        EXPECT_EQ(UVs(uvw),
                  (std::vector<UVWStruct>{CornerUVs(quad, SquareUV), CornerUVs(c.polys[1], SquareUV)}));
    }
}

TEST_F(UnTriag3Test, FourthCornerGoesIntoTheSharedSideForEverySideAndNeighbourRotation) {
    // The shared side is the diagonal 0-2; the triangle (0, 1, 2) turned so that it lies on side 0, 1 or 3.
    struct Side {
        LONG side;
        CPolygon tri, quad;
    };
    const Side sides[] = {
        {0, CPolygon(2, 0, 1), CPolygon(2, 3, 0, 1)}, // (a, x, b, c)
        {1, CPolygon(1, 2, 0), CPolygon(1, 2, 3, 0)}, // (a, b, x, c)
        {3, CPolygon(0, 1, 2), CPolygon(0, 1, 2, 3)}, // (a, b, c, x)
    };
    // The neighbour runs the diagonal 0 -> 2 with the shared side starting at its a, b or c.
    const CPolygon neighbours[] = {CPolygon(0, 2, 3), CPolygon(3, 0, 2), CPolygon(2, 3, 0)};
    for (const Side& s : sides) {
        for (const CPolygon& n : neighbours) {
            SCOPED_TRACE(testing::Message() << "side " << s.side << ", neighbour " << n);
            PolygonObject* op = Mesh(kSquare, {s.tri, n});
            UVWTag* uvw = AddUVs(op, {CornerUVs(s.tri, SquareUV), CornerUVs(n, SquareUV)});
            UnTriag3 pass;
            EXPECT_TRUE(pass.Optimize(op, nullptr));
            EXPECT_EQ(Polygons(op), (std::vector<CPolygon>{s.quad, kEmpty}));
            EXPECT_EQ(UVs(uvw)[0], CornerUVs(s.quad, SquareUV));
        }
    }
}

TEST_F(UnTriag3Test, TriangleWithTwoAcceptableNeighboursJoinsTheBestOne) {
    // Triangle 0 can make the unit square with triangle 2, or a long kite with triangle 1 (point 4). The
    // kite's pair is found first in both arrangements; the square scores higher and wins.
    std::vector<Vector> points = kSquare;
    points.push_back(Vector(0.5f, -2.0f, 0.0f));
    struct Case {
        CPolygon tri, quad;
    };
    const Case cases[] = {
        {CPolygon(0, 1, 2), CPolygon(0, 1, 2, 3)}, // kite across side 0, square across side 3
        {CPolygon(2, 0, 1), CPolygon(2, 3, 0, 1)}, // square across side 0, kite across side 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "triangle " << c.tri);
        PolygonObject* op = Mesh(points, {c.tri, CPolygon(1, 0, 4), CPolygon(0, 2, 3)});
        UnTriag3 pass;
        EXPECT_TRUE(pass.Optimize(op, nullptr));
        // The kite's pair comes out later and is passed over: its triangle has become a quad.
        EXPECT_EQ(Polygons(op), (std::vector<CPolygon>{c.quad, CPolygon(1, 0, 4), kEmpty}));
    }
}

struct PairCase {
    const char* name;
    std::vector<Vector> points;
    std::vector<CPolygon> polys;
    const std::vector<LONG>* working; // null: all polygons
    std::vector<std::vector<LONG>> selectionTags;
    std::vector<std::vector<UVWStruct>> uvwTags;
};

class UnTriag3PairTest : public UnTriag3Test {
protected:
    // Runs the pass on the case's object; answers the object and its UVW tags.
    PolygonObject* Run(const PairCase& c, std::vector<UVWTag*>& uvwTags) {
        PolygonObject* op = Mesh(c.points, c.polys);
        for (const std::vector<LONG>& held : c.selectionTags)
            fixtures::AddSelectionTag(op, Tpolygonselection, "group", held);
        for (const std::vector<UVWStruct>& uvs : c.uvwTags)
            uvwTags.push_back(AddUVs(op, uvs));
        BaseSelect* working = nullptr;
        if (c.working) {
            working = BaseSelect::Alloc();
            for (LONG i : *c.working)
                working->Select(i);
        }
        UnTriag3 pass;
        EXPECT_TRUE(pass.Optimize(op, working));
        BaseSelect::Free(working);
        return op;
    }
};

TEST_F(UnTriag3PairTest, RefusedPairsLeaveEverythingAsItWas) {
    const std::vector<LONG> onlyFirst = {0}, onlySecond = {1};
    const std::vector<CPolygon> pair = {CPolygon(0, 1, 2), CPolygon(0, 2, 3)};
    // A dart: its quad (0, 1, 2, 3) turns inwards at point 2.
    const std::vector<Vector> dart = {{0, 0, 0}, {2, 0, 0}, {0.5f, 0.5f, 0}, {0, 2, 0}};
    // Quads with a straight and an almost straight (172 degrees) corner at point 1, as the bent-quad repair
    // leaves them: cut along 1-3.
    const std::vector<Vector> straight = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
    const std::vector<Vector> almostStraight = {{0, 0, 0}, {1, 0, 0}, {2, 0.13f, 0}, {1, 2, 0}};
    const std::vector<CPolygon> cut = {CPolygon(1, 2, 3), CPolygon(1, 3, 0)};
    std::vector<Vector> squareAndTip = kSquare;
    squareAndTip.push_back(Vector(2.0f, 0.5f, 0.0f));
    const PairCase cases[] = {
        {"concave quad", dart, pair, nullptr, {}, {}},
        {"quad with a straight corner", straight, cut, nullptr, {}, {}},
        {"quad with an almost straight corner", almostStraight, cut, nullptr, {}, {}},
        {"neighbour is a quad", squareAndTip, {CPolygon(1, 4, 2), CPolygon(0, 1, 2, 3)}, nullptr, {}, {}},
        {"neighbour outside the working polygons", kSquare, pair, &onlyFirst, {}, {}},
        {"triangle outside the working polygons", kSquare, pair, &onlySecond, {}, {}},
        {"only one of them in a selection tag", kSquare, pair, nullptr, {{0}}, {}},
        {"differing in the second selection tag", kSquare, pair, nullptr, {{0, 1}, {1}}, {}},
        // Moved at point 2, whose UVW is (1, 1, 0.5): each single-precision difference is just above 0.0001.
        {"u differs by 0.0001", kSquare, pair, nullptr, {}, {SquarePairUVs(1, Vector(0.0001f, 0, 0))}},
        {"v differs by 0.0001 in the second UVW tag",
         kSquare,
         pair,
         nullptr,
         {},
         {SquarePairUVs(), SquarePairUVs(1, Vector(0, 0.0001f, 0))}},
        {"w differs by 0.0001", kSquare, pair, nullptr, {}, {SquarePairUVs(1, Vector(0, 0, 0.0001f))}},
        {"neighbour runs the shared side the same way",
         kSquare,
         {CPolygon(0, 1, 2), CPolygon(2, 0, 3)},
         nullptr,
         {},
         {}},
        {"back-to-back copy", kSquare, {CPolygon(0, 1, 2), CPolygon(0, 2, 1)}, nullptr, {}, {}},
        {"triangle whose sides 0 and 1 are one side: never with itself",
         kSquare,
         {CPolygon(0, 2, 0, 0)},
         nullptr,
         {},
         {}},
        {"repeated corner beside a triangle",
         kSquare,
         {CPolygon(0, 2, 2, 2), CPolygon(0, 2, 3)},
         nullptr,
         {},
         {}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UVWTag*> uvwTags;
        PolygonObject* op = Run(c, uvwTags);
        EXPECT_EQ(Polygons(op), c.polys);
        for (size_t i = 0; i < uvwTags.size(); ++i)
            EXPECT_EQ(UVs(uvwTags[i]), c.uvwTags[i]) << "UVW tag " << i;
    }
}

TEST_F(UnTriag3PairTest, AcceptedPairsMergeWithTheTrianglesUVWsAndTheNeighboursFourthCorner) {
    const std::vector<LONG> both = {0, 1};
    const std::vector<CPolygon> pair = {CPolygon(0, 1, 2), CPolygon(0, 2, 3)};
    const PairCase cases[] = {
        {"both working polygons", kSquare, pair, &both, {}, {SquarePairUVs()}},
        {"both in the same selection tags", kSquare, pair, nullptr, {{0, 1}, {}, {1, 0}}, {SquarePairUVs()}},
        {"u closer than 0.0001 on the shared side",
         kSquare,
         pair,
         nullptr,
         {},
         {SquarePairUVs(0, Vector(0.00009f, 0, 0))}},
        {"v and w closer than 0.0001 at the other end",
         kSquare,
         pair,
         nullptr,
         {},
         {SquarePairUVs(1, Vector(0, -0.00009f, 0.00009f)), SquarePairUVs()}},
        // The neighbour's UVW at its fourth corner is its own business.
        {"fourth corner's UVW differs", kSquare, pair, nullptr, {}, {SquarePairUVs(2, Vector(5, 6, 7))}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UVWTag*> uvwTags;
        PolygonObject* op = Run(c, uvwTags);
        EXPECT_EQ(Polygons(op), (std::vector<CPolygon>{CPolygon(0, 1, 2, 3), kEmpty}));
        for (size_t i = 0; i < uvwTags.size(); ++i) {
            const UVWStruct &tri = c.uvwTags[i][0], &neighbour = c.uvwTags[i][1];
            EXPECT_EQ(UVs(uvwTags[i]),
                      (std::vector<UVWStruct>{UVWStruct(tri.a, tri.b, tri.c, neighbour.c), neighbour}))
                << "UVW tag " << i;
        }
    }
}

TEST_F(UnTriag3Test, WithoutTrianglePairsNothingChanges) {
    std::vector<Vector> points = kSquare;
    points.push_back(Vector(2, 0, 0));
    const std::vector<CPolygon> polys = {CPolygon(0, 1, 2, 3), kEmpty, CPolygon(1, 4, 2)};
    PolygonObject* op = Mesh(points, polys);
    UnTriag3 pass;
    EXPECT_TRUE(pass.Optimize(op, nullptr));
    EXPECT_EQ(Polygons(op), polys);

    PolygonObject* empty = Mesh({}, {});
    UnTriag3 second;
    EXPECT_TRUE(second.Optimize(empty, nullptr));
    EXPECT_EQ(empty->GetPolygonCount(), 0);
}

TEST_F(UnTriag3Test, NullObjectIsRefused) {
    UnTriag3 pass;
    EXPECT_FALSE(pass.Optimize(nullptr, nullptr));
}

TEST_F(UnTriag3Test, RandomlyTriangulatedGridGetsEveryCellBackAsAQuad) {
    // Every cell's two triangles make a flat square (score 2); a pair across cells makes a parallelogram
    // or a kite and scores less, so best-first restores every cell whatever the order of the triangles,
    // their diagonals and their starting corners.
    const LONG nx = 5, ny = 4;
    std::mt19937 random(20240611);
    for (LONG round = 0; round < 20; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<Vector> points;
        for (LONG j = 0; j <= ny; ++j)
            for (LONG i = 0; i <= nx; ++i)
                points.push_back(Vector(Real(i), Real(j), 0));
        struct Tri {
            CPolygon poly;
            LONG cell;
        };
        std::vector<Tri> tris;
        for (LONG j = 0; j < ny; ++j) {
            for (LONG i = 0; i < nx; ++i) {
                LONG c[4] = {fixtures::GridPoint(nx, i, j), fixtures::GridPoint(nx, i + 1, j),
                             fixtures::GridPoint(nx, i + 1, j + 1), fixtures::GridPoint(nx, i, j + 1)};
                LONG k = LONG(random() % 2); // the diagonal from corner k
                LONG first[3] = {c[k], c[k + 1], c[k + 2]}, second[3] = {c[k], c[k + 2], c[(k + 3) % 4]};
                for (LONG* t : {first, second}) {
                    LONG r = LONG(random() % 3);
                    tris.push_back({CPolygon(t[r], t[(r + 1) % 3], t[(r + 2) % 3]), j * nx + i});
                }
            }
        }
        std::shuffle(tris.begin(), tris.end(), random);
        std::vector<CPolygon> polys;
        std::vector<UVWStruct> uvs;
        auto uv = [&](LONG p) { return Vector(points[p].x / nx, points[p].y / ny, 0); };
        for (const Tri& t : tris) {
            polys.push_back(t.poly);
            uvs.push_back(CornerUVs(t.poly, uv));
        }
        PolygonObject* op = Mesh(points, polys);
        UVWTag* uvw = AddUVs(op, uvs);
        UnTriag3 pass;
        ASSERT_TRUE(pass.Optimize(op, nullptr));

        std::vector<CPolygon> result = Polygons(op);
        std::vector<UVWStruct> resultUVs = UVs(uvw);
        for (size_t lower = 0; lower < tris.size(); ++lower) {
            for (size_t upper = lower + 1; upper < tris.size(); ++upper) {
                if (tris[lower].cell != tris[upper].cell) continue;
                // The quad at the lower index runs around the cell the way the triangles did.
                const CPolygon& q = result[lower];
                EXPECT_NE(q.c, q.d) << "cell " << tris[lower].cell;
                EXPECT_EQ(result[upper], kEmpty);
                EXPECT_EQ(q.a, tris[lower].poly.a);
                LONG corners[4] = {q.a, q.b, q.c, q.d};
                for (LONG k = 0; k < 4; ++k) {
                    const Vector &from = points[corners[k]], &to = points[corners[(k + 1) % 4]];
                    EXPECT_EQ(std::abs(from.x - to.x) + std::abs(from.y - to.y), 1.0f) << "side " << k;
                }
                EXPECT_EQ(Dot(Cross(points[q.b] - points[q.a], points[q.d] - points[q.a]), Vector(0, 0, 1)),
                          1.0f);
                EXPECT_EQ(resultUVs[lower], CornerUVs(q, uv));
            }
        }
    }
}

TEST_F(UnTriag3Test, FailedAllocationsLeaveTheObjectUnchangedOrSkipOnlyPairs) {
    const std::vector<CPolygon> polys = {CPolygon(0, 1, 2), CPolygon(0, 2, 3)};
    const std::vector<CPolygon> merged = {CPolygon(0, 1, 2, 3), kEmpty};
    auto make = [&] {
        PolygonObject* op = Mesh(kSquare, polys);
        AddUVs(op, SquarePairUVs());
        fixtures::AddSelectionTag(op, Tpolygonselection, "both", {0, 1});
        op->GetPolygonS()->SelectAll(0, 1);
        return op;
    };
    ExpectRefusedAllocationsSafe(
        make, [](PolygonObject* op) { return UnTriag3().Optimize(op, op->GetPolygonS()); }, polys, merged);
}
} // namespace
