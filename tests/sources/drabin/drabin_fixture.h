// Fixture of the reduction command's tests: a fresh host with its active document, the manager DRan
// with its real worker thread, the finish events counted as the dialog would receive them, small
// meshes inserted into the document, and comparisons of an object with its state before a run.
#pragma once
#include "event_hooks.h"
#include "fixtures/scene_fixtures.h"
#include "sources/drabin/dran.h"
#include <memory>
#include <string>
#include <vector>

class DrabinTest : public fixtures::LeakCheckedSceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts op at the end of the document's top level (or as the last child of parent), selected or
    // not. The document frees it.
    PolygonObject* Insert(PolygonObject* op, Bool select, BaseObject* parent = nullptr);
    // A nx x ny grid of quads with heights that vary smoothly, so that its contractions cost different
    // errors; with a Phong tag as its first tag, a UVW tag, a point-selection tag and point and polygon
    // selections of its own.
    static PolygonObject* BumpyGrid(LONG nx, LONG ny);

    // Starts a preview or a reduction and pumps events until the finish event arrived, as the dialog
    // sees it. FALSE when the run did not start or did not finish in time.
    Bool RunPreview();
    Bool RunReduce();
    Bool AwaitFinish();

    // Finish events delivered since SetUp.
    static LONG FinishEvents();
    // Finish events the worker posted (from the log).
    static LONG PostedFinishEvents();

    std::unique_ptr<DRan> dran;

private:
    host::EventDispatcher previousDispatcher = nullptr;
};

// The object's full state before a run, compared later with the points and float tag data (UVW,
// vertex maps) within a tolerance, everything else exactly (polygons, selections, tag order, tag
// containers, selection tags, normal values).
struct Snapshot {
    std::string fingerprint;
    std::vector<std::vector<Real>> floats; // per float tag in tag order (points first)

    static Snapshot Of(PolygonObject* op);
};
::testing::AssertionResult Restored(PolygonObject* op, const Snapshot& before, Real tolerance = 1e-4f);

// A reduced mesh the host can show: no emptied or degenerate polygon, every corner a point of the
// object, every point used, no hidden point, every tag sized to the object.
::testing::AssertionResult ValidMesh(PolygonObject* op);

// In the log, every undo block is preceded by a StopAllThreads after the previous block; FALSE also
// when there is no undo block.
::testing::AssertionResult StopsBeforeEveryUndoBlock();

// Points used by the object's non-empty polygons.
LONG UsedPoints(PolygonObject* op);
// The object's first tag is a Phong tag, and it has exactly one.
Bool PhongFirst(PolygonObject* op);
Bool HasPhong(PolygonObject* op);
