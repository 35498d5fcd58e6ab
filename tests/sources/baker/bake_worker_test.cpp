// Bakes on the worker's real host thread, driven through the main thread's event loop as the baking
// dialog drives them: the maps, the scale file, the tilt of the normals in the tangent frame the
// shader decodes, occlusion with the three occluder choices, a bump image, and the worker's status
// and busy flag while it runs.
#include "bake_worker_fixture.h"
#include "events.h"
#include "ge_bitmap.h"
#include "runtime.h"
#include "sources/baker/NMBakeStrings.h"
#include "sources/baker/NMNormalCode.h"
#include "sources/baker/NMTriangle.h"
#include "threads.h"
#include <cmath>
#include <regex>
#include <set>

namespace {
const double kPi = 3.14159265358979323846;
// One 8-bit step of the normal code.
const double kNormalStep = 1 / 127.5;

// The tangent-space normal of a saved texel.
LVector Decoded(const Texel& t) {
    return NMDecodeNormal(t.r, t.g, t.b);
}

// The shader's reading of a texel on the low quad: its own triangle with the quad's corners, normals
// and UVs, the corner frames from CalcTangentSpace, and the texel taken out of the frame.
LVector AsTheShaderReadsIt(const Texel& t) {
    NMTriangle tri;
    const LVector corners[3] = {LVector(0, 0, 0), LVector(1, 0, 0), LVector(0, 1, 0)};
    for (LONG k = 0; k < 3; ++k) {
        tri.corner[k].pos = corners[k];
        tri.corner[k].uvw = corners[k];
        tri.corner[k].space.normal = LVector(0, 0, 1);
    }
    tri.CalcTangentSpace();
    return tri.corner[0].space.FromTangentSpace(Decoded(t));
}

::testing::AssertionResult Near(const LVector& a, const LVector& b, double tolerance) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                         << tolerance << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// text as a regular expression that matches exactly it.
std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// A grey ramp image rising from 0 to 255 along x (alongRows FALSE) or y, written as TIF.
void WriteRamp(const Filename& name, LONG size, Bool alongRows) {
    BaseBitmap* bitmap = BaseBitmap::Alloc();
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Init(size, size, 24, 0), IMAGE_OK);
    for (LONG y = 0; y < size; ++y)
        for (LONG x = 0; x < size; ++x) {
            LONG level = (alongRows ? y : x) * 255 / (size - 1);
            bitmap->SetPixel(x, y, level, level, level);
        }
    BaseContainer settings;
    EXPECT_EQ(bitmap->Save(name, SAVER_TIF, &settings, 0), IMAGE_OK);
    BaseBitmap::Free(bitmap);
}

// The mean grey level of the columns [x0, x1] of a map.
double MeanLevel(const MapImage& map, LONG x0, LONG x1) {
    double sum = 0;
    LONG n = 0;
    for (LONG y = 0; y < map.h; ++y)
        for (LONG x = x0; x <= x1; ++x, ++n)
            sum += map.At(x, y).r;
    return sum / n;
}
} // namespace

TEST_F(BakeWorkerTest, BakesAllThreeMapsOfABumpedGrid) {
    PolygonObject* low = AddLowQuad();
    PolygonObject* high = AddHeightGrid(
        24, [](Real x, Real y) { return Real(0.2 + 0.06 * std::sin(4 * kPi * x) * std::sin(4 * kPi * y)); });
    Configure(high, low, 16, 16);
    baker->settings.occlusionOn = TRUE;
    baker->settings.occlusionFile = File("occlusion.tif");
    baker->settings.rayDensity = 1;
    baker->settings.displacementOn = TRUE;
    baker->settings.displacementFile = File("displacement.tif");

    ASSERT_TRUE(Bake());
    EXPECT_FALSE(baker->failed);
    EXPECT_EQ(baker->Status().Std(), Text(NM_STRING_DONE));
    EXPECT_FALSE(baker->IsBusy());
    EXPECT_EQ(FinishEvents(), 1);
    EXPECT_EQ(host::test::LogTexts("specialevent"), std::vector<std::string>{"1016396 0 0"});
    EXPECT_EQ(Files(), (std::vector<std::string>{"displacement.tif", "displacement.txt", "normal.tif",
                                                 "occlusion.tif"}));

    // Every normal faces away from the low surface, and the bumps show.
    MapImage normals = ReadMap(File("normal.tif"));
    ASSERT_EQ(normals.w, 16);
    ASSERT_EQ(normals.h, 16);
    std::set<LONG> reds;
    for (const Texel& t : normals.texels) {
        EXPECT_GT(t.b, 200);
        reds.insert(t.r);
    }
    EXPECT_GT(reds.size(), 5u);

    // Valleys see the hills around them; nothing is fully enclosed.
    MapImage occlusion = ReadMap(File("occlusion.tif"));
    ASSERT_EQ(occlusion.texels.size(), 256u);
    LONG darkest = 255;
    for (const Texel& t : occlusion.texels) {
        EXPECT_GT(t.r, 0);
        EXPECT_EQ(t.r, t.g);
        darkest = std::min(darkest, t.r);
    }
    EXPECT_LT(darkest, 250);

    // Displacement spans the map around its middle grey.
    MapImage displacement = ReadMap(File("displacement.tif"));
    ASSERT_EQ(displacement.texels.size(), 256u);
    std::set<LONG> levels;
    for (const Texel& t : displacement.texels)
        levels.insert(t.r);
    EXPECT_GT(levels.size(), 10u);
    EXPECT_EQ(Read("displacement.txt").rfind(Text(10134), 0), 0u);
}

TEST_F(BakeWorkerTest, NormalsTiltAgainstTheRiseInTheFrameTheShaderDecodes) {
    const double k = 0.5; // rise per unit
    const struct {
        const char* axis;
        Bool alongV;
        LVector expected; // the ramp's unit normal
    } cases[] = {
        {"u", FALSE, LVector(-k, 0, 1) / std::sqrt(1 + k * k)},
        {"v", TRUE, LVector(0, -k, 1) / std::sqrt(1 + k * k)},
    };
    PolygonObject* low = AddLowQuad();
    for (const auto& c : cases) {
        const Bool alongV = c.alongV;
        PolygonObject* ramp =
            AddHeightGrid(8, [=](Real x, Real y) { return Real(0.2 + k * (alongV ? y : x)); });
        Configure(ramp, low, 16, 16);
        baker->settings.normalFile = File(std::string("ramp_") + c.axis + ".tif");
        ASSERT_TRUE(Bake()) << c.axis;
        ASSERT_FALSE(baker->failed) << c.axis << ": " << baker->Status().Std();

        MapImage map = ReadMap(baker->settings.normalFile);
        ASSERT_EQ(map.texels.size(), 256u) << c.axis;
        for (LONG y = 0; y < map.h; ++y)
            for (LONG x = 0; x < map.w; ++x) {
                const Texel& t = map.At(x, y);
                // Rising along u: red below the middle; along v: green.
                EXPECT_LT(alongV ? t.g : t.r, 127) << c.axis << " " << x << "," << y;
                EXPECT_TRUE(Near(Decoded(t), c.expected, 1.5 * kNormalStep))
                    << c.axis << " " << x << "," << y;
                EXPECT_TRUE(Near(AsTheShaderReadsIt(t), c.expected, 1.5 * kNormalStep))
                    << c.axis << " " << x << "," << y;
            }
    }
}

TEST_F(BakeWorkerTest, DisplacementOfARampAndItsScaleFile) {
    PolygonObject* low = AddLowQuad();
    PolygonObject* ramp = AddHeightGrid(8, [](Real x, Real) { return Real(0.2 + 0.5 * x); });
    Configure(ramp, low, 16, 16);
    baker->settings.normalOn = FALSE;
    baker->settings.displacementOn = TRUE;
    baker->settings.displacementFile = File("ramp.tga");
    baker->settings.saverId = SAVER_TGA;
    // The texel centre alone: each texel holds the distance at its centre.
    baker->settings.antiAliasing = 1;
    ASSERT_TRUE(Bake());
    ASSERT_FALSE(baker->failed) << baker->Status().Std();
    EXPECT_EQ(Files(), (std::vector<std::string>{"ramp.tga", "ramp.txt"}));

    // The scale is the greatest distance, 0.7 at u = 1, written in its shortest form.
    const std::string text = Read("ramp.txt");
    const std::string prefix = Text(10134);
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    const Real scale = std::stof(text.substr(prefix.size()));
    EXPECT_NEAR(scale, 0.7, 1e-6);
    EXPECT_EQ(text, prefix + RealToString(scale).Std());

    // A level c stands for (c/255 − 0.5)·2·scale: the distance from the low quad to the ramp.
    MapImage map = ReadMap(File("ramp.tga"));
    ASSERT_EQ(map.texels.size(), 256u);
    for (LONG y = 0; y < map.h; ++y)
        for (LONG x = 0; x < map.w; ++x) {
            const double distance = (map.At(x, y).r / 255.0 - 0.5) * 2 * scale;
            EXPECT_NEAR(distance, 0.2 + 0.5 * x / 15.0, 2 * scale / 255 + 1e-6) << x << "," << y;
        }
}

TEST_F(BakeWorkerTest, OccludersOfEachChoice) {
    // A flat detailed plane with a roof over its left half as its child; the low quad lies below.
    PolygonObject* low = AddLowQuad();
    PolygonObject* plane = AddHeightGrid(4, [](Real, Real) { return 0.2f; });
    PolygonObject* roof = AddHeightGrid(
        2, [](Real, Real) { return 0.5f; }, plane);
    for (LONG i = 0; i < roof->GetPointCount(); ++i)
        roof->GetPointW()[i].x *= 0.5f;

    const struct {
        LONG choice;
        Bool roofCounts;
    } cases[] = {{NM_OCCLUDERS_HIGH, FALSE}, {NM_OCCLUDERS_HIERARCHY, TRUE}, {NM_OCCLUDERS_DOCUMENT, TRUE}};
    for (const auto& c : cases) {
        Configure(plane, low, 16, 16);
        baker->settings.normalOn = FALSE;
        baker->settings.occlusionOn = TRUE;
        baker->settings.occlusionFile = File("occlusion" + std::to_string(c.choice) + ".bmp");
        baker->settings.saverId = SAVER_BMP;
        baker->settings.rayDensity = 2;
        baker->settings.occluderChoice = c.choice;
        baker->settings.occluderDocument = Doc();
        ASSERT_TRUE(Bake()) << c.choice;
        ASSERT_FALSE(baker->failed) << c.choice << ": " << baker->Status().Std();

        MapImage map = ReadMap(baker->settings.occlusionFile);
        ASSERT_EQ(map.texels.size(), 256u) << c.choice;
        if (!c.roofCounts) {
            // The open plane does not occlude itself.
            for (const Texel& t : map.texels)
                EXPECT_EQ(t.r, 255) << c.choice;
        } else {
            // Under the roof clearly darker than beside it.
            EXPECT_LT(MeanLevel(map, 0, 3), 0.8 * MeanLevel(map, 12, 15)) << c.choice;
        }
    }
}

TEST_F(BakeWorkerTest, BumpImageTiltsTheNormalsAgainstItsRise) {
    // Heights 17·x levels: a slope of 1/15 per texel, so the Sobel slope is 8/15.
    const double s = 8.0 / 15.0;
    const struct {
        const char* axis;
        Bool alongRows;
        LVector expected;
    } cases[] = {
        {"u", FALSE, LVector(-s, 0, 1) / std::sqrt(1 + s * s)},
        {"v", TRUE, LVector(0, -s, 1) / std::sqrt(1 + s * s)},
    };
    PolygonObject* low = AddLowQuad();
    PolygonObject* flat = AddHeightGrid(4, [](Real, Real) { return 0.2f; });
    for (const auto& c : cases) {
        const Filename bump = File(std::string("bump_") + c.axis + ".tif");
        WriteRamp(bump, 16, c.alongRows);
        Configure(flat, low, 16, 16);
        baker->settings.highTag = static_cast<UVWTag*>(flat->GetTag(Tuvw));
        baker->settings.bumpFile = bump;
        baker->settings.bumpStrength = 1.0f;
        baker->settings.normalFile = File(std::string("normal_") + c.axis + ".tif");
        ASSERT_TRUE(Bake()) << c.axis;
        ASSERT_FALSE(baker->failed) << c.axis << ": " << baker->Status().Std();

        // Away from the bump image's borders, where its kernel wraps around.
        MapImage map = ReadMap(baker->settings.normalFile);
        ASSERT_EQ(map.texels.size(), 256u) << c.axis;
        for (LONG y = 2; y <= 13; ++y)
            for (LONG x = 2; x <= 13; ++x)
                EXPECT_TRUE(Near(AsTheShaderReadsIt(map.At(x, y)), c.expected, 1.5 * kNormalStep))
                    << c.axis << " " << x << "," << y;
    }
}

TEST_F(BakeWorkerTest, BusyWhileBindingThenDoneAndIdle) {
    PolygonObject* low = AddLowQuad();
    Configure(AddHeightGrid(4, [](Real, Real) { return 0.2f; }), low, 8, 8);
    host::test::GateFirstBreakTest(*baker);
    ASSERT_TRUE(baker->Start(TRUE, 1));
    ASSERT_TRUE(
        host::app::PumpUntil([&] { return host::test::BreakTestCount(*baker) >= 1 ? TRUE : FALSE; }, 30000));
    EXPECT_TRUE(baker->IsRunning());
    EXPECT_TRUE(baker->IsBusy());
    EXPECT_EQ(baker->Status().Std(), Text(NM_STRING_PREPARING));
    EXPECT_EQ(FinishEvents(), 0);
    host::test::ReleaseGate();
    ASSERT_TRUE(AwaitFinish());
    EXPECT_FALSE(baker->failed);
    EXPECT_FALSE(baker->IsBusy());
    EXPECT_EQ(baker->Status().Std(), Text(NM_STRING_DONE));
    EXPECT_TRUE(Exists("normal.tif"));
}

TEST_F(BakeWorkerTest, EveryStatusSeenWhileRunningIsOneOfTheWorkersTexts) {
    // A clock that moves 400 ms per reading makes the worker rewrite its progress texts constantly.
    host::test::UseSteppingClock(0, 400);
    PolygonObject* low = AddLowQuad();
    Configure(AddHeightGrid(20, [](Real x, Real y) { return Real(0.2 + 0.05 * x * y); }), low, 24, 24);
    baker->settings.occlusionOn = TRUE;
    baker->settings.occlusionFile = File("occlusion.tif");
    baker->settings.occluderChoice = NM_OCCLUDERS_HIERARCHY;
    baker->settings.rayDensity = 1;

    const std::string percent = "[0-9]+\\.[0-9]{3}% ";
    // Before the worker's first text the status is still the new worker's empty one.
    const std::regex legal("(" + Literal(Text(NM_STRING_PREPARING)) + "|" +
                           Literal(Text(NM_STRING_OCCLUDERS)) + ")(" + percent + ")?|" + percent +
                           "[0-9]{2,}:[0-9]{2}:[0-9]{2}|" + Literal(Text(NM_STRING_PROCESSING)) + "|" +
                           Literal(Text(NM_STRING_SAVING)) + "|" + Literal(Text(NM_STRING_DONE)) + "|");
    std::set<std::string> kinds;
    ASSERT_TRUE(baker->Start(TRUE, 1));
    const LONG before = FinishEvents();
    ASSERT_TRUE(host::app::PumpUntil(
        [&] {
            const std::string seen = baker->Status().Std();
            EXPECT_TRUE(std::regex_match(seen, legal)) << seen;
            kinds.insert(seen.find(':') != std::string::npos && seen[0] >= '0' && seen[0] <= '9' ? "texels"
                                                                                                 : seen);
            return FinishEvents() > before ? TRUE : FALSE;
        },
        30000));
    baker->Wait();
    EXPECT_FALSE(baker->failed) << baker->Status().Std();
    EXPECT_EQ(baker->Status().Std(), Text(NM_STRING_DONE));
    EXPECT_TRUE(kinds.count("texels")) << "no progress text was seen";
}

TEST_F(BakeWorkerTest, ASecondBakeStartsAfresh) {
    PolygonObject* low = AddLowQuad();
    Configure(AddHeightGrid(4, [](Real, Real) { return 0.2f; }), low, 0, 8);
    ASSERT_TRUE(Bake());
    EXPECT_TRUE(baker->failed);
    EXPECT_EQ(baker->Status().Std(), FailedStatus(NM_REASON_SIZE));

    baker->settings.width = 8;
    ASSERT_TRUE(Bake());
    EXPECT_FALSE(baker->failed);
    EXPECT_EQ(baker->Status().Std(), Text(NM_STRING_DONE));
    EXPECT_EQ(FinishEvents(), 2);
    EXPECT_TRUE(Exists("normal.tif"));
}

TEST_F(BakeWorkerTest, RandomRaysRunOnAcrossBakesAndRepeatWithANewWorker) {
    PolygonObject* low = AddLowQuad();
    PolygonObject* high = AddHeightGrid(
        12, [](Real x, Real y) { return Real(0.2 + 0.08 * std::sin(4 * kPi * x) * std::sin(4 * kPi * y)); });
    auto bake = [&](const std::string& name) {
        Configure(high, low, 8, 8);
        baker->settings.normalOn = FALSE;
        baker->settings.occlusionOn = TRUE;
        baker->settings.occlusionFile = File(name);
        baker->settings.stochasticRays = TRUE;
        baker->settings.rayDensity = 1;
        EXPECT_TRUE(Bake()) << name;
        EXPECT_FALSE(baker->failed) << name << ": " << baker->Status().Std();
        return Read(name);
    };
    const std::string first = bake("first.tif");
    EXPECT_NE(bake("second.tif"), first);
    baker.reset(new NMBaker);
    EXPECT_EQ(bake("again.tif"), first);
}

TEST_F(BakeWorkerTest, StatusTextsAreInTheResource) {
    for (LONG id : {NM_STRING_PREPARING, NM_STRING_OCCLUDERS, NM_STRING_PROCESSING, NM_STRING_SAVING,
                    NM_STRING_DONE, NM_STRING_FAILED})
        EXPECT_FALSE(Text(id).empty()) << id;
    for (LONG id = NM_REASON_SIZE; id <= NM_REASON_NOT_WRITTEN; ++id)
        EXPECT_FALSE(Text(id).empty()) << id;
}
