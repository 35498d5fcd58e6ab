// The host console. Callable from any thread.
#pragma once
#include "ge_string.h"

// Appends one line. Choice: the program echoes it to stdout; tests capture it silently.
void GePrint(const String& s);
