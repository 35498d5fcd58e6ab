// Placeholder until the resource loader lands.
#include "ge_resource.h"
Bool GeResource::Init() { return FALSE; }
Bool GeResource::Init(const Filename&) { return FALSE; }
void GeResource::Free() {}
String GeLoadString(LONG) { return String(); }
