/*
 * Tests how the host attaches, drives, draws and detaches a custom area in a dialog. The fixture
 * attaches one Wheel to gadget 22 of a recording dialog. The driver functions in host::ui then
 * call back into the Wheel's DrawMsg and InputEvent, which note what they received and send
 * commands on with SendParentMessage. A test can so compare both ends: the area's own vectors and
 * the calls the dialog recorded. Drawing goes into a log for the gadget, and an image can be
 * rendered from it only once a frame has been drawn.
 */
#include "dialog_fixture.h"
#include "ge_bitmap.h"
#include "ge_userarea.h"

namespace {
namespace ui = host::ui;

// A small thumb-wheel: reads the press, follows GetInputState until the button is up, and tells the
// dialog after every step and once at the release, as the reduction dialog's control does.
class Wheel : public GeUserArea {
public:
    // Slot calls in order. GetMinSize adds no entry, so after attaching the list holds just
    // "Init".
    std::vector<std::string> slots;
    std::vector<LONG> seenX;      // x of every "down" sample
    std::vector<LONG> pressLocal; // press position after Global2Local
    LONG value = 0;
    // Not owned: the test that sets it also frees it. While it is null, DrawMsg makes no bitmap
    // call.
    BaseBitmap* picture = nullptr;

    Bool Init() override {
        slots.push_back("Init");
        return FALSE; // only logged by the host
    }
    Bool GetMinSize(LONG& w, LONG& h) override {
        w = 40;
        h = 100;
        return TRUE;
    }
    void DrawMsg(LONG x1, LONG y1, LONG x2, LONG y2, const BaseContainer&) override {
        slots.push_back("DrawMsg " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                        std::to_string(x2) + " " + std::to_string(y2));
        OffScreenOn();
        // The corners are inclusive: 0 to 39 by 0 to 99 outlines exactly the 40 x 100 of
        // GetMinSize, whatever rectangle was passed in.
        DrawBorder(BORDER_THIN, 0, 0, 39, 99);
        DrawSetPen(Vector(0.5f, 0, 0));
        // Ends at 1 and 38 to stay between the border's columns 0 and 39.
        DrawLine(1, 50, 38, 50);
        if (picture) DrawBitmap(picture, 2, 2, 4, 4, 0, 0, 2, 2, 0);
    }
    Bool InputEvent(const BaseContainer& msg) override {
        slots.push_back("InputEvent");
        if (msg.GetLong(INPUT_KEY_DEVICE) != INPUT_DEVICE_MOUSE) return TRUE;
        LONG x = msg.GetLong(INPUT_KEY_X), y = msg.GetLong(INPUT_KEY_Y);
        // Taken before Global2Local changes x, because the samples below are in the dialog frame
        // too. From the local x, the first step of the drag test would count as 33 - 20 = 13
        // instead of 3.
        LONG lastX = x;
        Global2Local(&x, &y);
        pressLocal = {x, y};
        BaseContainer action(ACTION_MSG_ID);
        action.SetLong(ACTION_KEY_ID, GetId());
        action.SetLong(ACTION_KEY_VALUE, 0);
        if (msg.GetLong(INPUT_KEY_CHANNEL) == INPUT_CHANNEL_LEFT) {
            BaseContainer state;
            // Ends when the query fails or the button value is 0; that last sample adds nothing to
            // seenX or value.
            while (GetInputState(INPUT_DEVICE_MOUSE, INPUT_CHANNEL_LEFT, state) &&
                   state.GetLong(INPUT_KEY_VALUE)) {
                LONG sx = state.GetLong(INPUT_KEY_X);
                seenX.push_back(sx);
                value += sx - lastX;
                lastX = sx;
                action.SetLong(ACTION_KEY_INDRAG, 1);
                SendParentMessage(action);
            }
            // The release is told with an explicit 0, overwriting the 1 of the last step. Other
            // channels skip this block and send the message without the key.
            action.SetLong(ACTION_KEY_INDRAG, 0);
        }
        SendParentMessage(action);
        return TRUE;
    }
};

class UserAreaTest : public AllKindsTest {
protected:
    void SetUp() override {
        AllKindsTest::SetUp();
        ASSERT_TRUE(dlg.AttachUserArea(wheel, 22, 4));
    }
    // Commands delivered by the area, as (in-drag present, in-drag value).
    std::vector<LONG> InDragFlags() const {
        std::vector<LONG> out;
        for (const RecordingDialog::Call& c : dlg.CallsOf("Command")) {
            EXPECT_EQ(c.id, 22);
            EXPECT_EQ(c.msg.GetLong(ACTION_KEY_ID), 22);
            // -1 stands for a missing key, which keeps a wheel click apart from a release, where
            // the key is present and 0.
            out.push_back(c.msg.GetDataPointer(ACTION_KEY_INDRAG) ? c.msg.GetLong(ACTION_KEY_INDRAG) : -1);
        }
        return out;
    }
    Wheel wheel;
};

TEST_F(UserAreaTest, AttachBindsInitsAndRecordsTheMinimumSize) {
    EXPECT_EQ(wheel.slots, (std::vector<std::string>{"Init"}));
    EXPECT_EQ(wheel.GetId(), 22);
    ui::GadgetState g = ui::Gadget(dlg, 22);
    EXPECT_EQ(g.userArea, &wheel);
    EXPECT_EQ(g.userAreaFlags, 4);
    const host::UserAreaState& s = host::StateOf(wheel);
    EXPECT_TRUE(s.hasMinSize);
    EXPECT_EQ(s.minW, 40);
    EXPECT_EQ(s.minH, 100);
    // The third number is what Init answered: the attachment succeeds although Init returns FALSE.
    EXPECT_EQ(host::test::Log("dialog").back().ints, (std::vector<LLONG>{22, 4, FALSE}));

    Wheel other;
    EXPECT_FALSE(dlg.AttachUserArea(other, 15)) << "a BUTTON is no user area";
    EXPECT_FALSE(dlg.AttachUserArea(other, 99));
    // A refused attachment must fail before Init is called.
    EXPECT_TRUE(other.slots.empty());
}

TEST_F(UserAreaTest, BorderSizeAndCoordinates) {
    LONG l = 0, t = 0, r = 0, b = 0;
    EXPECT_TRUE(wheel.GetBorderSize(BORDER_THIN, &l, &t, &r, &b));
    EXPECT_EQ((std::vector<LONG>{l, t, r, b}), (std::vector<LONG>{1, 1, 1, 1}));
    // Four different widths show a swapped side, which the default of 1 all round could not.
    host::test::SetBorderSize(2, 3, 4, 5);
    EXPECT_TRUE(wheel.GetBorderSize(7, &l, &t, &r, &b));
    EXPECT_EQ((std::vector<LONG>{l, t, r, b}), (std::vector<LONG>{2, 3, 4, 5}));

    // The gadget's origin lies at (10, 300) in the dialog, so 15 - 10 = 5 and 310 - 300 = 10.
    LONG x = 15, y = 310;
    EXPECT_TRUE(wheel.Global2Local(&x, &y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 10);
}

TEST_F(UserAreaTest, ThumbWheelDragScript) {
    // The press is given in the area's own coordinates and reaches InputEvent as (30, 330). The
    // steps add up from there: 30 + 3 = 33, 33 - 1 = 32, 32 + 5 = 37, so value ends at 37 - 30 =
    // 7.
    ASSERT_TRUE(ui::DragInUserArea(dlg, 22, 20, 30, {3, -1, 5}));
    EXPECT_EQ(wheel.pressLocal, (std::vector<LONG>{20, 30})) << "the press is in dialog coordinates";
    EXPECT_EQ(wheel.seenX, (std::vector<LONG>{33, 32, 37}))
        << "samples: x plus the steps so far, dialog frame";
    EXPECT_EQ(wheel.value, 7);
    EXPECT_EQ(InDragFlags(), (std::vector<LONG>{1, 1, 1, 0}));

    BaseContainer after;
    EXPECT_TRUE(wheel.GetInputState(INPUT_DEVICE_MOUSE, INPUT_CHANNEL_LEFT, after));
    EXPECT_EQ(after.GetLong(INPUT_KEY_VALUE), 0) << "an empty script answers up";
    EXPECT_FALSE(wheel.GetInputState(0x6B657962, INPUT_CHANNEL_LEFT, after)) << "only the mouse";
}

TEST_F(UserAreaTest, PressAndReleaseWithoutMovementSendsOneMessage) {
    // With no steps the first query already answers up, so the loop body is not entered and only
    // the closing command goes out.
    ASSERT_TRUE(ui::DragInUserArea(dlg, 22, 5, 5, {}));
    EXPECT_TRUE(wheel.seenX.empty());
    EXPECT_EQ(InDragFlags(), (std::vector<LONG>{0}));
}

TEST_F(UserAreaTest, WheelClickSendsWithoutInDrag) {
    ASSERT_TRUE(ui::ClickUserArea(dlg, 22, 5, 5, INPUT_CHANNEL_WHEEL));
    EXPECT_EQ(InDragFlags(), (std::vector<LONG>{-1}));
}

TEST_F(UserAreaTest, DriverRefusesAreasItCannotOperate) {
    EXPECT_FALSE(ui::DragInUserArea(dlg, 15, 0, 0, {1}));
    EXPECT_FALSE(ui::DrawUserArea(dlg, 15));
    ASSERT_TRUE(dlg.Enable(22, FALSE));
    EXPECT_FALSE(ui::DragInUserArea(dlg, 22, 0, 0, {1}));
    EXPECT_EQ(host::test::Log("ui-refused").back().text, "DragInUserArea 22: disabled");
    // None of the refused drags may have sent the dialog a command.
    EXPECT_TRUE(dlg.calls.empty());
}

TEST_F(UserAreaTest, DrawingIsRecordedPerArea) {
    ASSERT_TRUE(ui::DrawUserArea(dlg, 22));
    // Redraw draws at once, and the log keeps the earlier frame, so the sequence is expected
    // twice. There is no bitmap entry because picture is still null.
    wheel.Redraw();
    EXPECT_EQ(wheel.slots, (std::vector<std::string>{"Init", "DrawMsg 0 0 119 79", "DrawMsg 0 0 119 79"}));
    std::vector<host::DrawCall> log = ui::DrawLog(dlg, 22);
    std::vector<std::string> calls;
    for (const host::DrawCall& c : log)
        calls.push_back(c.call);
    const std::vector<std::string> frame = {"frame", "offscreen", "border", "pen", "line"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, twice);
    // Positions in the first frame: 2 is the border, 3 the pen and 4 the line.
    EXPECT_EQ(log[2].args, (std::vector<LONG>{BORDER_THIN, 0, 0, 39, 99}));
    EXPECT_EQ(log[4].args, (std::vector<LONG>{1, 50, 38, 50}));
    EXPECT_EQ(log[4].pen, Vector(0.5f, 0, 0)) << "a line records the pen it was drawn with";
    EXPECT_TRUE(ui::DrawLog(dlg, 15).empty());
}

TEST_F(UserAreaTest, FrameIsRenderedIntoABitmap) {
    wheel.picture = BaseBitmap::Alloc();
    ASSERT_NE(wheel.picture, nullptr);
    ASSERT_EQ(wheel.picture->Init(2, 2), IMAGE_OK);
    // Only the diagonal is coloured; the other two pixels stay black, which the probe at (4, 2)
    // relies on.
    wheel.picture->SetPixel(0, 0, 0, 0, 255);
    wheel.picture->SetPixel(1, 1, 0, 255, 0);
    EXPECT_EQ(ui::RenderUserArea(dlg, 22), nullptr) << "nothing drawn yet";
    ASSERT_TRUE(ui::DrawUserArea(dlg, 22));

    BaseBitmap* img = ui::RenderUserArea(dlg, 22);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetBw(), 120);
    EXPECT_EQ(img->GetBh(), 100) << "never smaller than the area's minimum size";
    struct Probe {
        LONG x, y;
        UWORD r, g, b;
    };
    // The 2 x 2 picture fills 4 x 4 pixels from (2, 2), so source column c covers x = 2 + 2c and
    // the pixel after it: (3, 3) still shows source (0, 0), while (4, 4) shows (1, 1) and (4, 2)
    // shows (1, 0). The pen's 0.5 is expected as 128.
    const Probe probes[] = {
        {0, 0, 96, 96, 96},      {39, 99, 96, 96, 96}, {20, 0, 96, 96, 96},  // border
        {1, 50, 128, 0, 0},      {38, 50, 128, 0, 0},  {39, 50, 96, 96, 96}, // the line, then the border
        {2, 2, 0, 0, 255},       {3, 3, 0, 0, 255},    {4, 4, 0, 255, 0},    // the bitmap, scaled x2
        {5, 5, 0, 255, 0},       {4, 2, 0, 0, 0},                            // its black pixel
        {60, 20, 192, 192, 192},                                             // background
    };
    for (const Probe& p : probes) {
        UWORD r, g, b;
        img->GetPixel(p.x, p.y, &r, &g, &b);
        EXPECT_EQ((std::vector<UWORD>{r, g, b}), (std::vector<UWORD>{p.r, p.g, p.b})) << p.x << "," << p.y;
    }
    std::vector<host::DrawCall> log = ui::DrawLog(dlg, 22);
    EXPECT_EQ(log.back().call, "bitmap");
    // The log holds the caller's pointer, so the picture is freed only at the end of the test,
    // after rendering and saving.
    EXPECT_EQ(log.back().bitmap, wheel.picture);
    EXPECT_EQ(log.back().args, (std::vector<LONG>{2, 2, 4, 4, 0, 0, 2, 2, 0}));
    // The rendered image belongs to the caller.
    BaseBitmap::Free(img);

    EXPECT_EQ(ui::SaveUserAreaImage(dlg, 22, Filename(File("wheel.tif").c_str()), SAVER_TIF), IMAGE_OK);
    BaseBitmap* back = BaseBitmap::Alloc();
    ASSERT_EQ(back->Init(Filename(File("wheel.tif").c_str())), IMAGE_OK);
    EXPECT_EQ(back->GetBw(), 120);
    BaseBitmap::Free(back);
    BaseBitmap::Free(wheel.picture);
}

TEST_F(UserAreaTest, ClosingOrDestroyingDetaches) {
    {
        Wheel shortLived;
        // Takes over gadget 22 while wheel is still attached to it; the end of this block then
        // destroys the new occupant.
        ASSERT_TRUE(dlg.AttachUserArea(shortLived, 22));
        EXPECT_EQ(wheel.GetId(), 0) << "attaching another area detaches the first";
    }
    EXPECT_EQ(ui::Gadget(dlg, 22).userArea, nullptr) << "a destroyed area leaves the gadget";
    ASSERT_TRUE(dlg.AttachUserArea(wheel, 22));
    ASSERT_TRUE(dlg.Close());
    EXPECT_EQ(wheel.GetId(), 0);
    EXPECT_FALSE(wheel.SendParentMessage(BaseContainer(ACTION_MSG_ID)));
    wheel.Redraw(); // nothing while detached
    // The last entry is the "Init" of the second attachment; a Redraw that got through would have
    // put a DrawMsg after it.
    EXPECT_EQ(wheel.slots.back(), "Init");
}
} // namespace
