/*
 * Runs the reduction manager under a host whose events are counted, and judges the meshes it
 * leaves behind. A run is started on the manager, then events are pumped until the count of finish
 * events rises above its value at the start of the wait, so several runs can follow each other in
 * one test. For a round trip, a snapshot is taken before the run and compared afterwards; that
 * comparison writes the old floats back into the object, so it belongs at the end of a check. The
 * mesh checks return assertion results that name the first polygon, point or tag that does not
 * fit.
 */
#include "drabin_fixture.h"
#include "event_hooks.h"
#include "events.h"
#include "memory.h"
#include "runtime.h"
#include "tag_data.h"
#include <cmath>
#include <cstring>
#include <set>

namespace {
const LONG kPatienceMs = 30000; // real time a run may take before the test counts it as hung
// At file scope because the dispatcher is a plain function without a pointer to the test; SetUp
// has to reset it for each test.
LONG finishEvents = 0;

// Replaces the previous dispatcher while a test runs and does not pass events on; ids other than
// the finish event are dropped.
void CountFinish(LONG id, ULONG, ULONG) {
    if (id == DR_FINISH_EVENT) ++finishEvents;
}

// Snapshot::Of and Restored must both use this test, since they pair the arrays by their position
// among the float tags.
Bool IsFloatTag(LONG type) {
    return type == Tpoint || type == Tuvw || type == Tvertexmap;
}

std::vector<Real> FloatsOf(VariableTag* tag) {
    // Converts elements to single floats: with three Reals per element, 49 points give 147 values.
    const size_t n = host::ShapeOf(tag->GetType()).elementSize * size_t(tag->GetDataCount()) / sizeof(Real);
    const Real* data = static_cast<const Real*>(tag->GetDataAddressR());
    return data ? std::vector<Real>(data, data + n) : std::vector<Real>();
}

} // namespace

void DrabinTest::SetUp() {
    fixtures::LeakCheckedSceneTest::SetUp();
    // Reset before the dispatcher is installed, so that no count from an earlier test is carried
    // over.
    finishEvents = 0;
    previousDispatcher = host::SetEventDispatcher(CountFinish);
    dran.reset(new DRan);
}

void DrabinTest::TearDown() {
    // The reverse of SetUp: the manager goes first, because what it still holds would otherwise be
    // alive when the base class checks for leaks.
    dran.reset();
    host::SetEventDispatcher(previousDispatcher);
    fixtures::LeakCheckedSceneTest::TearDown();
}

PolygonObject* DrabinTest::Insert(PolygonObject* op, Bool select, BaseObject* parent) {
    EXPECT_TRUE(op);
    // EXPECT_TRUE only records the failure and goes on, so the null pointer has to be caught here.
    if (!op) return nullptr;
    if (parent) {
        BaseObject* last = parent->GetDown();
        while (last && last->GetNext())
            last = last->GetNext();
        // With a last child, that child is the predecessor and already fixes the parent, so null
        // is passed for it; a parent without children is passed itself.
        Doc()->InsertObject(op, last ? nullptr : parent, last);
    } else {
        fixtures::InsertLast(Doc(), op);
    }
    // Adds to the active objects, so that several inserted meshes can be selected together.
    if (select) Doc()->SetActiveObject(op, SELECTION_ADD);
    return op;
}

PolygonObject* DrabinTest::BumpyGrid(LONG nx, LONG ny) {
    PolygonObject* op = fixtures::MakeGrid(nx, ny);
    Vector* p = op->GetPointW();
    for (LONG i = 0; i < op->GetPointCount(); ++i)
        p[i].z = Real(0.3 * std::sin(1.3 * p[i].x + 0.7 * p[i].y) * std::cos(0.9 * p[i].y));
    BaseTag* phong = op->MakeTag(Tphong);
    // Taken out and inserted again without a predecessor, which makes it the first tag, the place
    // PhongFirst later checks.
    phong->Remove();
    op->InsertTag(phong, nullptr);
    fixtures::AddGridUVs(op, nx, ny, nx / 2);
    // A row has nx + 1 points, so nx + 1 is the first point of the second row; nx must be at least
    // 2 for point 2 to lie in the first row.
    fixtures::AddSelectionTag(op, Tpointselection, "rim", {0, 1, 2, nx + 1});
    op->GetPointS()->Select(1);
    // Two points and one polygon are selected, below the 4 and 3 that would limit the reduction to
    // a part.
    op->GetPointS()->Select(nx + 2);
    op->GetPolygonS()->Select(0);
    return op;
}

Bool DrabinTest::AwaitFinish() {
    // Read after the run was started, so the finish event has to be delivered by the pump below to
    // be noticed.
    const LONG before = finishEvents;
    // The worker may still be returning from Main then; the next run must start all the same.
    return host::app::PumpUntil([&] { return finishEvents > before ? TRUE : FALSE; }, kPatienceMs);
}

Bool DrabinTest::RunPreview() {
    // When the run does not start, && skips the wait; otherwise the test would pump for the full
    // patience time.
    return dran->MakePreview() && AwaitFinish();
}

Bool DrabinTest::RunReduce() {
    return dran->MakeReduce() && AwaitFinish();
}

LONG DrabinTest::FinishEvents() {
    return finishEvents;
}

LONG DrabinTest::PostedFinishEvents() {
    LONG n = 0;
    for (const host::LogEntry& e : host::test::Log("specialevent"))
        if (!e.ints.empty() && e.ints[0] == DR_FINISH_EVENT) ++n;
    return n;
}

Snapshot Snapshot::Of(PolygonObject* op) {
    Snapshot s;
    s.fingerprint = fixtures::Fingerprint(op);
    for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext())
        if (IsFloatTag(t->GetType())) s.floats.push_back(FloatsOf(static_cast<VariableTag*>(t)));
    return s;
}

::testing::AssertionResult Restored(PolygonObject* op, const Snapshot& before, Real tolerance) {
    // The floats come back up to rounding; once they are within the tolerance they are put back
    // exactly, so that the fingerprint compares everything else bit for bit.
    size_t k = 0;
    for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext()) {
        if (!IsFloatTag(t->GetType())) continue;
        VariableTag* vt = static_cast<VariableTag*>(t);
        const std::vector<Real> now = FloatsOf(vt);
        // The index is checked first, so an object with more float tags than before fails here
        // without reading past the snapshot.
        if (k >= before.floats.size() || now.size() != before.floats[k].size())
            return ::testing::AssertionFailure()
                   << "float tag " << k << " of type " << t->GetType() << " changed its size";
        // Written as a negated <= so that a NaN, for which every comparison is false, counts as a
        // difference.
        for (size_t i = 0; i < now.size(); ++i)
            if (!(std::fabs(now[i] - before.floats[k][i]) <= tolerance))
                return ::testing::AssertionFailure() << "tag type " << t->GetType() << " value " << i
                                                     << " is " << now[i] << ", was " << before.floats[k][i];
        if (!now.empty())
            std::memcpy(vt->GetDataAddressW(), before.floats[k].data(), now.size() * sizeof(Real));
        ++k;
    }
    // Fewer float tags than before pass the loop unnoticed; the count shows them.
    if (k != before.floats.size()) return ::testing::AssertionFailure() << "float tags differ in number";
    if (fixtures::Fingerprint(op) != before.fingerprint)
        return ::testing::AssertionFailure() << "polygons, selections or tags differ";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ValidMesh(PolygonObject* op) {
    const LONG points = op->GetPointCount();
    const LONG polys = op->GetPolygonCount();
    std::vector<bool> used(size_t(points), false);
    for (LONG f = 0; f < polys; ++f) {
        const CPolygon& p = op->GetPolygonR()[f];
        const LONG c[4] = {p.a, p.b, p.c, p.d};
        std::set<LONG> distinct;
        for (LONG k = 0; k < 4; ++k) {
            // Checked before the index is used in the used array.
            if (c[k] < 0 || c[k] >= points)
                return ::testing::AssertionFailure() << "polygon " << f << " names point " << c[k];
            distinct.insert(c[k]);
            used[size_t(c[k])] = true;
        }
        // A triangle repeats a corner: {0,1,2,2} has three distinct points and passes, {0,1,0,1}
        // has two and fails. {0,0,1,2} has three but counts as emptied, because a == b.
        if (p.a == p.b || distinct.size() < 3)
            return ::testing::AssertionFailure() << "polygon " << f << " " << p << " is empty or degenerate";
    }
    for (LONG i = 0; i < points; ++i)
        if (!used[size_t(i)]) return ::testing::AssertionFailure() << "point " << i << " is unused";
    if (op->GetPointH()->GetCount() != 0) return ::testing::AssertionFailure() << "hidden points are left";
    for (BaseTag* t = op->GetFirstTag(); t; t = t->GetNext()) {
        const host::TagShape shape = host::ShapeOf(t->GetType());
        // Tags without data per element have no count to compare, and must not reach the cast
        // below.
        if (!shape.elementSize) continue;
        const LONG want = shape.sizedBy == host::SizedBy::POINTS ? points : polys;
        if (static_cast<VariableTag*>(t)->GetDataCount() != want)
            return ::testing::AssertionFailure() << "tag of type " << t->GetType() << " has the wrong size";
    }
    return ::testing::AssertionSuccess();
}

LONG UsedPoints(PolygonObject* op) {
    std::set<LONG> used;
    for (LONG f = 0; f < op->GetPolygonCount(); ++f) {
        const CPolygon& p = op->GetPolygonR()[f];
        // A shown preview keeps its emptied polygons in the array, marked by a == b; their points
        // must not count.
        if (p.a == p.b) continue;
        used.insert({p.a, p.b, p.c, p.d});
    }
    return LONG(used.size());
}

Bool PhongFirst(PolygonObject* op) {
    BaseTag* first = op->GetFirstTag();
    // The index starts at 0, so 1 asks for a second Phong tag.
    return first && first->GetType() == Tphong && !op->GetTag(Tphong, 1);
}

Bool HasPhong(PolygonObject* op) {
    return op->GetTag(Tphong) != nullptr;
}

// For every undo block, a StopAllThreads comes first, after the previous block.
::testing::AssertionResult StopsBeforeEveryUndoBlock() {
    Bool stopped = FALSE;
    LONG blocks = 0;
    for (const host::LogEntry& e : host::test::Log()) {
        if (e.kind == "thread" && e.text == "StopAllThreads") stopped = TRUE;
        if (e.kind == "undo" && e.text == "StartUndo") {
            if (!stopped)
                return ::testing::AssertionFailure() << "undo block " << blocks << " without a stop before";
            // One stop serves one block: stop, start, start fails at block 1, counted from 0.
            stopped = FALSE;
            ++blocks;
        }
    }
    // Without this, a log with no undo block at all would pass.
    if (blocks == 0) return ::testing::AssertionFailure() << "no undo block";
    return ::testing::AssertionSuccess();
}
