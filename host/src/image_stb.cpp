// BMP and TGA decoding and encoding with stb_image / stb_image_write (the implementation is Debian's
// libstb), plus the sniffing of all three formats.
#include "image_codecs.h"
#include "ge_bitmap.h"
#include <cstdio>
#include <cstdlib>
#include <stb_image.h>
#include <stb_image_write.h>

namespace host {
namespace {
// The savers write uncompressed TGA; set once, before any thread saves.
const bool tgaRleOff = [] {
    stbi_write_tga_with_rle = 0;
    return true;
}();

// Reads little-endian, as BMP and TGA store their numbers: bytes 34 12 (hex) give 0x1234. There is
// no range check; the caller must know that at + 1 lies inside the buffer.
ULONG U16(const std::vector<UCHAR>& b, size_t at) {
    return ULONG(b[at]) | ULONG(b[at + 1]) << 8;
}
ULONG U32(const std::vector<UCHAR>& b, size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// The field order must match the braced list in ReadTgaHeader, which fills it by position.
struct TgaHeader {
    ULONG idLength, colorMapType, imageType, colorMapLength, colorMapDepth, width, height, bitsPerPixel;
};

bool ReadTgaHeader(const std::vector<UCHAR>& b, TgaHeader& h) {
    // 18 bytes is the fixed part of a TGA header; the indexes below rely on it.
    if (b.size() < 18) return false;
    h = TgaHeader{b[0], b[1], b[2], U16(b, 5), b[7], U16(b, 12), U16(b, 14), b[16]};
    // Image types 9 to 11 are the run-length forms of 1 to 3.
    bool mapped = h.imageType == 1 || h.imageType == 9;
    bool truecolor = h.imageType == 2 || h.imageType == 10;
    bool grey = h.imageType == 3 || h.imageType == 11;
    // A mapped image needs its colour map. The reverse is allowed: a truecolor or grey file may
    // carry a map, which CheckTga skips.
    if (h.colorMapType > 1 || (mapped && h.colorMapType != 1)) return false;
    if (mapped) return h.bitsPerPixel == 8 || h.bitsPerPixel == 16;
    if (truecolor)
        return h.bitsPerPixel == 15 || h.bitsPerPixel == 16 || h.bitsPerPixel == 24 || h.bitsPerPixel == 32;
    if (grey) return h.bitsPerPixel == 8 || h.bitsPerPixel == 16;
    return false;
}

// Whether the pixel data after `offset` is complete: w*h pixels, plain or as run-length packets.
bool TgaDataComplete(const std::vector<UCHAR>& b, const TgaHeader& h, size_t offset) {
    // Rounded up to whole bytes, so 15-bit pixels take 2.
    const size_t bytesPerPixel = (h.bitsPerPixel + 7) / 8;
    LLONG pixelsLeft = LLONG(h.width) * h.height;
    if (h.imageType < 9) return offset + size_t(pixelsLeft) * bytesPerPixel <= b.size();
    size_t at = offset;
    while (pixelsLeft > 0) {
        if (at >= b.size()) return false;
        const UCHAR packet = b[at++];
        // The low seven bits hold the count minus one and the top bit marks a run. 0x83 means four
        // pixels from one stored pixel, 0x03 means four stored pixels.
        const size_t count = (packet & 0x7F) + 1;
        const size_t bytes = (packet & 0x80) ? bytesPerPixel : count * bytesPerPixel;
        if (at + bytes > b.size()) return false;
        at += bytes;
        // A last packet may cover more pixels than remain; the count then goes negative, which
        // also ends the loop.
        pixelsLeft -= LLONG(count);
    }
    return true;
}

LONG CheckTga(const std::vector<UCHAR>& b, LLONG& pixels) {
    TgaHeader h;
    if (!ReadTgaHeader(b, h) || h.width == 0 || h.height == 0) return IMAGE_WRONG_FORMAT;
    pixels = LLONG(h.width) * h.height;
    // Pixels follow the header, the id field and the colour map. With a 4-byte id and 256 map
    // entries of 24 bits that is 18 + 4 + 768 = 790.
    const size_t offset =
        18 + h.idLength + (h.colorMapType ? h.colorMapLength * ((h.colorMapDepth + 7) / 8) : 0);
    return TgaDataComplete(b, h, offset) ? IMAGE_OK : IMAGE_WRONG_FORMAT;
}

LONG CheckBmp(const std::vector<UCHAR>& b, LLONG& pixels) {
    // 26 bytes are the 14-byte file header plus the smallest info header, 12 bytes long.
    if (b.size() < 26) return IMAGE_WRONG_FORMAT;
    const ULONG dataOffset = U32(b, 10), infoSize = U32(b, 14);
    LLONG width, height;
    ULONG bits, compression = 0;
    // The old 12-byte info header has 16-bit unsigned sizes; the longer ones have 32-bit signed
    // sizes and a compression field.
    if (infoSize == 12) {
        width = U16(b, 18);
        height = U16(b, 20);
        bits = U16(b, 24);
    } else {
        if (infoSize < 40 || b.size() < 34) return IMAGE_WRONG_FORMAT;
        width = LONG(U32(b, 18));
        // Goes through LONG to recover the sign; it is widened to LLONG so that negating the
        // smallest LONG below cannot overflow.
        height = LONG(U32(b, 22));
        bits = U16(b, 28);
        compression = U32(b, 30);
    }
    if (height < 0) height = -height;                        // top-down rows
    const bool plain = compression == 0 || compression == 3; // uncompressed or bit fields
    const bool bitsOk = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (width <= 0 || height <= 0 || !plain || !bitsOk) return IMAGE_WRONG_FORMAT;
    pixels = width * height;
    // BMP rows are padded to multiples of 4 bytes: 5 pixels of 24 bits are 120 bits, which round
    // up to 16 bytes.
    const LLONG stride = ((width * bits + 31) / 32) * 4;
    return LLONG(dataOffset) + stride * height <= LLONG(b.size()) ? IMAGE_OK : IMAGE_WRONG_FORMAT;
}

// stb_image_write calls this with successive pieces of the file; context is the vector that
// collects them.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<UCHAR>*>(context);
    const UCHAR* bytes = static_cast<const UCHAR*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool WriteBytes(const std::string& path, const std::vector<UCHAR>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    return (std::fclose(f) == 0) && ok;
}
} // namespace

// The order matters: the fixed signatures are tested first and the TGA header last, being only a
// plausibility test.
ImageFormat SniffImageFormat(const std::vector<UCHAR>& b) {
    if (b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
                          (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43))))
        return ImageFormat::TIF;
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return ImageFormat::BMP;
    // A header that passes this test cannot start like any other format stb_image knows (its second
    // byte, the colour-map type, is 0 or 1), so stb decodes it as TGA.
    TgaHeader h;
    if (ReadTgaHeader(b, h)) return ImageFormat::TGA;
    return ImageFormat::UNKNOWN;
}

LONG DecodeBmpOrTga(ImageFormat format, const std::vector<UCHAR>& bytes, RgbImage& out) {
    LLONG pixels = 0;
    LONG check = format == ImageFormat::BMP ? CheckBmp(bytes, pixels) : CheckTga(bytes, pixels);
    if (check != IMAGE_OK) return check;
    // Tested before stb_image is called, so an oversized image costs no decoding memory.
    if (pixels > kMaxImagePixels) return IMAGE_NO_MEMORY;
    // stb_image takes the length as an int.
    if (bytes.size() > size_t(0x7FFFFFFF)) return IMAGE_WRONG_FORMAT;
    int w = 0, h = 0, channels = 0;
    // The final 3 asks for RGB output whatever the file holds; `channels` receives the file's own
    // count and is not needed.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 3);
    if (!data) return IMAGE_WRONG_FORMAT;
    if (w <= 0 || h <= 0) {
        stbi_image_free(data);
        return IMAGE_WRONG_FORMAT;
    }
    // `out` is written only from here on, so a failed decode leaves it as it was.
    out.width = w;
    out.height = h;
    out.rgb.assign(data, data + size_t(w) * size_t(h) * 3);
    stbi_image_free(data);
    return IMAGE_OK;
}

bool EncodeTga(const std::string& path, const UCHAR* rgb, LONG width, LONG height) {
    std::vector<UCHAR> bytes;
    // The image is encoded in memory first; if that fails, an existing file at `path` is not
    // touched.
    return stbi_write_tga_to_func(Append, &bytes, width, height, 3, rgb) && WriteBytes(path, bytes);
}

bool EncodeBmp(const std::string& path, const UCHAR* rgb, LONG width, LONG height) {
    std::vector<UCHAR> bytes;
    return stbi_write_bmp_to_func(Append, &bytes, width, height, 3, rgb) && WriteBytes(path, bytes);
}

} // namespace host
