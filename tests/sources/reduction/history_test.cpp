/*
 * Tests a recorded mesh reduction that can be moved back and forth between its steps. A step holds
 * a point shift and a list of parts, each the difference one element undergoes, so the same record
 * is applied with Make and taken back with MakeNeg. A recording starts with BeginRecording, takes
 * contractions through Append, is passed through Clean when errors are to be searched, and is then
 * moved with Go by error or by remaining point count. The tests keep a fingerprint of the object
 * after each step and expect to meet it again whenever the history stands there. Position -1 means
 * the full mesh, so the matching fingerprint is at current + 1.
 */
#include "sources/reduction/history.h"
#include "fixtures/scene_fixtures.h"
#include "support/host_test.h"
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {
// A 2 x 2 grid of quads (9 points, 4 polygons) with one tag of every kind the history changes.
struct Scene {
    // The object comes first because members are initialized in declaration order and the tags
    // below are made on it.
    PolygonObject* obj = fixtures::MakeGrid(2, 2);
    SelectionTag* pointTag = fixtures::AddSelectionTag(obj, Tpointselection, "picked", {0, 4});
    VariableTag* vertexMap = static_cast<VariableTag*>(obj->MakeTag(Tvertexmap));
    UVWTag* uvw = fixtures::AddGridUVs(obj, 2, 2, 2);
    VariableTag* normals = static_cast<VariableTag*>(obj->MakeTag(Tnormal));

    Scene() {
        // Eighths from 0 to 1 are exact in floating point, so adding and subtracting differences
        // brings back the same bytes.
        for (LONG i = 0; i < 9; ++i)
            Weights()[i] = Real(i) / 8;
        // Twelve values for each of the four polygons. Polygon 2 starts at index 24 and so at the
        // value 2400.
        for (LONG i = 0; i < 12 * 4; ++i)
            Normals()[i] = SWORD(100 * i);
    }
    ~Scene() {
        // Only the object is freed; the tags were made on it and are not released separately.
        BaseObject* op = obj;
        BaseObject::Free(op);
    }
    Real* Weights() { return static_cast<Real*>(vertexMap->GetDataAddressW()); }
    SWORD* Normals() { return static_cast<SWORD*>(normals->GetDataAddressW()); }
    BaseSelect* Picked() { return pointTag->GetBaseSelect(); }
    BaseSelect* Hidden() { return obj->GetPointH(); }
    std::string State() { return fixtures::Fingerprint(obj); }
};

// Builds a part in two stages, as a blend does: the level before it, then the level after it. The
// object's selection is not written here.
QHistSel SelPart(BaseSelect* sel, LONG index, UCHAR before, UCHAR after) {
    QHistSel part;
    part.Start(sel, index, before);
    part.End(after);
    return part;
}

// The recorder's share of one contraction, as the model does it: it writes the object's polygon
// itself and hides the removed point only in its mirror (the part).
QOneHistory Contraction(Scene& s, LONG face, const CPolygon& to, LONG removed, LReal error, LONG pointsLeft) {
    // EXPECT is used because ASSERT can only return from a function without a result.
    QOneHistory step;
    CPolygon& p = s.obj->GetPolygonW()[face];
    // Recorded before the assignment below, since p refers to the object's own polygon and would
    // already hold the new corners afterwards.
    EXPECT_TRUE(step.Add(QHistPoly::Of(face, p, to)));
    p = to;
    // The object's hidden selection still lacks this point; it shows up there once the step has
    // been appended.
    EXPECT_TRUE(step.Add(SelPart(s.Hidden(), removed, 0, 255)));
    step.error = error;
    step.pointsLeft = pointsLeft;
    step.movedPoint = removed;
    return step;
}

// Records steps with these errors; step k hides point k + 1 and rewrites polygon k % 4, one point per
// step from startCount. states[k + 1] is the object after step k, states[0] before any.
struct Recorded {
    std::vector<std::string> states;
};
Recorded Record(Scene& s, QHistory& h, const std::vector<LReal>& errors, LONG startCount) {
    Recorded r;
    // Taken before the first step, which puts the state after step k at index k + 1.
    r.states.push_back(s.State());
    // startCount serves both as the number of steps to make room for and as the point count of the
    // full mesh. It need not match the nine points of the grid.
    EXPECT_TRUE(h.BeginRecording(startCount));
    for (size_t k = 0; k < errors.size(); ++k) {
        // With five steps, k = 4 comes back to polygon 0, which is already a triangle. That
        // polygon part changes nothing and is dropped, so the step consists of the hidden point
        // alone.
        const LONG face = LONG(k % 4);
        CPolygon to = s.obj->GetPolygonR()[face];
        to.d = to.c; // quad to triangle
        QOneHistory step = Contraction(s, face, to, LONG(k) + 1, errors[k], startCount - LONG(k) - 1);
        EXPECT_TRUE(h.Append(step, s.obj));
        EXPECT_EQ(step.parts.count, 0); // emptied for the next contraction
        r.states.push_back(s.State());
    }
    return r;
}

std::vector<LReal> Errors(const QHistory& h) {
    std::vector<LReal> out;
    for (LONG i = 0; i < h.steps.count; ++i)
        out.push_back(h.steps[i].error);
    return out;
}
} // namespace

class HistoryTest : public HostTest {};

TEST_F(HistoryTest, SelectionPartCountsLevelsFrom127AsSelected) {
    struct Case {
        UCHAR before, after;
        SCHAR change;
    };
    // A level counts as selected from 127 up, and change is the difference of the two memberships.
    // So 127 to 126 gives -1, while 255 to 200 gives 0 although the level moved.
    const Case cases[] = {{200, 127, 0}, {100, 128, 1}, {100, 127, 1}, {127, 126, -1}, {0, 255, 1},
                          {255, 0, -1},  {255, 200, 0}, {126, 0, 0},   {127, 127, 0}};
    BaseSelect sel;
    for (const Case& c : cases) {
        QHistSel part = SelPart(&sel, 3, c.before, c.after);
        EXPECT_EQ(part.change, c.change) << int(c.before) << " -> " << int(c.after);
        EXPECT_EQ(part.sel, &sel);
        EXPECT_EQ(part.index, 3);
    }
}

TEST_F(HistoryTest, StepKeepsOnlyPartsThatChangeSomething) {
    Scene s;
    UVWStruct uv;
    s.uvw->Get(0, uv);
    UVWStruct moved = uv;
    // A single component of one corner differs, so the comparison has to look at the whole UVW
    // set.
    moved.c.y += 0.5f;
    SWORD before[12] = {}, after[12] = {};
    // Only the last of the twelve values differs, which a comparison that stops early would miss.
    after[11] = 1;
    Real weight = 0.5f;
    struct Case {
        const char* name;
        QOneHistPart part;
        bool kept;
    };
    const Case cases[] = {
        {"polygon unchanged", QHistPoly::Of(1, CPolygon(1, 2, 3, 4), CPolygon(1, 2, 3, 4)), false},
        {"polygon changed", QHistPoly::Of(1, CPolygon(1, 2, 3, 4), CPolygon(1, 2, 3, 3)), true},
        {"membership unchanged", SelPart(s.Picked(), 1, 255, 130), false},
        {"membership changed", SelPart(s.Picked(), 1, 255, 0), true},
        {"no selection", SelPart(nullptr, 1, 255, 0), false},
        {"vertex unchanged", QHistVertex::Of(&weight, 0, 0.5f, 0.5f), false},
        {"vertex by 0.25", QHistVertex::Of(&weight, 0, 0.5f, 0.75f), true},
        {"no vertex data", QHistVertex::Of(nullptr, 0, 0.5f, 0.75f), false},
        {"uvw unchanged", QHistUVW::Of(s.uvw, 0, uv, uv), false},
        {"uvw changed", QHistUVW::Of(s.uvw, 0, uv, moved), true},
        {"no uvw tag", QHistUVW::Of(nullptr, 0, uv, moved), false},
        {"normals unchanged", QHistNormalTag::Of(s.normals, 0, before, before), false},
        {"normals changed", QHistNormalTag::Of(s.normals, 0, before, after), true},
        {"no normal tag", QHistNormalTag::Of(nullptr, 0, before, after), false},
    };
    for (const Case& c : cases) {
        QOneHistory step;
        // Add also returns true for a part it drops; false is kept for a part that could not be
        // stored. The count below tells the two apart.
        EXPECT_TRUE(step.Add(c.part)) << c.name;
        EXPECT_EQ(step.parts.count, c.kept ? 1 : 0) << c.name;
    }
}

TEST_F(HistoryTest, StepWithEveryKindOfPartMadeAndUnmade) {
    Scene s;
    const std::string original = s.State();
    UVWStruct uv;
    s.uvw->Get(3, uv);
    UVWStruct uvAfter = uv;
    uvAfter.a = Vector(0.25f, 0.75f, 0);
    uvAfter.d.z = -1;
    SWORD normalsBefore[12], normalsAfter[12];
    // Read from the tag, because the part stores differences and they must start from what the
    // object really holds.
    for (LONG i = 0; i < 12; ++i)
        normalsBefore[i] = normalsAfter[i] = s.Normals()[12 * 2 + i];
    normalsAfter[0] = SWORD(-32536); // far below 2400: the stored difference wraps around
    normalsAfter[5] = 32767;

    QOneHistory step;
    step.movedPoint = 4;
    step.delta = Vector(0.5f, -0.25f, 2);
    ASSERT_TRUE(step.Add(QHistPoly::Of(1, CPolygon(1, 2, 5, 4), CPolygon(4, 2, 5, 5))));
    // Two parts on one element: selected, then deselected again. Undoing must run in reverse.
    ASSERT_TRUE(step.Add(SelPart(s.Picked(), 3, 0, 255)));
    ASSERT_TRUE(step.Add(SelPart(s.Picked(), 3, 255, 0)));
    ASSERT_TRUE(step.Add(SelPart(s.Picked(), 0, 255, 0)));
    ASSERT_TRUE(step.Add(SelPart(s.Hidden(), 7, 0, 255)));
    ASSERT_TRUE(step.Add(QHistVertex::Of(s.Weights(), 2, 0.25f, 0.5f)));
    ASSERT_TRUE(step.Add(QHistUVW::Of(s.uvw, 3, uv, uvAfter)));
    ASSERT_TRUE(step.Add(QHistNormalTag::Of(s.normals, 2, normalsBefore, normalsAfter)));
    // One polygon, four selection, one vertex, one UVW and one normal part; the moved point is
    // kept in the step itself and is no part.
    ASSERT_EQ(step.parts.count, 8);

    // The object has not been touched so far, so Make performs the whole step. Point 4 goes from
    // (1, 1, 0) to (1.5, 0.75, 2).
    step.Make(s.obj);
    EXPECT_EQ(s.obj->GetPointR()[4], Vector(1.5f, 0.75f, 2));
    EXPECT_EQ(s.obj->GetPolygonR()[1], CPolygon(4, 2, 5, 5));
    // Point 3 was selected and deselected within the step and point 0 was deselected, so of the
    // original 0 and 4 only 4 remains.
    EXPECT_EQ(fixtures::Indices(s.Picked()), (std::vector<LONG>{4}));
    EXPECT_EQ(fixtures::Indices(s.Hidden()), (std::vector<LONG>{7}));
    EXPECT_EQ(s.Weights()[2], 0.5f);
    UVWStruct uvNow;
    s.uvw->Get(3, uvNow);
    EXPECT_TRUE(uvNow == uvAfter);
    for (LONG i = 0; i < 12; ++i)
        EXPECT_EQ(s.Normals()[12 * 2 + i], normalsAfter[i]) << i;

    step.MakeNeg(s.obj);
    EXPECT_EQ(s.State(), original);
}

TEST_F(HistoryTest, NormalValuesWrapAroundIn16Bits) {
    Scene s;
    SWORD* v = s.Normals();
    struct Case {
        SWORD before, after;
    };
    // From 32000 to -32536 the difference is -64536, which becomes 1000 in 16 bits. Adding it
    // gives 33000, which wraps to -32536 again. No pair of values is therefore too far apart to be
    // recorded.
    for (Case c : {Case{32000, SWORD(-32536)}, Case{-32768, 32767}, Case{32767, -32768}, Case{-5, 7}}) {
        SWORD from[12] = {}, to[12] = {};
        from[0] = c.before;
        to[0] = c.after;
        // Of only computes the difference, so the starting value has to be put into the tag by
        // hand.
        v[0] = c.before;
        QHistNormalTag part = QHistNormalTag::Of(s.normals, 0, from, to);
        part.Make(s.obj);
        EXPECT_EQ(v[0], c.after) << c.before;
        part.MakeNeg(s.obj);
        EXPECT_EQ(v[0], c.before) << c.before;
    }
    // 32000 plus a difference of 1000 wraps around; the reverse step brings it back.
    SWORD from[12] = {}, to[12] = {};
    // Recorded as 0 to 1000 but applied to 32000: the part adds a difference and does not write
    // the target value.
    to[0] = 1000;
    v[0] = 32000;
    QHistNormalTag plus1000 = QHistNormalTag::Of(s.normals, 0, from, to);
    plus1000.Make(s.obj);
    EXPECT_EQ(v[0], SWORD(-32536));
    plus1000.MakeNeg(s.obj);
    EXPECT_EQ(v[0], 32000);
}

TEST_F(HistoryTest, VertexPartOfAQuarterIsReplayed) {
    Scene s;
    QOneHistory step;
    step.movedPoint = 0;
    // The weight already has its new value, as it would after recording, so the step is undone
    // first and then made again.
    s.Weights()[5] = 0.75f;
    ASSERT_TRUE(step.Add(QHistVertex::Of(s.Weights(), 5, 0.5f, 0.75f)));
    ASSERT_EQ(step.parts.count, 1);
    EXPECT_EQ(step.parts[0].vertex.delta, 0.25f);
    step.MakeNeg(s.obj);
    EXPECT_EQ(s.Weights()[5], 0.5f);
    step.Make(s.obj);
    EXPECT_EQ(s.Weights()[5], 0.75f);
}

TEST_F(HistoryTest, NewHistoryStandsAtAnEmptyFullMesh) {
    Scene s;
    QHistory h;
    EXPECT_EQ(h.current, -1);
    EXPECT_EQ(h.startCount, 0);
    EXPECT_EQ(h.currentCount, 0);
    EXPECT_EQ(h.currentError, 0.0);
    EXPECT_FALSE(h.broken());
    const std::string before = s.State();
    // With no steps, moves in both directions leave the object alone.
    h.Go(-1.0, s.obj);
    h.Go(5.0, s.obj);
    // The cast picks the overload that takes a point count; a floating-point argument picks the
    // one that takes an error.
    h.Go(LONG(0), s.obj);
    h.Clean();
    EXPECT_EQ(h.current, -1);
    EXPECT_EQ(s.State(), before);
}

TEST_F(HistoryTest, RecordingStandsAtTheLastStepAndHidesTheRemovedPoints) {
    Scene s;
    QHistory h;
    Recorded r = Record(s, h, {1, 3, 2}, 9);
    EXPECT_EQ(h.steps.count, 3);
    EXPECT_EQ(h.current, 2);
    EXPECT_EQ(h.currentCount, 6);
    // This is the raw error of the last step. Clean has not run, so the larger 3 before it has no
    // effect yet.
    EXPECT_EQ(h.currentError, 2.0);
    EXPECT_EQ(fixtures::Indices(s.Hidden()), (std::vector<LONG>{1, 2, 3}));
    h.Go(LONG(9), s.obj);
    EXPECT_EQ(s.State(), r.states[0]);
    EXPECT_EQ(s.Hidden()->GetCount(), 0);
    // No step leaves 0 points, so the move ends at the last one, which leaves 6.
    h.Go(LONG(0), s.obj);
    EXPECT_EQ(s.State(), r.states[3]);
}

TEST_F(HistoryTest, GoByErrorAfterClean) {
    Scene s;
    QHistory h;
    Recorded r = Record(s, h, {1, 3, 2, 5, 4}, 9);
    h.Clean();
    // Clean replaces each error with the largest one up to that step. The errors then never fall,
    // and a single limit splits the steps into those made and those not made.
    EXPECT_EQ(Errors(h), (std::vector<LReal>{1, 3, 3, 5, 5}));
    EXPECT_EQ(h.current, 4);
    EXPECT_EQ(h.currentError, 5.0); // the cleaned error of the current step
    struct Move {
        LReal error;
        LONG current;
    };
    // The first move right after recording must land where every later one would.
    const Move moves[] = {{4.5, 2}, {3.0, 2},   {2.9, 0}, {1.0, 0},  {0.99, -1}, {5.0, 4},
                          {100, 4}, {-1.0, -1}, {3.0, 2}, {4.99, 2}, {0.0, -1},  {1.5, 0}};
    for (const Move& m : moves) {
        h.Go(m.error, s.obj);
        EXPECT_EQ(h.current, m.current) << m.error;
        EXPECT_EQ(h.currentCount, 9 - (m.current + 1)) << m.error;
        EXPECT_EQ(h.currentError, m.current < 0 ? 0.0 : Errors(h)[size_t(m.current)]) << m.error;
        EXPECT_EQ(s.State(), r.states[size_t(m.current + 1)]) << m.error;
    }
}

TEST_F(HistoryTest, CleanAtTheFullMeshKeepsErrorZero) {
    Scene s;
    QHistory h;
    Record(s, h, {2, 1}, 9);
    // Back to the full mesh before Clean, so that there is no current step whose error it could
    // take over.
    h.Go(-1.0, s.obj);
    h.Clean();
    EXPECT_EQ(Errors(h), (std::vector<LReal>{2, 2}));
    EXPECT_EQ(h.currentError, 0.0);
    EXPECT_EQ(h.currentCount, 9);
}

TEST_F(HistoryTest, GoByCount) {
    Scene s;
    QHistory h;
    Recorded r = Record(s, h, {1, 2, 3, 4, 5}, 10); // 9, 8, 7, 6, 5 points left
    struct Move {
        LONG count;
        LONG current;
    };
    // Step k leaves 9 - k points, so a count of 7 leads to step 2. Counts of 10 or more mean the
    // full mesh, and counts below 5 stop at step 4, the last one.
    const Move moves[] = {{7, 2}, {11, -1}, {0, 4},  {9, 0}, {10, -1},
                          {5, 4}, {6, 3},   {-3, 4}, {8, 1}, {1000, -1}};
    for (const Move& m : moves) {
        h.Go(m.count, s.obj);
        EXPECT_EQ(h.current, m.current) << m.count;
        EXPECT_EQ(h.currentCount, m.current < 0 ? 10 : 9 - m.current) << m.count;
        EXPECT_EQ(s.State(), r.states[size_t(m.current + 1)]) << m.count;
    }
}

TEST_F(HistoryTest, ASecondRecordingStartsEmpty) {
    Scene s;
    QHistory h;
    Record(s, h, {1, 2, 3}, 9);
    // The mesh must be restored before recording again, because the old steps are dropped then and
    // could no longer be undone.
    h.Go(-1.0, s.obj);
    Recorded r = Record(s, h, {7}, 9);
    EXPECT_EQ(h.steps.count, 1);
    EXPECT_EQ(h.current, 0);
    EXPECT_EQ(h.currentError, 7.0);
    h.Go(LONG(9), s.obj);
    EXPECT_EQ(s.State(), r.states[0]);
}

TEST_F(HistoryTest, BeginRecordingWithoutRoomForTheSteps) {
    Scene s;
    QHistory h;
    Record(s, h, {1}, 9);
    // The earlier recording had room for nine steps too, yet this call still allocates, so the
    // refusal reaches it.
    host::test::FailNthAllocation(1);
    EXPECT_FALSE(h.BeginRecording(9));
    EXPECT_EQ(h.steps.count, 0);
    EXPECT_EQ(h.current, -1);
    // The count is set even on failure, so the history describes an empty recording at the full
    // mesh.
    EXPECT_EQ(h.currentCount, 9);
}

TEST_F(HistoryTest, AStepThatCannotBeStoredIsReportedAndTakenBackFromTheObject) {
    struct Case {
        const char* name;
        LONG room;    // steps reserved when recording starts
        LONG failing; // the allocation refused during the third Append
    };
    // The parts are copied before the step list grows. With room for two steps the third Append
    // therefore allocates twice, and refusing the first or the second allocation hits different
    // stages.
    const Case cases[] = {
        {"copy of the parts into reserved room", 9, 1},
        {"copy of the parts before growing", 2, 1},
        {"growth of the step list", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        QHistory h;
        Recorded r = Record(s, h, {1, 2}, c.room);
        // Built before the fault is set, so that only allocations made inside Append are counted.
        // The polygon is already rewritten in the object at this point.
        QOneHistory third = Contraction(s, 2, CPolygon(5, 6, 8, 8), 3, 3.0, c.room - 3);
        // Emptied so that a line found later must come from the failing Append.
        host::test::ClearConsole();
        host::test::FailNthAllocation(c.failing);
        EXPECT_FALSE(h.Append(third, s.obj));
        host::test::ResetAllocationFaults();
        EXPECT_TRUE(h.broken());
        EXPECT_EQ(h.steps.count, 2);
        EXPECT_EQ(h.current, 1);
        EXPECT_EQ(h.currentError, 2.0);
        // Append has to undo the polygon that the contraction wrote itself; otherwise the object
        // would show a step the history does not have.
        EXPECT_EQ(s.State(), r.states[2]); // the object shows the last stored step
        EXPECT_FALSE(LastConsoleLine().empty());
        h.Go(-1.0, s.obj); // the caller restores the mesh
        EXPECT_EQ(s.State(), r.states[0]);
    }
}

TEST_F(HistoryTest, APartThatCannotBeStoredIsReported) {
    Scene s;
    QHistory h;
    ASSERT_TRUE(h.BeginRecording(9));
    QOneHistory step;
    step.movedPoint = 1;
    ASSERT_TRUE(step.Add(SelPart(s.Picked(), 1, 0, 255)));
    host::test::FailNthAllocation(1); // the second part needs the list to grow
    EXPECT_FALSE(step.Add(SelPart(s.Picked(), 2, 0, 255)));
    // The step remembers the loss, and that is how Append learns of it even if the caller ignored
    // what Add returned.
    EXPECT_TRUE(step.partsLost);
    EXPECT_EQ(step.parts.count, 1);
    // Append returns false here although it stores the step, unlike the case where the step itself
    // finds no room. The result alone does not tell whether the step count grew.
    EXPECT_FALSE(h.Append(step, s.obj));
    EXPECT_TRUE(h.broken());
    EXPECT_EQ(h.steps.count, 1); // kept, so that as much as was recorded can be taken back
    EXPECT_EQ(h.current, 0);
    EXPECT_FALSE(step.partsLost); // emptied for the next contraction
    // A new recording clears the broken state.
    EXPECT_TRUE(h.BeginRecording(9));
    EXPECT_FALSE(h.broken());
}

// A recorder that changes every kind of data at random, with values that single precision adds and
// subtracts exactly, so that every recorded position can be compared byte for byte.
class RandomRecorder {
public:
    // Keeps a reference, so the scene has to outlive the recorder.
    RandomRecorder(Scene& scene, unsigned seed) : s(scene), rng(seed) {}

    QOneHistory Step(LReal error, LONG pointsLeft) {
        QOneHistory step;
        step.movedPoint = Index(9);
        step.delta = Vector(Dyadic(), Dyadic(), Dyadic());
        // The recorder moves the point in the object itself; the step only notes the shift for
        // later replay.
        s.obj->GetPointW()[step.movedPoint] += step.delta;
        // One to six parts, which may hit the same element more than once and so depend on being
        // undone in reverse. Those that change nothing are dropped by Add.
        for (LONG n = 1 + Index(6); n > 0; --n)
            AddRandomPart(step);
        step.error = error;
        step.pointsLeft = pointsLeft;
        return step;
    }

private:
    LONG Index(LONG n) { return LONG(rng() % unsigned(n)); }
    // Multiples of 1/8 from -2 to 2. The conversion to LONG comes before the subtraction, which
    // would otherwise wrap in unsigned arithmetic.
    Real Dyadic() { return Real(LONG(rng() % 33) - 16) / 8; }

    void AddRandomPart(QOneHistory& step) {
        switch (Index(6)) {
        case 0: {
            const LONG f = Index(4);
            CPolygon& p = s.obj->GetPolygonW()[f];
            CPolygon to(Index(9), Index(9), Index(9), Index(9));
            EXPECT_TRUE(step.Add(QHistPoly::Of(f, p, to)));
            p = to;
            return;
        }
        case 1: { // a point-selection tag, blended in the mirror and written as it changes
            const LONG i = Index(9);
            const UCHAR level = UCHAR(Index(256));
            // The old level comes from the mirror, because the tag's selection knows only selected
            // or not. A change from 200 to 150 must leave the membership as it is.
            QHistSel part = SelPart(s.Picked(), i, tagLevels[size_t(i)], level);
            tagLevels[size_t(i)] = level;
            // Written to the tag right away, so that the fingerprint taken after the step includes
            // it.
            part.Make(s.obj);
            EXPECT_TRUE(step.Add(part));
            return;
        }
        case 2: { // hidden points change only in the mirror while recording
            const LONG i = Index(9);
            const UCHAR level = Index(2) ? 255 : 0;
            EXPECT_TRUE(step.Add(SelPart(s.Hidden(), i, hiddenLevels[size_t(i)], level)));
            hiddenLevels[size_t(i)] = level;
            return;
        }
        case 3: {
            const LONG i = Index(9);
            const Real to = Dyadic();
            // The old weight is read while the object still has it; the write follows below.
            EXPECT_TRUE(step.Add(QHistVertex::Of(s.Weights(), i, s.Weights()[i], to)));
            s.Weights()[i] = to;
            return;
        }
        case 4: {
            const LONG f = Index(4);
            UVWStruct from, to;
            s.uvw->Get(f, from);
            to = from;
            to.b = Vector(Dyadic(), Dyadic(), 0);
            to.d.y = Dyadic();
            // Recorded from the copies, then written, so that object and step agree when the step
            // is appended.
            EXPECT_TRUE(step.Add(QHistUVW::Of(s.uvw, f, from, to)));
            s.uvw->Set(f, to);
            return;
        }
        default: {
            const LONG f = Index(4);
            SWORD from[12], to[12];
            for (LONG i = 0; i < 12; ++i) {
                from[i] = s.Normals()[12 * f + i];
                // About a third of the values change, over the full 16-bit range, so differences
                // that wrap around occur often.
                to[i] = Index(3) ? from[i] : SWORD(LONG(rng() % 65536) - 32768);
            }
            EXPECT_TRUE(step.Add(QHistNormalTag::Of(s.normals, f, from, to)));
            for (LONG i = 0; i < 12; ++i)
                s.Normals()[12 * f + i] = to[i];
            return;
        }
        }
    }

    Scene& s;
    std::mt19937 rng;
    // Must match the selection the scene starts with; otherwise the first parts would record
    // changes from a wrong level.
    std::vector<UCHAR> tagLevels{255, 0, 0, 0, 255, 0, 0, 0, 0}; // the tag holds points 0 and 4
    std::vector<UCHAR> hiddenLevels = std::vector<UCHAR>(9, 0);
};

TEST_F(HistoryTest, RandomRecordingReplaysExactlyBothWays) {
    for (unsigned seed : {1u, 5u, 1234u}) {
        SCOPED_TRACE(seed);
        Scene s;
        QHistory h;
        RandomRecorder recorder(s, seed);
        const LONG kSteps = 120;
        std::vector<std::string> states{s.State()};
        std::vector<LReal> errors;
        std::mt19937 rng(seed * 7 + 1);
        // 120 is unrelated to the grid's nine points. The history only needs counts that fall by
        // one per step, here from 119 to 0.
        ASSERT_TRUE(h.BeginRecording(kSteps));
        for (LONG k = 0; k < kSteps; ++k) {
            // Quarters from 0 to 12.25, in no order, so Clean has real work to do.
            errors.push_back(LReal(rng() % 50) / 4);
            QOneHistory step = recorder.Step(errors.back(), kSteps - k - 1);
            ASSERT_TRUE(h.Append(step, s.obj));
            states.push_back(s.State());
        }
        // The expected result of Clean, worked out in place. Going upwards, the entry before k is
        // already the largest so far.
        for (LONG k = 1; k < kSteps; ++k)
            errors[size_t(k)] = std::max(errors[size_t(k)], errors[size_t(k - 1)]);
        h.Clean();
        ASSERT_EQ(Errors(h), errors);
        for (int move = 0; move < 300; ++move) {
            if (rng() % 2) {
                // From -3 to 122, so that counts outside the recorded range are tried at both
                // ends.
                const LONG n = LONG(rng() % (kSteps + 6)) - 3;
                h.Go(n, s.obj);
                // Step k leaves 119 - k points. A count of 1 thus leads to step 118, and 0 or less
                // to step 119.
                const LONG expected = n >= kSteps ? -1 : n <= 0 ? kSteps - 1 : kSteps - n - 1;
                ASSERT_EQ(h.current, expected) << "count " << n;
            } else {
                // From -1 to 13.75 in quarters, which goes below the smallest and above the
                // largest possible error and often hits one exactly.
                const LReal e = LReal(LONG(rng() % 60) - 4) / 4;
                h.Go(e, s.obj);
                // A plain search from the front, as an independent check of where Go ends up.
                LONG expected = -1;
                while (expected + 1 < kSteps && errors[size_t(expected + 1)] <= e)
                    ++expected;
                ASSERT_EQ(h.current, expected) << "error " << e;
            }
            // The moves follow on from each other without a reset, so an inexact replay in one of
            // them would still show in later ones.
            ASSERT_EQ(s.State(), states[size_t(h.current + 1)]) << "move " << move;
        }
    }
}
