// Count images of the baker (hits per texel), in both storages.
#pragma once
#include "sources/baker/NMImage.h"
#include "sources/baker/NMImageStorage.h"

class NMImageL : public NMImage<LONG> {};

using NMImageLSolid = NMSolidImage<NMImageL>;
using NMImageLBlock = NMBlockImage<NMImageL>;
