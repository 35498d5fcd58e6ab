#include "sources/feature_strings.h"
#include "sources/registration.h"

Bool RegisterQuillon() {
    String name, help;
    if (!LoadFeatureStrings(1016396, 10124, 10125, name, help)) return TRUE;
    return TRUE; // the command is not built yet: nothing to register
}
