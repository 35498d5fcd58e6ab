// The tags the clean-up passes carry along: UVW tags and polygon-selection tags. Points, vertex maps,
// normal tags and the object's own selections are not theirs to change.
#pragma once
#include "ge_object.h"
#include "sources/Stack"

// Appends obj's UVW tags to uvwTags and its polygon-selection tags to selTags, each in tag order. The
// tags are borrowed. A tag whose list cannot grow is left out (the list's growth diagnostic is printed)
// and the walk goes on. obj must not be null.
void CollectCleanupTags(BaseObject* obj, Stack<UVWTag*>& uvwTags, Stack<SelectionTag*>& selTags);
