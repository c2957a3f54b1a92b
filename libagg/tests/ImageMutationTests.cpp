// Damaged image files: valid PNG, JPEG, BMP and TIFF files are cut short and
// mutated (a fixed seed, a bounded count) and every reader of their kind is
// run on them.  A reader either refuses the file (result 0, nothing handed
// over) or hands over a whole buffer of the size it reports: the block is
// measured, and AddressSanitizer watches every byte of it.

#include "ImageTestSupport.h"

#include <cstdint>
#include <malloc.h>
#include <random>

#include <tiffio.h>

#include "bmp/Bmp.h"

namespace {

enum class Kind { png, jpeg, bmp, tiff };

struct Seed {
    std::string name;
    Kind kind;
    Bytes file;
};

// PNG chunk CRC (the ISO 3309 polynomial, reflected).
uint32_t Crc32(const unsigned char* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

uint32_t ReadBE32(const Bytes& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           uint32_t(b[at + 3]);
}

// Gives every whole chunk a matching CRC again, so that a mutation reaches
// the decoder instead of the checksum test.
void FixPngCrcs(Bytes& b)
{
    size_t at = 8;
    while (at + 12 <= b.size()) {
        const size_t length = ReadBE32(b, at);
        if (length > b.size() - at - 12) {
            break;
        }
        const uint32_t crc = Crc32(b.data() + at + 4, length + 4);
        for (int i = 0; i < 4; ++i) {
            b[at + 8 + length + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        }
        at += length + 12;
    }
}

// Offset of the IEND chunk: a PNG cut before it lacks image data.
size_t PngEndOffset(const Bytes& b)
{
    size_t at = 8;
    while (at + 8 <= b.size() && memcmp(b.data() + at + 4, "IEND", 4) != 0) {
        at += ReadBE32(b, at) + 12;
    }
    return at;
}

// Reads n bytes of a C-heap block, so that AddressSanitizer sees a block
// shorter than its reported size; the block's own size is checked too.
volatile unsigned g_sink;
void Touch(const unsigned char* p, size_t n)
{
    EXPECT_GE(malloc_usable_size(const_cast<unsigned char*>(p)), n) << "block smaller than announced";
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += p[i];
    g_sink = sum;
}

// Reads every byte of a buffer a loader handed over, then releases it.
void CheckAndFree(agg::rendering_buffer& rb, unsigned bpp, const std::string& what)
{
    ASSERT_NE(rb.buf(), nullptr) << what;
    EXPECT_GT(rb.width(), 0u) << what;
    EXPECT_GT(rb.height(), 0u) << what;
    EXPECT_EQ(rb.stride(), static_cast<int>(rb.width() * bpp)) << what;
    // One block holds every row.
    Touch(rb.buf(), size_t(rb.width()) * rb.height() * bpp);
    free(rb.buf());
}

class DamagedImageTest : public ImageFileTest {
protected:
    std::vector<Seed> MakeSeeds()
    {
        std::vector<Seed> seeds;
        auto add = [&](const std::string& name, Kind kind) {
            seeds.push_back({name, kind, ReadAll(Path(name))});
            EXPECT_FALSE(seeds.back().file.empty()) << name;
        };
        Bytes rgba(7 * 5 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 37);
        png_utils_save_buffer_to_png(Path("rgb.png").c_str(), rgba.data(), 7, 5, BMPColorSpaceRGB);
        png_utils_save_buffer_to_png(Path("rgba.png").c_str(), rgba.data(), 7, 5, BMPColorSpaceRGBA);
        png_utils_save_buffer_to_png(Path("grey.png").c_str(), rgba.data(), 7, 5, BMPColorSpaceGray);
        WritePng(Path("pal4i.png"), 7, 5, 4, PNG_COLOR_TYPE_PALETTE, Bytes(4 * 5, 0x12), 4,
                 {10, 20, 30, 40, 50, 60, 70, 80, 90}, true);
        WritePng(Path("ga16.png"), 5, 3, 16, PNG_COLOR_TYPE_GRAY_ALPHA, Bytes(5 * 3 * 4, 0x81), 20);
        WritePng(Path("g1i.png"), 9, 4, 1, PNG_COLOR_TYPE_GRAY, Bytes(2 * 4, 0xA5), 2, Bytes(), true);
        for (const char* name : {"rgb.png", "rgba.png", "grey.png", "pal4i.png", "ga16.png", "g1i.png"}) {
            add(name, Kind::png);
        }

        Bytes rgb(16 * 16 * 4);
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 13);
        WriteJpeg(Path("grey.jpg"), 16, 16, 1, JCS_GRAYSCALE, rgb);
        WriteJpeg(Path("rgb.jpg"), 16, 16, 3, JCS_RGB, rgb);
        WriteJpeg(Path("prog.jpg"), 16, 16, 3, JCS_RGB, rgb, true, true);
        WriteJpeg(Path("cmyk.jpg"), 8, 8, 4, JCS_CMYK, rgb, true);
        for (const char* name : {"grey.jpg", "rgb.jpg", "prog.jpg", "cmyk.jpg"}) {
            add(name, Kind::jpeg);
        }

        for (unsigned width : {3u, 5u}) {
            CBmp bmp;
            bmp.Init(width, 3);
            for (int i = 0; i < bmp.RowBytes() * 3; ++i) bmp.Pixels()[i] = static_cast<unsigned char>(i);
            const std::string name = "w" + std::to_string(width) + ".bmp";
            EXPECT_TRUE(bmp.Save(Path(name)));
            add(name, Kind::bmp);
        }

        write_tiff(Path("rgb.tif").c_str(), 4, 3, rgb.data());
        TIFF* tif = TIFFOpen(Path("lzw.tif").c_str(), "w");
        EXPECT_NE(tif, nullptr);
        if (tif != nullptr) {
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 6);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 2);
            for (uint32_t y = 0; y < 4; ++y) TIFFWriteScanline(tif, rgb.data() + y * 18, y, 0);
            TIFFClose(tif);
        }
        add("rgb.tif", Kind::tiff);
        add("lzw.tif", Kind::tiff);
        return seeds;
    }

    // Runs every reader of the kind on the file at `path` (whose bytes are
    // `bytes`); true when any of them accepted it.
    bool ReadAllWays(Kind kind, const std::string& path, const Bytes& bytes, int flip,
                     const std::string& what)
    {
        typedef int (*Loader)(const char*, agg::rendering_buffer*, int);
        struct Way {
            Loader load;
            unsigned bpp;
        };
        std::vector<Way> ways = {{agg_load_image_rgba32, 4}};
        switch (kind) {
        case Kind::png:
            ways.push_back({agg_load_png_rgba32, 4});
            ways.push_back({agg_load_png_rgb24, 3});
            break;
        case Kind::jpeg:
            ways.push_back({agg_load_jpeg_rgba32, 4});
            ways.push_back({agg_load_jpeg_rgb24, 3});
            break;
        case Kind::bmp:
            ways.push_back({agg_load_bmp_rgba32, 4});
            ways.push_back({agg_load_bmp_rgb24, 3});
            break;
        case Kind::tiff:
            ways.push_back({agg_load_image_rgb24, 3});
            break;
        }
        bool accepted = false;
        for (const Way& way : ways) {
            unsigned char marker = 0;
            agg::rendering_buffer rb(&marker, 1, 1, 1);
            const int result = way.load(path.c_str(), &rb, flip);
            if (result == 1) {
                accepted = true;
                CheckAndFree(rb, way.bpp, what);
            } else {
                EXPECT_EQ(result, 0) << what;
                EXPECT_EQ(rb.buf(), &marker) << what;
            }
        }

        switch (kind) {
        case Kind::png: {
            unsigned char** rows = nullptr;
            png_structp png = nullptr;
            png_infop info = nullptr;
            int width = 0;
            int height = 0;
            const int result = read_png_file(path.c_str(), rows, png, info, width, height);
            if (result == 1) {
                accepted = true;
                EXPECT_NE(rows, nullptr) << what;
                EXPECT_GT(width, 0) << what;
                EXPECT_GT(height, 0) << what;
                EXPECT_GE(malloc_usable_size(rows), size_t(height) * sizeof *rows) << what;
                for (int y = 0; y < height; ++y) {
                    Touch(rows[y], 4 * size_t(width));
                    free(rows[y]);
                }
                free(rows);
                png_destroy_read_struct(&png, &info, nullptr);
            } else {
                EXPECT_EQ(result, 0) << what;
                EXPECT_EQ(rows, nullptr) << what;
                EXPECT_EQ(png, nullptr) << what;
            }
            break;
        }
        case Kind::jpeg: {
            const int result = read_JPEG_file(path.c_str(), 0, 0, nullptr);
            EXPECT_TRUE(result == 0 || result == 1) << what << ": " << result;
            accepted = result == 1 || accepted;
            break;
        }
        case Kind::bmp: {
            CBmp bmp;
            if (bmp.LoadFileData(bytes.data(), bytes.size())) {
                accepted = true;
                EXPECT_GT(bmp.Width(), 0u) << what;
                EXPECT_GT(bmp.Height(), 0u) << what;
                EXPECT_EQ(static_cast<size_t>(bmp.RowBytes()), CBmp::RowBytesForWidth(bmp.Width())) << what;
                EXPECT_NE(bmp.Pixels(), nullptr) << what;
                if (bmp.Pixels() != nullptr)
                    Touch(bmp.Pixels(), static_cast<size_t>(bmp.RowBytes()) * bmp.Height());
            } else {
                EXPECT_EQ(bmp.Pixels(), nullptr) << what << ": a refused file leaves the bitmap empty";
            }
            break;
        }
        case Kind::tiff: {
            unsigned width = 0;
            unsigned height = 0;
            unsigned char* rgb = read_tiff(path.c_str(), &width, &height);
            if (rgb != nullptr) {
                accepted = true;
                EXPECT_GT(width, 0u) << what;
                EXPECT_GT(height, 0u) << what;
                Touch(rgb, size_t(width) * height * 3);
                free(rgb);
            }
            break;
        }
        }
        return accepted;
    }
};

}  // namespace

// A file cut anywhere before its last image byte holds too little: PNG, BMP
// and TIFF readers refuse it.  (A JPEG reader fills a cut file's missing
// rows, so for JPEG only a sound result is required.)
TEST_F(DamagedImageTest, TruncatedFilesAreRefused)
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    const std::string path = Path("cut");
    for (const Seed& seed : MakeSeeds()) {
        ASSERT_TRUE(ReadAllWays(seed.kind, Path(seed.name), seed.file, 0, seed.name)) << seed.name;
        size_t mustFail = seed.file.size();
        if (seed.kind == Kind::png) {
            mustFail = PngEndOffset(seed.file);
        }
        // Every length for a small file; about 120 evenly spread for a larger one.
        const size_t step = seed.file.size() / 120 + 1;
        for (size_t length = 0; length < seed.file.size(); length += step) {
            WriteAll(path, Bytes(seed.file.begin(), seed.file.begin() + length));
            const std::string what = seed.name + " cut to " + std::to_string(length);
            const bool accepted = ReadAllWays(seed.kind, path, Bytes(seed.file.begin(), seed.file.begin() + length),
                                              static_cast<int>(length & 1), what);
            if (seed.kind != Kind::jpeg && length < mustFail) {
                EXPECT_FALSE(accepted) << what;
            }
        }
    }
}

// Bytes overwritten at random places (PNG chunks keep valid CRCs so that the
// damage reaches the decoder): whatever a reader makes of it, nothing is
// read or written out of bounds and nothing leaks.
TEST_F(DamagedImageTest, MutatedFilesNeverOverrun)
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    std::mt19937 rng(20261214);
    const std::string path = Path("mutated");
    const unsigned char interesting[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x07, 0x08, 0x10,
                                         0x7F, 0x80, 0xFE, 0xFF};
    for (const Seed& seed : MakeSeeds()) {
        for (int round = 0; round < 150; ++round) {
            Bytes file = seed.file;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // Headers are where the damage matters most: half of the edits
                // land in the first 64 bytes.
                const size_t span = (rng() & 1) != 0 ? std::min<size_t>(64, file.size()) : file.size();
                const size_t at = rng() % span;
                switch (rng() % 3) {
                case 0:
                    file[at] ^= static_cast<unsigned char>(1u << (rng() % 8));
                    break;
                case 1:
                    file[at] = interesting[rng() % sizeof interesting];
                    break;
                default:
                    file[at] = static_cast<unsigned char>(rng());
                    break;
                }
            }
            if (seed.kind == Kind::png) {
                FixPngCrcs(file);
            }
            WriteAll(path, file);
            ReadAllWays(seed.kind, path, file, round & 1,
                        seed.name + " round " + std::to_string(round));
        }
    }
}
