// BaseBitmap: an 8-bit RGB image in memory, loaded from and saved to real TIF, TGA and BMP files.
// Row 0 is the top row as any image viewer shows it; saving never flips. Any thread may use its own
// bitmap (loads and saves of different bitmaps may run concurrently).
#pragma once
#include "ge_container.h"
#include "ge_filename.h"

// Load results (choice for the failures).
const LONG IMAGE_OK = 1;
const LONG IMAGE_NOT_FOUND = -1;    // the file does not exist or cannot be read
const LONG IMAGE_WRONG_FORMAT = -2; // unknown, damaged or empty image; a bad size; an unknown saver
const LONG IMAGE_NO_MEMORY = -3;

// Saver ids for Save.
const LONG SAVER_TIF = 1100;
const LONG SAVER_TGA = 1101;
const LONG SAVER_BMP = 1102;

class BaseBitmap {
public:
    // Null when the allocation is refused. The pixels are allocated by Init.
    static BaseBitmap* Alloc();
    // Null-safe; nulls the pointer.
    static void Free(BaseBitmap*& bmp);

    // Reads TIF (by libtiff, any layout its RGBA interface reads: 8 or 16 bits, grey, palette, RGB,
    // RGBA), BMP and TGA (8-bit grey or palette, 24-bit, 32-bit with the alpha ignored, TGA also
    // run-length encoded), chosen by the file's content; 16-bit samples are scaled to 8 bits
    // (v * 255 / 65535, rounded).
    // IMAGE_OK, or IMAGE_NOT_FOUND, IMAGE_WRONG_FORMAT (also a 0 x 0 image, a truncated file, an
    // injected failure: host::test::FailBitmapLoad), IMAGE_NO_MEMORY. On failure the bitmap is empty.
    // frame and isMovie are ignored (a still image; *isMovie := FALSE).
    LONG Init(const Filename& name, LONG frame = -1, Bool* isMovie = nullptr);
    // A w x h image, every pixel 0. choice: w or h < 1 gives IMAGE_WRONG_FORMAT; depth and flags are
    // ignored (always 24-bit RGB). IMAGE_NO_MEMORY when the pixels cannot be allocated.
    LONG Init(LONG w, LONG h, LONG depth = 24, LONG flags = 0);

    // 0 before a successful Init.
    LONG GetBw() const { return width; }
    LONG GetBh() const { return height; }
    // Channels 0..255, written r, then g, then b (with all three aliased, blue wins). Out of range: 0s.
    void GetPixel(LONG x, LONG y, UWORD* r, UWORD* g, UWORD* b) const;
    // choice: each channel is clamped to 0..255. FALSE out of range.
    Bool SetPixel(LONG x, LONG y, LONG r, LONG g, LONG b);

    // format SAVER_TIF, SAVER_TGA or SAVER_BMP (else IMAGE_WRONG_FORMAT, also for an empty bitmap).
    // IMAGE_OK when written; IMAGE_NOT_FOUND when the file cannot be written (or an injected failure:
    // host::test::FailBitmapSave). choice: writes a temporary file in the target folder and renames it
    // over the target, so no partial file is ever left and an existing file is replaced. settings are
    // ignored; saveBits is recorded and ignored (8 bits per channel). What is written:
    // - TIF: baseline, little-endian, 3 x 8-bit RGB, uncompressed, chunky, orientation top-left, one strip
    //   per row, 72 dpi.
    // - TGA: type 2, 24-bit BGR, 18-byte header, no run-length encoding, bottom-up rows with the origin
    //   flag saying so.
    // - BMP: "BM", 40-byte info header, 24-bit BGR, uncompressed, bottom-up rows padded to 4 bytes.
    LONG Save(const Filename& name, LONG format, BaseContainer* settings, LONG saveBits) const;

    // Stand-in accessor: the file of the last successful load (empty for a created image), for logs.
    const Filename& GetLoadedName() const { return loadedName; }

private:
    BaseBitmap() = default;
    ~BaseBitmap();
    void Clear();

    LONG width = 0;
    LONG height = 0;
    UCHAR* pixels = nullptr; // rows top to bottom, RGB; host allocator
    Filename loadedName;
};
