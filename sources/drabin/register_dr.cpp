#include "sources/feature_strings.h"
#include "sources/registration.h"

Bool RegisterDR() {
    String name, help;
    if (!LoadFeatureStrings(1015827, 10117, 10118, name, help)) return TRUE;
    return TRUE; // the command is not built yet: nothing to register
}
