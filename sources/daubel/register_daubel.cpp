#include "sources/feature_strings.h"
#include "sources/registration.h"

Bool RegisterDaubel() {
    String name, help;
    if (!LoadFeatureStrings(1015828, 10136, 10137, name, help)) return TRUE;
    return TRUE; // the tool is not built yet: nothing to register
}
