// TIF decoding and encoding with libtiff.
#include "image_codecs.h"
#include "ge_bitmap.h"
#include "runtime.h"
#include <cstdarg>
#include <cstdio>
#include <tiffio.h>

namespace host {
namespace {
// libtiff reports through process-wide handlers; its messages go to the log instead of stderr.
void LogTiffError(const char* module, const char* fmt, va_list args) {
    // Longer messages are cut to fit, with the terminating zero kept.
    char text[512];
    std::vsnprintf(text, sizeof text, fmt, args);
    Record("bitmap-error", std::string(module ? module : "libtiff") + ": " + text);
}
void IgnoreTiffWarning(const char*, const char*, va_list) {}

const bool handlersInstalled = [] {
    TIFFSetErrorHandler(LogTiffError);
    TIFFSetWarningHandler(IgnoreTiffWarning);
    return true;
}();

// Closes the file on every way out of the functions below, early returns included. A failed open
// leaves tif null, which is skipped.
struct TiffCloser {
    TIFF* tif;
    ~TiffCloser() {
        if (tif) TIFFClose(tif);
    }
};
} // namespace

LONG DecodeTiff(const std::string& path, RgbImage& out) {
    TiffCloser file{TIFFOpen(path.c_str(), "r")};
    if (!file.tif) return IMAGE_WRONG_FORMAT;
    char message[1024];
    // Asks libtiff whether its RGBA reader can handle this file; if not, it puts the reason into
    // `message`.
    if (!TIFFRGBAImageOK(file.tif, message)) {
        Record("bitmap-error", path + ": " + message);
        return IMAGE_WRONG_FORMAT;
    }
    // Preset to 0 so that a missing size tag ends in the refusal below.
    uint32_t w = 0, h = 0;
    TIFFGetField(file.tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(file.tif, TIFFTAG_IMAGELENGTH, &h);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return IMAGE_WRONG_FORMAT;
    // Multiplied in 64 bits and checked before the raster is allocated, which takes 4 bytes per
    // pixel.
    if (LLONG(w) * LLONG(h) > kMaxImagePixels) return IMAGE_NO_MEMORY;
    std::vector<uint32_t> raster(size_t(w) * h);
    // The orientation argument puts the top row first, as RgbImage requires. The final 1 makes
    // libtiff stop at the first read error, so a damaged file is refused instead of being returned
    // half filled.
    if (!TIFFReadRGBAImageOriented(file.tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1))
        return IMAGE_WRONG_FORMAT;
    out.width = LONG(w);
    out.height = LONG(h);
    out.rgb.resize(raster.size() * 3);
    // Each raster entry packs four channels; the macros pick out red, green and blue, and alpha is
    // dropped.
    for (size_t i = 0; i < raster.size(); ++i) {
        out.rgb[3 * i] = UCHAR(TIFFGetR(raster[i]));
        out.rgb[3 * i + 1] = UCHAR(TIFFGetG(raster[i]));
        out.rgb[3 * i + 2] = UCHAR(TIFFGetB(raster[i]));
    }
    return IMAGE_OK;
}

bool EncodeTiff(const std::string& path, const UCHAR* rgb, LONG width, LONG height) {
    // "l" makes the file little-endian on any host. Opening for writing already truncates an
    // existing file.
    TiffCloser file{TIFFOpen(path.c_str(), "wl")};
    if (!file.tif) return false;
    TIFF* tif = file.tif;
    // The chain stops at the first field libtiff refuses, and then no row is written. The tags
    // describe uncompressed, interleaved 8-bit RGB with one row per strip, which matches the
    // row-by-row writing below.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(width)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(height)) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) && TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1) && TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0) &&
              TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0) &&
              TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<UCHAR> row(size_t(width) * 3);
    for (LONG y = 0; ok && y < height; ++y) {
        // TIFFWriteScanline may modify its buffer, so it gets a copy.
        std::copy(rgb + size_t(y) * row.size(), rgb + size_t(y + 1) * row.size(), row.begin());
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) == 1;
    }
    // Flushed explicitly because TIFFClose returns nothing: a late write error would otherwise go
    // unnoticed.
    return ok && TIFFFlush(tif) == 1;
}

} // namespace host
