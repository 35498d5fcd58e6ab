// The reduction dialog driven as a user drives it, headless: the module started through its entry with
// the real resource, the command executed, the gadgets operated with the driver, the worker a real
// thread whose finish event arrives through the event loop.
#include "dialog_registry.h"
#include "drabin_fixture.h"
#include "driver.h"
#include "events.h"
#include "fixtures/scene_fixtures.h"
#include "ge_resource.h"
#include "ge_sceneids.h"
#include "loader.h"
#include "registry.h"
#include "scene.h"
#include "sources/drabin/dr_command.h"
#include "sources/drabin/dr_gadgets.h"
#include "support/host_test.h"
#include "support/temp_dir.h"
#include "threads.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {
namespace ui = host::ui;
using fixtures::Polygons;

// 10 by 10 cells make 11 * 11 = 121 points and 100 quads; the expected counts below are derived
// from these.
const LONG NX = 10, NY = 10;
const LONG GRID_POINTS = (NX + 1) * (NY + 1);

// The tests act on gadgets by ID and then compare three things that must agree: what the gadgets
// show, the parameters in the dialog's manager, and the grid itself. The Expect helpers describe
// one dialog state each, so a change to the state table is made there and not in the single tests.
class DRDialogTest : public HostTest {
protected:
    // The plugin path has to be set before the module starts, so that the start finds the real
    // resource. A missing command and one of another type both end as null after the cast. A fatal
    // failure here keeps the test body from running.
    void SetUp() override {
        HostTest::SetUp();
        doc = host::scene::NewDocument(TRUE);
        ASSERT_NE(doc, nullptr);
        host::app::SetPluginPath(Filename(VESMORA_SOURCE_DIR));
        ASSERT_TRUE(host::app::StartLinkedModule());
        command = dynamic_cast<DRCommand*>(host::app::FindCommand(DR_PLUGIN_ID));
        ASSERT_NE(command, nullptr);
        dlg = &command->dialog;
        grid = AddGrid();
        doc->SetActiveObject(grid);
    }
    void TearDown() override {
        host::app::StopLinkedModule(); // closes the dialog first, as the host does at its end
        // Reset comes after the module has stopped, because closing the dialog may still have to
        // put a previewed grid back.
        host::test::Reset();
        HostTest::TearDown();
    }

    // A grid of quads with smooth bumps (its contractions cost different errors), UVs with a seam, a
    // Phong tag as its first tag and two selected points.
    PolygonObject* AddGrid() {
        PolygonObject* op = fixtures::MakeGrid(NX, NY);
        Vector* p = op->GetPointW();
        for (LONG i = 0; i < GRID_POINTS; ++i)
            p[i].z = 0.3f * std::sin(p[i].x * 0.7f) * std::cos(p[i].y * 0.5f);
        // Taken out and inserted again without a predecessor, the tag stands first. The commit
        // test checks that it returns to that place.
        BaseTag* phong = op->MakeTag(Tphong);
        phong->Remove();
        op->InsertTag(phong, nullptr);
        fixtures::AddGridUVs(op, NX, NY, 5);
        op->GetPointS()->Select(3);
        op->GetPointS()->Select(7);
        fixtures::InsertLast(doc, op);
        return op;
    }

    // A failed ASSERT in a void helper leaves only the helper, not the test that called it, so the
    // test's later lines still run.
    void Open() { ASSERT_TRUE(command->Execute(doc)); }
    ui::GadgetState Gadget(LONG id) const { return ui::Gadget(*dlg, id); }
    std::string Caption(LONG id) const { return Gadget(id).caption.Std(); }
    std::string Text(LONG id) const { return Gadget(id).text.Std(); }
    static std::string String(LONG id) { return GeLoadString(id).Std(); }
    // A reference to the live parameters: each call sees what the last gadget action left, so copy
    // a value that is needed later.
    const DrabinParam& Param() const { return dlg->manager.param; }

    // Events until the run's finish event has been delivered.
    void AwaitRun() {
        // Waits for the dialog's own flag, not for the manager. The worker may be long finished
        // while the flag stays set until the event loop delivers the finish event.
        ASSERT_TRUE(host::app::PumpUntil([&] { return Bool(!dlg->running); }, 20000));
    }
    // Works only while no preview is shown, since a shown preview disables the button and the
    // press is then refused.
    void Preview() {
        ASSERT_TRUE(ui::Press(*dlg, DR_PREVIEW));
        AwaitRun();
        ASSERT_EQ(Param().state, DR_STATE_PREVIEW);
    }
    // Holds the next run at its first break test: the clock steps, so the decimator tests at once.
    void HoldNextRun() {
        // Call this before the press that starts the run. The stepping clock stays in force
        // afterwards, so a test that goes on to an ungated run switches back with UseRealClock.
        host::test::UseSteppingClock(0, 100);
        host::test::GateFirstBreakTest(dlg->manager);
    }
    // Polls for up to 2000 * 5 ms, about ten seconds, without pumping events. A finish event can
    // therefore not be delivered during the wait.
    void AwaitGate() {
        for (int i = 0; i < 2000 && host::test::BreakTestCount(dlg->manager) < 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(host::test::BreakTestCount(dlg->manager), 1);
    }
    // Drags the thumb-wheel until its value is at least `error`, on the finest wheel that gets there within
    // 40 pixels, in two drag steps. The wheel's value afterwards.
    LReal TurnWheelPast(LReal error) {
        // The wheel must stand below the wanted error when this is called. Otherwise the pixel
        // count comes out as 1 or less and may even turn the drag backwards.
        const Regler& wheel = dlg->wheel;
        for (LONG row = 0; row < Regler::ROWS; ++row) {
            // The extra pixel takes the value clearly past the error. With the wheel at 0, an
            // error of 0.25 and a step of 0.1, ceil(2.5) + 1 gives 4 pixels and a value of 0.4.
            const LReal needed = std::ceil((error - wheel.value) / wheel.step[row]) + 1;
            if (needed > 40) continue;
            // The drag presses at the middle of the row's band: row 5 at y 9, row 0 at y 74. An
            // odd count is split with the larger part last, so 5 pixels become 2 and 3 and none is
            // lost.
            const LONG pixels = LONG(needed);
            const LReal expected = wheel.value + pixels * wheel.step[row];
            // Row r answers presses at local y 3 + 13 (5 - r) to 15 + 13 (5 - r).
            EXPECT_TRUE(ui::DragInUserArea(*dlg, DR_WHEEL, 40, 9 + 13 * (5 - row),
                                           {pixels / 2, pixels - pixels / 2}));
            // The tolerance grows with the value once that exceeds 1, because the rounding error
            // of adding up steps grows with it.
            EXPECT_NEAR(wheel.value, expected, 1e-9 * std::max(1.0, expected));
            return wheel.value;
        }
        // ADD_FAILURE, since the fatal macros return without a value and do not compile in a
        // function that returns one.
        ADD_FAILURE() << "no wheel reaches " << error;
        return wheel.value;
    }
    // Gives the flags of the logged redraws in call order. The log keeps growing, so a test clears
    // it just before the action it wants to look at. In the expectations below, a drag step shows
    // as 1026, a finished change as 6, and the return of the full mesh as 2.
    static std::vector<LLONG> Views() {
        std::vector<LLONG> flags;
        for (const host::LogEntry& e : host::test::Log("drawviews"))
            flags.push_back(e.ints[0]);
        return flags;
    }
    // The buttons and the group as the state table has them.
    void ExpectIdle() const {
        EXPECT_EQ(Caption(DR_PREVIEW), String(DR_STR_PREVIEW));
        EXPECT_TRUE(Gadget(DR_PREVIEW).effectivelyEnabled);
        EXPECT_EQ(Caption(DR_MAIN), String(DR_STR_REDUCE));
        EXPECT_TRUE(Gadget(DR_GROUP).enabled);
        EXPECT_FALSE(dlg->running);
    }
    // During a run the preview button keeps its usual caption and is blocked through its group.
    // The main button must stay usable, because a second press on it is what stops the run.
    void ExpectRunning() const {
        EXPECT_EQ(Caption(DR_PREVIEW), String(DR_STR_PREVIEW));
        EXPECT_EQ(Caption(DR_MAIN), String(DR_STR_STOP));
        EXPECT_FALSE(Gadget(DR_GROUP).enabled);
        EXPECT_TRUE(Gadget(DR_MAIN).effectivelyEnabled) << "the main button stops the run";
        EXPECT_TRUE(dlg->running);
    }
    // Here only the preview button itself is disabled. The group stays enabled, so that the
    // slider, the error field and the wheel can move the preview, and the main button is ready to
    // commit it.
    void ExpectPreviewShown() const {
        EXPECT_EQ(Caption(DR_PREVIEW), String(DR_STR_PREVIEW_SHOWN));
        EXPECT_FALSE(Gadget(DR_PREVIEW).effectivelyEnabled);
        EXPECT_EQ(Caption(DR_MAIN), String(DR_STR_REDUCE));
        EXPECT_TRUE(Gadget(DR_GROUP).enabled);
        EXPECT_EQ(Param().state, DR_STATE_PREVIEW);
    }
    // Targets as a refill leaves them: the slider at the object's working points, error 0 in force.
    void ExpectTargetsReset(LONG workingPoints) const {
        // Meant for a single bound object, as several objects turn the slider into a percent
        // slider. For the fresh grid the range is 1 to 121 with the slider at 121, and count,
        // percent and error all stand for the unreduced mesh.
        ui::GadgetState slider = Gadget(DR_SLIDER);
        EXPECT_EQ(slider.form, host::SliderForm::INTEGER);
        EXPECT_EQ(slider.value.GetLong(), workingPoints);
        EXPECT_EQ(slider.min, 1);
        EXPECT_EQ(slider.max, workingPoints);
        EXPECT_EQ(Text(DR_ERROR), "0.000000");
        EXPECT_EQ(dlg->wheel.value, 0.0);
        EXPECT_EQ(Param().sliderMode, DR_TARGET_ERROR);
        EXPECT_EQ(Param().targetCount, workingPoints);
        EXPECT_EQ(Param().percent, 1.0f);
    }

    BaseDocument* doc = nullptr;
    DRCommand* command = nullptr;
    // Points at the member inside command, so it is valid only as long as the command is, and no
    // test may delete it.
    DRDialog* dlg = nullptr;
    PolygonObject* grid = nullptr;
};

TEST_F(DRDialogTest, CommandStateAndOneDialogPerModule) {
    EXPECT_EQ(command->GetState(doc), CMD_ENABLED);
    doc->SetActiveObject(nullptr);
    EXPECT_EQ(command->GetState(doc), 0) << "no active object";
    // The state depends on there being an active object and not on its type, so an object that is
    // no polygon object enables the command as well.
    BaseObject* null = BaseObject::Alloc(Onull);
    fixtures::InsertLast(doc, null);
    doc->SetActiveObject(null);
    EXPECT_EQ(command->GetState(doc), CMD_ENABLED) << "any active object";

    Open();
    EXPECT_TRUE(dlg->IsOpen());
    std::vector<GeDialog*> open = host::OpenDialogs();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0], dlg);
    Open();
    EXPECT_EQ(host::OpenDialogs(), open) << "executing again keeps the one dialog";
    std::vector<std::vector<LLONG>> opened;
    for (const host::LogEntry& e : host::test::Log("dialog"))
        if (e.text == "Open") opened.push_back(e.ints);
    // Both executions get as far as Open with the same arguments, hence two equal log entries for
    // one open dialog.
    EXPECT_EQ(opened, (std::vector<std::vector<LLONG>>(2, {TRUE, DR_PLUGIN_ID, -1, -1, 0, 0, 0})));
    EXPECT_TRUE(ui::RestoreLayout(DR_PLUGIN_ID, nullptr));
}

TEST_F(DRDialogTest, OpensWithTheParametersAndCaptionsOfTheStateTable) {
    Open();
    const Snapshot before = Snapshot::Of(grid);
    EXPECT_EQ(Gadget(DR_CHILDREN).value.GetLong(), FALSE);
    EXPECT_EQ(Gadget(DR_WEIGHTING).value.GetLong(), DR_WEIGHT_AREA);
    EXPECT_EQ(Gadget(DR_PENALTIES).value.GetLong(), TRUE);
    const std::pair<LONG, Real> reals[] = {
        {DR_BOUNDARY, 1000.0f}, {DR_COMPACTNESS, 100.0f}, {DR_INVERSION, 100.0f}};
    for (const auto& [id, value] : reals) {
        ui::GadgetState g = Gadget(id);
        EXPECT_EQ(g.value.GetReal(), value) << id;
        EXPECT_EQ(g.min, 0.0) << id;
        // The limit is a single-precision literal widened afterwards. 9.0e18 has no exact float,
        // so comparing with the double literal would fail.
        EXPECT_EQ(g.max, LReal(9.0e18f)) << id;
        EXPECT_EQ(g.step, 1.0) << id;
        EXPECT_EQ(g.format, REAL_FORMAT_PLAIN) << id;
    }
    ui::GadgetState degree = Gadget(DR_DEGREE);
    EXPECT_EQ(degree.value.GetLong(), 10);
    EXPECT_EQ(degree.max, 2147483647.0);
    // These three depend on the penalties check box, which is on by default.
    for (LONG id : {DR_COMPACTNESS, DR_INVERSION, DR_DEGREE})
        EXPECT_TRUE(Gadget(id).effectivelyEnabled) << id;
    ui::GadgetState error = Gadget(DR_ERROR);
    EXPECT_EQ(error.max, LReal(9.0e18f));
    EXPECT_EQ(error.format, REAL_FORMAT_PLAIN);
    EXPECT_EQ(Text(DR_INFO), String(DR_STR_INFO));
    EXPECT_FALSE(String(DR_STR_INFO).empty());
    ui::GadgetState wheel = Gadget(DR_WHEEL);
    EXPECT_EQ(wheel.userArea, &dlg->wheel);
    EXPECT_EQ(wheel.userAreaFlags, 4);
    EXPECT_TRUE(dlg->wheel.loaded);
    ExpectIdle();
    ExpectTargetsReset(GRID_POINTS);
    EXPECT_EQ(Param().state, DR_STATE_NONE);
    EXPECT_EQ(Param().owner, dlg);
    EXPECT_TRUE(Restored(grid, before)) << "opening binds without changing the object";
}

TEST_F(DRDialogTest, SeveralObjectsGiveThePercentSlider) {
    PolygonObject* second = AddGrid();
    doc->SetActiveObject(second, SELECTION_ADD);
    Open();
    // With more than one object a common point count would mean little, so the slider changes to a
    // share that applies to each object.
    ui::GadgetState slider = Gadget(DR_SLIDER);
    EXPECT_EQ(slider.form, host::SliderForm::PERCENT);
    EXPECT_EQ(slider.value.GetReal(), 1.0f);
    EXPECT_EQ((std::vector<LReal>{slider.min, slider.max, slider.step}), (std::vector<LReal>{0, 100, 1}));

    Preview();
    // The value is a fraction although the slider's range reads 0 to 100. Half of 121 points is
    // 60.5, and each object ends at 60.
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 0.5f, FALSE));
    EXPECT_EQ(Param().sliderMode, DR_TARGET_PERCENT);
    EXPECT_EQ(Param().percent, 0.5f);
    EXPECT_EQ(dlg->manager.list[0]->CurrentCount(), 60) << "each object its own share";
    EXPECT_EQ(dlg->manager.list[1]->CurrentCount(), 60);

    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 0.25f, FALSE));
    const LReal at25 = dlg->manager.AktError();
    // Going back to 50 percent lowers the error, and the wheel with it, below at25. Only from
    // there can the wheel be turned past at25.
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 0.5f, FALSE));
    TurnWheelPast(at25);
    EXPECT_EQ(Param().sliderMode, DR_TARGET_ERROR);
    EXPECT_EQ(Gadget(DR_SLIDER).value.GetReal(), dlg->manager.AktPercent())
        << "the mean remaining percentage";
    // An error beyond that of the 25 percent target allows at least the same contractions, so no
    // more points may remain than at 25 percent.
    EXPECT_LE(dlg->manager.AktPercent(), 0.25f);
}

TEST_F(DRDialogTest, PreviewRunsOnTheWorkerAndShowsAtTheFinishEvent) {
    Open();
    const Snapshot before = Snapshot::Of(grid);
    const std::vector<CPolygon> full = Polygons(grid);
    host::test::ClearLog();
    HoldNextRun();
    ASSERT_TRUE(ui::Press(*dlg, DR_PREVIEW));
    ExpectRunning();
    EXPECT_EQ(Param().action, DR_ACTION_PREVIEW);
    // The order matters: wait until the worker stands at the gate, release it, then join it with
    // Wait. Wait does not pump events, so the finish event stays queued and the checks below see
    // the gap between the end of the worker and its event.
    AwaitGate();
    EXPECT_TRUE(dlg->manager.IsRunning());
    host::test::ReleaseGate();
    dlg->manager.Wait();

    // The worker has ended but its event waits: nothing starts, nothing the run set changes.
    EXPECT_EQ(Param().state, DR_STATE_PREVIEW);
    ExpectRunning();
    EXPECT_FALSE(ui::Press(*dlg, DR_PREVIEW)) << "the group is disabled";
    // The driver refuses disabled gadgets, so these messages go straight to Command. Each is
    // answered with TRUE but must change nothing.
    BaseContainer slide(ACTION_MSG_ID);
    slide.SetLong(ACTION_KEY_VALUE, 20);
    EXPECT_TRUE(dlg->Command(DR_SLIDER, slide)) << "a host that delivers anyway";
    BaseContainer typed(ACTION_MSG_ID);
    typed.SetReal(ACTION_KEY_VALUE, 5.0f);
    EXPECT_TRUE(dlg->Command(DR_ERROR, typed));
    EXPECT_TRUE(dlg->Command(DR_BOUNDARY, typed));
    EXPECT_TRUE(dlg->Command(DR_PREVIEW, BaseContainer(ACTION_MSG_ID)));
    // With the state at preview this press would commit if the running flag were ignored. The undo
    // depth of 0 below shows that it did not.
    EXPECT_TRUE(ui::Press(*dlg, DR_MAIN));
    EXPECT_EQ(Param().targetCount, GRID_POINTS);
    EXPECT_EQ(Param().targetError, 0.0);
    EXPECT_EQ(Param().boundaryWeight, 1000.0);
    EXPECT_EQ(Gadget(DR_BOUNDARY).value.GetReal(), 1000.0f) << "the field shows the parameter again";
    EXPECT_EQ(Gadget(DR_SLIDER).value.GetLong(), GRID_POINTS);
    EXPECT_EQ(host::test::UndoDepth(doc), 0) << "no commit";
    EXPECT_FALSE(dlg->manager.IsRunning()) << "no second run";

    AwaitRun();
    ExpectPreviewShown();
    EXPECT_EQ(grid->GetTag(Tphong), nullptr) << "the preview takes the Phong tag off";
    EXPECT_EQ(dlg->manager.AktPoint(), GRID_POINTS) << "shown at the target in force: error 0";
    // Only the finish event draws. The worker has ended well before, but nothing appears until the
    // event loop gets to its event.
    EXPECT_EQ(Views(), (std::vector<LLONG>{6, 2}));
    std::vector<std::string> threads = host::test::LogTexts("thread");
    EXPECT_NE(std::find(threads.begin(), threads.end(), "Start DRanThread"), threads.end());
    EXPECT_EQ(Polygons(grid), full) << "at error 0 nothing is contracted";
}

TEST_F(DRDialogTest, SliderMovesTheShownPreviewWithAndWithoutInDrag) {
    Open();
    Preview();
    host::test::ClearLog();
    // Three drag steps give three in-drag redraws, and the release adds one full redraw at the
    // final value.
    ASSERT_TRUE(ui::SlideDrag(*dlg, DR_SLIDER, {100, 80, 60}));
    EXPECT_EQ(Views(), (std::vector<LLONG>{1026, 1026, 1026, 6}));
    EXPECT_EQ(Param().sliderMode, DR_TARGET_COUNT);
    EXPECT_EQ(Param().targetCount, 60);
    EXPECT_EQ(dlg->manager.AktPoint(), 60);
    EXPECT_GT(dlg->manager.AktError(), 0.0);
    EXPECT_EQ(Param().targetError, dlg->manager.AktError()) << "the error follows the slider";
    EXPECT_EQ(dlg->wheel.value, Param().targetError);
    EXPECT_EQ(Text(DR_ERROR), dlg->wheel.GetWertString().Std());
    // A shown preview hides the removed points and does not delete them: 121 - 60 = 61 hidden
    // points.
    EXPECT_EQ(fixtures::Indices(grid->GetPointH()).size(), size_t(GRID_POINTS - 60))
        << "removed points hidden";

    host::test::ClearLog();
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 30, FALSE));
    EXPECT_EQ(Views(), (std::vector<LLONG>{6}));
    EXPECT_EQ(dlg->manager.AktPoint(), 30);
    ExpectPreviewShown();

    // Without a preview the slider only sets the target.
    ASSERT_TRUE(ui::SetCheck(*dlg, DR_CHILDREN, TRUE));
    ASSERT_TRUE(ui::SetCheck(*dlg, DR_CHILDREN, FALSE));
    host::test::ClearLog();
    ASSERT_TRUE(ui::SlideDrag(*dlg, DR_SLIDER, {50}));
    EXPECT_TRUE(Views().empty());
    EXPECT_EQ(Param().targetCount, 50);
    // The target is now 50, yet the range still ends at the 121 working points.
    EXPECT_EQ(Gadget(DR_SLIDER).max, GRID_POINTS);
}

TEST_F(DRDialogTest, WheelAndTypedErrorMoveThePreviewAndTheSliderFollows) {
    Open();
    Preview();
    // The order matters: the error at 30 points is read first and the slider then goes back to 60,
    // which leaves the wheel below at30 for the turn that follows.
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 30, FALSE));
    const LReal at30 = dlg->manager.AktError();
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 60, FALSE));
    const LReal at60 = dlg->manager.AktError();
    ASSERT_LT(at60, at30);

    host::test::ClearLog();
    TurnWheelPast(at30);
    // TurnWheelPast drags in two steps, which gives two in-drag redraws and the full one at the
    // release.
    EXPECT_EQ(Views(), (std::vector<LLONG>{1026, 1026, 6}));
    EXPECT_EQ(Param().sliderMode, DR_TARGET_ERROR);
    EXPECT_EQ(Param().targetError, dlg->wheel.value);
    EXPECT_EQ(Text(DR_ERROR), dlg->wheel.GetWertString().Std());
    const LONG afterWheel = dlg->manager.AktPoint();
    EXPECT_LE(afterWheel, 30) << "the error of 30 points allows that many contractions";
    EXPECT_LE(dlg->manager.AktError(), Param().targetError);
    ui::GadgetState slider = Gadget(DR_SLIDER);
    EXPECT_EQ(slider.value.GetLong(), afterWheel);
    EXPECT_EQ(Param().targetCount, afterWheel);
    EXPECT_EQ(slider.max, GRID_POINTS) << "the range stays the working points";

    // A press and release on the wheel without movement moves nothing.
    host::test::ClearLog();
    // y 35 is the middle of row 3: 9 + 13 * (5 - 3). The release redraws even though the value has
    // not moved.
    ASSERT_TRUE(ui::DragInUserArea(*dlg, DR_WHEEL, 40, 35, {}));
    EXPECT_EQ(Views(), (std::vector<LLONG>{6}));
    EXPECT_EQ(dlg->manager.AktPoint(), afterWheel);

    host::test::ClearLog();
    // The field holds a Real, so the typed error is at60 rounded to single precision. Wheel and
    // target take over that rounded value, and the comparisons below round in the same way.
    ASSERT_TRUE(ui::TypeNumber(*dlg, DR_ERROR, Real(at60)));
    EXPECT_EQ(Views(), (std::vector<LLONG>{6}));
    EXPECT_EQ(dlg->wheel.value, LReal(Real(at60)));
    EXPECT_EQ(Param().targetError, LReal(Real(at60)));
    EXPECT_EQ(Text(DR_ERROR), dlg->wheel.GetWertString().Std());
    EXPECT_GT(dlg->manager.AktPoint(), afterWheel);
    // Rounding may put the typed error just below at60. The last contraction is then no longer
    // allowed, and 61 points remain instead of 60.
    EXPECT_LE(dlg->manager.AktPoint(), 61);
    EXPECT_EQ(Gadget(DR_SLIDER).value.GetLong(), dlg->manager.AktPoint());
}

TEST_F(DRDialogTest, AParameterChangeWithAPreviewShownBringsTheFullMeshBack) {
    Open();
    const Snapshot before = Snapshot::Of(grid);
    const std::vector<CPolygon> full = Polygons(grid);
    Preview();
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 40, FALSE));
    ASSERT_NE(Polygons(grid), full);
    host::test::ClearLog();
    // A new parameter makes the computed reduction obsolete, so the preview is cancelled, the
    // object put back and bound again, and the targets start over.
    ASSERT_TRUE(ui::SetCheck(*dlg, DR_PENALTIES, FALSE));
    EXPECT_TRUE(Restored(grid, before));
    EXPECT_EQ(Views(), (std::vector<LLONG>{2}));
    EXPECT_FALSE(Param().penalties);
    for (LONG id : {DR_COMPACTNESS, DR_INVERSION, DR_DEGREE})
        EXPECT_FALSE(Gadget(id).effectivelyEnabled) << id;
    ExpectIdle();
    ExpectTargetsReset(GRID_POINTS);
    EXPECT_EQ(dlg->manager.list.count, 1) << "bound again";
    EXPECT_EQ(dlg->manager.list[0]->obj, grid);

    // Every parameter gadget reaches its parameter.
    ASSERT_TRUE(ui::ChooseRadio(*dlg, DR_WEIGHTING, DR_WEIGHT_ANGLE));
    // Plain numbers on purpose in these checks: they pin the value the parameter takes and not
    // merely its agreement with the gadget constant.
    EXPECT_EQ(Param().weighting, 2);
    ASSERT_TRUE(ui::ChooseRadio(*dlg, DR_WEIGHTING, DR_WEIGHT_NONE));
    EXPECT_EQ(Param().weighting, 3);
    ASSERT_TRUE(ui::ChooseRadio(*dlg, DR_WEIGHTING, DR_WEIGHT_AREA_NORM));
    EXPECT_EQ(Param().weighting, 4);
    // The penalties have to be on again before their weights are typed, because the fields are
    // disabled without them.
    ASSERT_TRUE(ui::SetCheck(*dlg, DR_PENALTIES, TRUE));
    ASSERT_TRUE(ui::TypeNumber(*dlg, DR_BOUNDARY, 5.5f));
    ASSERT_TRUE(ui::TypeNumber(*dlg, DR_COMPACTNESS, 7.0f));
    ASSERT_TRUE(ui::TypeNumber(*dlg, DR_INVERSION, 8.0f));
    ASSERT_TRUE(ui::TypeNumber(*dlg, DR_DEGREE, 3));
    // The typed values all have an exact binary form, so they survive the way from Real to LReal
    // and can be compared exactly.
    EXPECT_EQ((std::vector<LReal>{Param().boundaryWeight, Param().compactnessWeight, Param().inversionWeight,
                                  Param().degreeWeight}),
              (std::vector<LReal>{5.5, 7.0, 8.0, 3.0}));
}

TEST_F(DRDialogTest, CommitIsOneUndoStepThatUndoRestores) {
    Open();
    const Snapshot before = Snapshot::Of(grid);
    Preview();
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 40, FALSE));
    host::test::ClearLog();
    // With a preview shown the reduction is already computed. The main button commits it within
    // the press, so no AwaitRun follows.
    ASSERT_TRUE(ui::Press(*dlg, DR_MAIN));
    EXPECT_EQ(host::test::UndoDepth(doc), 1);
    EXPECT_EQ(grid->GetPointCount(), 40);
    EXPECT_TRUE(ValidMesh(grid));
    EXPECT_TRUE(StopsBeforeEveryUndoBlock());
    EXPECT_EQ(grid->GetFirstTag()->GetType(), Tphong) << "the Phong tag is back, first";
    EXPECT_TRUE(fixtures::Indices(grid->GetPointH()).empty());
    ExpectIdle();
    ExpectTargetsReset(40); // bound again to the reduced mesh
    // A worker would have added a start entry. The one entry left is the stop that has to come
    // before the undo block.
    EXPECT_EQ(host::test::LogTexts("thread"), (std::vector<std::string>{"StopAllThreads"})) << "no worker";

    ASSERT_TRUE(doc->DoUndo());
    // The snapshot dates from before the preview, so the undo step must also cover what the
    // preview had changed, such as the Phong tag it takes off.
    EXPECT_TRUE(Restored(grid, before));
}

TEST_F(DRDialogTest, ReduceWithoutPreviewAndStopIt) {
    Open();
    const std::string untouched = fixtures::Fingerprint(grid);
    // Right after opening, the main button reduces to error 0: only contractions that cost nothing.
    ASSERT_TRUE(ui::Press(*dlg, DR_MAIN));
    ExpectRunning();
    EXPECT_EQ(Param().action, DR_ACTION_REDUCE);
    AwaitRun();
    ExpectIdle();
    // The run takes its undo step even though the mesh ends up with all its 100 quads.
    EXPECT_EQ(host::test::UndoDepth(doc), 1);
    EXPECT_EQ(Polygons(grid).size(), 100u) << "a bumpy grid has no free contraction";
    ASSERT_TRUE(doc->DoUndo());
    EXPECT_EQ(fixtures::Fingerprint(grid), untouched);

    // A point target, then the main button twice: the second press stops the run.
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 30, FALSE));
    ExpectIdle();
    HoldNextRun();
    ASSERT_TRUE(ui::Press(*dlg, DR_MAIN));
    AwaitGate();
    ExpectRunning();
    // The undo above used up the first step, so this one belongs to the new run. It must exist
    // before the worker changes the object, or a stopped run could not be undone.
    EXPECT_EQ(host::test::UndoDepth(doc), 1) << "the undo step is taken before the run";
    // The gate is never released in this test, so the stop itself has to bring the waiting worker
    // to its end.
    ASSERT_TRUE(ui::Press(*dlg, DR_MAIN));
    EXPECT_FALSE(dlg->manager.IsRunning()) << "stopped and waited for";
    EXPECT_TRUE(dlg->running) << "until its finish event";
    AwaitRun();
    ExpectIdle();
    EXPECT_GT(grid->GetPointCount(), 30) << "stopped before the target";
    EXPECT_TRUE(ValidMesh(grid)) << "the stopped object is cleaned up";
    ASSERT_TRUE(doc->DoUndo());
    EXPECT_EQ(fixtures::Fingerprint(grid), untouched);
}

TEST_F(DRDialogTest, ClosingDuringAPreviewLeavesTheObjectAsBefore) {
    Open();
    const Snapshot before = Snapshot::Of(grid);
    // While the preview run is in progress.
    HoldNextRun();
    ASSERT_TRUE(ui::Press(*dlg, DR_PREVIEW));
    AwaitGate();
    // Closing has to stop and join the worker that stands at the gate, then put the grid back and
    // let go of it.
    ASSERT_TRUE(ui::CloseDialog(*dlg));
    EXPECT_FALSE(dlg->manager.IsRunning());
    EXPECT_EQ(dlg->manager.list.count, 0);
    EXPECT_TRUE(Restored(grid, before));
    host::app::PumpEvents(); // the stopped run's event finds the dialog closed
    // The preview below runs ungated and needs ordinary time again.
    host::test::UseRealClock();

    // While a preview is shown.
    Open();
    Preview();
    ASSERT_TRUE(ui::Slide(*dlg, DR_SLIDER, 25, FALSE));
    host::test::ClearLog();
    ASSERT_TRUE(ui::CloseDialog(*dlg));
    EXPECT_TRUE(Restored(grid, before));
    // One redraw for the returning full mesh, as after a parameter change. The commit flags do not
    // appear, and no undo step is left.
    EXPECT_EQ(Views(), (std::vector<LLONG>{2}));
    EXPECT_EQ(host::test::UndoDepth(doc), 0);
}

TEST_F(DRDialogTest, ReopeningKeepsTheSettingsAndResetsTheTargets) {
    Open();
    // The settings are changed before the preview is made, since a change afterwards would discard
    // it.
    ASSERT_TRUE(ui::SetCheck(*dlg, DR_PENALTIES, FALSE));
    ASSERT_TRUE(ui::ChooseRadio(*dlg, DR_WEIGHTING, DR_WEIGHT_ANGLE));
    ASSERT_TRUE(ui::TypeNumber(*dlg, DR_BOUNDARY, 5.0f));
    ASSERT_TRUE(ui::SetCheck(*dlg, DR_CHILDREN, TRUE));
    Preview();
    // This error is a target and not a setting, so it must be back at 0 after the dialog is opened
    // again.
    ASSERT_TRUE(ui::TypeNumber(*dlg, DR_ERROR, 2.5f));
    ASSERT_TRUE(ui::CloseDialog(*dlg));

    Open();
    EXPECT_EQ(Gadget(DR_PENALTIES).value.GetLong(), FALSE);
    EXPECT_FALSE(Gadget(DR_COMPACTNESS).effectivelyEnabled);
    EXPECT_EQ(Gadget(DR_WEIGHTING).value.GetLong(), DR_WEIGHT_ANGLE);
    EXPECT_EQ(Gadget(DR_BOUNDARY).value.GetReal(), 5.0f);
    EXPECT_EQ(Gadget(DR_CHILDREN).value.GetLong(), TRUE);
    EXPECT_EQ(Param().weighting, 2);
    ExpectIdle();
    // Children are included now, but the grid has none. One object stays bound, and the slider
    // keeps its point count.
    ExpectTargetsReset(GRID_POINTS);
    EXPECT_EQ(Param().state, DR_STATE_NONE);
}

// The dialog's destructor cleans up like a close: it stops the worker and cancels a shown preview.
TEST_F(DRDialogTest, DestroyingTheDialogStopsTheWorkerAndCancelsThePreview) {
    const Snapshot before = Snapshot::Of(grid);
    const std::vector<CPolygon> full = Polygons(grid);
    // The first round destroys the dialog with a reduced preview shown, the second with the worker
    // held at its gate.
    for (bool running : {false, true}) {
        // A dialog of its own beside the command's, because the test has to delete it. The helpers
        // that look at dlg cannot be used for it.
        DRDialog* own = gNew(DRDialog);
        ASSERT_NE(own, nullptr);
        ASSERT_TRUE(own->Open(TRUE, 4711));
        if (running) {
            host::test::UseSteppingClock(0, 100);
            host::test::GateFirstBreakTest(own->manager);
        }
        ASSERT_TRUE(ui::Press(*own, DR_PREVIEW));
        if (!running) {
            ASSERT_TRUE(host::app::PumpUntil([&] { return Bool(!own->running); }, 20000));
            ASSERT_TRUE(ui::Slide(*own, DR_SLIDER, 20, FALSE));
            // Makes sure the preview has really changed the grid, as the comparison after the
            // deletion would otherwise prove nothing.
            ASSERT_NE(Polygons(grid), full);
        }
        gDelete(own);
        EXPECT_TRUE(Restored(grid, before)) << running;
        // A finish event still queued for the deleted dialog must be harmless when the loop
        // reaches it.
        host::app::PumpEvents();
        host::test::UseRealClock();
    }
}
} // namespace

namespace {
// Every allocation of making the command (its dialog, the manager, the wheel) and of opening the dialog
// may fail: there is then no command, or a dialog that opens or does not; nothing crashes and nothing
// leaks. The wheel finds no frames here (failed frame loads are the wheel's own test), which keeps
// every round short.
TEST_F(DRDialogTest, AllocationFailuresWhileMakingTheCommandAndOpening) {
    TempDir noFrames;
    host::app::SetPluginPath(Filename(noFrames.Path().c_str()));
    // A first round without faults counts the allocations. That number then bounds the loop, so
    // each allocation of a complete round gets its turn to fail.
    const LONG start = host::test::AllocationCount();
    auto makeAndOpen = [&] {
        DRCommand* c = gNew(DRCommand);
        if (!c) return;
        // A failed Execute is an allowed outcome, but after a successful one the dialog must be
        // open and must close properly. The command is deleted either way.
        if (c->Execute(doc)) {
            EXPECT_TRUE(c->dialog.IsOpen());
            EXPECT_TRUE(ui::CloseDialog(c->dialog));
        }
        gDelete(c);
    };
    makeAndOpen();
    const LONG needed = host::test::AllocationCount() - start;
    // Guards against a loop with next to no rounds, which would pass without testing much.
    ASSERT_GT(needed, 10);
    for (LONG k = 1; k <= needed; ++k) {
        host::test::FailNthAllocation(k);
        makeAndOpen();
        // The fault is cleared after each round, so that none carries over into the next round or
        // into the teardown.
        host::test::ResetAllocationFaults();
    }
}
} // namespace
