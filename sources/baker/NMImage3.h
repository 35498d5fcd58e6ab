// Vector images of the baker (normal sums, the normal image of a bump map), in both storages.
#pragma once
#include "sources/baker/NMImage.h"
#include "sources/baker/NMImageStorage.h"

class NMImage3 : public NMImage<Vector> {
public:
    using NMImage<Vector>::GetPixel;
    // Bilinear lookup at a texture coordinate (NMBilinear).
    Vector GetPixel(double u, double v) const { return NMBilinear(*this, u, v); }
    // Every texel becomes its unit vector (single precision); (0, 0, 0) stays.
    void Normalize();
};

using NMImage3Solid = NMSolidImage<NMImage3>;
using NMImage3Block = NMBlockImage<NMImage3>;
