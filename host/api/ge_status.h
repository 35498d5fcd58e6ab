// The host's status bar. Any thread, never blocking; every call is recorded.
#pragma once
#include "ge_string.h"

void StatusSetText(const String& text);
// percent 0..100, shown as a bar; passed through as given.
void StatusSetBar(LONG percent);
// Shows the busy spinner.
void StatusSetSpin();
// Empties text, bar and spinner.
void StatusClear();
