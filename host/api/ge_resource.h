// The module's resource directory: string table and dialog layouts.
#pragma once
#include "ge_string.h"

class Filename;

// The module's resource: the string table and the dialog layouts of <dir>/res.
class GeResource {
public:
    // Init() = Init(GeGetPluginPath()). Loads <dir>/res/strings.txt and every <dir>/res/dialogs/<id>.dlg;
    // TRUE when strings.txt exists and every file parses (formats in res/README.md; choice: texts are
    // ASCII). A second Init replaces the first; choice: a failed Init leaves nothing loaded.
    Bool Init();
    Bool Init(const Filename& moduleDir);
    void Free();
};

// The global resource object of the module; it lives in the entry wrapper.
extern GeResource resource;

// The text of string `id`; empty when the id is missing or nothing is loaded. Thread-safe.
String GeLoadString(LONG id);
