// QDecimator decimation loop: the two stop rules, progress and break polling, and what one contraction
// does to the decimator's own data (merged quadric, relinked edges, re-placed edges at the kept point).
#include "ge_status.h"
#include "ge_string.h"
#include "ge_timer.h"
#include "sources/reduction/decimator.h"
#include <cassert>

// How the status bar reports a run.
struct QDecimator::Progress {
    Bool text = FALSE; // the working point count; otherwise the spinner alone
    Bool bar = FALSE;  // the percentage done from start down to target
    LONG start = 0;
    LONG target = 0;

    void Show(LONG n) const {
        if (!text) {
            StatusSetSpin();
            return;
        }
        StatusSetText(LongToString(n));
        if (!bar) {
            StatusSetSpin();
            return;
        }
        const Real done = Real(start - n) / Real(start - target);
        LReal percent = done * 100.0;
        if (!(percent >= 0)) percent = 0;
        if (percent > 100) percent = 100;
        StatusSetBar(LONG(percent));
    }
};

Bool QDecimator::Decimate(LReal maxError, Bool showStatus, BaseThread* t) {
    thread = t;
    assert(model && "Decimate needs a bound decimator");
    Progress progress;
    progress.text = showStatus;
    return Run([maxError](const Edge& e, LONG) { return maxError >= e.error; }, progress);
}

Bool QDecimator::Decimate(LONG target, Bool showBar, BaseThread* t) {
    thread = t;
    assert(model && "Decimate needs a bound decimator");
    Progress progress;
    progress.text = showBar;
    progress.start = model->activePoints;
    progress.target = target;
    progress.bar = showBar && progress.start > target;
    // Below the target only contractions that cost exactly nothing go on.
    return Run([target](const Edge& e, LONG n) { return n != target && (n > target || e.heapKey == 0); },
               progress);
}

template <class Rule> Bool QDecimator::Run(Rule keepGoing, const Progress& progress) {
    Bool answer = TRUE;
    // Progress and the break test only after 50 ms, so a contraction costs one timer read on top of
    // its own work.
    lastPoll = GeGetTimer();
    for (;;) {
        const LONG n = model->activePoints;
        const LONG now = GeGetTimer();
        if (now - lastPoll > kPollAfterMs) {
            progress.Show(n);
            lastPoll = now;
            if (thread && thread->TestBreak()) {
                answer = FALSE;
                break;
            }
        }
        Edge* e = static_cast<Edge*>(heap.extract());
        if (!e) break;
        if (!keepGoing(*e, n)) {
            Drop(e);
            break;
        }
        if (!Contract(e)) {
            answer = FALSE;
            break;
        }
    }
    StatusClear();
    pair.deltaFaces.Clear();
    pair.deadFaces.Clear();
    return answer;
}

Bool QDecimator::Contract(Edge* e) {
    pair.deltaFaces.Reset();
    pair.deadFaces.Reset();
    // The history records the penalised error; the stop rule compared the raw one.
    model->ComputeContraction(e->first, e->second, &pair, e->target, -e->heapKey);
    const Bool kept = ApplyContraction(pair);
    Retire(e); // UpdatePreContract took it out of both lists
    return kept;
}

Bool QDecimator::ApplyContraction(const PairContraction& contraction) {
    const LONG k = contraction.first;
    quadrics[k] += quadrics[contraction.second];
    UpdatePreContract(contraction);
    model->ApplyContraction(contraction);
    const Bool kept = model->UpdatePostContract(contraction);
    ExtStack<Edge*>& around = edges[k];
    for (LONG i = 0; i < around.count; ++i) {
        Requeue(around.data[i]);
        if (i % kPollEvery == kPollEvery - 1 && BreakDue()) return FALSE;
    }
    return kept;
}

void QDecimator::UpdatePreContract(const PairContraction& contraction) {
    model->UpdatePreContract(contraction);
    const LONG k = contraction.first, r = contraction.second;
    ExtStack<Edge*>& kept = edges[k];
    neighbors.Reset();
    for (LONG i = 0; i < kept.count; ++i)
        neighbors.Add(OtherEnd(kept.data[i], k));

    ExtStack<Edge*>& removed = edges[r];
    for (LONG i = 0; i < removed.count; ++i) {
        Edge* e = removed.data[i];
        const LONG u = OtherEnd(e, r);
        LONG at;
        if (u != k && !neighbors.Find(u, at)) {
            e->first = k;
            e->second = u;
            const LONG before = kept.count;
            kept.Add(e);
            if (kept.count != before) continue;
            // k cannot list it: dropped, so that no edge is left pointing at the removed point.
        }
        // The contracted edge itself (the loop retires it) or a duplicate of an edge k already has.
        Unlist(u, e);
        heap.remove(e);
        if (u != k) Retire(e);
    }
    removed.Clear();
}

void QDecimator::Unlist(LONG p, Edge* e) {
    ExtStack<Edge*>& list = edges[p];
    LONG at;
    if (list.Find(e, at)) list.RemoveAt(at);
}

void QDecimator::Drop(Edge* e) {
    Unlist(e->first, e);
    Unlist(e->second, e);
    Retire(e);
}

void QDecimator::Retire(Edge* e) {
    // Storage goes with the edge block; retiring marks the edge out of use, once.
    assert(e->heapPos == Heapable::kNotInHeap && e->first >= 0 && "an edge is retired once, unqueued");
    e->first = e->second = -1;
}
