// NMBaker's life and its thread body.
#include "sources/baker/NMBaker.h"
#include "ge_events.h"
#include "ge_resource.h"
#include "sources/baker/NMBakeStrings.h"
#include "sources/baker/NMBreak.h"

NMBaker::NMBaker() = default;

NMBaker::~NMBaker() {
    End(TRUE);
}

void NMBaker::Main() {
    // One worker runs many bakes, so the previous outcome is cleared first.
    failed = FALSE;
    failure = 0;
    failureFile = Filename();
    if (!Make()) failed = TRUE;
    // Make can return with busy still set, for instance from its saving phase.
    busy = FALSE;
    if (failed) {
        String text = GeLoadString(NM_STRING_FAILED);
        if (failure) text += String(": ") + GeLoadString(failure) + failureFile.GetString();
        status.Set(text);
    } else {
        SetStatus(NM_STRING_DONE);
    }
    // Posted last, when failed and the status text are final.
    SpecialEventAdd(NM_BAKE_FINISH_EVENT, 0, 0);
}

Bool NMBaker::Refuse(LONG reason, const Filename& file) {
    failure = reason;
    failureFile = file;
    return FALSE;
}

Bool NMBaker::Fail(LONG reason, const Filename& file) {
    // Helpers return the same FALSE for a stop as for an error, so the stop is asked here.
    return NMBreakRequested(Get()) ? Refuse(NM_REASON_STOPPED) : Refuse(reason, file);
}

void NMBaker::SetStatus(LONG stringId) {
    status.Set(GeLoadString(stringId));
}
