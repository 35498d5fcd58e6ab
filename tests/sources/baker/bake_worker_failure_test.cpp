// Bakes that fail or are stopped: each posts its finish event once, sets failed and a final status
// with its reason, writes no map, and leaves nothing allocated behind.
#include "bake_worker_fixture.h"
#include "events.h"
#include "console.h"
#include "file_faults.h"
#include "memory.h"
#include "scene.h"
#include "sources/baker/NMBakeStrings.h"
#include "threads.h"
#include <cmath>
#include <filesystem>
#include <random>

namespace {
class BakeFailureTest : public BakeWorkerTest {
protected:
    // A small bake that succeeds as configured: a flat detailed plane over the low quad, 8 × 8 maps.
    void ConfigureSmallBake() {
        PolygonObject* low = AddLowQuad();
        PolygonObject* high = AddHeightGrid(6, [](Real x, Real y) { return Real(0.2 + 0.1 * x * y); });
        Configure(high, low, 8, 8);
    }

    // All three maps on, occlusion with a small ray set.
    void AllMapsOn() {
        baker->settings.occlusionOn = TRUE;
        baker->settings.occlusionFile = File("occlusion.tif");
        baker->settings.rayDensity = 1;
        baker->settings.displacementOn = TRUE;
        baker->settings.displacementFile = File("displacement.tif");
    }
    void RemoveFiles() {
        for (const std::string& name : Files())
            std::filesystem::remove(dir.Path() + "/" + name);
    }

    // Bakes and expects the failure: one more finish event, failed, the status, no map in the folder.
    void ExpectFailure(const std::string& status, const std::string& what) {
        const LONG events = FinishEvents();
        ASSERT_TRUE(Bake()) << what;
        EXPECT_EQ(FinishEvents(), events + 1) << what;
        EXPECT_TRUE(baker->failed) << what;
        EXPECT_FALSE(baker->IsBusy()) << what;
        EXPECT_EQ(baker->Status().Std(), status) << what;
        EXPECT_EQ(Files(), std::vector<std::string>()) << what;
    }
};
} // namespace

TEST_F(BakeFailureTest, BadSettingsAreRefusedBeforeAnythingIsRead) {
    const struct {
        const char* what;
        std::function<void(NMBakeSettings&)> spoil;
        LONG reason;
    } cases[] = {
        {"width 0", [](NMBakeSettings& b) { b.width = 0; }, NM_REASON_SIZE},
        {"height 0", [](NMBakeSettings& b) { b.height = 0; }, NM_REASON_SIZE},
        {"negative width", [](NMBakeSettings& b) { b.width = -3; }, NM_REASON_SIZE},
        {"no detailed object", [](NMBakeSettings& b) { b.highObject = nullptr; }, NM_REASON_NO_HIGH},
        {"no low object", [](NMBakeSettings& b) { b.lowObject = nullptr; }, NM_REASON_NO_LOW},
        {"no low UVW tag", [](NMBakeSettings& b) { b.lowTag = nullptr; }, NM_REASON_NO_LOW},
        {"no map", [](NMBakeSettings& b) { b.normalOn = FALSE; }, NM_REASON_NO_MAP},
        {"normal map without name", [](NMBakeSettings& b) { b.normalFile = Filename(); },
         NM_REASON_NO_FILE_NAME},
        {"occlusion map without name", [](NMBakeSettings& b) { b.occlusionOn = TRUE; },
         NM_REASON_NO_FILE_NAME},
        {"displacement map without name", [](NMBakeSettings& b) { b.displacementOn = TRUE; },
         NM_REASON_NO_FILE_NAME},
        {"two maps under one name",
         [](NMBakeSettings& b) {
             b.displacementOn = TRUE;
             b.displacementFile = b.normalFile;
         },
         NM_REASON_SAME_FILE_NAME},
        {"unknown saver", [](NMBakeSettings& b) { b.saverId = 1234; }, NM_REASON_FORMAT},
        {"16 bits", [](NMBakeSettings& b) { b.depth = 16; }, NM_REASON_FORMAT},
        {"exponent 0",
         [](NMBakeSettings& b) {
             b.occlusionOn = TRUE;
             b.occlusionFile = "occlusion.tif";
             b.occlusionExponent = 0;
         },
         NM_REASON_OCCLUSION_SETTINGS},
        {"exponent not a number",
         [](NMBakeSettings& b) {
             b.occlusionOn = TRUE;
             b.occlusionFile = "occlusion.tif";
             b.occlusionExponent = std::nanf("");
         },
         NM_REASON_OCCLUSION_SETTINGS},
        {"unknown occluder choice",
         [](NMBakeSettings& b) {
             b.occlusionOn = TRUE;
             b.occlusionFile = "occlusion.tif";
             b.occluderChoice = 3;
         },
         NM_REASON_OCCLUSION_SETTINGS},
        {"occluder document missing",
         [](NMBakeSettings& b) {
             b.occlusionOn = TRUE;
             b.occlusionFile = "occlusion.tif";
             b.occluderChoice = NM_OCCLUDERS_DOCUMENT;
             b.occluderDocument = nullptr;
         },
         NM_REASON_OCCLUSION_SETTINGS},
    };
    ConfigureSmallBake();
    const NMBakeSettings good = baker->settings;
    EXPECT_EQ(good.Problem(), 0);
    for (const auto& c : cases) {
        baker->settings = good;
        c.spoil(baker->settings);
        EXPECT_EQ(baker->settings.Problem(), c.reason) << c.what;
        const LLONG breakTests = host::test::BreakTestCount(*baker);
        ExpectFailure(FailedStatus(c.reason), c.what);
        // Refused before any mesh was read: no step that asks for a stop was reached.
        EXPECT_EQ(host::test::BreakTestCount(*baker), breakTests) << c.what;
    }
}

TEST_F(BakeFailureTest, UnwritableMapFileFailsWithItsName) {
    ConfigureSmallBake();
    baker->settings.normalFile = File("missing/normal.tif");
    ExpectFailure(FailedStatus(NM_REASON_NOT_WRITTEN, baker->settings.normalFile.GetString().Std()),
                  "missing folder");

    baker->settings.normalFile = File("normal.bmp");
    baker->settings.saverId = SAVER_BMP;
    host::test::FailBitmapSave(SAVER_BMP);
    ExpectFailure(FailedStatus(NM_REASON_NOT_WRITTEN, baker->settings.normalFile.GetString().Std()),
                  "refused save");
}

TEST_F(BakeFailureTest, ScaleFileThatCannotBeWrittenFailsTheBake) {
    ConfigureSmallBake();
    baker->settings.normalOn = FALSE;
    baker->settings.displacementOn = TRUE;
    baker->settings.displacementFile = File("displacement.tif");
    host::test::FailFileOpen(".txt");
    ASSERT_TRUE(Bake());
    EXPECT_TRUE(baker->failed);
    EXPECT_EQ(baker->Status().Std(),
              FailedStatus(NM_REASON_NOT_WRITTEN, File("displacement.txt").GetString().Std()));
    // The image is written before its scale file; no scale file stands beside a missing map.
    EXPECT_EQ(Files(), std::vector<std::string>{"displacement.tif"});
}

TEST_F(BakeFailureTest, LowUVWTagTooShortForItsObject) {
    ConfigureSmallBake();
    // The tag of the one-quad low object given for a two-quad object.
    PolygonObject* wide = fixtures::MakeGrid(2, 1);
    ASSERT_TRUE(wide);
    fixtures::InsertLast(Doc(), wide);
    baker->settings.lowObject = wide;
    ExpectFailure(FailedStatus(NM_REASON_LOW_UNREADABLE), "short tag");
}

TEST_F(BakeFailureTest, UnreadableBumpImage) {
    ConfigureSmallBake();
    baker->settings.bumpFile = File("no_such_bump.tif");
    ExpectFailure(FailedStatus(NM_REASON_BUMP_UNREADABLE, baker->settings.bumpFile.GetString().Std()),
                  "missing bump");
}

TEST_F(BakeFailureTest, OccludersWhoseConversionFails) {
    ConfigureSmallBake();
    baker->settings.normalOn = FALSE;
    baker->settings.occlusionOn = TRUE;
    baker->settings.occlusionFile = File("occlusion.tif");
    baker->settings.occluderChoice = NM_OCCLUDERS_HIERARCHY;
    host::test::Fail245(host::test::Fault245::ANSWER_FALSE);
    ExpectFailure(FailedStatus(NM_REASON_OCCLUDERS_UNREADABLE), "object");

    host::test::Fail245(host::test::Fault245::NONE);
    baker->settings.occluderChoice = NM_OCCLUDERS_DOCUMENT;
    baker->settings.occluderDocument = Doc();
    host::test::FailPolygonize(TRUE);
    ExpectFailure(FailedStatus(NM_REASON_OCCLUDERS_UNREADABLE), "document");
}

TEST_F(BakeFailureTest, StopWhileBindingIsAnsweredAtOnce) {
    ConfigureSmallBake();
    host::test::GateFirstBreakTest(*baker);
    ASSERT_TRUE(baker->Start(TRUE, 1));
    ASSERT_TRUE(
        host::app::PumpUntil([&] { return host::test::BreakTestCount(*baker) >= 1 ? TRUE : FALSE; }, 30000));
    // As the dialog's stop button does; End does not wait on the gate.
    baker->End(TRUE);
    EXPECT_FALSE(baker->IsRunning());
    ASSERT_TRUE(AwaitFinish());
    EXPECT_EQ(FinishEvents(), 1);
    EXPECT_TRUE(baker->failed);
    EXPECT_EQ(baker->Status().Std(), FailedStatus(NM_REASON_STOPPED));
    EXPECT_EQ(Files(), std::vector<std::string>());
    // The gated test answered the stop, and the worker only asked once more to name its reason.
    EXPECT_LE(host::test::BreakTestCount(*baker), 2);
}

TEST_F(BakeFailureTest, StopAtAnyPointWritesNothingAndEndsPromptly) {
    ConfigureSmallBake();
    AllMapsOn();
    const LLONG before = host::test::BreakTestCount(*baker);
    ASSERT_TRUE(Bake());
    ASSERT_FALSE(baker->failed) << baker->Status().Std();
    const LLONG n = host::test::BreakTestCount(*baker) - before;
    ASSERT_GT(n, 10);
    RemoveFiles();

    // Every phase: the first tests (binding), the middle ones (trees, texels, post-processing), the
    // last (encoding the maps' rows).
    std::vector<LLONG> stops = {1, 2, 3, n / 4, n / 2, 3 * n / 4, n - 1, n};
    std::mt19937 rng(1016396);
    for (LONG i = 0; i < 8; ++i)
        stops.push_back(1 + LLONG(rng() % unsigned(n)));
    for (LLONG k : stops) {
        host::test::BreakFromCall(*baker, LONG(k));
        const LLONG start = host::test::BreakTestCount(*baker);
        ExpectFailure(FailedStatus(NM_REASON_STOPPED), "stop at test " + std::to_string(k));
        // The first positive test ends the work; at most one more names the reason.
        EXPECT_LE(host::test::BreakTestCount(*baker) - start, k + 1) << k;
        host::test::BreakFromCall(*baker, 0);
    }
}

TEST_F(BakeFailureTest, AllocationFailureAnywhereFailsCleanly) {
    ConfigureSmallBake();
    AllMapsOn();
    baker->settings.occluderChoice = NM_OCCLUDERS_HIERARCHY;
    const LONG before = host::test::AllocationCount();
    ASSERT_TRUE(Bake());
    ASSERT_FALSE(baker->failed) << baker->Status().Std();
    const LONG n = host::test::AllocationCount() - before;
    ASSERT_GT(n, 10);
    RemoveFiles();

    const std::string failed = Text(NM_STRING_FAILED) + ": ";
    const std::string notWritten = failed + Text(NM_REASON_NOT_WRITTEN);
    for (LONG k = 1; k <= n; ++k) {
        const LONG live = host::test::LiveBlocks();
        host::test::ClearConsole();
        host::test::FailNthAllocation(k);
        const LONG events = FinishEvents();
        ASSERT_TRUE(Bake()) << k;
        host::test::ResetAllocationFaults();
        EXPECT_EQ(FinishEvents(), events + 1) << k;
        EXPECT_EQ(host::test::LiveBlocks(), live) << "allocation " << k;
        const std::string status = baker->Status().Std();
        if (!baker->failed) {
            // The one allocation with a fallback: the displacement histogram.
            EXPECT_EQ(LastConsoleLine(),
                      "Displacement scale from the untrimmed range: no memory for its histogram")
                << "allocation " << k << " of " << n << " was refused unnoticed";
        } else if (status.rfind(notWritten, 0) == 0) {
            // Writing a file itself failed: the maps written before it stay.
            EXPECT_TRUE(Exists("normal.tif")) << k;
        } else {
            // Anything else fails before the first file.
            EXPECT_EQ(status.rfind(failed, 0), 0u) << k << ": " << status;
            EXPECT_EQ(Files(), std::vector<std::string>()) << "allocation " << k;
        }
        RemoveFiles();
    }
}
