// The bent-quad test: a quad with an almost straight, reflex or twisted corner. PolyDoctor splits such
// quads, and UnTriag3 does not build them, so the finish step of a reduction leaves none.
//
// Contract: corners a, b, c, d of quad index into points (checked by the caller); single precision
// vector arithmetic, with the cosine's square root and division in double. Pure functions; any thread.
#pragma once
#include "ge_types.h"

// Corner k (0..3) is bad when its cosine is below -0.99 (wider than about 171.9 degrees) or undefined
// (one of its sides has length 0), or when its corner normal (not normalised, in the polygon's winding)
// has a negative product with the diagonal normal (b - d) x (c - a). A product of exactly 0 passes.
Bool IsBadQuadCorner(const Vector* points, const CPolygon& quad, LONG k);

// Some corner of the quad is bad.
Bool IsBentQuad(const Vector* points, const CPolygon& quad);
