// Test hooks of the module's resource (GeResource, GeLoadString in ge_resource.h).
//
// The string table lives here; the dialog layouts live with host::LoadDialogLayouts (layouts.h).
// Every failure to load is one console line naming the file (and the line, for a parse error). Each
// Init is logged as kind "resource" (text: the res folder; ints: {1 loaded, 0 not}).
#pragma once
#include "ge_types.h"

namespace host {
namespace test {
// GeLoadString(id) answers `text` from now on, whether or not a table is loaded; an empty (or null)
// text blanks the string. Survives GeResource::Init and Free; cleared by ClearStringOverrides and Reset.
void OverrideString(LONG id, const char* text);
void ClearStringOverrides();
// While on, GeResource::Init loads nothing and answers FALSE. Cleared by Reset.
void FailResourceLoad(Bool fail);
} // namespace test
} // namespace host
