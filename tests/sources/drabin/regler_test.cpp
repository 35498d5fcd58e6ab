// The thumb-wheel control on a real dialog gadget with the module's own frames from res/Regler.
#include "host/dialog_fixture.h"
#include "loader.h"
#include "sources/drabin/regler.h"
#include <filesystem>

namespace {
namespace ui = host::ui;

// The area's gadget: at (10, 20), 122 x 81, the control's minimum size with one-pixel borders.
const char* const kWheelLayout = "1 USERAREA x=10 y=20 w=122 h=81\n"
                                 "2 BUTTON\n";
const LONG AREA = 1;
const LONG FRAME_H = 12;

// Local y of the middle of row r (row 0 at the bottom).
LONG RowY(LONG r) {
    const LONG base = 81 - 1 - 1;
    return base - FRAME_H / 2 - r * (FRAME_H + 1);
}

class ReglerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        host::app::SetPluginPath(Filename(VESMORA_SOURCE_DIR));
        LoadLayout(300, kWheelLayout);
        dlg.layoutId = 300;
        ASSERT_TRUE(dlg.Open(TRUE, 300));
    }
    void TearDown() override {
        ui::CloseDialog(dlg);
        DialogTest::TearDown();
    }
    // Attaches a fresh control (frames loaded from the current plug-in path) and forgets earlier calls.
    void Attach(Regler& wheel) {
        ASSERT_TRUE(dlg.AttachUserArea(wheel, AREA, 4));
        dlg.calls.clear();
    }
    // The in-drag flag of every message the control sent, -1 where it carries none.
    std::vector<LONG> Messages() const {
        std::vector<LONG> out;
        for (const RecordingDialog::Call& c : dlg.CallsOf("Command")) {
            EXPECT_EQ(c.id, AREA);
            EXPECT_EQ(c.msg.GetId(), ACTION_MSG_ID);
            EXPECT_EQ(c.msg.GetLong(ACTION_KEY_ID), AREA);
            EXPECT_EQ(c.msg.GetLong(ACTION_KEY_VALUE), 0);
            out.push_back(c.msg.GetDataPointer(ACTION_KEY_INDRAG) ? c.msg.GetLong(ACTION_KEY_INDRAG) : -1);
        }
        return out;
    }
    RecordingDialog dlg;
};

TEST_F(ReglerTest, LoadsAllFramesIntoTheirSlotsAndMeasuresItself) {
    Regler wheel;
    EXPECT_TRUE(wheel.loaded);
    for (LONG r = 0; r < Regler::SLOTS; ++r)
        for (LONG f = 0; f < Regler::SLOTS; ++f) {
            const bool used = r < Regler::ROWS && f < r + 3;
            ASSERT_EQ(wheel.bitmaps[r][f] != nullptr, used) << r << "," << f;
            if (!used) continue;
            EXPECT_EQ(wheel.bitmaps[r][f]->GetBw(), 120);
            EXPECT_EQ(wheel.bitmaps[r][f]->GetBh(), FRAME_H);
            EXPECT_EQ(
                std::filesystem::path(wheel.bitmaps[r][f]->GetLoadedName().GetString().Std()).filename(),
                "Regler" + std::to_string(r + 1) + "_" + std::to_string(f + 1) + ".tif");
        }
    EXPECT_EQ(std::vector<LReal>(wheel.step, wheel.step + 6),
              (std::vector<LReal>{0.000001, 0.0001, 0.01, 1.0, 100.0, 10000.0}));

    host::test::SetBorderSize(2, 3, 4, 5);
    wheel.value = 7.0;
    wheel.frame[2] = 4;
    Attach(wheel);
    EXPECT_EQ(wheel.value, 0.0) << "Init resets the value";
    EXPECT_EQ(wheel.frame[2], 0) << "and the frames";
    EXPECT_EQ((std::vector<LONG>{wheel.borderLeft, wheel.borderTop, wheel.borderRight, wheel.borderBottom}),
              (std::vector<LONG>{2, 3, 4, 5}));
    const host::UserAreaState& s = host::StateOf(wheel);
    EXPECT_TRUE(s.initResult);
    EXPECT_TRUE(s.hasMinSize);
    EXPECT_EQ(s.minW, 120 + 2 + 4);
    EXPECT_EQ(s.minH, 3 + 6 * FRAME_H + 5 + 7);
}

// One drag per row: the value change per pixel, the frame the row turns to, the clamp at 0.
TEST_F(ReglerTest, DragTable) {
    struct Case {
        LONG row;
        LReal start;
        LONG startFrame;
        std::vector<LONG> steps; // dx of each sample
        LReal value;
        LONG frame;
        std::vector<LONG> messages;
    } cases[] = {
        {3, 0.0, 0, {3}, 3.0, 3, {1, 0}},
        {0, 0.0, 0, {3}, 0.000003, 0, {1, 0}},
        {5, 0.0, 0, {3}, 30000.0, 3, {1, 0}},
        {1, 1.0, 0, {1, 1, 1}, 1.0003, 3, {1, 1, 1, 0}},
        {2, 0.5, 2, {-10}, 0.4, 2, {1, 0}},              // 5 frames: 2 - 10 = -8 -> 2
        {0, 0.0, 0, {5}, 0.000005, 2, {1, 0}},           // 3 frames: 5 to the right -> 2
        {0, 1.0, 0, {-1}, 1.0 - 0.000001, 2, {1, 0}},    // 1 to the left -> 2
        {3, 2.5, 1, {-5}, 0.0, 1, {1, 0}},               // clamped at 0, the frame stays
        {3, 2.5, 1, {-1, -5, 2}, 2.0, 2, {1, 1, 1, 0}},  // 1.5, clamped 0 (frame 0), 2.0 (frame 2)
        {4, 0.0, 0, {2, 0, 0, -1}, 100.0, 1, {1, 1, 0}}, // steps without movement send nothing
        {3, 4.0, 3, {}, 4.0, 3, {0}},                    // press and release: exactly one message
    };
    Regler wheel;
    for (const Case& c : cases) {
        Attach(wheel); // Init: value 0, every frame 0
        wheel.value = c.start;
        wheel.frame[c.row] = c.startFrame;
        ASSERT_TRUE(ui::DragInUserArea(dlg, AREA, 60, RowY(c.row), c.steps));
        EXPECT_NEAR(wheel.value, c.value, 1e-9) << "row " << c.row;
        EXPECT_EQ(wheel.frame[c.row], c.frame) << "row " << c.row;
        for (LONG r = 0; r < Regler::ROWS; ++r)
            if (r != c.row) {
                EXPECT_EQ(wheel.frame[r], 0) << "only the pressed row turns";
            }
        EXPECT_EQ(Messages(), c.messages) << "row " << c.row;
    }
}

TEST_F(ReglerTest, RowsByPressPosition) {
    Regler wheel;
    Attach(wheel);
    // (y - borderTop - 2) / 13 truncated toward zero, row 5 minus that.
    const std::pair<LONG, LONG> rows[] = {{-10, -1}, {-9, 5}, {0, 5},  {15, 5}, {16, 4},  {28, 4},
                                          {29, 3},   {67, 1}, {68, 0}, {80, 0}, {81, -1}, {500, -1}};
    for (const auto& [y, row] : rows)
        EXPECT_EQ(wheel.RowAt(y), row) << y;

    ASSERT_TRUE(ui::DragInUserArea(dlg, AREA, 60, 85, {4}));
    EXPECT_EQ(wheel.value, 0.0);
    EXPECT_TRUE(Messages().empty()) << "a press below the rows is ignored";
}

TEST_F(ReglerTest, WheelChannelAndOtherDevices) {
    Regler wheel;
    Attach(wheel);
    wheel.value = 2.0;
    ASSERT_TRUE(ui::ClickUserArea(dlg, AREA, 60, RowY(3), INPUT_CHANNEL_WHEEL));
    EXPECT_EQ(Messages(), (std::vector<LONG>{-1})) << "one message without in-drag";
    EXPECT_EQ(wheel.value, 2.0);

    dlg.calls.clear();
    BaseContainer key(INPUT_MSG_ID);
    key.SetLong(INPUT_KEY_DEVICE, 0x6B657962);
    EXPECT_TRUE(wheel.InputEvent(key));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ReglerTest, DrawsBorderSeparatorsAndTheCurrentFrames) {
    Regler wheel;
    Attach(wheel);
    wheel.frame[0] = 2;
    wheel.frame[5] = 7;
    ASSERT_TRUE(ui::DrawUserArea(dlg, AREA));
    std::vector<host::DrawCall> log = ui::DrawLog(dlg, AREA);
    std::vector<host::DrawCall> lines, bitmaps;
    for (const host::DrawCall& c : log) {
        if (c.call == "line") lines.push_back(c);
        if (c.call == "bitmap") bitmaps.push_back(c);
    }
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1].call, "offscreen");
    EXPECT_EQ(log[2].call, "border");
    EXPECT_EQ(log[2].args, (std::vector<LONG>{BORDER_THIN, 0, 0, 121, 80}));

    ASSERT_EQ(lines.size(), 7u);
    for (LONG i = 0; i < 7; ++i) {
        const LONG y = 79 - i * 13;
        EXPECT_EQ(lines[i].args, (std::vector<LONG>{1, y, 120, y})) << i;
        EXPECT_EQ(lines[i].pen, i == 3 ? Vector(0.5f, 0, 0) : Vector(0, 0, 0)) << i;
    }
    ASSERT_EQ(bitmaps.size(), 6u);
    for (LONG r = 0; r < 6; ++r) {
        EXPECT_EQ(bitmaps[r].bitmap, wheel.bitmaps[r][wheel.frame[r]]) << r;
        EXPECT_EQ(bitmaps[r].args, (std::vector<LONG>{1, 79 - 12 - r * 13, 120, 12, 0, 0, 120, 12, 0})) << r;
    }

    // The rendered frame: the separators' colours and each wheel's pixels where they were drawn.
    BaseBitmap* img = ui::RenderUserArea(dlg, AREA);
    ASSERT_NE(img, nullptr);
    UWORD r, g, b;
    img->GetPixel(60, 79 - 3 * 13, &r, &g, &b);
    EXPECT_EQ((std::vector<UWORD>{r, g, b}), (std::vector<UWORD>{128, 0, 0}))
        << "dark red above the 1.0 wheel";
    img->GetPixel(60, 79 - 2 * 13, &r, &g, &b);
    EXPECT_EQ((std::vector<UWORD>{r, g, b}), (std::vector<UWORD>{0, 0, 0}));
    for (LONG row = 0; row < 6; ++row) {
        const BaseBitmap* src = wheel.bitmaps[row][wheel.frame[row]];
        for (LONG y = 0; y < 12; y += 5)
            for (LONG x = 0; x < 120; x += 17) {
                UWORD sr, sg, sb;
                src->GetPixel(x, y, &sr, &sg, &sb);
                img->GetPixel(1 + x, 79 - 12 - row * 13 + y, &r, &g, &b);
                EXPECT_EQ((std::vector<UWORD>{r, g, b}), (std::vector<UWORD>{sr, sg, sb}))
                    << row << ":" << x << "," << y;
            }
    }
    BaseBitmap::Free(img);
}

// Frames that are missing are never touched: the control measures from the standard size, draws its
// border and separators and skips the empty slots.
TEST_F(ReglerTest, MissingFramesAreNotDrawn) {
    TempDir plugin;
    for (const char* file : {"Regler1_1.tif", "Regler1_2.tif", "Regler1_3.tif", "Regler2_1.tif"})
        std::filesystem::copy_file(std::string(VESMORA_SOURCE_DIR "/res/Regler/") + file,
                                   plugin.Write(std::string("res/Regler/") + file, ""),
                                   std::filesystem::copy_options::overwrite_existing);
    struct Case {
        std::string folder;
        size_t bitmapsDrawn;
    } cases[] = {{plugin.Path(), 1}, {dir.Path() + "/nothing", 0}}; // row 0 only: row 1 shows an empty slot
    for (const Case& c : cases) {
        host::app::SetPluginPath(Filename(c.folder.c_str()));
        Regler wheel;
        EXPECT_FALSE(wheel.loaded);
        Attach(wheel);
        EXPECT_FALSE(host::StateOf(wheel).initResult);
        EXPECT_EQ(wheel.minWidth, 122);
        EXPECT_EQ(wheel.minHeight, 81);
        wheel.frame[1] = 3; // a slot that stayed empty
        ASSERT_TRUE(ui::DrawUserArea(dlg, AREA));
        size_t bitmaps = 0, lines = 0;
        for (const host::DrawCall& call : ui::DrawLog(dlg, AREA)) {
            bitmaps += call.call == "bitmap";
            lines += call.call == "line";
            if (call.call == "bitmap") {
                EXPECT_NE(call.bitmap, nullptr);
            }
        }
        EXPECT_EQ(bitmaps, c.bitmapsDrawn) << c.folder;
        EXPECT_EQ(lines, 7u);
        ASSERT_TRUE(ui::DragInUserArea(dlg, AREA, 60, RowY(1), {2}));
        EXPECT_NEAR(wheel.value, 0.0002, 1e-12) << "a control without frames still works";
    }
}

// A frame whose bitmap cannot be allocated stops the loading like a missing file: the frames before it
// stay, nothing after it is loaded, nothing leaks.
TEST_F(ReglerTest, AllocationFailureStopsTheLoading) {
    for (LONG k = 1; k <= 8; ++k) {
        host::test::FailNthAllocation(k);
        Regler wheel;
        host::test::ResetAllocationFaults();
        EXPECT_FALSE(wheel.loaded) << k;
        bool gap = false;
        LONG frames = 0;
        for (LONG r = 0; r < Regler::ROWS; ++r)
            for (LONG f = 0; f < Regler::FrameCount(r); ++f) {
                if (!wheel.bitmaps[r][f]) gap = true;
                EXPECT_FALSE(gap && wheel.bitmaps[r][f]) << "a frame after the failure at " << k;
                frames += wheel.bitmaps[r][f] != nullptr;
            }
        EXPECT_LT(frames, 8) << k;
        EXPECT_EQ(wheel.minWidth, 122);
    }
}

TEST_F(ReglerTest, WertStringTable) {
    const std::pair<LReal, const char*> cases[] = {
        {0.0, "0.000000"},
        {12.5, "12.500000"},
        {3.000042, "3.000042"},
        {0.000001, "0.000001"},
        {LReal(3.9999996f), "4.000000"}, // rounds up into the integer part
        {0.9999994, "0.999999"},
        {2147483647.0, "2147483647.000000"},
        {2147483648.25, "2147483648.250000"},           // above 2^31
        {LReal(9.0e18f), "9000000202358128640.000000"}, // the field's upper limit
    };
    Regler wheel;
    for (const auto& [value, text] : cases) {
        wheel.value = value;
        EXPECT_EQ(wheel.GetWertString().Std(), text) << value;
    }
}
} // namespace
