// Fixture of the baking worker's tests: a fresh host with the module's real string table, one NMBaker
// run on its real host thread, the finish events counted as the baking dialog receives them from the
// main thread's event loop, small meshes in the active document and a folder for the maps.
#pragma once
#include "event_hooks.h"
#include "fixtures/scene_fixtures.h"
#include "sources/baker/NMBaker.h"
#include "support/temp_dir.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BakeWorkerTest : public fixtures::LeakCheckedSceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit quad in the xy plane (normal +z) with a UVW tag u = x, v = y, inserted into the document.
    PolygonObject* AddLowQuad();
    // An n × n grid over the unit square at height z = height(x, y), faces up, with a UVW tag u = x,
    // v = y, inserted into the document (or as the last child of parent).
    PolygonObject* AddHeightGrid(LONG n, const std::function<Real(Real, Real)>& height,
                                 BaseObject* parent = nullptr);

    // The worker set up for a bake of high onto low into w × h maps: only the normal map on, written
    // as TIF to File("normal.tif").
    void Configure(PolygonObject* high, PolygonObject* low, LONG w, LONG h);

    // Starts the worker and pumps the main thread's events until its finish event arrived. FALSE when
    // it did not start or did not finish in time.
    Bool Bake();
    // Pumps until the finish event arrived (after a Start of the test's own).
    Bool AwaitFinish();
    // Finish events delivered since SetUp.
    static LONG FinishEvents();

    // The final status of a failed bake with that reason (and file).
    static std::string FailedStatus(LONG reason, const std::string& file = "");
    static std::string Text(LONG stringId);
    // The console's last line, or "" when nothing was printed.
    static std::string LastConsoleLine();

    // A path in the test's folder, and whether a file is there.
    Filename File(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The files in the test's folder.
    std::vector<std::string> Files() const;
    std::string Read(const std::string& name) const;

    std::unique_ptr<NMBaker> baker;
    TempDir dir;

private:
    host::EventDispatcher previousDispatcher = nullptr;
};

// One texel of a saved map, as read back by the host: red, green, blue.
struct Texel {
    LONG r = 0, g = 0, b = 0;
};
// All texels of a map file, row by row; empty when it cannot be read.
struct MapImage {
    LONG w = 0, h = 0;
    std::vector<Texel> texels;
    const Texel& At(LONG x, LONG y) const { return texels[size_t(y * w + x)]; }
};
MapImage ReadMap(const Filename& name);
