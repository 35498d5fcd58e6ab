// The baker's poll of its worker's stop request.
#pragma once
#include "ge_thread.h"

// TRUE when bt is given and its thread is asked to stop.
inline Bool NMBreakRequested(BaseThread* bt) {
    return bt && bt->TestBreak();
}
