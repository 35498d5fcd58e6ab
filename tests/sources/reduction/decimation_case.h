// One object reduced in a decimator test: the object with its working region, the bound model with the
// validator's baseline, and the decimator, destroyed decimator first.
#pragma once
#include "fixtures/model_validator.h"
#include "fixtures/reduction_meshes.h"
#include "sources/reduction/decimator.h"
#include <algorithm>
#include <vector>

struct Decimation {
    redfix::Mesh mesh;
    QModel model;
    modelcheck::Baseline base;
    QDecimator dec;

    explicit Decimation(PolygonObject* op) : mesh(op) {}

    // Binds the model (recording when asked), remembers the baseline, binds the decimator. The settings
    // are those of dec at the call.
    Bool Bind(BaseThread* thread = nullptr, Bool record = FALSE) {
        if (!mesh.Bind(model)) return FALSE;
        base = modelcheck::Baseline::Of(model);
        if (record) model.RecordHistory();
        return dec.Bind(&model, thread);
    }

    ::testing::AssertionResult Consistent() const { return modelcheck::ModelIsConsistent(model, base); }

    // Every listed edge once, ordered by its ends.
    std::vector<const Edge*> Edges() const {
        std::vector<const Edge*> all;
        for (LONG p = 0; p < model.pointCount; ++p) {
            const ExtStack<Edge*>& list = dec.EdgesOf(p);
            for (LONG i = 0; i < list.count; ++i)
                if (list.data[i]->first == p) all.push_back(list.data[i]);
        }
        std::sort(all.begin(), all.end(), [](const Edge* a, const Edge* b) {
            return a->first != b->first ? a->first < b->first : a->second < b->second;
        });
        return all;
    }
    const Edge* EdgeOf(LONG p, LONG q) const {
        for (const Edge* e : Edges())
            if ((e->first == p && e->second == q) || (e->first == q && e->second == p)) return e;
        return nullptr;
    }
    // The working points still present.
    std::vector<LONG> Working() const {
        std::vector<LONG> left;
        for (LONG p = 0; p < model.pointCount; ++p)
            if (model.pointSel.levels.data[p]) left.push_back(p);
        return left;
    }
};

// Every listed edge is listed at both of its ends, and the queue holds exactly the listed edges that are
// queued (an edge the heap refused stays listed, unqueued).
inline ::testing::AssertionResult EdgesAreLinked(const Decimation& d) {
    LONG queued = 0;
    for (LONG p = 0; p < d.model.pointCount; ++p) {
        const ExtStack<Edge*>& list = d.dec.EdgesOf(p);
        for (LONG i = 0; i < list.count; ++i) {
            const Edge* e = list.data[i];
            if (!e) return ::testing::AssertionFailure() << "null edge at " << p;
            if (e->first != p && e->second != p)
                return ::testing::AssertionFailure()
                       << "edge " << e->first << "-" << e->second << " listed at " << p;
            const LONG other = e->first == p ? e->second : e->first;
            LONG at;
            if (!d.dec.EdgesOf(other).Find(const_cast<Edge*>(e), at))
                return ::testing::AssertionFailure()
                       << "edge " << p << "-" << other << " missing at " << other;
            if (e->first == p && e->heapPos != Heapable::kNotInHeap) ++queued;
        }
    }
    if (queued != d.dec.QueuedEdges())
        return ::testing::AssertionFailure()
               << queued << " listed edges queued, heap holds " << d.dec.QueuedEdges();
    return ::testing::AssertionSuccess();
}
