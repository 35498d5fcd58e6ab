// Replay speed of the reduction history: steps per second moving forward (towards fewer points) and
// back (towards the full mesh) over a recorded history of 100,000 steps on a real host object. Each
// step is shaped like one contraction on a quad mesh: the kept point's move, four polygon parts, two
// UVW parts, two normal-tag parts, a vertex-map value and the removed point's hiding.
#include "ge_object.h"
#include "ge_sceneids.h"
#include "sources/reduction/history.h"
#include <benchmark/benchmark.h>
#include <random>

namespace {
const LONG kSide = 320; // quads per row: 103,041 points
const LONG kPoints = (kSide + 1) * (kSide + 1);
const LONG kSteps = 100000;

class RecordedGrid {
public:
    RecordedGrid() {
        obj = PolygonObject::Alloc(kPoints, kSide * kSide);
        uvw = static_cast<UVWTag*>(obj->MakeTag(Tuvw));
        normals = static_cast<VariableTag*>(obj->MakeTag(Tnormal));
        weights = static_cast<VariableTag*>(obj->MakeTag(Tvertexmap));
        for (LONG j = 0; j < kSide; ++j)
            for (LONG i = 0; i < kSide; ++i)
                obj->GetPolygonW()[j * kSide + i] = Quad(i, j);
        Record();
    }
    ~RecordedGrid() {
        BaseObject* op = obj;
        BaseObject::Free(op);
    }

    PolygonObject* obj = nullptr;
    QHistory history;

private:
    static CPolygon Quad(LONG i, LONG j) {
        const LONG p = j * (kSide + 1) + i;
        return CPolygon(p, p + 1, p + kSide + 2, p + kSide + 1);
    }

    void Record() {
        std::mt19937 rng(47);
        history.BeginRecording(kPoints);
        QOneHistory step;
        SWORD before[12] = {}, after[12] = {};
        for (LONG k = 0; k < kSteps; ++k) {
            const LONG face = LONG(rng() % unsigned(kSide * kSide - kSide - 1));
            step.movedPoint = obj->GetPolygonR()[face].a;
            step.delta = Vector(0.25f, -0.125f, 0.0625f);
            for (LONG f : {face, face + 1, face + kSide, face + kSide + 1}) {
                CPolygon from = obj->GetPolygonR()[f];
                CPolygon to(from.a, from.c, from.d, from.d);
                step.Add(QHistPoly::Of(f, from, to));
            }
            for (LONG f : {face, face + 1}) {
                UVWStruct from, to;
                uvw->Get(f, from);
                to = from;
                to.b.x += 0.5f;
                step.Add(QHistUVW::Of(uvw, f, from, to));
                after[3] = SWORD(k);
                step.Add(QHistNormalTag::Of(normals, f, before, after));
            }
            step.Add(
                QHistVertex::Of(static_cast<Real*>(weights->GetDataAddressW()), step.movedPoint, 0, 0.5f));
            QHistSel hide;
            hide.Start(obj->GetPointH(), step.movedPoint + 1, 0);
            hide.End(255);
            step.Add(hide);
            step.error = LReal(k);
            step.pointsLeft = kPoints - k - 1;
            // Recording applies the changes as it goes; replaying them here is the same work.
            step.Make(obj);
            history.Append(step, obj);
        }
    }

    UVWTag* uvw = nullptr;
    VariableTag* normals = nullptr;
    VariableTag* weights = nullptr;
};

RecordedGrid& Grid() {
    static RecordedGrid grid;
    return grid;
}

void BM_HistoryForward(benchmark::State& state) {
    RecordedGrid& g = Grid();
    for (auto _ : state) {
        state.PauseTiming();
        g.history.Go(kPoints, g.obj);
        state.ResumeTiming();
        g.history.Go(LONG(0), g.obj);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.SetLabel("steps forward");
}
BENCHMARK(BM_HistoryForward)->Unit(benchmark::kMillisecond);

void BM_HistoryBack(benchmark::State& state) {
    RecordedGrid& g = Grid();
    for (auto _ : state) {
        state.PauseTiming();
        g.history.Go(LONG(0), g.obj);
        state.ResumeTiming();
        g.history.Go(kPoints, g.obj);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.SetLabel("steps back");
}
BENCHMARK(BM_HistoryBack)->Unit(benchmark::kMillisecond);

// A slider dragged back and forth: many short moves by error, as the preview makes them.
void BM_HistoryDrag(benchmark::State& state) {
    RecordedGrid& g = Grid();
    g.history.Go(LONG(kPoints), g.obj);
    std::mt19937 rng(5);
    int64_t moved = 0;
    for (auto _ : state) {
        const LONG before = g.history.current;
        g.history.Go(LReal(rng() % unsigned(kSteps)), g.obj);
        moved += before > g.history.current ? before - g.history.current : g.history.current - before;
    }
    state.SetItemsProcessed(moved);
    state.SetLabel("steps moved");
}
BENCHMARK(BM_HistoryDrag)->Unit(benchmark::kMillisecond);
} // namespace
