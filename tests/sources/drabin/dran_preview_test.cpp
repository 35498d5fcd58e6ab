// The preview road on the real stand-in with the worker thread: calculation, scrubbing by count and by
// error, cancelling, committing with undo, readouts, and stale bindings.
#include "drabin_fixture.h"
#include "scene.h"
#include "runtime.h"

namespace {

class DRanPreviewTest : public DrabinTest {
protected:
    // The object with its preview calculated.
    PolygonObject* Previewed(LONG nx, LONG ny) {
        PolygonObject* op = Insert(BumpyGrid(nx, ny), TRUE);
        dran->Fill();
        EXPECT_TRUE(RunPreview());
        return op;
    }
    void ShowCount(LONG n) {
        dran->param.sliderMode = DR_TARGET_COUNT;
        dran->param.targetCount = n;
        dran->ShowPreview();
    }
    void ShowError(LReal e) {
        dran->param.sliderMode = DR_TARGET_ERROR;
        dran->param.targetError = e;
        dran->ShowPreview();
    }
    // The working points at the last recorded step whose error is at most e.
    LONG CountAtError(LReal e) const {
        const QHistory& h = dran->list[0]->model.history;
        LONG n = h.startCount;
        for (LONG k = 0; k < h.steps.count && h.steps[k].error <= e; ++k)
            n = h.steps[k].pointsLeft;
        return n;
    }
};

TEST_F(DRanPreviewTest, PreviewRunsOnTheWorkerAndShowsTheDecimatedEnd) {
    PolygonObject* op = Insert(BumpyGrid(6, 6), TRUE);
    dran->Fill();
    ASSERT_EQ(dran->list.count, 1);
    EXPECT_EQ(dran->MaxPoint(), 49);
    EXPECT_EQ(dran->AktPoint(), 49);
    EXPECT_FLOAT_EQ(dran->AktPercent(), 1.0f);

    ASSERT_TRUE(RunPreview());
    EXPECT_EQ(dran->param.state, DR_STATE_PREVIEW);
    EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
    EXPECT_FALSE(dran->failed);
    EXPECT_EQ(FinishEvents(), 1);
    EXPECT_EQ(PostedFinishEvents(), 1);
    // The decimation ran on the worker, which also cleared the status bar at the end.
    std::vector<host::LogEntry> status = host::test::Log("status");
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back().text, "Clear");
    EXPECT_EQ(status.back().thread, "DRanThread");

    // Shown: the end of the history, without the Phong tag and without the user's selections.
    EXPECT_LT(dran->AktPoint(), 5);
    EXPECT_LE(UsedPoints(op), dran->AktPoint()); // the last points may keep no polygon
    EXPECT_EQ(op->GetPointH()->GetCount(), 49 - dran->AktPoint());
    EXPECT_FALSE(HasPhong(op));
    EXPECT_EQ(op->GetPointS()->GetCount(), 0);
    EXPECT_EQ(op->GetPolygonS()->GetCount(), 0);
    EXPECT_GT(dran->AktError(), 0.0);
    dran->CancelPreview();
}

TEST_F(DRanPreviewTest, ScrubByCountStepsTheHistory) {
    PolygonObject* op = Previewed(6, 6);
    host::test::ClearLog();
    for (LONG n : {40, 25, 10, 26, 49, 3}) {
        SCOPED_TRACE(n);
        ShowCount(n);
        EXPECT_EQ(dran->AktPoint(), n);
        EXPECT_EQ(UsedPoints(op), n);
        EXPECT_EQ(op->GetPointH()->GetCount(), 49 - n);
        EXPECT_NEAR(dran->AktPercent(), n / 49.0, 1e-6);
    }
    ShowCount(100); // above the region: the full mesh
    EXPECT_EQ(dran->AktPoint(), 49);
    EXPECT_EQ(dran->AktError(), 0.0);
    // Scrubbing replays on the main thread and never decimates again.
    for (const host::LogEntry& e : host::test::Log())
        EXPECT_EQ(e.thread, "main") << e.kind << " " << e.text;
    dran->CancelPreview();
}

TEST_F(DRanPreviewTest, ScrubByErrorStopsAtTheLastStepWithinTheError) {
    PolygonObject* op = Previewed(6, 6);
    const QHistory& h = dran->list[0]->model.history;
    ASSERT_GT(h.steps.count, 20);
    for (LReal e : {-1.0, 0.0, h.steps[5].error, h.steps[20].error,
                    (h.steps[20].error + h.steps[21].error) / 2, 1e30}) {
        SCOPED_TRACE(e);
        ShowError(e);
        EXPECT_EQ(dran->AktPoint(), CountAtError(e));
        EXPECT_EQ(op->GetPointH()->GetCount(), 49 - CountAtError(e));
        EXPECT_LE(dran->AktError(), e < 0 ? 0.0 : e);
    }
    dran->CancelPreview();
}

TEST_F(DRanPreviewTest, PercentScrubGivesEachObjectItsShare) {
    PolygonObject* a = Insert(BumpyGrid(19, 9), TRUE); // 200 points
    PolygonObject* b = Insert(BumpyGrid(7, 4), TRUE);  // 40 points
    dran->Fill();
    ASSERT_TRUE(RunPreview());
    dran->param.sliderMode = DR_TARGET_PERCENT;
    dran->param.percent = 0.5f;
    host::test::ClearLog();
    dran->ShowPreview();
    EXPECT_EQ(UsedPoints(a), 100);
    EXPECT_EQ(UsedPoints(b), 20);
    EXPECT_EQ(host::test::LogTexts("console").size(), 1u); // the percentage, printed
    EXPECT_FLOAT_EQ(dran->AktPercent(), 0.5f);
    EXPECT_EQ(dran->AktPoint(), 100);
    EXPECT_EQ(dran->MaxPoint(), 200);

    // One count for both: the small object stays whole.
    ShowCount(100);
    EXPECT_EQ(UsedPoints(b), 40);
    EXPECT_FLOAT_EQ(dran->AktPercent(), 0.75f);
    const LReal mean = (dran->list[0]->CurrentError() + dran->list[1]->CurrentError()) / 2;
    EXPECT_DOUBLE_EQ(dran->AktError(), mean);
    dran->CancelPreview();
}

TEST_F(DRanPreviewTest, ReducerWithoutWorkingPointsCountsAsKept) {
    Insert(BumpyGrid(6, 6), TRUE);
    Insert(PolygonObject::Alloc(4, 0), TRUE);
    dran->Fill();
    ASSERT_EQ(dran->list.count, 2);
    EXPECT_EQ(dran->list[1]->maxPoints, 0);
    ASSERT_TRUE(RunPreview());
    ShowCount(49);
    EXPECT_FLOAT_EQ(dran->AktPercent(), 1.0f);
    dran->param.sliderMode = DR_TARGET_PERCENT;
    dran->param.percent = 0.5f;
    dran->ShowPreview(); // 24 of 49, and the empty one fully kept
    EXPECT_FLOAT_EQ(dran->AktPercent(), Real((24.0 / 49.0 + 1.0) / 2));
    dran->CancelPreview();
}

TEST_F(DRanPreviewTest, CancelRestoresMeshSelectionsAndPhongTag) {
    PolygonObject* op = Insert(BumpyGrid(6, 6), TRUE);
    const Snapshot before = Snapshot::Of(op);
    dran->Fill();
    ASSERT_TRUE(RunPreview());
    ShowCount(17);
    dran->CancelPreview();
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    EXPECT_TRUE(PhongFirst(op));
    EXPECT_TRUE(Restored(op, before));
}

TEST_F(DRanPreviewTest, CancelOfASelectedPartKeepsItsSelections) {
    PolygonObject* op = Insert(BumpyGrid(6, 6), TRUE);
    for (LONG f = 0; f < 12; ++f)
        op->GetPolygonS()->Select(f);
    Doc()->SetMode(DOCMODE_POLYGONS);
    const Snapshot before = Snapshot::Of(op);
    dran->Fill();
    ASSERT_TRUE(dran->list[0]->restricted);
    EXPECT_EQ(dran->MaxPoint(), 21); // the corners of the first two rows
    ASSERT_TRUE(RunPreview());
    EXPECT_EQ(op->GetPolygonS()->GetCount(), 12); // a part: the selections stay while shown
    ShowCount(12);
    EXPECT_EQ(UsedPoints(op), 49 - 21 + 12);
    dran->CancelPreview();
    EXPECT_TRUE(Restored(op, before));
}

TEST_F(DRanPreviewTest, CommitTakesOneUndoStepHoldingTheObjectAsItWas) {
    PolygonObject* a = Insert(BumpyGrid(6, 6), TRUE); // 49 points
    PolygonObject* b = Insert(BumpyGrid(4, 4), TRUE); // 25 points
    const Snapshot beforeA = Snapshot::Of(a);
    const Snapshot beforeB = Snapshot::Of(b);
    dran->Fill();
    ASSERT_TRUE(RunPreview());
    dran->param.sliderMode = DR_TARGET_PERCENT;
    dran->param.percent = 0.5f;
    dran->ShowPreview();

    host::test::ClearLog();
    dran->FinalPreview();
    EXPECT_EQ(dran->param.state, DR_STATE_REDUCED);
    EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
    EXPECT_EQ(host::test::UndoDepth(Doc()), 1);
    EXPECT_TRUE(StopsBeforeEveryUndoBlock());
    std::vector<host::LogEntry> undo = host::test::Log("undo");
    ASSERT_EQ(undo.size(), 4u);
    EXPECT_EQ(undo[1].object, a);
    EXPECT_EQ(undo[2].object, b);

    // Committed: reduced, cleaned up, Phong tag back, selections of the whole objects cleared.
    for (PolygonObject* op : {a, b}) {
        EXPECT_TRUE(ValidMesh(op));
        EXPECT_TRUE(PhongFirst(op));
        EXPECT_EQ(op->GetPointS()->GetCount(), 0);
        EXPECT_EQ(op->GetPolygonS()->GetCount(), 0);
    }
    EXPECT_EQ(a->GetPointCount(), 24);
    EXPECT_EQ(b->GetPointCount(), 12);

    // One undo returns both as the user had them, Phong tag and selections included.
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_TRUE(Restored(a, beforeA));
    EXPECT_TRUE(Restored(b, beforeB));

    // The committed reducers are spent: the next run binds afresh to the restored objects.
    dran->param.sliderMode = DR_TARGET_COUNT;
    dran->param.targetCount = 10;
    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(a->GetPointCount(), 10);
    EXPECT_EQ(b->GetPointCount(), 10);
}

TEST_F(DRanPreviewTest, CommitAtAnErrorAndOfTheFullMesh) {
    PolygonObject* op = Previewed(6, 6);
    const QHistory& h = dran->list[0]->model.history;
    const LONG expected = CountAtError(h.steps[30].error);
    dran->param.sliderMode = DR_TARGET_ERROR;
    dran->param.targetError = h.steps[30].error;
    dran->FinalPreview();
    EXPECT_EQ(op->GetPointCount(), expected);
    EXPECT_TRUE(ValidMesh(op));

    // A commit at or above the region's count keeps the full mesh and still cleans up.
    PolygonObject* full = Insert(BumpyGrid(3, 3), TRUE);
    Doc()->SetActiveObject(full, SELECTION_REPLACE);
    dran->Clear();
    dran->Fill();
    ASSERT_TRUE(RunPreview());
    ShowCount(16);
    dran->FinalPreview();
    EXPECT_EQ(full->GetPointCount(), 16);
    EXPECT_TRUE(ValidMesh(full));
    EXPECT_TRUE(PhongFirst(full));
    EXPECT_EQ(full->GetPointS()->GetCount(), 0);
}

// Arrays that were reallocated under a shown preview (an edit, an undo) are never written through: the
// preview is dropped, the Phong tag comes back and the manager binds afresh.
TEST_F(DRanPreviewTest, StaleBindingDropsThePreviewAndRebinds) {
    enum Road { SHOW, CANCEL, COMMIT, PREVIEW, REDUCE };
    for (Road road : {SHOW, CANCEL, COMMIT, PREVIEW, REDUCE}) {
        SCOPED_TRACE(road);
        PolygonObject* op = Previewed(4, 4);
        ShowCount(12);
        ASSERT_TRUE(op->ResizeObject(op->GetPointCount(), op->GetPolygonCount())); // new arrays
        EXPECT_FALSE(dran->list[0]->IsBindingCurrent());
        const std::vector<CPolygon> shown = fixtures::Polygons(op);
        host::test::ClearLog();
        switch (road) {
        case SHOW:
            dran->ShowPreview();
            break;
        case CANCEL:
            dran->CancelPreview();
            break;
        case COMMIT:
            dran->FinalPreview();
            break;
        case PREVIEW:
            ASSERT_TRUE(RunPreview());
            break;
        case REDUCE:
            ASSERT_TRUE(RunReduce());
            break;
        }
        ASSERT_EQ(dran->list.count, 1);
        if (road == PREVIEW) dran->CancelPreview();
        EXPECT_TRUE(PhongFirst(op));
        if (road == SHOW || road == CANCEL || road == COMMIT) {
            EXPECT_TRUE(dran->list[0]->IsBindingCurrent());
            EXPECT_EQ(dran->param.state, DR_STATE_NONE);
            EXPECT_EQ(fixtures::Polygons(op), shown); // nothing replayed on the old arrays
            EXPECT_EQ(host::test::UndoDepth(Doc()), 0);
            EXPECT_TRUE(host::test::Log("undo").empty());
        } else if (road == PREVIEW) {
            EXPECT_EQ(fixtures::Polygons(op), shown); // a new preview of the mesh as it was, cancelled
        } else {
            EXPECT_EQ(dran->param.state, DR_STATE_REDUCED);
            EXPECT_TRUE(ValidMesh(op));
        }
        dran->Clear();
        BaseObject* base = op;
        BaseObject::Free(base);
    }
}

// The same after the user undid something under the shown preview: the object's arrays and tags were
// replaced, and it got its Phong tag back from the undo step; the held one is not added twice.
TEST_F(DRanPreviewTest, UndoUnderAShownPreviewKeepsOnePhongTag) {
    PolygonObject* op = Insert(BumpyGrid(4, 4), TRUE);
    Doc()->StartUndo();
    Doc()->AddUndo(UNDO_OBJECT_CHANGED, op);
    Doc()->EndUndo();
    const Snapshot before = Snapshot::Of(op);
    dran->Fill();
    ASSERT_TRUE(RunPreview());
    ASSERT_TRUE(Doc()->DoUndo());
    dran->ShowPreview();
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    EXPECT_TRUE(PhongFirst(op));
    EXPECT_TRUE(Restored(op, before));
}

TEST_F(DRanPreviewTest, NoPreviewShownMeansNothingToMoveOrCommit) {
    PolygonObject* op = Insert(BumpyGrid(4, 4), TRUE);
    const std::string before = fixtures::Fingerprint(op);
    dran->Fill();
    host::test::ClearLog();
    ShowCount(5);
    dran->FinalPreview();
    EXPECT_EQ(fixtures::Fingerprint(op), before);
    EXPECT_TRUE(host::test::Log("undo").empty());
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
}

} // namespace
