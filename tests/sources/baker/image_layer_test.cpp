/*
 * Runs the passes of NMImageLayer on tiny layers whose results can be worked out by hand. A layer
 * holds normals, optional occlusion and displacement, and a hit count per texel; the passes
 * average the sums, fill gaps from an edge layer, scale to the output range and grow filled texels
 * outwards. The helpers fill these images from row-major lists and read them back in the same
 * order. Faults and stop requests are armed after the set-up, so that they hit the pass under
 * test.
 */
#include "sources/baker/NMImageLayer.h"
#include "support/host_test.h"
#include "threads.h"
#include <cmath>
#include <vector>

class ImageLayerTest : public HostTest {};

namespace {
// A zero normal marks a texel without a hit; the passes decide by the normal, not by the grey
// maps, whether a texel is filled.
const Vector kEmpty(0, 0, 0);

// A layer of the given storage and maps, with the normals of a row-major list.
void Fill(NMImageLayer& layer, LONG w, LONG h, const std::vector<Vector>& normals, Bool occlusion = TRUE,
          Bool displacement = TRUE, LONG storage = NMImageLayer::kBlockStorage) {
    // An ASSERT in a helper leaves only the helper, not the calling test.
    ASSERT_TRUE(layer.Init(storage, w, h, occlusion, displacement));
    // Init has zeroed the texels, so adding equals setting. A list shorter than the layer leaves
    // the remaining texels empty, and an empty list leaves all of them so.
    for (LONG i = 0; i < LONG(normals.size()); ++i)
        layer.AddPixel(i % w, i / w, normals[i]);
}

// Takes the base class, so it works for either storage. The map must be on, because it writes
// straight into the texels.
void SetGrey(NMImage1* image, LONG w, const std::vector<Real>& values) {
    for (LONG i = 0; i < LONG(values.size()); ++i)
        image->SetPixel(i % w, i / w, values[i]);
}

std::vector<Real> Grey(const NMImage1* image) {
    std::vector<Real> out;
    for (LONG y = 0; y < image->H(); ++y)
        for (LONG x = 0; x < image->W(); ++x)
            out.push_back(image->GetPixel(x, y));
    return out;
}

// Row by row, so texel (x, y) is at index y · width + x, as in the lists given to Fill.
std::vector<Vector> Normals(const NMImageLayer& layer) {
    std::vector<Vector> out;
    for (LONG y = 0; y < layer.height; ++y)
        for (LONG x = 0; x < layer.width; ++x)
            out.push_back(layer.normals->GetPixel(x, y));
    return out;
}

void ExpectNormals(const std::vector<Vector>& got, const std::vector<Vector>& want) {
    // Sizes must match before the loop, which indexes both lists by the length of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-6) << "texel " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-6) << "texel " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-6) << "texel " << i;
    }
}
} // namespace

// Goes through both storages and the four combinations of optional maps. Normals are made in each
// case.
TEST_F(ImageLayerTest, InitMakesTheMapsThatAreOnInEitherStorage) {
    for (LONG storage : {NMImageLayer::kSolidStorage, NMImageLayer::kBlockStorage}) {
        struct Case {
            Bool occlusion, displacement;
        };
        for (Case c : {Case{FALSE, FALSE}, Case{TRUE, FALSE}, Case{FALSE, TRUE}, Case{TRUE, TRUE}}) {
            NMImageLayer layer;
            // 250 rows take more than one band in block storage, so the size check is not limited
            // to a single band.
            ASSERT_TRUE(layer.Init(storage, 3, 250, c.occlusion, c.displacement));
            EXPECT_EQ(layer.width, 3);
            EXPECT_EQ(layer.height, 250);
            EXPECT_EQ(layer.normals->W(), 3);
            EXPECT_EQ(layer.normals->H(), 250);
            // A map that is off still has an image object, only an empty one; that is why Empty
            // can be called on it without a null check.
            EXPECT_EQ(!layer.occlusion->Empty(), c.occlusion);
            EXPECT_EQ(!layer.displacement->Empty(), c.displacement);
            // The hit counts serve to average the grey maps, so they exist as soon as one of the
            // two is on.
            EXPECT_EQ(!layer.found->Empty(), c.occlusion || c.displacement);
        }
    }
}

// An unknown storage leaves null pointers, whereas running out of memory for the texels leaves
// empty image objects. The earlier Init proves that the old images are dropped too.
TEST_F(ImageLayerTest, InitWithAnUnknownStorageFailsAndLeavesNoImages) {
    NMImageLayer layer;
    ASSERT_TRUE(layer.Init(NMImageLayer::kBlockStorage, 4, 4, TRUE, TRUE));
    EXPECT_FALSE(layer.Init(2, 4, 4, TRUE, TRUE));
    EXPECT_EQ(layer.normals, nullptr);
    EXPECT_EQ(layer.occlusion, nullptr);
    EXPECT_EQ(layer.displacement, nullptr);
    EXPECT_EQ(layer.found, nullptr);
    EXPECT_EQ(layer.width, 0);
    EXPECT_EQ(layer.height, 0);
}

TEST_F(ImageLayerTest, FailedInitResetsTheSize) {
    NMImageLayer layer;
    ASSERT_TRUE(layer.Init(NMImageLayer::kBlockStorage, 4, 4, TRUE, TRUE));
    // Four image objects, then the normals' band array: refuse that.
    host::test::FailNthAllocation(5);
    EXPECT_FALSE(layer.Init(NMImageLayer::kBlockStorage, 8, 8, TRUE, TRUE));
    // The size must not stay at 8, or loops over width and height would run over images without
    // texels.
    EXPECT_EQ(layer.width, 0);
    EXPECT_TRUE(layer.normals->Empty());
}

TEST_F(ImageLayerTest, NormalizeFoundTurnsSumsIntoAverages) {
    NMImageLayer layer;
    Fill(layer, 3, 1, {});
    SetGrey(layer.occlusion, 3, {1.5f, 0.25f, 2.0f});
    SetGrey(layer.displacement, 3, {3.0f, -1.0f, 7.0f});
    // Texel 2 gets no count and keeps 0.
    layer.found->SetPixel(0, 0, 2);
    layer.found->SetPixel(1, 0, 1);
    ASSERT_TRUE(layer.NormalizeFound(nullptr));
    // 1.5 / 2 = 0.75 and 0.25 / 1 = 0.25; the third texel has no hits and keeps its 2 instead of
    // being divided by zero. Displacement follows the same counts: 3 / 2 = 1.5.
    EXPECT_EQ(Grey(layer.occlusion), (std::vector<Real>{0.75f, 0.25f, 2.0f}));
    EXPECT_EQ(Grey(layer.displacement), (std::vector<Real>{1.5f, -1.0f, 7.0f}));
}

TEST_F(ImageLayerTest, NormalizeFoundSkipsAMapThatIsOff) {
    NMImageLayer layer;
    Fill(layer, 2, 1, {}, FALSE, TRUE);
    SetGrey(layer.displacement, 2, {4.0f, 4.0f});
    layer.found->SetPixel(0, 0, 4);
    ASSERT_TRUE(layer.NormalizeFound(nullptr));
    // 4 / 4 = 1 in the first texel, none counted in the second. The occlusion map is empty here
    // and must not be touched.
    EXPECT_EQ(Grey(layer.displacement), (std::vector<Real>{1.0f, 4.0f}));
}

// Main layer 4 × 1: filled, empty, (1e-7, 0, 0) which still counts as empty, empty. The edge layer
// has a value everywhere but at texel 3, whose (0.9e-7, 0, 0) is below its limit.
TEST_F(ImageLayerTest, CopyEdgesFillsOnlyEmptyTexelsFromTheEdgeLayer) {
    NMImageLayer main, edge;
    Fill(main, 4, 1, {Vector(0, 0, 1), kEmpty, Vector(1e-7f, 0, 0), kEmpty});
    Fill(edge, 4, 1, {Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 2), Vector(0.9e-7f, 0, 0)});
    SetGrey(main.occlusion, 4, {0.1f, 0.2f, 0.3f, 0.4f});
    SetGrey(main.displacement, 4, {1, 2, 3, 4});
    SetGrey(edge.occlusion, 4, {0.5f, 0.6f, 0.7f, 0.8f});
    SetGrey(edge.displacement, 4, {5, 6, 7, 8});
    ASSERT_TRUE(main.CopyEdges(edge, nullptr));
    ExpectNormals(Normals(main), {Vector(0, 0, 1), Vector(0, 1, 0), Vector(0, 0, 2), kEmpty});
    // The grey maps follow the choice made for the normals: texels 1 and 2 take the edge layer's
    // values, and texels 0 and 3 keep their own.
    EXPECT_EQ(Grey(main.occlusion), (std::vector<Real>{0.1f, 0.6f, 0.7f, 0.4f}));
    EXPECT_EQ(Grey(main.displacement), (std::vector<Real>{1, 6, 7, 4}));
}

TEST_F(ImageLayerTest, CopyEdgesTakesTheLimitItselfAsAValue) {
    NMImageLayer main, edge;
    Fill(main, 1, 1, {kEmpty}, FALSE, FALSE);
    Fill(edge, 1, 1, {Vector(0, -1e-7f, 0)}, FALSE, FALSE);
    ASSERT_TRUE(main.CopyEdges(edge, nullptr));
    ExpectNormals(Normals(main), {Vector(0, -1e-7f, 0)});
}

TEST_F(ImageLayerTest, CopyEdgesSkipsMapsMissingInEitherLayer) {
    NMImageLayer main, edge;
    Fill(main, 1, 1, {kEmpty}, TRUE, TRUE);
    Fill(edge, 1, 1, {Vector(0, 0, 1)}, FALSE, TRUE);
    SetGrey(main.occlusion, 1, {0.25f});
    SetGrey(edge.displacement, 1, {3});
    ASSERT_TRUE(main.CopyEdges(edge, nullptr));
    // The edge layer has no occlusion to give, so the value stays although the texel's normal and
    // displacement are filled from it.
    EXPECT_EQ(Grey(main.occlusion), (std::vector<Real>{0.25f}));
    EXPECT_EQ(Grey(main.displacement), (std::vector<Real>{3}));
}

// The widths agree and only the heights differ, so a check of the width alone would not be enough.
TEST_F(ImageLayerTest, OperationsOnLayersOfDifferentSizesDoNothing) {
    NMImageLayer main, other;
    Fill(main, 2, 2, {kEmpty, Vector(0, 0, 1), kEmpty, kEmpty});
    Fill(other, 2, 3, {Vector(1, 0, 0), Vector(1, 0, 0), Vector(1, 0, 0), Vector(1, 0, 0)});
    EXPECT_FALSE(main.CopyEdges(other, nullptr));
    EXPECT_FALSE(main.Dilate(other, 1, nullptr));
    ExpectNormals(Normals(main), {kEmpty, Vector(0, 0, 1), kEmpty, kEmpty});
    // Dilate clears the normals of its scratch layer at the start; that this one survives shows
    // that the sizes are compared before that.
    EXPECT_EQ(other.normals->GetPixel(0, 0), Vector(1, 0, 0));
}

TEST_F(ImageLayerTest, NormalizeMakesUnitNormalsAndClampsOcclusion) {
    NMImageLayer layer;
    Fill(layer, 4, 1, {Vector(0, 0, 3), kEmpty, Vector(3, 4, 0), Vector(0, -2, 0)}, TRUE, FALSE);
    // Below 0, inside the range, above 1 and not-a-number. The last one becomes 0, as it must not
    // get through the clamp.
    SetGrey(layer.occlusion, 4, {-0.5f, 0.5f, 1.5f, std::nanf("")});
    ASSERT_TRUE(layer.Normalize(nullptr));
    // (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0); the empty normal stays zero rather than
    // being divided by its length.
    ExpectNormals(Normals(layer), {Vector(0, 0, 1), kEmpty, Vector(0.6f, 0.8f, 0), Vector(0, -1, 0)});
    EXPECT_EQ(Grey(layer.occlusion), (std::vector<Real>{0, 0.5f, 1, 0}));
    // Without a displacement map there is nothing to scale, and the scale is 0.
    EXPECT_EQ(layer.dispScale, 0);
}

namespace {
// A 1-row layer of hit texels (normal (0, 0, 1)) with the given displacements, normalised.
struct Normalised {
    // The largest distance from zero that the map can show. A displacement d is stored as 0.5 + d
    // / (2 · scale), clamped to 0 to 1, so 0.5 means no displacement.
    Real scale;
    std::vector<Real> values;
};
// The last emptyTexels of them have no hit (normal zero).
Normalised NormaliseDisplacements(const std::vector<Real>& d, LONG emptyTexels = 0) {
    NMImageLayer layer;
    LONG w = LONG(d.size());
    // emptyTexels must not exceed the number of values; otherwise the count for this vector would
    // be negative.
    std::vector<Vector> normals(w - emptyTexels, Vector(0, 0, 1));
    normals.resize(w, kEmpty);
    Fill(layer, w, 1, normals, FALSE, TRUE);
    SetGrey(layer.displacement, w, d);
    EXPECT_TRUE(layer.Normalize(nullptr));
    // The results are copied out here, because the layer ends with this function.
    return {layer.dispScale, Grey(layer.displacement)};
}
} // namespace

// With scale 0 the formula would divide by zero, so a flat map is a case of its own: white, not
// the middle grey that zero gets elsewhere.
TEST_F(ImageLayerTest, FlatDisplacementIsWhiteWithScaleZero) {
    Normalised n = NormaliseDisplacements({0, 0, 0});
    EXPECT_EQ(n.scale, 0);
    EXPECT_EQ(n.values, (std::vector<Real>{1, 1, 1}));
}

TEST_F(ImageLayerTest, FewTexelsAreNotTrimmed) {
    // Fewer than 100 hit texels: the threshold is 0, and both end bins are occupied.
    Normalised n = NormaliseDisplacements({-1, 0, 3, 1});
    // The range is [−1, 3] and the larger distance from zero wins, so −1 becomes 0.5 − 1 / 6 = 1 /
    // 3 and 3 becomes 1.
    EXPECT_EQ(n.scale, 3);
    ASSERT_EQ(n.values.size(), 4u);
    EXPECT_FLOAT_EQ(n.values[0], 1.0f / 3);
    EXPECT_EQ(n.values[1], 0.5f);
    EXPECT_EQ(n.values[2], 1.0f);
    EXPECT_FLOAT_EQ(n.values[3], 0.5f + 0.5f / 3);
}

TEST_F(ImageLayerTest, HistogramTrimsOnePercentAtEachEnd) {
    // 200 hit texels: 198 at 0, one at −100, one at 100. Threshold 2, bins 4 wide: the low bound rises
    // to the bin of the zeros (0), the high bound falls to its top (4).
    std::vector<Real> d(200, 0.0f);
    d[17] = -100;
    d[150] = 100;
    d[151] = 2; // in the zeros' bin [0, 4)
    Normalised n = NormaliseDisplacements(d);
    // The bounds 0 and 4 give scale 4. Then 2 becomes 0.5 + 2 / 8 = 0.75, while the two outliers
    // are clamped to 0 and 1.
    EXPECT_EQ(n.scale, 4);
    EXPECT_EQ(n.values[17], 0.0f);
    EXPECT_EQ(n.values[150], 1.0f);
    EXPECT_EQ(n.values[151], 0.75f);
    EXPECT_EQ(n.values[0], 0.5f);
}

TEST_F(ImageLayerTest, HistogramCountsOnlyHitTexelsButTheRangeSpansAllTexels) {
    // 50 hit texels at 1 and one texel without a hit holding −8: the range is [−8, 1], but the
    // histogram holds only the hits (threshold 0), so the empty low bins are all trimmed.
    std::vector<Real> d(50, 1.0f);
    d.push_back(-8.0f);
    Normalised n = NormaliseDisplacements(d, 1);
    // Without trimming, the scale would be 8 and the hits would sit at 0.5 + 1 / 16. With it they
    // reach 1, and the texel without a hit is clamped to 0.
    EXPECT_EQ(n.scale, 1);
    EXPECT_EQ(n.values[0], 1.0f);
    EXPECT_EQ(n.values[50], 0.0f);
}

// Trimming only improves the use of the range, so a lack of memory for it does not fail the pass.
// It falls back to the full range [−100, 100] and reports that on the console; trimmed, the
// outliers would be cut off.
TEST_F(ImageLayerTest, NormalizeWithoutMemoryForTheHistogramUsesTheUntrimmedRange) {
    NMImageLayer layer;
    std::vector<Vector> normals(200, Vector(0, 0, 1));
    Fill(layer, 200, 1, normals, FALSE, TRUE);
    std::vector<Real> d(200, 0.0f);
    d[0] = -100;
    d[1] = 100;
    SetGrey(layer.displacement, 200, d);
    host::test::FailNthAllocation(1);
    ASSERT_TRUE(layer.Normalize(nullptr));
    EXPECT_EQ(layer.dispScale, 100);
    EXPECT_EQ(LastConsoleLine(), "Displacement scale from the untrimmed range: no memory for its histogram");
}

// Dilation of a 4 × 3 layer whose filled texels are A = (0, 0) with normal (0, 0, 2), occlusion 1,
// displacement 0.25 and B = (2, 1) with normal (2, 0, 0), occlusion 0, displacement 0.75. One pass
// reaches every texel within one step, wrapping around; the texels next to both take the mean.
TEST_F(ImageLayerTest, DilateGrowsOneRingPerPassWithWrapAround) {
    NMImageLayer main, tmp;
    const Vector a(0, 0, 2), b(2, 0, 0);
    Fill(main, 4, 3, {a, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, b, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty});
    Fill(tmp, 4, 3, {});
    SetGrey(main.occlusion, 4, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    SetGrey(main.displacement, 4, {0.25f, 0, 0, 0, 0, 0, 0.75f, 0, 0, 0, 0, 0});
    ASSERT_TRUE(main.Dilate(tmp, 1, nullptr));
    // The sum of both normals, (2, 0, 2), scaled to unit length.
    const Vector z(0, 0, 1), x(1, 0, 0), both(0.70710678f, 0, 0.70710678f);
    // Row 0: (0,0) A; (1,0) next to A and B; (2,0) B only; (3,0) A only (wraps).
    // Row 1: (0,1) A; (1,1) both; (2,1) B; (3,1) both (A wraps, B beside).
    // Row 2: (0,2) A (wraps up); (1,2) both; (2,2) B; (3,2) both.
    ExpectNormals(Normals(main),
                  {Vector(0, 0, 2), both, x, both, z, both, Vector(2, 0, 0), both, z, both, x, both});
    std::vector<Real> occ = Grey(main.occlusion), disp = Grey(main.displacement);
    // Columns 1 and 3 lie within one step of A and of B in each row, so they get (1 + 0) / 2 =
    // 0.5. Column 0 touches only A and column 2 only B. The same holds for displacement: (0.25 +
    // 0.75) / 2 = 0.5.
    const std::vector<Real> wantOcc = {1, 0.5f, 0, 0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0, 0.5f};
    const std::vector<Real> wantDisp = {0.25f, 0.5f, 0.75f, 0.5f, 0.25f, 0.5f,
                                        0.75f, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f};
    EXPECT_EQ(occ, wantOcc);
    EXPECT_EQ(disp, wantDisp);
}

// The texel in the corner has to reach across both borders for five of its eight neighbours. They
// get its direction at unit length, while the texel itself keeps its length of 3.
TEST_F(ImageLayerTest, DilateFromOneTexelFillsItsEightWrappedNeighboursPerPass) {
    NMImageLayer main, tmp;
    std::vector<Vector> normals(25, kEmpty);
    normals[0] = Vector(0, 3, 0);
    Fill(main, 5, 5, normals, FALSE, FALSE);
    Fill(tmp, 5, 5, {}, FALSE, FALSE);
    ASSERT_TRUE(main.Dilate(tmp, 1, nullptr));
    std::vector<Vector> got = Normals(main);
    // Pairs of x and y; (4, 4), for instance, is the diagonal neighbour across the corner and sits
    // at index 4 · 5 + 4 = 24.
    const LONG ring[8][2] = {{4, 4}, {0, 4}, {1, 4}, {4, 0}, {1, 0}, {4, 1}, {0, 1}, {1, 1}};
    std::vector<Vector> want(25, kEmpty);
    want[0] = Vector(0, 3, 0);
    for (const auto& at : ring)
        want[at[1] * 5 + at[0]] = Vector(0, 1, 0);
    // Texels filled in a pass do not feed each other: (2, 0) stays empty after the first pass.
    ExpectNormals(got, want);
    // Uses the same scratch layer again; what the first call left in it must not affect this one.
    ASSERT_TRUE(main.Dilate(tmp, 1, nullptr));
    got = Normals(main);
    // On a 5 × 5 layer that wraps, no texel is more than two steps from (0, 0) in either
    // direction, so the second ring fills the rest.
    for (LONG i = 0; i < 25; ++i)
        EXPECT_FALSE(NMImageLayer::IsEmpty(got[i])) << "texel " << i; // within two steps, wrapping
}

// Zero passes is a valid request and succeeds. The scratch layer loses its normals even then, so
// it must not hold anything still needed.
TEST_F(ImageLayerTest, DilateWithoutPassesOnlyClearsTheScratchNormals) {
    NMImageLayer main, tmp;
    Fill(main, 2, 1, {Vector(0, 0, 1), kEmpty}, FALSE, FALSE);
    Fill(tmp, 2, 1, {Vector(1, 0, 0), Vector(1, 0, 0)}, FALSE, FALSE);
    ASSERT_TRUE(main.Dilate(tmp, 0, nullptr));
    ExpectNormals(Normals(tmp), {kEmpty, kEmpty});
    ExpectNormals(Normals(main), {Vector(0, 0, 1), kEmpty});
}

// Unlike the histogram, the flags are essential: without them the call fails, and the main normals
// stay as they were.
TEST_F(ImageLayerTest, DilateWithoutMemoryForItsFlagsFails) {
    NMImageLayer main, tmp;
    Fill(main, 2, 1, {Vector(0, 0, 1), kEmpty}, FALSE, FALSE);
    Fill(tmp, 2, 1, {}, FALSE, FALSE);
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(main.Dilate(tmp, 3, nullptr));
    ExpectNormals(Normals(main), {Vector(0, 0, 1), kEmpty});
}

// First each pass is stopped at its first check, then the same four run to the end on the same
// layers.
TEST_F(ImageLayerTest, BreakRequestsStopEveryPass) {
    BaseThread* bt = host::test::StandaloneBreaker();
    NMImageLayer main, tmp;
    // Both layers have the same size, so a failure below can come only from the stop request and
    // not from the size check.
    Fill(main, 3, 3, {Vector(0, 0, 1)});
    Fill(tmp, 3, 3, {});
    main.found->SetPixel(0, 0, 1);
    host::test::BreakFromCall(bt, 1);
    EXPECT_FALSE(main.NormalizeFound(bt));
    EXPECT_FALSE(main.CopyEdges(tmp, bt));
    EXPECT_FALSE(main.Normalize(bt));
    EXPECT_FALSE(main.Dilate(tmp, 2, bt));
    EXPECT_TRUE(NMImageLayer::IsEmpty(main.normals->GetPixel(1, 0))); // the dilation did not run
    // Turns the stop request off again.
    host::test::BreakFromCall(bt, 0);
    // Without a stop request each completes.
    EXPECT_TRUE(main.NormalizeFound(bt));
    EXPECT_TRUE(main.CopyEdges(tmp, bt));
    EXPECT_TRUE(main.Normalize(bt));
    EXPECT_TRUE(main.Dilate(tmp, 2, bt));
}
