// Grey images of the baker (bump heights, occlusion and displacement sums), in both storages.
#pragma once
#include "sources/baker/NMImage.h"
#include "sources/baker/NMImageStorage.h"

class NMImage1 : public NMImage<Real> {
public:
    using NMImage<Real>::GetPixel;
    // Bilinear lookup at a texture coordinate (NMBilinear).
    Real GetPixel(double u, double v) const { return NMBilinear(*this, u, v); }
};

using NMImage1Solid = NMSolidImage<NMImage1>;
using NMImage1Block = NMBlockImage<NMImage1>;
