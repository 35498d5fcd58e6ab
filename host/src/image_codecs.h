// Image file codecs behind BaseBitmap: decoding TIF (libtiff), BMP and TGA (stb_image) into RGB rows,
// and encoding RGB rows as TIF, TGA and BMP files. Results are the IMAGE_* codes of ge_bitmap.h. Any
// thread.
#pragma once
#include "ge_types.h"
#include <string>
#include <vector>

namespace host {

// 8-bit RGB, rows top to bottom, width * height * 3 bytes.
struct RgbImage {
    LONG width = 0;
    LONG height = 0;
    std::vector<UCHAR> rgb;
};

// Images above this many pixels are refused as IMAGE_NO_MEMORY before anything is allocated.
const LLONG kMaxImagePixels = LLONG(1) << 28;

enum class ImageFormat { UNKNOWN, TIF, BMP, TGA };
// By content: the TIFF byte-order marks, "BM", or a plausible TGA header (TGA has no magic number).
ImageFormat SniffImageFormat(const std::vector<UCHAR>& bytes);

// IMAGE_OK, IMAGE_WRONG_FORMAT (damaged, truncated, unsupported or empty) or IMAGE_NO_MEMORY.
LONG DecodeTiff(const std::string& path, RgbImage& out);
// BMP or TGA as sniffed; the file must hold every byte its header promises (stb_image would read a
// truncated file as zeros).
LONG DecodeBmpOrTga(ImageFormat format, const std::vector<UCHAR>& bytes, RgbImage& out);

// Write `image` to `path` (an existing file is overwritten); false on any I/O error.
bool EncodeTiff(const std::string& path, const UCHAR* rgb, LONG width, LONG height);
bool EncodeTga(const std::string& path, const UCHAR* rgb, LONG width, LONG height);
bool EncodeBmp(const std::string& path, const UCHAR* rgb, LONG width, LONG height);

} // namespace host
