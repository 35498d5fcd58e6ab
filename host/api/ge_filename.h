// File names. The separator is '/' (choice: the only one recognised). Relative paths stay relative.
#pragma once
#include "ge_string.h"

// FileSelect arguments (choice).
const LONG FILESELECTTYPE_IMAGES = 1;
const LONG FILESELECT_LOAD = 0;
const LONG FILESELECT_SAVE = 1;

class Filename {
public:
    Filename() = default;
    Filename(const String& s) : path(s) {}
    Filename(const char* s) : path(s) {}

    void SetString(const String& s) { path = s; }
    String GetString() const { return path; }
    Bool Content() const { return path.Content(); }
    // Choice: replaces the last path component; sets it on an empty name.
    void SetFile(const String& file);
    // Only the last component counts: its part after the last '.' (a leading '.' does not count) is
    // replaced; without a '.', "." + suffix is appended; an empty suffix removes the suffix and its dot.
    void SetSuffix(const String& suffix);
    // The last component, and everything before it.
    String GetFileString() const;
    Filename GetDirectory() const;
    // Headless file selection (dialog area of the stand-in): pops the next scripted answer
    // (host::ui::QueueFileChoice / QueueFileCancel). A file sets this name and answers TRUE; a cancel
    // leaves it unchanged and answers FALSE; choice: an empty script cancels. Each call is recorded with
    // type, flags, the name as it was (the preset) and the title. Main thread only.
    Bool FileSelect(LONG type, LONG flags, const String* title = nullptr);

private:
    String path;
};

// Joins a component with exactly one '/'; an empty left side gives the right side.
Filename operator+(const Filename& dir, const String& component);
inline Bool operator==(const Filename& a, const Filename& b) { return a.GetString() == b.GetString(); }

// The module's folder; valid before PluginStart.
Filename GeGetPluginPath();
