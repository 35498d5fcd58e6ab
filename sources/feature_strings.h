// The strings a feature's registration reads from the resource. A feature whose name (or help) string
// is empty is left out: these answer FALSE after one console line naming the plug-in ID, and the
// registration then answers TRUE without registering.
#pragma once
#include "ge_string.h"

// Loads name string `nameId`; FALSE when it is empty.
Bool LoadFeatureName(LONG pluginId, LONG nameId, String& name);
// Loads name string `nameId` and help string `helpId`; FALSE when either is empty.
Bool LoadFeatureStrings(LONG pluginId, LONG nameId, LONG helpId, String& name, String& help);
