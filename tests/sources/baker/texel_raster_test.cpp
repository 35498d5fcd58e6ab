#include "bake_fixtures.h"
#include "sources/baker/NMRaySet.h"
#include "sources/baker/NMSamplePattern.h"
#include "sources/baker/NMTexelRaster.h"
#include "threads.h"
#include <cmath>
#include <limits>
#include <set>
#include <tuple>
#include <vector>

class TexelRasterTest : public HostTest {};

namespace {
struct Visit {
    LONG col, row;
    Bool counted;
    bool operator==(const Visit& o) const { return col == o.col && row == o.row && counted == o.counted; }
};

class Recorder : public NMTexelListener {
public:
    std::vector<Visit> visits;
    void TexelDone(LONG col, LONG row, Bool counted) override { visits.push_back({col, row, counted}); }
};

// A low triangle given by its corners in texel space of a W × H map, lying in the plane z = 0 with
// world x, y = the texel coordinates, normal +z and frames from its UVs.
NMTriangle LowTriangle(const double (&texel)[3][2], LONG w, LONG h) {
    NMTriangle t;
    for (LONG k = 0; k < 3; ++k) {
        t.corner[k].pos = LVector(texel[k][0], texel[k][1], 0);
        t.corner[k].uvw = LVector(texel[k][0] / (w - 1), texel[k][1] / (h - 1), 0);
        t.corner[k].space.normal = LVector(0, 0, 1);
    }
    t.CalcTangentSpace();
    return t;
}

// Everything a texel step needs, with the detailed mesh given by the test (none: nothing is hit).
struct Bake {
    NMRasterSettings settings;
    Stack<NMTriangle> highTriangles;
    NMOctree high;
    Stack<LVector> samples;
    Stack<NMRay> rays;
    Random random;
    NMImageLayer main, edge;
    Recorder recorder;
    NMRasterOutcome outcome;

    Bake(LONG w, LONG h, Bool occlusion = FALSE, Bool displacement = FALSE) {
        settings.width = w;
        settings.height = h;
        settings.occlusion = occlusion;
        settings.displacement = displacement;
        EXPECT_TRUE(NMCalcSamples(samples, 2));
        EXPECT_TRUE(NMCalcRays(rays, 2, 1.0f));
        EXPECT_TRUE(main.Init(NMImageLayer::kBlockStorage, w, h, occlusion, displacement));
        EXPECT_TRUE(edge.Init(NMImageLayer::kBlockStorage, w, h, occlusion, displacement));
    }
    void BuildHigh() { BuildTree(high, highTriangles); }
    Bool Run(const NMTriangle& t, BaseThread* bt = nullptr) {
        NMRasterInputs in;
        in.high = in.occluders = &high;
        in.samples = &samples;
        in.rays = &rays;
        in.random = &random;
        in.main = &main;
        in.edge = &edge;
        in.thread = bt;
        return NMRasterizeTriangle(t, 7, settings, in, &recorder, outcome);
    }
};

void ExpectVector(const Vector& got, const Vector& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5) << what;
}
} // namespace

// Corners at texels (0, 0), (4, 0), (0, 4) of an 8 × 8 map with pad 2: rows −2 … 6, of which 0 … 6
// lie in the image. Row r ≤ 4 spans 0 … 4 − r and is widened to 6 − r; rows 5 and 6 reuse the span of
// row 4 (0 … 0), widened to 0 … 2. Only the spans themselves count.
TEST_F(TexelRasterTest, VisitsTheSpansWidenedByThePadInRowOrder) {
    Bake bake(8, 8);
    const double corners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
    ASSERT_TRUE(bake.Run(LowTriangle(corners, 8, 8)));
    std::vector<Visit> want;
    for (LONG row = 0; row <= 6; ++row) {
        LONG last = row <= 4 ? 6 - row : 2;
        for (LONG col = 0; col <= last; ++col)
            want.push_back({col, row, row <= 4 && col <= 4 - row});
    }
    EXPECT_EQ(bake.recorder.visits, want);
    EXPECT_TRUE(bake.outcome.rasterised);
    EXPECT_EQ(bake.outcome.counted, 15);
}

TEST_F(TexelRasterTest, WithoutHitsEveryVisitedTexelGetsTheLowNormalInTheEdgeLayer) {
    Bake bake(8, 8, TRUE, TRUE);
    const double corners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
    ASSERT_TRUE(bake.Run(LowTriangle(corners, 8, 8)));
    std::set<std::pair<LONG, LONG>> visited;
    for (const Visit& v : bake.recorder.visits)
        visited.insert({v.col, v.row});
    for (LONG row = 0; row < 8; ++row) {
        for (LONG col = 0; col < 8; ++col) {
            Bool seen = visited.count({col, row}) > 0;
            EXPECT_EQ(bake.main.normals->GetPixel(col, row), Vector(0, 0, 0));
            ExpectVector(bake.edge.normals->GetPixel(col, row), seen ? Vector(0, 0, 1) : Vector(0, 0, 0),
                         "edge");
            EXPECT_EQ(bake.edge.occlusion->GetPixel(col, row), seen ? 1.0f : 0.0f);
            EXPECT_EQ(bake.edge.displacement->GetPixel(col, row), 0.0f);
            EXPECT_EQ(bake.edge.found->GetPixel(col, row), seen ? 1 : 0);
        }
    }
}

TEST_F(TexelRasterTest, SamplesInsideTheTriangleAddTheirHitsToTheMainLayer) {
    Bake bake(8, 8, TRUE, TRUE);
    AddFlatSquare(bake.highTriangles, -10, 20, 0.5, 3); // a ceiling 0.5 above the low triangle
    bake.BuildHigh();
    const double corners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
    ASSERT_TRUE(bake.Run(LowTriangle(corners, 8, 8)));
    struct Expected {
        LONG col, row, hits; // samples of the texel inside the triangle
    };
    // Offsets ±1/6: (1, 1) and (2, 1) keep all five samples; (0, 0) the centre (a corner) and
    // (+1/6, +1/6); (0, 2) the centre (on an edge) and the two with x > 0.
    const Expected cases[] = {{1, 1, 5}, {0, 0, 2}, {2, 1, 5}, {0, 2, 3}};
    for (const Expected& c : cases) {
        ExpectVector(bake.main.normals->GetPixel(c.col, c.row), Vector(0, 0, Real(c.hits)), "normal sum");
        EXPECT_FLOAT_EQ(bake.main.displacement->GetPixel(c.col, c.row), 0.5f * c.hits);
        EXPECT_FLOAT_EQ(bake.main.occlusion->GetPixel(c.col, c.row), Real(c.hits))
            << "open above the ceiling";
        EXPECT_EQ(bake.main.found->GetPixel(c.col, c.row), c.hits);
        EXPECT_EQ(bake.edge.normals->GetPixel(c.col, c.row), Vector(0, 0, 0));
    }
    // A pad texel: no sample inside, so the edge layer takes the hit from the clamped point.
    ExpectVector(bake.edge.normals->GetPixel(6, 0), Vector(0, 0, 1), "edge normal");
    EXPECT_FLOAT_EQ(bake.edge.displacement->GetPixel(6, 0), 0.5f);
    EXPECT_EQ(bake.edge.found->GetPixel(6, 0), 1);
    EXPECT_EQ(bake.main.found->GetPixel(6, 0), 0);
}

// With the UV layout turned (u along world +y, v along world −x) a tilted detailed surface reads
// differently in the texel frame and in world space.
TEST_F(TexelRasterTest, TangentSpaceTakesHitNormalsIntoTheTexelFrame) {
    for (Bool tangentSpace : {TRUE, FALSE}) {
        Bake bake(8, 8);
        bake.settings.tangentSpace = tangentSpace;
        // The detailed surface z = 0.5 + 0.2·x, normal (−0.2, 0, 1) unit.
        AddHeightField(bake.highTriangles, 4, -10, 30, [](double x, double) { return 0.5 + 0.2 * x; });
        bake.BuildHigh();
        NMTriangle t;
        const double uv[3][2] = {{0, 0}, {4.0 / 7, 0}, {0, 4.0 / 7}};
        for (LONG k = 0; k < 3; ++k) {
            t.corner[k].uvw = LVector(uv[k][0], uv[k][1], 0);
            t.corner[k].pos = LVector(-uv[k][1] * 7, uv[k][0] * 7, 0);
            t.corner[k].space.normal = LVector(0, 0, 1);
        }
        t.CalcTangentSpace();
        ASSERT_TRUE(bake.Run(t));
        Vector n = Normalize(bake.main.normals->GetPixel(1, 1));
        const double s = 0.2 / std::sqrt(1.04), c = 1 / std::sqrt(1.04);
        // World (−s, 0, c); tangent +y, bitangent −x, so (0, s, c) in the texel frame.
        ExpectVector(n, tangentSpace ? Vector(0, Real(s), Real(c)) : Vector(Real(-s), 0, Real(c)),
                     tangentSpace ? "tangent space" : "world space");
    }
}

// A pad texel left of the triangle (2, 2), (6, 2), (2, 6) of a 10 × 10 map: texel (1, 3) has the
// coordinates (1, −0.25, 0.25) and is clamped to (0.875, 0, 0.125), where corner 1 has no weight. Its
// frame is blended there, so corner 1's tilted normal does not leak into it by extrapolation.
TEST_F(TexelRasterTest, PadTexelsUseTheFrameAtTheClampedPoint) {
    Bake bake(10, 10);
    const double corners[3][2] = {{2, 2}, {6, 2}, {2, 6}};
    NMTriangle t = LowTriangle(corners, 10, 10);
    for (NMCorner& k : t.corner) {
        k.space.tangent = LVector(1, 0, 0);
        k.space.bitangent = LVector(0, 1, 0);
    }
    t.corner[1].space.normal = LVector(0.6, 0, 0.8);
    ASSERT_TRUE(bake.Run(t));
    ExpectVector(bake.edge.normals->GetPixel(1, 3), Vector(0, 0, 1), "frame at the clamped point");
}

TEST_F(TexelRasterTest, EdgeLayerOffLeavesTexelsWithoutHitsEmpty) {
    Bake bake(8, 8, TRUE, FALSE);
    bake.settings.edgeLayer = FALSE;
    const double corners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
    ASSERT_TRUE(bake.Run(LowTriangle(corners, 8, 8)));
    EXPECT_EQ(bake.recorder.visits.size(), 31u);
    for (LONG row = 0; row < 8; ++row)
        for (LONG col = 0; col < 8; ++col) {
            EXPECT_EQ(bake.edge.normals->GetPixel(col, row), Vector(0, 0, 0));
            EXPECT_EQ(bake.edge.found->GetPixel(col, row), 0);
        }
}

TEST_F(TexelRasterTest, UnusableTrianglesAreSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double corners[3][2];
        Bool printed;
        const char* what;
    };
    const Case cases[] = {
        {{{1, 1}, {1, 3}, {1, 6}}, FALSE, "the same u: no area"},
        {{{0, 0}, {4, 0}, {nan, 4}}, TRUE, "not finite"},
        {{{0, 0}, {4, 0}, {0, 1e9}}, TRUE, "far outside"},
    };
    for (const Case& c : cases) {
        host::test::ClearConsole();
        Bake bake(8, 8);
        ASSERT_TRUE(bake.Run(LowTriangle(c.corners, 8, 8))) << c.what;
        EXPECT_FALSE(bake.outcome.rasterised) << c.what;
        EXPECT_TRUE(bake.recorder.visits.empty()) << c.what;
        EXPECT_EQ(ConsoleLineCount(), c.printed ? 1u : 0u) << c.what;
        if (c.printed) {
            EXPECT_EQ(LastConsoleLine(),
                      "Baking skips low-resolution triangle 7: its texture coordinates are "
                      "not finite or lie far outside the map")
                << c.what;
        }
    }
}

// A triangle reaching a million texels beyond the map on every side: only the image's own texels are
// visited, once each and all counted.
TEST_F(TexelRasterTest, FarReachingTrianglesAreClippedToTheImage) {
    Bake bake(8, 8);
    const double corners[3][2] = {{-1e6, -1e6}, {3e6, -1e6}, {-1e6, 3e6}};
    ASSERT_TRUE(bake.Run(LowTriangle(corners, 8, 8)));
    std::vector<Visit> want;
    for (LONG row = 0; row < 8; ++row)
        for (LONG col = 0; col < 8; ++col)
            want.push_back({col, row, TRUE});
    EXPECT_EQ(bake.recorder.visits, want);
    EXPECT_EQ(bake.outcome.counted, 64);
}

TEST_F(TexelRasterTest, StopRequestEndsTheStepBeforeTheNextColumn) {
    BaseThread* bt = host::test::StandaloneBreaker();
    Bake bake(8, 8);
    const double corners[3][2] = {{0, 0}, {4, 0}, {0, 4}};
    host::test::BreakFromCall(bt, 4);
    EXPECT_FALSE(bake.Run(LowTriangle(corners, 8, 8), bt));
    EXPECT_EQ(bake.recorder.visits.size(), 3u);
    host::test::BreakFromCall(bt, 0);
}

TEST_F(TexelRasterTest, StochasticRaysAreRedrawnForEveryQuery) {
    Bake bake(8, 8, TRUE, FALSE);
    bake.settings.stochasticRays = TRUE;
    AddFlatSquare(bake.highTriangles, -10, 20, 0.5, 3);
    bake.BuildHigh();
    Random before = bake.random;
    const double corners[3][2] = {{2, 2}, {3, 2}, {2, 3}};
    ASSERT_TRUE(bake.Run(LowTriangle(corners, 8, 8)));
    // Every hit (main samples and edge texels alike) drew the whole set: two values per ray.
    LONG queries = 0;
    for (LONG row = 0; row < 8; ++row)
        for (LONG col = 0; col < 8; ++col)
            queries += bake.main.found->GetPixel(col, row) + bake.edge.found->GetPixel(col, row);
    ASSERT_GT(queries, 0);
    for (LONG i = 0; i < queries * bake.rays.count * 2; ++i)
        before.Get01();
    EXPECT_EQ(before.Get01(), bake.random.Get01());
}
