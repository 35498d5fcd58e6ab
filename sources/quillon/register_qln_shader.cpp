#include "sources/feature_strings.h"
#include "sources/registration.h"

Bool RegisterQLNShader() {
    String name;
    if (!LoadFeatureName(1016397, 10135, name)) return TRUE;
    return TRUE; // the shader is not built yet: nothing to register
}
