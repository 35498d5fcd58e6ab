#include "sources/baker/NMBakeSettings.h"
#include "sources/baker/NMBakeStrings.h"
#include <cmath>

LONG NMBakeSettings::Problem() const {
    if (width < 1 || height < 1) return NM_REASON_SIZE;
    if (!highObject) return NM_REASON_NO_HIGH;
    if (!lowObject || !lowTag) return NM_REASON_NO_LOW;
    if (!normalOn && !occlusionOn && !displacementOn) return NM_REASON_NO_MAP;
    // Each map that is on, with its file name.
    const Filename* names[3] = {normalOn ? &normalFile : nullptr, occlusionOn ? &occlusionFile : nullptr,
                                displacementOn ? &displacementFile : nullptr};
    for (LONG i = 0; i < 3; ++i) {
        if (!names[i]) continue;
        if (!names[i]->Content()) return NM_REASON_NO_FILE_NAME;
        // A second map under the same name would silently replace the first.
        for (LONG j = 0; j < i; ++j)
            if (names[j] && *names[j] == *names[i]) return NM_REASON_SAME_FILE_NAME;
    }
    if ((saverId != SAVER_TIF && saverId != SAVER_TGA && saverId != SAVER_BMP) || depth != 8)
        return NM_REASON_FORMAT;
    if (QueriesOcclusion()) {
        // Weights 1 − (1 − z)^e need e > 0: e = 0 weighs every ray 0, e < 0 makes them infinite.
        if (!(occlusionExponent > 0) || !std::isfinite(occlusionExponent))
            return NM_REASON_OCCLUSION_SETTINGS;
        if (occluderChoice < NM_OCCLUDERS_HIGH || occluderChoice > NM_OCCLUDERS_DOCUMENT)
            return NM_REASON_OCCLUSION_SETTINGS;
        if (occluderChoice == NM_OCCLUDERS_DOCUMENT && !occluderDocument) return NM_REASON_OCCLUSION_SETTINGS;
    }
    return 0;
}
