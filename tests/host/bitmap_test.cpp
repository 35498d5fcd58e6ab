/*
 * Sends images through the TIF, TGA and BMP savers and back through the loader, and pins down the
 * bytes on disk, the result codes and the rules for single pixels. Most tests fill bmp, save it
 * into the fixture's scratch folder and load a file into back, then compare pixels or codes. Small
 * byte helpers read and patch headers directly, and libtiff acts as an independent reader and
 * writer of TIF files. Both bitmaps belong to the fixture, so they are freed even when an ASSERT
 * ends a test early.
 */
#include "dialog_fixture.h"
#include "file_faults.h"
#include "ge_bitmap.h"
#include <random>
#include <tiffio.h>

namespace {
using Bytes = std::vector<UCHAR>;

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteAll(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
// Stores the low byte first and drops anything above 16 bits, so 0x1234 becomes 34 12. There is no
// bounds check: at + 1 must lie inside b, which is why the tests size their buffers first.
void Put16(Bytes& b, size_t at, ULONG v) {
    b[at] = UCHAR(v);
    b[at + 1] = UCHAR(v >> 8);
}
void Put32(Bytes& b, size_t at, ULONG v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
ULONG Get16(const Bytes& b, size_t at) {
    return ULONG(b[at]) | ULONG(b[at + 1]) << 8;
}
// Joins two little-endian halves: the bytes 36 04 00 00 give 0x0436 | 0 << 16 = 1078.
ULONG Get32(const Bytes& b, size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}

struct Px {
    UWORD r, g, b;
    bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Px& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << ")";
}

// The pixel starts as black, so a GetPixel that writes nothing also yields (0,0,0). Reads outside
// the image therefore compare equal to black whether zeros were written or the variables were left
// alone.
Px PixelOf(const BaseBitmap& bmp, LONG x, LONG y) {
    Px p{0, 0, 0};
    bmp.GetPixel(x, y, &p.r, &p.g, &p.b);
    return p;
}

struct Saver {
    LONG id;
    const char* suffix;
};
// SavedFilesReadBackIdentical writes one file for each entry and expects exactly three files, so
// that count has to follow this table.
const Saver kSavers[] = {{SAVER_TIF, "tif"}, {SAVER_TGA, "tga"}, {SAVER_BMP, "bmp"}};

class BitmapTest : public DialogTest {
protected:
    // Frees the bitmaps before the base fixture is torn down. A test that never made one of them
    // passes null here, which Free accepts.
    void TearDown() override {
        BaseBitmap::Free(bmp);
        BaseBitmap::Free(back);
        DialogTest::TearDown();
    }
    // A w x h bitmap of seeded random pixels.
    void MakeNoise(LONG w, LONG h, unsigned seed) {
        // Overwrites bmp without freeing it, so call this at most once in a test. A failed ASSERT
        // leaves just this helper; the calling test carries on.
        bmp = BaseBitmap::Alloc();
        ASSERT_NE(bmp, nullptr);
        ASSERT_EQ(bmp->Init(w, h), IMAGE_OK);
        // C++ leaves the evaluation order of the three rng() arguments open, so one seed can give
        // different colours on different compilers. Compare against bmp, not against fixed
        // colours.
        std::mt19937 rng(seed);
        for (LONG y = 0; y < h; ++y)
            for (LONG x = 0; x < w; ++x)
                bmp->SetPixel(x, y, rng() & 255, rng() & 255, rng() & 255);
    }
    // Starts from a fresh bitmap each time, so nothing from an earlier load can show up in the
    // result. Pointers to the previous back are dead after this call.
    LONG Load(const std::string& path) {
        BaseBitmap::Free(back);
        back = BaseBitmap::Alloc();
        return back->Init(Filename(path.c_str()));
    }
    std::string Path(const char* name) const { return File(name); }
    // Files in the scratch folder (to see that no temporary file stays behind).
    size_t FileCount() const {
        // Counts regular files directly in the folder. Subfolders are neither counted nor entered,
        // which is why SaveFailures can create a folder and still expect 0.
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    }

    BaseBitmap* bmp = nullptr;
    BaseBitmap* back = nullptr;
};

TEST_F(BitmapTest, SavedFilesReadBackIdentical) {
    MakeNoise(7, 5, 11); // odd width: BMP rows are padded
    for (const Saver& s : kSavers) {
        std::string path = Path((std::string("noise.") + s.suffix).c_str());
        ASSERT_EQ(bmp->Save(Filename(path.c_str()), s.id, nullptr, 8), IMAGE_OK) << s.suffix;
        ASSERT_EQ(Load(path), IMAGE_OK) << s.suffix;
        ASSERT_EQ(back->GetBw(), 7);
        ASSERT_EQ(back->GetBh(), 5);
        for (LONG y = 0; y < 5; ++y)
            for (LONG x = 0; x < 7; ++x)
                ASSERT_EQ(PixelOf(*back, x, y), PixelOf(*bmp, x, y)) << s.suffix << " " << x << "," << y;
        EXPECT_EQ(back->GetLoadedName().GetString().Std(), path);
    }
    EXPECT_EQ(FileCount(), 3u) << "no temporary file is left behind";
}

// Row 0 of the bitmap is the first (top) row of each file as an independent decoder shows it.
TEST_F(BitmapTest, RowZeroIsTheFirstRowOfEveryFile) {
    MakeNoise(5, 3, 5);
    // Column 3 starts at byte 9 of a 24-bit row, the offset used for each format below. The two
    // rows must differ here, or a file stored upside down would pass unnoticed.
    const Px top = PixelOf(*bmp, 3, 0), bottom = PixelOf(*bmp, 3, 2);
    ASSERT_NE(top, bottom);

    ASSERT_EQ(bmp->Save(Filename(Path("p.bmp").c_str()), SAVER_BMP, nullptr, 8), IMAGE_OK);
    Bytes b = ReadAll(Path("p.bmp"));
    // 54 is the 14-byte file header plus the 40-byte info header.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Get32(b, 14), 40u);
    EXPECT_EQ(Get16(b, 28), 24u);
    EXPECT_EQ(Get32(b, 30), 0u) << "uncompressed";
    const LONG height = LONG(Get32(b, 22));
    ASSERT_EQ(height, 3) << "positive height: rows are stored bottom-up";
    const size_t stride = 16; // 5 * 3 = 15, padded to 4
    // With three bottom-up rows the top one is stored last, two strides after the pixel data
    // begins. For data at 54 that is 54 + 32 = 86, so the blue byte of column 3 sits at 95 and its
    // red byte at 97.
    size_t topRow = Get32(b, 10) + stride * 2;
    // BMP and TGA store blue, green, red, so the red channel is read from + 2.
    EXPECT_EQ((Px{b[topRow + 9 + 2], b[topRow + 9 + 1], b[topRow + 9]}), top);
    EXPECT_EQ((Px{b[Get32(b, 10) + 9 + 2], b[Get32(b, 10) + 9 + 1], b[Get32(b, 10) + 9]}), bottom);

    ASSERT_EQ(bmp->Save(Filename(Path("p.tga").c_str()), SAVER_TGA, nullptr, 8), IMAGE_OK);
    b = ReadAll(Path("p.tga"));
    // TGA rows have no padding: 5 * 3 * 3 = 45 bytes follow the 18-byte header.
    ASSERT_GE(b.size(), 18u + 45u);
    EXPECT_EQ(b[2], 2) << "uncompressed true colour";
    EXPECT_EQ(b[16], 24);
    EXPECT_EQ(Get16(b, 12), 5u);
    EXPECT_EQ(Get16(b, 14), 3u);
    // Either row order is accepted, as long as the descriptor bit tells the truth about it.
    const bool originTop = (b[17] & 0x20) != 0;
    // b[0] is the length of the ID field between header and pixels. With no ID and a bottom
    // origin, the top row starts at 18 + 2 * 15 = 48.
    size_t first = 18 + b[0] + (originTop ? 0 : 2 * 15);
    EXPECT_EQ((Px{b[first + 9 + 2], b[first + 9 + 1], b[first + 9]}), top);

    ASSERT_EQ(bmp->Save(Filename(Path("p.tif").c_str()), SAVER_TIF, nullptr, 8), IMAGE_OK);
    b = ReadAll(Path("p.tif"));
    EXPECT_EQ(b[0], 'I') << "little-endian";
    TIFF* tif = TIFFOpen(Path("p.tif").c_str(), "r");
    ASSERT_NE(tif, nullptr);
    // TIFFGetField writes through untyped varargs, so each variable must have exactly the width
    // libtiff uses for its tag: 16 bits for most, 32 for rows per strip, float for the resolution.
    // The zeros make an absent tag show up in the comparison.
    uint16_t samples = 0, bits = 0, photometric = 0, compression = 0, planar = 0, orientation = 0, unit = 0;
    uint32_t rowsPerStrip = 0;
    float xres = 0;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // One vector comparison prints all the tags together on a mismatch. Both lists must keep the
    // same order.
    EXPECT_EQ((std::vector<int>{samples, bits, photometric, compression, planar, orientation,
                                int(rowsPerStrip), int(xres), unit}),
              (std::vector<int>{3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, PLANARCONFIG_CONTIG,
                                ORIENTATION_TOPLEFT, 1, 72, RESUNIT_INCH}));
    std::vector<UCHAR> row(size_t(TIFFScanlineSize(tif)));
    // Unlike the other two formats, TIF keeps red first, so bytes 9 to 11 are taken in order.
    ASSERT_EQ(TIFFReadScanline(tif, row.data(), 0, 0), 1);
    EXPECT_EQ((Px{row[9], row[10], row[11]}), top);
    TIFFClose(tif);
}

TEST_F(BitmapTest, BmpOf600By600Has1080054Bytes) {
    bmp = BaseBitmap::Alloc();
    // A row of 600 pixels takes 1800 bytes, already a multiple of 4, so no padding is added: 1800
    // * 600 + 54 = 1080054. The new image is all black, which run-length encoding would shrink
    // drastically, so the exact TGA size proves raw storage.
    ASSERT_EQ(bmp->Init(600, 600), IMAGE_OK);
    ASSERT_EQ(bmp->Save(Filename(Path("big.bmp").c_str()), SAVER_BMP, nullptr, 8), IMAGE_OK);
    EXPECT_EQ(std::filesystem::file_size(Path("big.bmp")), 1080054u);
    ASSERT_EQ(bmp->Save(Filename(Path("big.tga").c_str()), SAVER_TGA, nullptr, 8), IMAGE_OK);
    EXPECT_EQ(std::filesystem::file_size(Path("big.tga")), 18u + 600u * 600u * 3u)
        << "no run-length encoding";
}

TEST_F(BitmapTest, DamagedUnknownAndMissingFilesFailCleanly) {
    MakeNoise(6, 4, 3);
    for (const Saver& s : kSavers) {
        std::string good = Path((std::string("good.") + s.suffix).c_str());
        ASSERT_EQ(bmp->Save(Filename(good.c_str()), s.id, nullptr, 8), IMAGE_OK);
        Bytes b = ReadAll(good);
        // Seven bytes are enough to reach real pixels: a 6-pixel BMP row has 18 bytes of colour
        // and only 2 of padding, so a smaller cut might lose nothing but padding.
        Bytes cut(b.begin(), b.end() - 7);
        std::string damaged = Path((std::string("cut.") + s.suffix).c_str());
        WriteAll(damaged, cut);
        // A file that exists but cannot be decoded gives IMAGE_WRONG_FORMAT; IMAGE_NOT_FOUND is
        // kept for paths with no readable file, as checked further down.
        EXPECT_EQ(Load(damaged), IMAGE_WRONG_FORMAT) << s.suffix;
        EXPECT_EQ(back->GetBw(), 0) << "a failed load leaves an empty bitmap";
        // Ten bytes end inside the BMP and TGA headers. For TIF they still cover the 8-byte file
        // header, so that load has to fail at a later stage.
        Bytes header(b.begin(), b.begin() + 10);
        WriteAll(damaged, header);
        EXPECT_EQ(Load(damaged), IMAGE_WRONG_FORMAT) << s.suffix << " header only";
    }
    WriteAll(Path("text.txt"), Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'});
    EXPECT_EQ(Load(Path("text.txt")), IMAGE_WRONG_FORMAT);
    WriteAll(Path("sig.png"), Bytes{0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13,
                                    'I',  'H', 'D', 'R', 0,  0,  0,  1,  0, 0, 0, 1});
    EXPECT_EQ(Load(Path("sig.png")), IMAGE_WRONG_FORMAT) << "not one of the three formats";
    WriteAll(Path("empty.bmp"), Bytes{});
    EXPECT_EQ(Load(Path("empty.bmp")), IMAGE_WRONG_FORMAT);
    EXPECT_EQ(Load(Path("missing.tif")), IMAGE_NOT_FOUND);
    EXPECT_EQ(Load(dir.Path()), IMAGE_NOT_FOUND) << "a folder is no file";

    Bytes zeroWide = ReadAll(Path("good.bmp"));
    // Offset 18 holds the width. The height keeps its 4, so a zero in one dimension is enough for
    // rejection.
    Put32(zeroWide, 18, 0);
    WriteAll(Path("zero.bmp"), zeroWide);
    EXPECT_EQ(Load(Path("zero.bmp")), IMAGE_WRONG_FORMAT) << "a 0 x 0 image";
}

// Hand-made files of the kinds bump images come in.
TEST_F(BitmapTest, GreyAndAlphaFilesLoad) {
    // 8-bit grey BMP: 3 x 2, palette of 256 greys, rows bottom-up padded to 4.
    Bytes bmpGrey(54 + 1024 + 8, 0);
    bmpGrey[0] = 'B';
    bmpGrey[1] = 'M';
    Put32(bmpGrey, 2, ULONG(bmpGrey.size()));
    // The pixels start after the headers and 256 palette entries of 4 bytes: 54 + 1024 = 1078.
    Put32(bmpGrey, 10, 54 + 1024);
    Put32(bmpGrey, 14, 40);
    Put32(bmpGrey, 18, 3);
    Put32(bmpGrey, 22, 2);
    Put16(bmpGrey, 26, 1);
    Put16(bmpGrey, 28, 8);
    Put32(bmpGrey, 46, 256);
    // The multiplication copies i into the three colour bytes and leaves the fourth at 0: 200
    // becomes 0x00C8C8C8.
    for (ULONG i = 0; i < 256; ++i)
        Put32(bmpGrey, 54 + 4 * i, i * 0x010101);
    const UCHAR rows[] = {10, 20, 30, 0, 200, 210, 220, 0}; // bottom row first
    std::copy(std::begin(rows), std::end(rows), bmpGrey.begin() + 54 + 1024);
    WriteAll(Path("grey.bmp"), bmpGrey);
    ASSERT_EQ(Load(Path("grey.bmp")), IMAGE_OK);
    // Pixel (0,0) comes from the second stored row and (2,1) from the first, so this checks the
    // palette lookup and the row flip together.
    EXPECT_EQ(PixelOf(*back, 0, 0), (Px{200, 200, 200}));
    EXPECT_EQ(PixelOf(*back, 2, 1), (Px{30, 30, 30}));

    // 32-bit BMP (BGRA, alpha ignored): 2 x 1.
    Bytes bmp32(54 + 8, 0);
    bmp32[0] = 'B';
    bmp32[1] = 'M';
    // The file size field at offset 2 stays 0 here, unlike in the grey file, so a successful load
    // cannot depend on it.
    Put32(bmp32, 10, 54);
    Put32(bmp32, 14, 40);
    Put32(bmp32, 18, 2);
    Put32(bmp32, 22, 1);
    Put16(bmp32, 26, 1);
    Put16(bmp32, 28, 32);
    // The alpha bytes are 0 and 255; the expected colours are the stored ones in both cases,
    // neither dropped nor scaled.
    const UCHAR bgra[] = {1, 2, 3, 0, 40, 50, 60, 255};
    std::copy(std::begin(bgra), std::end(bgra), bmp32.begin() + 54);
    WriteAll(Path("rgba.bmp"), bmp32);
    ASSERT_EQ(Load(Path("rgba.bmp")), IMAGE_OK);
    EXPECT_EQ(PixelOf(*back, 0, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelOf(*back, 1, 0), (Px{60, 50, 40}));

    // 32-bit TGA, origin top-left (descriptor 0x28: 8 alpha bits, top origin): 2 x 2.
    Bytes tga(18 + 16, 0);
    tga[2] = 2;
    Put16(tga, 12, 2);
    Put16(tga, 14, 2);
    tga[16] = 32;
    tga[17] = 0x28;
    const UCHAR tgaPixels[] = {1, 2, 3, 128, 4, 5, 6, 0, 7, 8, 9, 255, 10, 11, 12, 64};
    std::copy(std::begin(tgaPixels), std::end(tgaPixels), tga.begin() + 18);
    WriteAll(Path("rgba.tga"), tga);
    ASSERT_EQ(Load(Path("rgba.tga")), IMAGE_OK);
    EXPECT_EQ(PixelOf(*back, 0, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelOf(*back, 1, 1), (Px{12, 11, 10}));

    // The same as run-length packets: one run of 3 and one raw pixel; then cut inside the last packet.
    Bytes rle(tga.begin(), tga.begin() + 18);
    // Image type 10 is run-length true colour; the rest of the header is shared with the raw file
    // above.
    rle[2] = 10;
    // The high bit of 0x82 marks a run and the low bits give its length minus one, so 3 pixels
    // share one BGRA value. 0x00 announces a single raw pixel. The run covers (0,0), (1,0) and
    // (0,1), so the decoder has to carry a packet across the row end.
    const UCHAR packets[] = {0x82, 1, 2, 3, 128, 0x00, 10, 11, 12, 64};
    rle.insert(rle.end(), std::begin(packets), std::end(packets));
    WriteAll(Path("rle.tga"), rle);
    ASSERT_EQ(Load(Path("rle.tga")), IMAGE_OK);
    EXPECT_EQ(PixelOf(*back, 1, 0), (Px{3, 2, 1}));
    EXPECT_EQ(PixelOf(*back, 1, 1), (Px{12, 11, 10}));
    // The raw packet keeps 2 of its 4 pixel bytes, so the data ends inside a pixel, not between
    // packets.
    rle.resize(rle.size() - 2);
    WriteAll(Path("rle.tga"), rle);
    EXPECT_EQ(Load(Path("rle.tga")), IMAGE_WRONG_FORMAT);

    // 8-bit grey and 16-bit RGB TIF, written with libtiff itself.
    struct TifCase {
        const char* name;
        uint16_t samples, bits, photometric;
        std::vector<uint16_t> row; // one row of 2 pixels
        Px expect0, expect1;
    };
    // The 16-bit samples are picked for their rounding. 0x8000 gives 127.502 and becomes 128, and
    // 0x00FF gives 0.99 and becomes 1, where truncating would yield 127 and 0 and keeping just the
    // high byte would turn 0x00FF into 0.
    const TifCase tifs[] = {
        {"grey.tif", 1, 8, PHOTOMETRIC_MINISBLACK, {17, 250}, {17, 17, 17}, {250, 250, 250}},
        {"deep.tif",
         3,
         16,
         PHOTOMETRIC_RGB,
         {0xABCD, 0x1234, 0xFFFF, 0x0100, 0x00FF, 0x8000},
         {171, 18, 255},
         {1, 1, 128}}, // v * 255 / 65535, rounded
    };
    for (const TifCase& c : tifs) {
        TIFF* tif = TIFFOpen(Path(c.name).c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        std::vector<UCHAR> raw;
        for (uint16_t v : c.row) {
            if (c.bits == 8)
                raw.push_back(UCHAR(v));
            else {
                // libtiff takes 16-bit samples in the host's byte order, so low byte first assumes
                // a little-endian host.
                raw.push_back(UCHAR(v));
                raw.push_back(UCHAR(v >> 8));
            }
        }
        ASSERT_EQ(TIFFWriteScanline(tif, raw.data(), 0, 0), 1);
        // Closing writes out the directory, so it must come before the load.
        TIFFClose(tif);
        ASSERT_EQ(Load(Path(c.name)), IMAGE_OK) << c.name;
        EXPECT_EQ(PixelOf(*back, 0, 0), c.expect0) << c.name;
        EXPECT_EQ(PixelOf(*back, 1, 0), c.expect1) << c.name;
    }
}

TEST_F(BitmapTest, InjectedLoadAndSaveFailures) {
    MakeNoise(4, 4, 9);
    ASSERT_EQ(bmp->Save(Filename(Path("a.tif").c_str()), SAVER_TIF, nullptr, 8), IMAGE_OK);
    ASSERT_EQ(bmp->Save(Filename(Path("b.bmp").c_str()), SAVER_BMP, nullptr, 8), IMAGE_OK);
    const uintmax_t before = std::filesystem::file_size(Path("b.bmp"));

    // The load fault is tied to a file name: b.bmp still loads while a.tif fails.
    host::test::FailBitmapLoad("a.tif");
    EXPECT_EQ(Load(Path("a.tif")), IMAGE_WRONG_FORMAT);
    EXPECT_EQ(Load(Path("b.bmp")), IMAGE_OK);

    // The save fault is tied to a saver id, so the TGA save below succeeds while it is set.
    host::test::FailBitmapSave(SAVER_BMP);
    BaseBitmap* other = BaseBitmap::Alloc();
    // The replacement is 1 x 1 and the old file 4 x 4, so an overwrite would change the file size.
    ASSERT_EQ(other->Init(1, 1), IMAGE_OK);
    EXPECT_EQ(other->Save(Filename(Path("b.bmp").c_str()), SAVER_BMP, nullptr, 8), IMAGE_NOT_FOUND);
    EXPECT_EQ(std::filesystem::file_size(Path("b.bmp")), before) << "the old file is untouched";
    EXPECT_EQ(other->Save(Filename(Path("c.tga").c_str()), SAVER_TGA, nullptr, 8), IMAGE_OK);
    BaseBitmap::Free(other);
    // The last log entry belongs to the TGA save and holds the saver id, the 8 passed as last
    // argument and the result code.
    EXPECT_EQ(host::test::Log("bitmap-save").back().ints, (std::vector<LLONG>{SAVER_TGA, 8, IMAGE_OK}));

    host::test::Reset();
    EXPECT_EQ(Load(Path("a.tif")), IMAGE_OK) << "Reset clears the injections";
}

TEST_F(BitmapTest, SaveFailures) {
    MakeNoise(2, 2, 1);
    // An unknown saver id gives IMAGE_WRONG_FORMAT, while the unusable paths below give
    // IMAGE_NOT_FOUND.
    EXPECT_EQ(bmp->Save(Filename(Path("x.png").c_str()), 1103, nullptr, 8), IMAGE_WRONG_FORMAT);
    EXPECT_EQ(bmp->Save(Filename(Path("no/such/folder/x.tif").c_str()), SAVER_TIF, nullptr, 8),
              IMAGE_NOT_FOUND);
    // A folder holding the target name blocks the final file, which also tests that the failed
    // save cleans up after itself.
    std::filesystem::create_directory(Path("taken.bmp"));
    EXPECT_EQ(bmp->Save(Filename(Path("taken.bmp").c_str()), SAVER_BMP, nullptr, 8), IMAGE_NOT_FOUND);
    EXPECT_EQ(FileCount(), 0u) << "no temporary file is left behind";
    // Init was never called, so there are no pixels to write.
    BaseBitmap* empty = BaseBitmap::Alloc();
    EXPECT_EQ(empty->Save(Filename(Path("e.tif").c_str()), SAVER_TIF, nullptr, 8), IMAGE_WRONG_FORMAT);
    // Free takes the pointer by reference and sets it to null, so freeing twice through the same
    // variable is harmless.
    BaseBitmap::Free(empty);
    EXPECT_EQ(empty, nullptr);
    BaseBitmap::Free(empty); // null-safe
}

TEST_F(BitmapTest, CreationAndPixelAccess) {
    bmp = BaseBitmap::Alloc();
    EXPECT_EQ(bmp->GetBw(), 0);
    // A rejected size does not spoil the object; the same bitmap is initialised properly two lines
    // later.
    EXPECT_EQ(bmp->Init(0, 5), IMAGE_WRONG_FORMAT);
    EXPECT_EQ(bmp->Init(5, -1), IMAGE_WRONG_FORMAT);
    ASSERT_EQ(bmp->Init(3, 2), IMAGE_OK);
    EXPECT_EQ(PixelOf(*bmp, 2, 1), (Px{0, 0, 0})) << "a new image is black";

    // Out-of-range channels are clamped and still count as success; FALSE is returned for
    // coordinates outside the image.
    EXPECT_TRUE(bmp->SetPixel(1, 1, -5, 128, 300));
    EXPECT_EQ(PixelOf(*bmp, 1, 1), (Px{0, 128, 255})) << "channels are clamped";
    EXPECT_FALSE(bmp->SetPixel(3, 0, 1, 1, 1));
    EXPECT_FALSE(bmp->SetPixel(0, -1, 1, 1, 1));
    ASSERT_TRUE(bmp->SetPixel(0, 0, 10, 20, 30));
    UWORD same = 0;
    // With one variable for all three channels the last write wins, so a caller that passes the
    // same address three times gets blue.
    bmp->GetPixel(0, 0, &same, &same, &same);
    EXPECT_EQ(same, 30) << "written r, g, then b";
    EXPECT_EQ(PixelOf(*bmp, -1, 0), (Px{0, 0, 0}));
    EXPECT_EQ(PixelOf(*bmp, 0, 2), (Px{0, 0, 0}));
}

TEST_F(BitmapTest, AllocationFailures) {
    // The fault hits the next allocation and is then used up, so the second Alloc succeeds without
    // a reset.
    host::test::FailNthAllocation(1);
    EXPECT_EQ(BaseBitmap::Alloc(), nullptr);
    bmp = BaseBitmap::Alloc();
    ASSERT_NE(bmp, nullptr);
    host::test::FailNthAllocation(1);
    EXPECT_EQ(bmp->Init(4, 4), IMAGE_NO_MEMORY);
    EXPECT_EQ(bmp->GetBw(), 0);
    ASSERT_EQ(bmp->Init(4, 4), IMAGE_OK);
    ASSERT_EQ(bmp->Save(Filename(Path("m.tga").c_str()), SAVER_TGA, nullptr, 8), IMAGE_OK);
    back = BaseBitmap::Alloc();
    // Armed after Alloc, so the failure falls inside Init and not on the bitmap object itself.
    host::test::FailNthAllocation(1);
    EXPECT_EQ(back->Init(Filename(Path("m.tga").c_str())), IMAGE_NO_MEMORY)
        << "loading allocates its pixels through the host";
}
} // namespace
