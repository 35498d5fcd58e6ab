/*
 * Checks the texel stores behind the baker's images: one solid array against bands of one hundred
 * rows, for grey, vector and integer texels. The tests run the same steps on both storages and
 * expect the same sizes, texels and failures. Lookups by u and v must also agree bit for bit, and
 * a small table fixes what they return. Heights such as 217, 230 and 250 are chosen to spread over
 * several bands.
 */
#include "baker_support.h"
#include "sources/baker/NMImage1.h"
#include "sources/baker/NMImage3.h"
#include "sources/baker/NMImageL.h"
#include <random>

using ImageStore = HostTest;

TEST_F(ImageStore, InitZeroesEveryTexelInBothStorages) {
    NMImage3Solid solid;
    NMImage3Block block;
    NMImage3* images[] = {&solid, &block};
    for (NMImage3* image : images) {
        ASSERT_TRUE(image->Init(7, 230));
        EXPECT_EQ(image->W(), 7);
        EXPECT_EQ(image->H(), 230);
        // The last texel, in the last band, so a clearing that stops early is noticed.
        image->SetPixel(6, 229, Vector(1, 2, 3));
        // A fresh Init zeroes what the last one left.
        ASSERT_TRUE(image->Init(7, 230));
        for (LONG y = 0; y < 230; ++y)
            for (LONG x = 0; x < 7; ++x)
                ASSERT_EQ(image->GetPixel(x, y), Vector()) << x << " " << y;
        // The two calls add up by component: (1 + 0.5, 0 + 2, 0).
        image->AddPixel(3, 150, Vector(1, 0, 0));
        image->AddPixel(3, 150, Vector(0.5f, 2, 0));
        EXPECT_EQ(image->GetPixel(3, 150), Vector(1.5f, 2, 0));
    }
}

TEST_F(ImageStore, BandsHoldOneHundredRows) {
    struct Case {
        LONG h;
        // A full band has 3 · 100 = 300 texels and the last one holds the remaining rows: 101 rows
        // give 300 and 3. No rows still give one band, of size 0.
        std::vector<LONG> bandSizes; // for W = 3
    } cases[] = {{0, {0}}, {1, {3}}, {100, {300}}, {101, {300, 3}}, {250, {300, 300, 150}}};
    for (const Case& c : cases) {
        NMImageLBlock image;
        ASSERT_TRUE(image.Init(3, c.h));
        ASSERT_EQ(image.BandCount(), LONG(c.bandSizes.size())) << c.h;
        for (LONG b = 0; b < image.BandCount(); ++b)
            EXPECT_EQ(image.BandSize(b), c.bandSizes[b]) << c.h;
    }
    // Texel (x, 100) is the first row of band 1; the solid store keeps the same texel apart from others.
    NMImageLBlock block;
    NMImageLSolid solid;
    ASSERT_TRUE(block.Init(3, 101));
    ASSERT_TRUE(solid.Init(3, 101));
    for (LONG y = 0; y < 101; ++y)
        for (LONG x = 0; x < 3; ++x) {
            // Each texel gets a number of its own, so a write to a wrong place shows. Texel (2,
            // 100) holds 100 · 3 + 2 = 302.
            block.SetPixel(x, y, y * 3 + x);
            solid.SetPixel(x, y, y * 3 + x);
        }
    for (LONG y = 0; y < 101; ++y)
        for (LONG x = 0; x < 3; ++x)
            ASSERT_EQ(block.GetPixel(x, y), solid.GetPixel(x, y));
    EXPECT_EQ(block.GetPixel(2, 100), 302);
}

// An image with columns but no rows does not count as empty, so Empty alone does not promise that
// there is a texel to read.
TEST_F(ImageStore, EmptinessDependsOnTheWidthAlone) {
    NMImage1Block image;
    EXPECT_TRUE(image.Empty());
    ASSERT_TRUE(image.Init(5, 0));
    EXPECT_FALSE(image.Empty());
    EXPECT_EQ(image.BandCount(), 1);
    ASSERT_TRUE(image.Init(0, 5));
    EXPECT_TRUE(image.Empty());
    // Clear also resets the height, which was still 5 after the Init with width 0.
    image.Clear();
    EXPECT_EQ(image.W(), 0);
    EXPECT_EQ(image.H(), 0);
}

TEST_F(ImageStore, InitRefusesBadSizes) {
    struct Case {
        LONG w, h;
    } cases[] = {{-1, 4}, {4, -1}, {65536, 65536}, {INT32_MAX, 2}, {46341, 46341}};
    for (const Case& c : cases) {
        NMImage3Solid solid;
        NMImage3Block block;
        // Both start with texels, to show that a refused Init also drops the old ones.
        ASSERT_TRUE(solid.Init(2, 2));
        ASSERT_TRUE(block.Init(2, 2));
        EXPECT_FALSE(solid.Init(c.w, c.h)) << c.w << " x " << c.h;
        EXPECT_FALSE(block.Init(c.w, c.h)) << c.w << " x " << c.h;
        EXPECT_TRUE(solid.Empty());
        EXPECT_TRUE(block.Empty());
    }
}

// With k = 1 the band array fails, with 2 the first band and with 3 the second, when part of the
// store already exists. The image must end up empty in each case and remain usable.
TEST_F(ImageStore, InitWithoutMemoryLeavesAnEmptyImage) {
    for (LONG k = 1; k <= 3; ++k) {
        NMImage1Block block;
        NMImage1Solid solid;
        host::test::FailNthAllocation(k);
        Bool ok = block.Init(4, 250); // band array, then three bands
        EXPECT_FALSE(ok) << k;
        EXPECT_TRUE(block.Empty());
        host::test::FailNthAllocation(1);
        EXPECT_FALSE(solid.Init(4, 250));
        EXPECT_TRUE(solid.Empty());
        // Faults must be off before the retry, or it could fail as well.
        host::test::ResetAllocationFaults();
        // The store recovers on the next Init.
        EXPECT_TRUE(block.Init(4, 250));
        EXPECT_TRUE(solid.Init(4, 250));
    }
}

namespace {
// Draws the texels in row order, so the same generator state and size lead to the same content.
template <class Image> void FillRandom(Image& image, LONG w, LONG h, std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-1, 1);
    ASSERT_TRUE(image.Init(w, h));
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            image.SetPixel(x, y, Vector(d(rng), d(rng), d(rng)));
}
} // namespace

// The same texels in both storages give bit-identical lookups everywhere, band seams included.
TEST_F(ImageStore, BilinearLookupsAgreeAcrossStorages) {
    std::mt19937 rng(21), fill(4);
    NMImage3Solid solid;
    NMImage3Block block;
    FillRandom(solid, 13, 217, fill);
    // Back to the seed used for the solid image, so the block image gets the same texels.
    fill.seed(4);
    FillRandom(block, 13, 217, fill);
    NMImage1Solid greySolid;
    NMImage1Block greyBlock;
    ASSERT_TRUE(greySolid.Init(13, 217));
    ASSERT_TRUE(greyBlock.Init(13, 217));
    for (LONG y = 0; y < 217; ++y)
        for (LONG x = 0; x < 13; ++x) {
            greySolid.SetPixel(x, y, solid.GetPixel(x, y).x);
            greyBlock.SetPixel(x, y, solid.GetPixel(x, y).x);
        }
    // Goes beyond 0 to 1 on both sides to include the clamping at the borders.
    std::uniform_real_distribution<double> uv(-0.2, 1.2);
    for (LONG i = 0; i < 5000; ++i) {
        double u = uv(rng), v = uv(rng);
        ASSERT_EQ(solid.GetPixel(u, v), block.GetPixel(u, v)) << u << " " << v;
        ASSERT_EQ(greySolid.GetPixel(u, v), greyBlock.GetPixel(u, v)) << u << " " << v;
        // A grey lookup must do the same arithmetic as one component of a vector lookup.
        ASSERT_EQ(greySolid.GetPixel(u, v), solid.GetPixel(u, v).x) << u << " " << v;
    }
}

// u runs over W − 1 steps, so 0 and 1 hit the centres of the outer texels. For (0.75, 0.25), x =
// 1.5 gives 15 in row 0 and 115 in row 1, and 0.75 · 15 + 0.25 · 115 = 40. Coordinates outside are
// clamped, and not-a-number counts as 0.
TEST_F(ImageStore, BilinearLookupFollowsTexelCentres) {
    NMImage1Block image;
    ASSERT_TRUE(image.Init(3, 2));
    const Real texels[2][3] = {{0, 10, 20}, {100, 110, 120}};
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x)
            image.SetPixel(x, y, texels[y][x]);
    struct Case {
        double u, v;
        Real expected;
    } cases[] = {
        {0, 0, 0},      {1, 0, 20}, {0.5, 0, 10}, {0.25, 0, 5},  {1, 1, 120},
        {0.5, 0.5, 60}, {-3, 0, 0}, {7, 2, 120},  {NAN, NAN, 0}, {0.75, 0.25, 40},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(image.GetPixel(c.u, c.v), c.expected) << c.u << " " << c.v;

    // With one texel there is nothing to blend, so each coordinate gives that texel.
    NMImage3Solid one;
    ASSERT_TRUE(one.Init(1, 1));
    one.SetPixel(0, 0, Vector(1, 2, 3));
    EXPECT_EQ(one.GetPixel(0.3, 0.9), Vector(1, 2, 3));
    EXPECT_EQ(one.GetPixel(-3.0, 1.0), Vector(1, 2, 3));
}

TEST_F(ImageStore, LookupOnAnEmptyImageGivesZero) {
    NMImage3Block never;
    EXPECT_EQ(never.GetPixel(0.5, 0.5), Vector());
    // Not empty by its width, yet without rows; the lookup has to check the height too.
    NMImage1Solid noRows;
    ASSERT_TRUE(noRows.Init(4, 0));
    EXPECT_EQ(noRows.GetPixel(0.5, 0.5), 0.0f);
    // The zero is returned silently, with no message on the console.
    EXPECT_EQ(host::test::ConsoleLines().size(), 0u);
}

TEST_F(ImageStore, NormalizeMakesUnitVectorsAndKeepsZero) {
    NMImage3Block image;
    ASSERT_TRUE(image.Init(2, 101));
    image.SetPixel(0, 0, Vector(3, 0, 4));
    // Row 100 lies in the second band, which Normalize has to reach as well.
    image.SetPixel(1, 100, Vector(0, -2, 0));
    image.Normalize();
    EXPECT_EQ(image.GetPixel(0, 0), Vector(0.6f, 0, 0.8f));
    EXPECT_EQ(image.GetPixel(1, 100), Vector(0, -1, 0));
    // A zero vector has no direction; dividing by its length would give not-a-number.
    EXPECT_EQ(image.GetPixel(1, 0), Vector());
}
