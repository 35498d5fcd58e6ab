// The host's millisecond timer. Any thread.
#pragma once
#include "ge_types.h"

// Milliseconds since host start-up (host::app::Init); monotonic and cheap.
LONG GeGetTimer();
