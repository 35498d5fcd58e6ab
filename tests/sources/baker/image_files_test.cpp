/*
 * Round-trips normal, grey and displacement maps through image files in a temporary folder. Float
 * texels go through NMSaveImage to 8-bit levels, which Levels checks with a separate BaseBitmap
 * read, and then come back as floats through NMLoadImage. The displacement tests call SaveDispMap
 * on a small layer instead, which writes the image first and then a text file with the scale
 * beside it. Other tests stop or refuse a step and check which files are left and whether the
 * image is emptied.
 */
#include "file_faults.h"
#include "ge_bitmap.h"
#include "ge_resource.h"
#include "sources/baker/NMGreyCode.h"
#include "sources/baker/NMImageFiles.h"
#include "sources/baker/NMImageLayer.h"
#include "sources/baker/NMNormalCode.h"
#include "support/host_test.h"
#include "support/temp_dir.h"
#include "threads.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
class ImageFilesTest : public HostTest {
protected:
    std::string Path(const std::string& name) const { return dir.Path() + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    // Reads in binary mode, so the comparison sees the exact bytes, including any line end the
    // writer might have added.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The 8-bit levels of a file's pixel, read by the host.
    std::vector<LONG> Levels(const std::string& name, LONG x, LONG y) const {
        BaseBitmap* bitmap = BaseBitmap::Alloc();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
        // void functions. After a failed Init the levels stay at their zero start values.
        EXPECT_EQ(bitmap->Init(Filename(Path(name).c_str())), IMAGE_OK);
        UWORD r = 0, g = 0, b = 0;
        bitmap->GetPixel(x, y, &r, &g, &b);
        BaseBitmap::Free(bitmap);
        return {r, g, b};
    }

    TempDir dir;
};

// One output format: the host's saver id, which picks the encoder, and the suffix for the file
// name.
struct Saver {
    LONG id;
    const char* suffix;
};
const Saver kSavers[] = {{SAVER_TIF, "tif"}, {SAVER_TGA, "tga"}, {SAVER_BMP, "bmp"}};

// A 3 × 2 normal image, row-major, with out-of-range and not-a-number components among the usual.
const Vector kNormals[6] = {Vector(0, 0, 1), Vector(1, 0, 0),        Vector(-1, 0, 0),
                            Vector(0, 0, 0), Vector(0.6f, -0.8f, 0), Vector(2, -3, std::nanf(""))};
// A component n becomes 127.5 · (n + 1), cut down to a whole level: 0 gives 127, 0.6 gives 204 and
// −0.8 gives 25. Values beyond ±1 clamp to 0 or 255, and not-a-number lands on 127, the level of
// zero.
const LONG kNormalLevels[6][3] = {{127, 127, 255}, {255, 127, 127}, {0, 127, 127},
                                  {127, 127, 127}, {204, 25, 127},  {255, 0, 127}};

const Real kGreys[6] = {1.0f, 0.5f, 0.0f, std::nanf(""), 2.0f, -1.0f};
// Greys scale by 255 and are cut down, so 0.5 gives 127. Values outside 0 to 1 clamp, and
// not-a-number becomes 0 here, unlike in a normal, where it becomes the middle level.
const LONG kGreyLevels[6] = {255, 127, 0, 0, 255, 0};
} // namespace

// Checks both halves of the trip separately: the levels in the file against the table, and the
// loaded texels against the decoder. A matching pair of errors in saving and loading would
// therefore still show up.
TEST_F(ImageFilesTest, NormalMapsWrittenAndReadBackInEveryFormatGiveTheSameTexels) {
    for (const Saver& saver : kSavers) {
        NMImage3Block image;
        ASSERT_TRUE(image.Init(3, 2));
        for (LONG i = 0; i < 6; ++i)
            image.SetPixel(i % 3, i / 3, kNormals[i]);
        std::string name = std::string("normals.") + saver.suffix;
        ASSERT_TRUE(NMSaveImage(image, Filename(Path(name).c_str()), saver.id, 8, nullptr)) << saver.suffix;
        NMImage3Solid back;
        ASSERT_TRUE(NMLoadImage(back, Filename(Path(name).c_str()))) << saver.suffix;
        ASSERT_EQ(back.W(), 3);
        ASSERT_EQ(back.H(), 2);
        for (LONG i = 0; i < 6; ++i) {
            const LONG* l = kNormalLevels[i];
            EXPECT_EQ(Levels(name, i % 3, i / 3), (std::vector<LONG>{l[0], l[1], l[2]}))
                << saver.suffix << " " << i;
            // Compared exactly, since the loader must give the same floats as NMDecodeNormal does
            // for these levels, whatever the file format.
            EXPECT_EQ(back.GetPixel(i % 3, i / 3), Vector(NMDecodeNormal(l[0], l[1], l[2])))
                << saver.suffix << " " << i;
        }
    }
}

// Zero has no level of its own: it is stored as 127, which decodes to 127 / 127.5 − 1 = −0.5 /
// 127.5. Only the ends of the range, such as z = 1 at level 255, come back exactly.
TEST_F(ImageFilesTest, UpFacingNormalReadsBackJustBelowZeroAcross) {
    NMImage3Solid image;
    ASSERT_TRUE(image.Init(1, 1));
    image.SetPixel(0, 0, Vector(0, 0, 1));
    ASSERT_TRUE(NMSaveImage(image, Filename(Path("n.tif").c_str()), SAVER_TIF, 8, nullptr));
    ASSERT_TRUE(NMLoadImage(image, Filename(Path("n.tif").c_str())));
    EXPECT_FLOAT_EQ(image.GetPixel(0, 0).x, -0.5f / 127.5f);
    EXPECT_FLOAT_EQ(image.GetPixel(0, 0).y, -0.5f / 127.5f);
    EXPECT_FLOAT_EQ(image.GetPixel(0, 0).z, 1.0f);
}

TEST_F(ImageFilesTest, GreyMapsWrittenAndReadBackInEveryFormatGiveTheSameTexels) {
    for (const Saver& saver : kSavers) {
        NMImage1Block image;
        ASSERT_TRUE(image.Init(2, 3));
        for (LONG i = 0; i < 6; ++i)
            image.SetPixel(i % 2, i / 2, kGreys[i]);
        std::string name = std::string("grey.") + saver.suffix;
        ASSERT_TRUE(NMSaveImage(image, Filename(Path(name).c_str()), saver.id, 8, nullptr)) << saver.suffix;
        NMImage1Solid back;
        ASSERT_TRUE(NMLoadImage(back, Filename(Path(name).c_str()))) << saver.suffix;
        ASSERT_EQ(back.W(), 2);
        ASSERT_EQ(back.H(), 3);
        for (LONG i = 0; i < 6; ++i) {
            LONG l = kGreyLevels[i];
            // A grey texel is stored with the same level in all three channels.
            EXPECT_EQ(Levels(name, i % 2, i / 2), (std::vector<LONG>{l, l, l})) << saver.suffix << " " << i;
            EXPECT_EQ(back.GetPixel(i % 2, i / 2), NMDecodeGrey(l)) << saver.suffix << " " << i;
        }
        // White has to survive exactly, without a rounding error from the decoding.
        EXPECT_EQ(back.GetPixel(0, 0), 1.0f);
    }
}

TEST_F(ImageFilesTest, ColouredFileLoadsAsGreyByTheMeanOfItsChannels) {
    BaseBitmap* bitmap = BaseBitmap::Alloc();
    ASSERT_EQ(bitmap->Init(1, 1), IMAGE_OK);
    bitmap->SetPixel(0, 0, 30, 60, 90);
    ASSERT_EQ(bitmap->Save(Filename(Path("c.bmp").c_str()), SAVER_BMP, nullptr, 0), IMAGE_OK);
    BaseBitmap::Free(bitmap);
    NMImage1Solid grey;
    ASSERT_TRUE(NMLoadImage(grey, Filename(Path("c.bmp").c_str())));
    // (30 + 60 + 90) / 3 = 60, an unweighted mean; a luminance formula would give another level.
    EXPECT_EQ(grey.GetPixel(0, 0), NMDecodeGrey(60));
}

TEST_F(ImageFilesTest, FailedLoadsLeaveTheImageEmpty) {
    NMImage1Solid image;
    // The image starts with texels, so its emptiness afterwards is the work of the failed load.
    // The same is done again before the broken file.
    ASSERT_TRUE(image.Init(2, 2));
    EXPECT_FALSE(NMLoadImage(image, Filename(Path("missing.tif").c_str())));
    EXPECT_TRUE(image.Empty());
    dir.Write("broken.tga", "not an image");
    ASSERT_TRUE(image.Init(2, 2));
    EXPECT_FALSE(NMLoadImage(image, Filename(Path("broken.tga").c_str())));
    EXPECT_TRUE(image.Empty());
}

TEST_F(ImageFilesTest, EmptyImagesAreNotSaved) {
    NMImage3Solid image;
    // The image never had an Init, so it has no width; the save must refuse before it creates a
    // file.
    EXPECT_FALSE(NMSaveImage(image, Filename(Path("empty.tif").c_str()), SAVER_TIF, 8, nullptr));
    EXPECT_FALSE(Exists("empty.tif"));
}

TEST_F(ImageFilesTest, StopRequestOrRefusedSaveWritesNoFile) {
    NMImage1Solid image;
    ASSERT_TRUE(image.Init(4, 3));
    BaseThread* bt = host::test::StandaloneBreaker();
    host::test::BreakFromCall(bt, 2); // before the second row
    EXPECT_FALSE(NMSaveImage(image, Filename(Path("stopped.tif").c_str()), SAVER_TIF, 8, bt));
    EXPECT_FALSE(Exists("stopped.tif"));
    // Call number 0 switches the stop request off, so the next failure can come only from the
    // refused save.
    host::test::BreakFromCall(bt, 0);
    host::test::FailBitmapSave(SAVER_TGA);
    EXPECT_FALSE(NMSaveImage(image, Filename(Path("refused.tga").c_str()), SAVER_TGA, 8, bt));
    EXPECT_FALSE(Exists("refused.tga"));
}

namespace {
// Holds a 2 × 2 layer with displacement but no occlusion, and the string resource for the scale
// text. A test calls LoadPrefix first and then Save.
class DisplacementFileTest : public ImageFilesTest {
protected:
    void SetUp() override {
        ImageFilesTest::SetUp();
        ASSERT_TRUE(layer.Init(NMImageLayer::kBlockStorage, 2, 2, FALSE, TRUE));
    }
    // Layer and strings are released before the base class takes the host down.
    void TearDown() override {
        layer.Release();
        strings.Free();
        ImageFilesTest::TearDown();
    }
    // Builds a module folder whose string table has the one entry 10134 and loads it. The prefix
    // goes between quotes as it is, so it must not contain a quote itself.
    void LoadPrefix(const std::string& prefix) {
        TempDir module;
        module.Write("res/strings.txt", "10134 \"" + prefix + "\"\n");
        ASSERT_TRUE(strings.Init(Filename(module.Path().c_str())));
    }
    // The saver is TIF whatever suffix the name has; the suffix matters only for the name of the
    // text file, which gets .txt in its place.
    Bool Save(const std::string& name) {
        return layer.SaveDispMap(Filename(Path(name).c_str()), SAVER_TIF, 8, nullptr);
    }

    GeResource strings;
    NMImageLayer layer;
};
} // namespace

TEST_F(DisplacementFileTest, ScaleFileHoldsTheTextOfString10134AndTheScale) {
    LoadPrefix("Displacement scale: ");
    struct Case {
        Real scale;
        const char* text;
    };
    // The scale is written in plain decimals without trailing zeros or an exponent: 4 gives "4",
    // and 1e-6 gives "0.000001".
    const Case cases[] = {
        {4.0f, "4"}, {0.1f, "0.1"}, {0.0f, "0"}, {123.456f, "123.456"}, {1e-6f, "0.000001"}};
    for (const Case& c : cases) {
        layer.dispScale = c.scale;
        ASSERT_TRUE(Save("map.tif")) << c.text;
        EXPECT_TRUE(Exists("map.tif"));
        // The whole file is compared, so nothing may follow the number, not even a line end.
        EXPECT_EQ(Read("map.txt"), std::string("Displacement scale: ") + c.text);
    }
}

TEST_F(DisplacementFileTest, LongPrefixIsWrittenWhole) {
    // 400 characters, to show that the text is not cut to the size of some short buffer.
    std::string prefix(400, 'x');
    LoadPrefix(prefix);
    layer.dispScale = 2.5f;
    ASSERT_TRUE(Save("long.bmp"));
    EXPECT_EQ(Read("long.txt"), prefix + "2.5");
}

// The image is written before the scale file and stays on disk when the latter cannot be opened,
// so a failed save can leave a map without its scale.
TEST_F(DisplacementFileTest, ImageComesFirstAndAFailedScaleFileFailsTheSave) {
    LoadPrefix("s ");
    host::test::FailFileOpen(".txt");
    EXPECT_FALSE(Save("map.tif"));
    EXPECT_TRUE(Exists("map.tif"));
    EXPECT_FALSE(Exists("map.txt"));
}

// With the image refused, the save ends before the text file, so no scale is left without a map.
TEST_F(DisplacementFileTest, FailedImageWritesNoScaleFile) {
    LoadPrefix("s ");
    host::test::FailBitmapSave(SAVER_TIF);
    EXPECT_FALSE(Save("map.tif"));
    EXPECT_FALSE(Exists("map.txt"));
}

TEST_F(DisplacementFileTest, LayerWithoutDisplacementFailsToSaveIt) {
    LoadPrefix("s ");
    // A second Init replaces the layer from SetUp: occlusion on, displacement off. The save then
    // fails before either file is made.
    ASSERT_TRUE(layer.Init(NMImageLayer::kBlockStorage, 2, 2, TRUE, FALSE));
    EXPECT_FALSE(Save("map.tif"));
    EXPECT_FALSE(Exists("map.tif"));
    EXPECT_FALSE(Exists("map.txt"));
}
