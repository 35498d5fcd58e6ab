// BaseBitmap: allocation, pixel storage and access, and the load/save entry points.
#include "ge_bitmap.h"
#include "atomic_write.h"
#include "file_faults.h"
#include "image_codecs.h"
#include "ge_memory.h"
#include "runtime.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <new>

namespace {
// Reads a whole regular file; false when it is missing or unreadable.
bool ReadFile(const std::string& path, std::vector<UCHAR>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

LONG Decode(const std::string& path, host::RgbImage& image) {
    std::vector<UCHAR> bytes;
    if (!ReadFile(path, bytes)) return IMAGE_NOT_FOUND;
    // The format comes from the file's bytes, so the extension plays no part.
    host::ImageFormat format = host::SniffImageFormat(bytes);
    switch (format) {
    // The TIFF decoder is given the path, while the others work on the bytes already read.
    case host::ImageFormat::TIF:
        return host::DecodeTiff(path, image);
    case host::ImageFormat::BMP:
    case host::ImageFormat::TGA:
        return host::DecodeBmpOrTga(format, bytes, image);
    case host::ImageFormat::UNKNOWN:
        break;
    }
    return IMAGE_WRONG_FORMAT;
}

// Clamps before narrowing, so 300 is stored as 255 and not as 44.
UCHAR Channel(LONG v) {
    return UCHAR(std::clamp<LONG>(v, 0, 255));
}
} // namespace

BaseBitmap* BaseBitmap::Alloc() {
    // The object is built by placement new in a tagged block, so Free has to run the destructor by
    // hand and hand the block back through TaggedFree.
    void* p = host::TaggedAlloc(sizeof(BaseBitmap), 1, __FILE__, __LINE__);
    return p ? new (p) BaseBitmap() : nullptr;
}

void BaseBitmap::Free(BaseBitmap*& bmp) {
    if (!bmp) return;
    bmp->~BaseBitmap();
    host::TaggedFree(bmp);
    bmp = nullptr;
}

BaseBitmap::~BaseBitmap() {
    Clear();
}

// Returns to the empty state: with width and height 0, GetPixel and SetPixel treat each coordinate
// as outside and never touch the null pixels.
void BaseBitmap::Clear() {
    host::TaggedFree(pixels);
    pixels = nullptr;
    width = height = 0;
    loadedName = Filename();
}

// The old image is dropped before the checks, so a refused size leaves the bitmap empty. The size
// is stored only after the allocation succeeds.
LONG BaseBitmap::Init(LONG w, LONG h, LONG, LONG) {
    Clear();
    if (w < 1 || h < 1) return IMAGE_WRONG_FORMAT;
    // Multiplied in 64 bits, because 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (LLONG(w) * h > host::kMaxImagePixels) return IMAGE_NO_MEMORY;
    pixels = static_cast<UCHAR*>(host::TaggedAlloc(size_t(w) * size_t(h) * 3, 1, __FILE__, __LINE__));
    if (!pixels) return IMAGE_NO_MEMORY;
    width = w;
    height = h;
    return IMAGE_OK;
}

// Each step runs only if the one before gave IMAGE_OK, so the first error is the one returned. The
// outcome is recorded either way.
LONG BaseBitmap::Init(const Filename& name, LONG, Bool* isMovie) {
    if (isMovie) *isMovie = FALSE;
    Clear();
    const std::string path = name.GetString().Std();
    host::RgbImage image;
    LONG result = host::BitmapLoadFails(path) ? IMAGE_WRONG_FORMAT : Decode(path, image);
    // This Init clears again, including loadedName, which is why the name is set only after it.
    if (result == IMAGE_OK) result = Init(image.width, image.height);
    if (result == IMAGE_OK) {
        // Relies on the decoder having filled rgb with exactly width * height * 3 bytes.
        std::memcpy(pixels, image.rgb.data(), image.rgb.size());
        loadedName = name;
    }
    host::Record("bitmap-load", path, {result}, this);
    return result;
}

// Outside the image the answer is black, and a null output pointer skips that channel. Pixels lie
// row by row without padding: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
void BaseBitmap::GetPixel(LONG x, LONG y, UWORD* r, UWORD* g, UWORD* b) const {
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    const UCHAR* p = inside ? pixels + (size_t(y) * size_t(width) + size_t(x)) * 3 : nullptr;
    if (r) *r = p ? p[0] : 0;
    if (g) *g = p ? p[1] : 0;
    if (b) *b = p ? p[2] : 0;
}

Bool BaseBitmap::SetPixel(LONG x, LONG y, LONG r, LONG g, LONG b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return FALSE;
    UCHAR* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 3;
    p[0] = Channel(r);
    p[1] = Channel(g);
    p[2] = Channel(b);
    return TRUE;
}

LONG BaseBitmap::Save(const Filename& name, LONG format, BaseContainer*, LONG saveBits) const {
    const std::string path = name.GetString().Std();
    // Stays null for an unlisted format, which is then answered with IMAGE_WRONG_FORMAT, as is a
    // bitmap without pixels.
    bool (*encode)(const std::string&, const UCHAR*, LONG, LONG) = nullptr;
    switch (format) {
    case SAVER_TIF:
        encode = host::EncodeTiff;
        break;
    case SAVER_TGA:
        encode = host::EncodeTga;
        break;
    case SAVER_BMP:
        encode = host::EncodeBmp;
        break;
    default:
        break;
    }
    // Also the result when a save fault is set for the format or when the write itself fails.
    LONG result = IMAGE_NOT_FOUND;
    if (!encode || !pixels)
        result = IMAGE_WRONG_FORMAT;
    else if (!host::BitmapSaveFails(format) && host::WriteAtomically(path, [&](const std::string& temp) {
                 // Encodes to the temporary path, so a failed encoder leaves an existing image
                 // file untouched.
                 return encode(temp, pixels, width, height);
             }))
        result = IMAGE_OK;
    host::Record("bitmap-save", path, {format, saveBits, result}, this);
    return result;
}
