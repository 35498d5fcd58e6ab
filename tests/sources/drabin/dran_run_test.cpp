// Worker runs on the real stand-in: the direct reduction by count, percentage and error, runs stopped
// part-way through the break test, the finish event on every way out, a thread that does not start,
// and reducers whose binding failed.
#include "drabin_fixture.h"
#include "events.h"
#include "memory.h"
#include "runtime.h"
#include "scene.h"
#include "threads.h"

namespace {

class DRanRunTest : public DrabinTest {
protected:
    void ReduceTo(LONG mode, LONG count, Real percent, LReal error) {
        dran->param.sliderMode = mode;
        dran->param.targetCount = count;
        dran->param.percent = percent;
        dran->param.targetError = error;
    }
    // Break tests the worker makes in one run of `run` over a copy of the scene made by make; the copy
    // is removed again.
    template <class Make> LLONG BreakTestsOfOneObject(Make make, Bool preview) {
        PolygonObject* probe = Insert(make(), TRUE);
        dran->Fill();
        const LLONG before = host::test::BreakTestCount(*dran);
        EXPECT_TRUE(preview ? RunPreview() : RunReduce());
        const LLONG n = host::test::BreakTestCount(*dran) - before;
        if (preview) dran->CancelPreview();
        dran->Clear();
        BaseObject* base = probe;
        BaseObject::Free(base);
        host::test::ClearLog();
        return n;
    }
};

// The decimator polls at every contraction under a clock that moves 51 ms per reading, so that a break
// can be placed at a contraction by counting break tests.
void PollEveryContraction() {
    host::test::UseSteppingClock(0, 51);
}

TEST_F(DRanRunTest, ReduceByCountWithOneUndoBlock) {
    PolygonObject* op = Insert(BumpyGrid(6, 6), TRUE);
    const std::string before = fixtures::Fingerprint(op);
    dran->Fill();
    ReduceTo(DR_TARGET_COUNT, 20, 1.0f, 0.0);
    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(dran->param.state, DR_STATE_REDUCED);
    EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
    EXPECT_FALSE(dran->failed);
    EXPECT_EQ(FinishEvents(), 1);
    EXPECT_EQ(PostedFinishEvents(), 1);

    EXPECT_EQ(op->GetPointCount(), 20);
    EXPECT_TRUE(ValidMesh(op));
    EXPECT_TRUE(PhongFirst(op)); // a direct reduction never takes it off
    EXPECT_EQ(op->GetPointS()->GetCount(), 0);
    EXPECT_EQ(op->GetPolygonS()->GetCount(), 0);

    // The worker did the reduction; the undo block came first, on the main thread, after a stop.
    for (const host::LogEntry& e : host::test::Log("undo"))
        EXPECT_EQ(e.thread, "main");
    for (const host::LogEntry& e : host::test::Log("command"))
        if (e.ints[0] == MCMD_OPTIMIZE) {
            EXPECT_EQ(e.thread, "DRanThread") << e.text;
        }
    EXPECT_TRUE(StopsBeforeEveryUndoBlock());
    EXPECT_EQ(host::test::Log("undo").size(), 3u); // StartUndo, AddUndo, EndUndo

    EXPECT_EQ(host::test::UndoDepth(Doc()), 1);
    ASSERT_TRUE(Doc()->DoUndo());
    EXPECT_EQ(fixtures::Fingerprint(op), before);
}

TEST_F(DRanRunTest, ReduceByPercentGivesEachObjectItsShare) {
    PolygonObject* a = Insert(BumpyGrid(19, 9), TRUE); // 200 points
    PolygonObject* b = Insert(BumpyGrid(7, 4), TRUE);  // 40 points
    dran->Fill();
    ReduceTo(DR_TARGET_PERCENT, 3, 0.5f, 0.0);
    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(a->GetPointCount(), 100);
    EXPECT_EQ(b->GetPointCount(), 20);
    EXPECT_TRUE(ValidMesh(a));
    EXPECT_TRUE(ValidMesh(b));
}

TEST_F(DRanRunTest, ReduceByErrorKeepsWhatCostsMore) {
    // A flat grid contracts for free down to its corners; a curved one keeps more the smaller the error.
    PolygonObject* flat = Insert(fixtures::MakeGrid(4, 4), TRUE);
    dran->Fill();
    ReduceTo(DR_TARGET_ERROR, 3, 1.0f, 0.0);
    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(flat->GetPointCount(), 4);
    EXPECT_TRUE(ValidMesh(flat));
    for (LONG i = 0; i < flat->GetPointCount(); ++i) {
        const Vector& p = flat->GetPointR()[i];
        EXPECT_TRUE((p.x == 0 || p.x == 4) && (p.y == 0 || p.y == 4)) << p;
    }

    // Errors are the decimator's (measured in its own frame): the larger the target, the fewer points;
    // below every error nothing is contracted.
    LONG previous = 49;
    for (LReal e : {-1.0, 1e4, 1e6, 1e8, 1e30}) {
        SCOPED_TRACE(e);
        Doc()->SetActiveObject(nullptr);
        PolygonObject* bumpy = Insert(BumpyGrid(6, 6), TRUE);
        dran->Clear();
        dran->Fill();
        ReduceTo(DR_TARGET_ERROR, 3, 1.0f, e);
        ASSERT_TRUE(RunReduce());
        EXPECT_TRUE(ValidMesh(bumpy));
        if (e < 0) {
            EXPECT_EQ(bumpy->GetPointCount(), 49);
        }
        if (e > 1e20) {
            EXPECT_LT(bumpy->GetPointCount(), 10);
        }
        EXPECT_LE(bumpy->GetPointCount(), previous);
        previous = bumpy->GetPointCount();
    }
}

TEST_F(DRanRunTest, ReductionOfASelectedPartKeepsTheRestAndTheSelections) {
    PolygonObject* op = Insert(BumpyGrid(6, 6), TRUE);
    for (LONG f = 0; f < 12; ++f) // rows 0 and 1: 21 working points
        op->GetPolygonS()->Select(f);
    Doc()->SetMode(DOCMODE_POLYGONS);
    const std::vector<Vector> before = fixtures::Points(op);
    dran->Fill();
    ReduceTo(DR_TARGET_COUNT, 10, 1.0f, 0.0);
    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(op->GetPointCount(), 49 - 21 + 10);
    EXPECT_TRUE(ValidMesh(op));
    EXPECT_GT(op->GetPolygonS()->GetCount(), 0); // a part keeps its selections
    // The rows above the part are where they were (optimize keeps the order of the survivors).
    const std::vector<Vector> after = fixtures::Points(op);
    for (LONG k = 0; k < 4 * 7; ++k)
        EXPECT_EQ(after[after.size() - 1 - size_t(k)], before[before.size() - 1 - size_t(k)]) << k;
}

TEST_F(DRanRunTest, StoppedReductionLeavesEveryObjectValidAndOneUndoRestoresAll) {
    PollEveryContraction();
    ReduceTo(DR_TARGET_COUNT, 10, 1.0f, 0.0);
    const LLONG perObject = BreakTestsOfOneObject([] { return BumpyGrid(6, 6); }, FALSE);
    ASSERT_GT(perObject, 20);

    PolygonObject* objects[3];
    std::string before[3];
    for (LONG i = 0; i < 3; ++i) {
        objects[i] = Insert(BumpyGrid(6, 6), TRUE);
        before[i] = fixtures::Fingerprint(objects[i]);
    }
    dran->Fill();
    const LONG events = FinishEvents();
    host::test::BreakFromCall(*dran, LONG(perObject + perObject / 2)); // half-way through the second
    ASSERT_TRUE(RunReduce());
    EXPECT_TRUE(dran->failed);
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
    EXPECT_EQ(FinishEvents(), events + 1);
    EXPECT_EQ(PostedFinishEvents(), 1);

    EXPECT_EQ(objects[0]->GetPointCount(), 10);
    EXPECT_TRUE(ValidMesh(objects[0]));
    // The stopped one is cleaned up part-way: no emptied polygons, no hidden points.
    EXPECT_GT(objects[1]->GetPointCount(), 10);
    EXPECT_LT(objects[1]->GetPointCount(), 49);
    EXPECT_TRUE(ValidMesh(objects[1]));
    EXPECT_EQ(fixtures::Fingerprint(objects[2]), before[2]);

    EXPECT_EQ(host::test::UndoDepth(Doc()), 1);
    ASSERT_TRUE(Doc()->DoUndo());
    for (LONG i = 0; i < 3; ++i)
        EXPECT_EQ(fixtures::Fingerprint(objects[i]), before[i]) << i;
}

TEST_F(DRanRunTest, StoppedPreviewRestoresEveryObjectItReached) {
    PollEveryContraction();
    const LLONG perObject = BreakTestsOfOneObject([] { return BumpyGrid(6, 6); }, TRUE);
    ASSERT_GT(perObject, 20);

    PolygonObject* objects[3];
    Snapshot before[3];
    for (LONG i = 0; i < 3; ++i) {
        objects[i] = Insert(BumpyGrid(6, 6), TRUE);
        before[i] = Snapshot::Of(objects[i]);
    }
    const std::string untouched = fixtures::Fingerprint(objects[2]);
    dran->Fill();
    const LONG events = FinishEvents();
    host::test::BreakFromCall(*dran, LONG(perObject + perObject / 2));
    ASSERT_TRUE(RunPreview());
    EXPECT_TRUE(dran->failed);
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
    EXPECT_EQ(FinishEvents(), events + 1);
    EXPECT_EQ(PostedFinishEvents(), 1);
    for (LONG i = 0; i < 3; ++i) {
        EXPECT_TRUE(PhongFirst(objects[i])) << i;
        EXPECT_TRUE(Restored(objects[i], before[i])) << i;
    }
    EXPECT_EQ(fixtures::Fingerprint(objects[2]), untouched);
    EXPECT_EQ(host::test::UndoDepth(Doc()), 0);

    // The next preview binds afresh and runs to the end.
    host::test::BreakFromCall(*dran, 0);
    ASSERT_TRUE(RunPreview());
    EXPECT_EQ(dran->param.state, DR_STATE_PREVIEW);
    dran->CancelPreview();
}

// The dialog's main button stops a run with End; the run ends with its one finish event.
TEST_F(DRanRunTest, EndFromTheMainThreadStopsTheRun) {
    for (LONG action : {DR_ACTION_PREVIEW, DR_ACTION_REDUCE}) {
        SCOPED_TRACE(action);
        PolygonObject* op = Insert(BumpyGrid(6, 6), TRUE);
        const Snapshot before = Snapshot::Of(op);
        dran->Clear();
        dran->Fill();
        const LONG events = FinishEvents();
        host::test::GateFirstBreakTest(*dran);
        ASSERT_TRUE(action == DR_ACTION_PREVIEW ? dran->MakePreview() : dran->MakeReduce());
        EXPECT_FALSE(dran->MakePreview()); // one run at a time
        EXPECT_EQ(dran->param.action, action);
        ASSERT_TRUE(host::app::PumpUntil(
            [&] { return host::test::BreakTestCount(*dran) >= 1 ? TRUE : FALSE; }, 30000));
        dran->End(TRUE);
        ASSERT_TRUE(host::app::PumpUntil([&] { return FinishEvents() > events ? TRUE : FALSE; }, 30000));
        EXPECT_EQ(FinishEvents(), events + 1);
        EXPECT_TRUE(dran->failed);
        EXPECT_EQ(dran->param.state, DR_STATE_NONE);
        EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
        EXPECT_TRUE(Restored(op, before)); // stopped before its first contraction
        host::test::ReleaseGate();
        Doc()->SetActiveObject(nullptr);
    }
    EXPECT_EQ(PostedFinishEvents(), 2);
}

TEST_F(DRanRunTest, EmptyListPostsTheFinishEventAndChangesNothing) {
    BaseObject* null = BaseObject::Alloc(Onull);
    fixtures::InsertLast(Doc(), null);
    Doc()->SetActiveObject(null);
    PolygonObject* child = Insert(BumpyGrid(2, 2), FALSE, null); // below a non-polygon object
    const std::string before = fixtures::Fingerprint(child);
    dran->param.children = TRUE;
    dran->Fill();
    ASSERT_EQ(dran->list.count, 0);
    EXPECT_EQ(dran->AktPoint(), 0);
    EXPECT_EQ(dran->MaxPoint(), 0);
    EXPECT_EQ(dran->AktError(), 0.0);
    EXPECT_FLOAT_EQ(dran->AktPercent(), 1.0f);

    ASSERT_TRUE(RunPreview());
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    EXPECT_FALSE(dran->failed);
    EXPECT_EQ(FinishEvents(), 2);
    EXPECT_EQ(PostedFinishEvents(), 2);
    EXPECT_EQ(fixtures::Fingerprint(child), before);
}

TEST_F(DRanRunTest, NoActiveDocumentCollectsNothing) {
    host::scene::SetActiveDocument(nullptr);
    dran->Fill();
    EXPECT_EQ(dran->list.count, 0);
    EXPECT_EQ(dran->doc, nullptr);
    EXPECT_TRUE(dran->IsMulti());
    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(FinishEvents(), 1);
    EXPECT_TRUE(host::test::Log("undo").empty());
}

TEST_F(DRanRunTest, ThreadThatDoesNotStartLeavesTheRunIdle) {
    PolygonObject* op = Insert(BumpyGrid(4, 4), TRUE);
    const std::string before = fixtures::Fingerprint(op);
    dran->Fill();
    for (LONG action : {DR_ACTION_PREVIEW, DR_ACTION_REDUCE}) {
        SCOPED_TRACE(action);
        host::test::FailThreadStart(1);
        EXPECT_FALSE(action == DR_ACTION_PREVIEW ? dran->MakePreview() : dran->MakeReduce());
        EXPECT_EQ(dran->param.action, DR_ACTION_IDLE);
        EXPECT_EQ(dran->param.state, DR_STATE_NONE);
        EXPECT_FALSE(dran->IsRunning());
    }
    host::app::PumpEvents();
    EXPECT_EQ(host::test::PendingEvents(), 0);
    EXPECT_EQ(PostedFinishEvents(), 0);
    EXPECT_EQ(FinishEvents(), 0);
    EXPECT_EQ(fixtures::Fingerprint(op), before);
    // The reducers were never run: the next start works on them.
    ASSERT_TRUE(RunPreview());
    EXPECT_EQ(dran->param.state, DR_STATE_PREVIEW);
    dran->CancelPreview();
}

// A model that could not bind (a polygon names a point that does not exist): every road runs without
// contracting anything; the preview still takes the Phong tag off and gives it back.
TEST_F(DRanRunTest, ReducerWithAnEmptyModelIsSafeOnEveryRoad) {
    PolygonObject* op = Insert(BumpyGrid(2, 2), TRUE);
    op->GetPolygonW()[3].c = 99;
    dran->Fill();
    ASSERT_EQ(dran->list.count, 1);
    ASSERT_EQ(dran->list[0]->obj, op);
    EXPECT_EQ(dran->MaxPoint(), 0);
    const std::vector<CPolygon> polys = fixtures::Polygons(op);

    ASSERT_TRUE(RunPreview());
    EXPECT_EQ(dran->param.state, DR_STATE_PREVIEW);
    EXPECT_FALSE(HasPhong(op));
    EXPECT_EQ(dran->AktPoint(), 0);
    EXPECT_FLOAT_EQ(dran->AktPercent(), 1.0f);
    dran->param.sliderMode = DR_TARGET_PERCENT;
    dran->param.percent = 0.5f;
    dran->ShowPreview();
    dran->CancelPreview();
    EXPECT_TRUE(PhongFirst(op));
    EXPECT_EQ(fixtures::Polygons(op), polys);

    ASSERT_TRUE(RunPreview());
    dran->FinalPreview(); // finishes the object: the optimize command refuses the broken polygon
    EXPECT_TRUE(PhongFirst(op));
    EXPECT_EQ(fixtures::Polygons(op), polys);

    ASSERT_TRUE(RunReduce());
    EXPECT_EQ(dran->param.state, DR_STATE_REDUCED);
    EXPECT_FALSE(dran->failed);
    EXPECT_EQ(fixtures::Polygons(op), polys);
}

// A reducer without an object (here: one whose object is in no document) fails its run at once.
TEST_F(DRanRunTest, ReducerWithoutObjectFailsItsRun) {
    PolygonObject* op = Insert(BumpyGrid(3, 3), TRUE);
    const Snapshot before = Snapshot::Of(op);
    PolygonObject* loose = fixtures::MakeGrid(2, 2);
    dran->doc = Doc();
    ASSERT_TRUE(dran->Add(op, DOCMODE_NONE));
    ASSERT_TRUE(dran->Add(loose, DOCMODE_NONE));
    ASSERT_EQ(dran->list.count, 2);
    ASSERT_EQ(dran->list[1]->obj, nullptr);

    ASSERT_TRUE(RunPreview());
    EXPECT_TRUE(dran->failed);
    EXPECT_EQ(dran->param.state, DR_STATE_NONE);
    EXPECT_TRUE(Restored(op, before)); // reached first, restored
    EXPECT_EQ(FinishEvents(), 1);

    dran->list[0]->CancelPreview(); // harmless on a restored reducer
    dran->list[1]->CancelPreview(); // and on one without object
    dran->list[1]->ShowPreviewCount(3, TRUE);
    dran->list[1]->FinalPreviewCount(3, TRUE);
    EXPECT_FALSE(dran->list[1]->Reduce(LONG(3), dran->param, TRUE));
    EXPECT_FALSE(dran->list[1]->CalcPreview(dran->param, TRUE));

    BaseObject* base = loose;
    BaseObject::Free(base);
}

} // namespace
