/*
 * Runs bakes on the worker's own thread while the test's thread pumps the event loop until a
 * finish event is counted. Meshes are built first, Configure then points the worker's settings at
 * them, and Bake starts the worker and waits for it. The wait rests on a file-level counter that
 * the dispatcher installed in SetUp raises. The remaining helpers read back texts, files and
 * texels for the assertions.
 */
#include "bake_worker_fixture.h"
#include "console.h"
#include "events.h"
#include "ge_bitmap.h"
#include "ge_resource.h"
#include "memory.h"
#include "runtime.h"
#include "sources/baker/NMBakeStrings.h"
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
const LONG kPatienceMs = 30000; // real time a bake may take before the test counts it as hung
// CountFinish is a plain function with no fixture pointer, so its count lives at file scope and
// SetUp must zero it for each test.
LONG finishEvents = 0;

void CountFinish(LONG id, ULONG, ULONG) {
    if (id == NM_BAKE_FINISH_EVENT) ++finishEvents;
}

} // namespace

void BakeWorkerTest::SetUp() {
    fixtures::LeakCheckedSceneTest::SetUp();
    ASSERT_TRUE(resource.Init(Filename(VESMORA_SOURCE_DIR)));
    finishEvents = 0;
    previousDispatcher = host::SetEventDispatcher(CountFinish);
    host::test::MarkAllocations(); // the resource's own blocks are not the test's
    baker.reset(new NMBaker);
}

void BakeWorkerTest::TearDown() {
    baker.reset();
    host::SetEventDispatcher(previousDispatcher);
    resource.Free();
    fixtures::LeakCheckedSceneTest::TearDown();
}

PolygonObject* BakeWorkerTest::AddLowQuad() {
    PolygonObject* op = fixtures::MakeGrid(1, 1);
    EXPECT_TRUE(op);
    if (!op) return nullptr;
    EXPECT_TRUE(fixtures::AddGridUVs(op, 1, 1, 1));
    fixtures::InsertLast(Doc(), op);
    return op;
}

PolygonObject* BakeWorkerTest::AddHeightGrid(LONG n, const std::function<Real(Real, Real)>& height,
                                             BaseObject* parent) {
    PolygonObject* op = fixtures::MakeGrid(n, n);
    EXPECT_TRUE(op);
    if (!op) return nullptr;
    Vector* p = op->GetPointW();
    for (LONG i = 0; i < op->GetPointCount(); ++i) {
        // The height function gets coordinates already scaled to the unit square: with n = 4, grid
        // column 3 is passed as x = 0.75.
        p[i].x /= Real(n);
        p[i].y /= Real(n);
        p[i].z = height(p[i].x, p[i].y);
    }
    EXPECT_TRUE(fixtures::AddGridUVs(op, n, n, n));
    if (parent) {
        BaseObject* last = parent->GetDown();
        while (last && last->GetNext())
            last = last->GetNext();
        // An existing last child serves as the predecessor and no parent is passed; the parent is
        // named only while it has no children.
        Doc()->InsertObject(op, last ? nullptr : parent, last);
    } else {
        fixtures::InsertLast(Doc(), op);
    }
    return op;
}

// Settings not assigned here keep their values from an earlier call, and normalOn is switched back
// on, so a test makes its own changes after this call.
void BakeWorkerTest::Configure(PolygonObject* high, PolygonObject* low, LONG w, LONG h) {
    baker->settings.highObject = high;
    baker->settings.lowObject = low;
    baker->settings.lowTag = low ? static_cast<UVWTag*>(low->GetTag(Tuvw)) : nullptr;
    baker->settings.width = w;
    baker->settings.height = h;
    baker->settings.saverId = SAVER_TIF;
    baker->settings.depth = 8;
    baker->settings.normalOn = TRUE;
    baker->settings.normalFile = File("normal.tif");
}

Bool BakeWorkerTest::Bake() {
    return baker->Start(TRUE, 1) && AwaitFinish();
}

Bool BakeWorkerTest::AwaitFinish() {
    // Events are delivered by the pumping below, so a bake that has already ended is not missed.
    // On a second bake this reads 1 and the wait ends at 2.
    const LONG before = finishEvents;
    Bool arrived = host::app::PumpUntil([&] { return finishEvents > before ? TRUE : FALSE; }, kPatienceMs);
    // As the dialog does on the finish event: the thread may still be returning from Main.
    baker->Wait();
    return arrived;
}

LONG BakeWorkerTest::FinishEvents() {
    return finishEvents;
}

std::string BakeWorkerTest::Text(LONG stringId) {
    return GeLoadString(stringId).Std();
}

std::string BakeWorkerTest::LastConsoleLine() {
    const std::vector<std::string> lines = host::test::ConsoleLines();
    return lines.empty() ? std::string() : lines.back();
}

std::string BakeWorkerTest::FailedStatus(LONG reason, const std::string& file) {
    return Text(NM_STRING_FAILED) + ": " + Text(reason) + file;
}

Filename BakeWorkerTest::File(const std::string& name) const {
    return Filename((dir.Path() + "/" + name).c_str());
}

bool BakeWorkerTest::Exists(const std::string& name) const {
    return std::filesystem::exists(dir.Path() + "/" + name);
}

std::vector<std::string> BakeWorkerTest::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no guaranteed order; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string BakeWorkerTest::Read(const std::string& name) const {
    // Binary mode keeps the bytes unchanged for comparing whole files. A missing file reads as an
    // empty string, just like an empty one.
    std::ifstream in(dir.Path() + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

MapImage ReadMap(const Filename& name) {
    MapImage map;
    BaseBitmap* bitmap = BaseBitmap::Alloc();
    if (!bitmap) return map;
    if (bitmap->Init(name) == IMAGE_OK) {
        map.w = bitmap->GetBw();
        map.h = bitmap->GetBh();
        // Rows form the outer loop to match MapImage::At: in a map 16 wide, texel (3, 2) is stored
        // at index 35.
        for (LONG y = 0; y < map.h; ++y)
            for (LONG x = 0; x < map.w; ++x) {
                UWORD r = 0, g = 0, b = 0;
                bitmap->GetPixel(x, y, &r, &g, &b);
                map.texels.push_back(Texel{r, g, b});
            }
    }
    BaseBitmap::Free(bitmap);
    return map;
}
