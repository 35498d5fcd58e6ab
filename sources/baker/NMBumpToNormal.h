// Conversion of a grey bump image (heights) into a tangent-space normal image for the bake's hit
// normals. Pure, on the caller's thread.
#pragma once
#include "ge_types.h"
#include "sources/baker/NMImage1.h"
#include "sources/baker/NMImage3.h"

// normals becomes bump's size; texel (x, y) gets the unit vector (−dX, −dY, 1), where dX and dY are the
// 3 × 3 Sobel slopes of the heights (weights 1, 2, 1) along +x (columns, growing u) and +y (rows,
// growing v), each times strength, taken across the image borders as if the image repeated. So a
// height that rises along +u tilts the normal towards −u and one that rises along +v towards −v, in
// the tangent frame the baker writes (x tangent, y bitangent, z normal). A flat bump or strength 0
// gives (0, 0, 1). Slopes in double, the unit vector in single precision. FALSE when normals cannot
// be initialised.
Bool NMNormalenMapFromBump(NMImage3& normals, const NMImage1& bump, double strength);
