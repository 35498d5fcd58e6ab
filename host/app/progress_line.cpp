/*
 * Polls the host's status and redraws one stderr line when its text changes, doing nothing without
 * a terminal.
 */
#include "progress_line.h"
#include <cstdio>
#include <unistd.h>

ProgressLine::ProgressLine() : terminal(isatty(fileno(stderr)) != 0) {}

void ProgressLine::Update() {
    if (!terminal) return;
    const host::app::StatusBar s = host::app::CurrentStatus();
    // The reduction's status text is its working point count.
    std::string line = s.text.empty() ? std::string("working") : s.text + " points";
    if (s.bar >= 0) line += ", " + std::to_string(s.bar) + " %";
    if (line == shown) return;
    // Padding to 40 columns lets a shorter text cover the remains of a longer one.
    std::fprintf(stderr, "\r%-40s", line.c_str());
    std::fflush(stderr);
    shown = line;
}

void ProgressLine::Finish() {
    if (!terminal || shown.empty()) return;
    std::fprintf(stderr, "\r%-40s\r", "");
    std::fflush(stderr);
    shown.clear();
}
