/*
 * Round-trips pictures through the PNG, JPEG, BMP, TIFF and PPM writers and loads them into agg
 * rendering buffers. It checks sizes, strides, row order under flip, and how each stored layout
 * widens to three or four bytes a pixel. Broken or unsupported files must give 0 without replacing
 * the caller's buffer. Some pictures come from the library's savers, others straight from libpng,
 * libjpeg or libtiff, so layouts the savers never produce are covered. Expected values are
 * computed from the source samples, with a tolerance for lossy JPEG.
 */
#include "ImageTestSupport.h"

#include <cstring>

#include <tiffio.h>

#include "bmp/Bmp.h"

namespace {

// A 2 x 2 picture in the three layouts the PNG saver writes, top row first.
const Bytes kGray = {10, 20, 30, 40};
const Bytes kRgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const Bytes kRgba = {1, 2, 3, 50, 4, 5, 6, 60, 7, 8, 9, 70, 10, 11, 12, 80};

// Expected R, G, B, A of pixel (x, y) of the picture as stored (top first).
Bytes Expected(int code, unsigned x, unsigned y)
{
    // Index into the 2 x 2 source; for example, (1, 1) is 3. Grey repeats its level with an opaque
    // alpha, and any code other than grey or RGB is read as RGBA.
    const unsigned i = y * 2 + x;
    switch (code) {
    case BMPColorSpaceGray:
        return {kGray[i], kGray[i], kGray[i], 255};
    case BMPColorSpaceRGB:
        return {kRgb[3 * i], kRgb[3 * i + 1], kRgb[3 * i + 2], 255};
    default:
        return {kRgba[4 * i], kRgba[4 * i + 1], kRgba[4 * i + 2], kRgba[4 * i + 3]};
    }
}

bool Near(const unsigned char* pixel, const Bytes& want, int tolerance)
{
    for (size_t i = 0; i < want.size(); ++i) {
        // Compares only as many channels as want holds, so a three-value want checks RGB and
        // ignores alpha.
        if (abs(pixel[i] - want[i]) > tolerance) return false;
    }
    return true;
}

Bytes Px(const unsigned char* p, size_t n)
{
    return Bytes(p, p + n);
}

}  // namespace

// Each layout the PNG saver writes is loaded at four and three bytes a pixel, with and without
// flip. A stride of 2 * bpp shows rows carry no padding, and a flipped load puts stored row 1 - y
// at row y. The three-byte load drops alpha, so an RGBA source yields its raw colour.
TEST_F(ImageFileTest, PngRoundTripsByLayoutFlipAndPixelSize)
{
    struct Source {
        int code;
        const Bytes* data;
    } sources[] = {{BMPColorSpaceGray, &kGray}, {BMPColorSpaceRGB, &kRgb}, {BMPColorSpaceRGBA, &kRgba}};
    for (const Source& s : sources) {
        const std::string path = Path("rt.png");
        ASSERT_EQ(png_utils_save_buffer_to_png(path.c_str(), const_cast<unsigned char*>(s.data->data()),
                                               2, 2, s.code),
                  1);
        for (unsigned bpp : {4u, 3u}) {
            for (int flip : {0, 1}) {
                LoadedImage img;
                const int ok = bpp == 4 ? agg_load_png_rgba32(path.c_str(), &img.rb, flip)
                                        : agg_load_png_rgb24(path.c_str(), &img.rb, flip);
                ASSERT_EQ(ok, 1) << s.code;
                ASSERT_EQ(img.rb.width(), 2u);
                ASSERT_EQ(img.rb.height(), 2u);
                EXPECT_EQ(img.rb.stride(), static_cast<int>(2 * bpp));
                for (unsigned y = 0; y < 2; ++y) {
                    for (unsigned x = 0; x < 2; ++x) {
                        const Bytes want = Expected(s.code, x, flip ? 1 - y : y);
                        EXPECT_EQ(Px(img.Pixel(x, y, bpp), bpp), Bytes(want.begin(), want.begin() + bpp))
                            << "code " << s.code << " bpp " << bpp << " flip " << flip << " at " << x
                            << "," << y;
                    }
                }
            }
        }
    }
}

// Rows are decoded straight into their flipped places and the loaded block
// is not cleared first: every pixel of a larger image, of every stored
// layout, interlaced or not, still comes out as its samples say, the flipped
// load holding the same rows in reverse order.
TEST_F(ImageFileTest, PngLoadsEveryPixelOfEveryLayoutInEitherRowOrder)
{
    // Sizes of 29 x 17 make rows that are not a multiple of 4 bytes and leave partial 8 x 8 blocks
    // in the interlaced files.
    const unsigned width = 29, height = 17;
    struct Layout {
        int colorType;
        unsigned channels;
    } layouts[] = {{PNG_COLOR_TYPE_GRAY, 1}, {PNG_COLOR_TYPE_GRAY_ALPHA, 2}, {PNG_COLOR_TYPE_RGB, 3}, {PNG_COLOR_TYPE_RGB_ALPHA, 4}};
    // A fixed seed gives the same samples on every run.
    srand(44);
    for (const Layout& layout : layouts) {
        for (bool interlaced : {false, true}) {
            Bytes rows(width * height * layout.channels);
            for (unsigned char& b : rows) {
                b = static_cast<unsigned char>(rand() & 0xFF);
            }
            const std::string path = Path("random.png");
            // Rows are packed at width * channels bytes, with no palette.
            WritePng(path, width, height, 8, layout.colorType, rows, width * layout.channels, Bytes(), interlaced);
            // R, G, B, A of the sample at (x, y).
            auto expected = [&](unsigned x, unsigned y) {
                const unsigned char* s = rows.data() + (y * width + x) * layout.channels;
                if (layout.channels <= 2) {
                    return Bytes{s[0], s[0], s[0], layout.channels == 2 ? s[1] : static_cast<unsigned char>(255)};
                }
                return Bytes{s[0], s[1], s[2], layout.channels == 4 ? s[3] : static_cast<unsigned char>(255)};
            };
            for (unsigned bpp : {4u, 3u}) {
                if (bpp == 3 && layout.channels != 3) {
                    continue;  // the three-byte loader composes nothing but plain colour
                }
                for (int flip : {0, 1}) {
                    LoadedImage img;
                    const int ok = bpp == 4 ? agg_load_png_rgba32(path.c_str(), &img.rb, flip) : agg_load_png_rgb24(path.c_str(), &img.rb, flip);
                    ASSERT_EQ(ok, 1) << layout.colorType;
                    ASSERT_EQ(img.rb.width(), width);
                    ASSERT_EQ(img.rb.height(), height);
                    // Mismatches are counted rather than reported one by one, so a wrong layout
                    // gives one failure line instead of up to 493.
                    int wrong = 0;
                    for (unsigned y = 0; y < height; ++y) {
                        for (unsigned x = 0; x < width; ++x) {
                            // With flip, output row y holds stored row height - 1 - y; for
                            // example, row 0 holds row 16.
                            const Bytes want = expected(x, flip ? height - 1 - y : y);
                            wrong += Px(img.Pixel(x, y, bpp), bpp) != Bytes(want.begin(), want.begin() + bpp);
                        }
                    }
                    EXPECT_EQ(wrong, 0) << "type " << layout.colorType << " interlaced " << interlaced << " bpp " << bpp << " flip " << flip;
                }
            }
        }
    }
}

// The byte 0xA0 holds bits 1, 0, 1 for the three 1-bit pixels: white, black, white. The 16-bit
// samples keep their high bytes 0x12, 0x56, 0x9A. The 2-bit byte 0x10 holds indices 0 and 1, which
// pick the palette entries (200, 0, 0) and (0, 0, 90).
TEST_F(ImageFileTest, PngOddLayoutsAreWidenedNotOverrun)
{
    // 1-bit grey, width 3: one byte holds the row.
    WritePng(Path("g1.png"), 3, 1, 1, PNG_COLOR_TYPE_GRAY, {0xA0}, 1);
    // 16-bit RGB: samples cut to their high byte.
    WritePng(Path("rgb16.png"), 1, 1, 16, PNG_COLOR_TYPE_RGB, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, 6);
    // 2-bit palette of two colours.
    WritePng(Path("pal.png"), 2, 1, 2, PNG_COLOR_TYPE_PALETTE, {0x10}, 1, {200, 0, 0, 0, 0, 90});
    // 8-bit grey of value 128, and grey with alpha.
    WritePng(Path("g8.png"), 1, 1, 8, PNG_COLOR_TYPE_GRAY, {128}, 1);
    WritePng(Path("ga.png"), 2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {60, 10, 90, 0}, 4);

    struct Case {
        const char* file;
        unsigned bpp;
        unsigned x;
        Bytes want;
    } cases[] = {
        {"g1.png", 4, 0, {255, 255, 255, 255}},
        {"g1.png", 4, 1, {0, 0, 0, 255}},
        {"g1.png", 4, 2, {255, 255, 255, 255}},
        {"g1.png", 3, 1, {0, 0, 0}},
        {"rgb16.png", 4, 0, {0x12, 0x56, 0x9A, 255}},
        {"rgb16.png", 3, 0, {0x12, 0x56, 0x9A}},
        {"pal.png", 4, 0, {255, 255, 255, 255}},  // palettes stay opaque white
        {"pal.png", 4, 1, {255, 255, 255, 255}},
        {"pal.png", 3, 0, {200, 0, 0}},  // the three-byte loader expands them
        {"pal.png", 3, 1, {0, 0, 90}},
        {"g8.png", 4, 0, {128, 128, 128, 255}},
        {"ga.png", 4, 0, {60, 60, 60, 10}},
        {"ga.png", 4, 1, {90, 90, 90, 0}},
        {"ga.png", 3, 0, {60, 60, 60}},
    };
    for (const Case& c : cases) {
        LoadedImage img;
        const std::string path = Path(c.file);
        // Loaded through the general entry points rather than the PNG-specific ones.
        const int ok = c.bpp == 4 ? agg_load_image_rgba32(path.c_str(), &img.rb, 0)
                                  : agg_load_image_rgb24(path.c_str(), &img.rb, 0);
        ASSERT_EQ(ok, 1) << c.file;
        EXPECT_EQ(Px(img.Pixel(c.x, 0, c.bpp), c.bpp), c.want) << c.file << " bpp " << c.bpp << " x " << c.x;
    }
}

// Each of four broken files is refused by both PNG loaders and by the general loader, and rb must
// stay on its one-byte marker buffer. read_png_file must return 0 and leave its outputs at the
// values passed in.
TEST_F(ImageFileTest, BrokenPngGivesZeroAndLeavesTheRecord)
{
    ASSERT_EQ(png_utils_save_buffer_to_png(Path("ok.png").c_str(), const_cast<unsigned char*>(kRgb.data()),
                                           2, 2, BMPColorSpaceRGB),
              1);
    const Bytes good = ReadAll(Path("ok.png"));
    Bytes corrupt = good;
    // Scrambling starts at byte 40, after the signature and header chunk, and stops before the
    // last 12 bytes, the closing chunk. Only the image data is damaged.
    for (size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;  // image data scrambled

    // A header declaring 65535 x 65535 and no image data.
    {
        // Written straight through libpng under the setjmp guard its error handling needs. Only
        // the header goes out, so the file declares far more data than it holds.
        FILE* file = fopen(Path("huge.png").c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, 65535, 65535, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
        }
        png_destroy_write_struct(&png, &info);
        fclose(file);
    }
    // Half a file, a scrambled one, and the bare 8-byte signature.
    WriteAll(Path("cut.png"), Bytes(good.begin(), good.begin() + good.size() / 2));
    WriteAll(Path("corrupt.png"), corrupt);
    WriteAll(Path("signature-only.png"), Bytes(good.begin(), good.begin() + 8));

    for (const char* name : {"cut.png", "corrupt.png", "signature-only.png", "huge.png"}) {
        unsigned char marker = 0;
        // A one-byte buffer is attached in advance, and rb.buf() must still point at it after each
        // refused load.
        agg::rendering_buffer rb(&marker, 1, 1, 1);
        EXPECT_EQ(agg_load_png_rgba32(Path(name).c_str(), &rb, 0), 0) << name;
        EXPECT_EQ(agg_load_png_rgb24(Path(name).c_str(), &rb, 1), 0) << name;
        EXPECT_EQ(agg_load_image_rgba32(Path(name).c_str(), &rb, 1), 0) << name;
        EXPECT_EQ(rb.buf(), &marker) << name;

        unsigned char** rows = nullptr;
        png_structp png = nullptr;
        png_infop info = nullptr;
        // A width of -1 marks a value the failing call must leave alone.
        int width = -1;
        int height = -1;
        EXPECT_EQ(read_png_file(Path(name).c_str(), rows, png, info, width, height), 0) << name;
        EXPECT_EQ(rows, nullptr);
        EXPECT_EQ(width, -1);
    }
}

// Grey samples 7 and 9 come back as RGBA rows 7,7,7,255 and 9,9,9,255. The caller then owns the
// rows, freed with free, and the read structures, destroyed at the end.
TEST_F(ImageFileTest, ReadPngFileGivesRgbaRows)
{
    WritePng(Path("g.png"), 2, 1, 8, PNG_COLOR_TYPE_GRAY, {7, 9}, 2);
    unsigned char** rows = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    int height = 0;
    ASSERT_EQ(read_png_file(Path("g.png").c_str(), rows, png, info, width, height), 1);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(Px(rows[0], 8), (Bytes{7, 7, 7, 255, 9, 9, 9, 255}));

    // The rows go back out through the caller's structures.
    png_structp out = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop outInfo = png_create_info_struct(out);
    png_set_IHDR(out, outInfo, 2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The rows go out through the caller's write structures, which remain the caller's to destroy.
    EXPECT_EQ(write_png_file(Path("back.png").c_str(), rows, out, outInfo, 2, 1), 1);
    png_destroy_write_struct(&out, &outInfo);
    LoadedImage img;
    ASSERT_EQ(agg_load_png_rgba32(Path("back.png").c_str(), &img.rb, 0), 1);
    EXPECT_EQ(Px(img.Pixel(1, 0), 4), (Bytes{9, 9, 9, 255}));

    free(rows[0]);
    free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
}

// The buffer form writes RGB when the pixel size is 3. A pixel size of 4 with an RGB colour space
// leaves no file at all.
TEST_F(ImageFileTest, WritePngFileBufferFormNeedsMatchingPixelSize)
{
    write_png_file(Path("rgb.png").c_str(), 2, 2, const_cast<unsigned char*>(kRgb.data()), 3, WzColorSpaceRGB);
    LoadedImage img;
    ASSERT_EQ(agg_load_png_rgba32(Path("rgb.png").c_str(), &img.rb, 0), 1);
    EXPECT_EQ(Px(img.Pixel(1, 1), 4), (Bytes{10, 11, 12, 255}));

    write_png_file(Path("bad.png").c_str(), 2, 2, const_cast<unsigned char*>(kRgba.data()), 4, WzColorSpaceRGB);
    EXPECT_FALSE(Exists(Path("bad.png")));
}

// An 8 x 16 grey JPEG loads at four bytes a pixel with stride 8 * 4 = 32. The first 64 samples are
// rows 0 to 7, so row 0 reads 50, or 200 once flipped. Tolerances of 2 and 3 absorb JPEG loss.
TEST_F(ImageFileTest, JpegGreyAndRgbLoadWithFlip)
{
    // 8 x 16 grey: the top half 50, the bottom half 200.
    Bytes grey(8 * 16, 50);
    std::fill(grey.begin() + 64, grey.end(), 200);
    WriteJpeg(Path("g.jpg"), 8, 16, 1, JCS_GRAYSCALE, grey);
    for (int flip : {0, 1}) {
        LoadedImage img;
        ASSERT_EQ(agg_load_image_rgba32(Path("g.jpg").c_str(), &img.rb, flip), 1);
        ASSERT_EQ(img.rb.height(), 16u);
        EXPECT_EQ(img.rb.stride(), 32);
        const unsigned char v = flip ? 200 : 50;
        const Bytes top = {v, v, v, 255};
        EXPECT_TRUE(Near(img.Pixel(3, 0), top, 2)) << "flip " << flip;
    }
    const Bytes rgb = [] {
        Bytes b;
        for (int i = 0; i < 64; ++i) b.insert(b.end(), {200, 100, 50});
        return b;
    }();
    WriteJpeg(Path("c.jpg"), 8, 8, 3, JCS_RGB, rgb);
    LoadedImage img;
    ASSERT_EQ(agg_load_jpeg_rgb24(Path("c.jpg").c_str(), &img.rb, 0), 1);
    EXPECT_EQ(img.rb.stride(), 24);
    EXPECT_TRUE(Near(img.Pixel(4, 4, 3), {200, 100, 50}, 3));
}

// A JPEG asked for at a least size and a turn decodes at the smallest
// eighth of its size that gives it, each quarter of the picture where the
// turn puts it; its header alone gives its size.
TEST_F(ImageFileTest, JpegDecodesTurnedAtTheSmallestEighthThatIsLargeEnough)
{
    // 160 x 96 in four colours: top left, top right, bottom left, bottom right.
    const Bytes colours[4] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 220}, {240, 240, 240}};
    // Quarters of 80 x 48 in four colours; sampling each quarter's centre shows where the turn put
    // it.
    Bytes rgb;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 160; ++x) {
            const Bytes& c = colours[(y < 48 ? 0 : 2) + (x < 80 ? 0 : 1)];
            rgb.insert(rgb.end(), c.begin(), c.end());
        }
    WriteJpeg(Path("s.jpg"), 160, 96, 3, JCS_RGB, rgb);
    unsigned w = 0, h = 0;
    ASSERT_EQ(agg_read_jpeg_size(Path("s.jpg").c_str(), &w, &h), 1);
    EXPECT_EQ(w, 160u);
    EXPECT_EQ(h, 96u);

    struct Case {
        unsigned leastWidth, leastHeight;
        int quarter;
        unsigned width, height;  // as turned
        int topLeft, topRight, bottomLeft, bottomRight;
    };
    // Scales go in eighths of 160 x 96. A width of 81 exceeds the 80 that 4/8 gives, so 5/8 yields
    // 100 x 60. A height of 61 exceeds the 60 that 5/8 gives, so 6/8 yields 120 x 72. The least
    // size is measured before turning: 80 x 48 with a quarter turn still takes 4/8 and comes out
    // 48 x 80, its top left showing the former bottom left.
    const Case cases[] = {
        {0, 0, 0, 20, 12, 0, 1, 2, 3},      // nothing asked: 1/8
        {20, 1, 0, 20, 12, 0, 1, 2, 3},     // 1/8
        {80, 48, 0, 80, 48, 0, 1, 2, 3},    // 4/8 exactly
        {81, 10, 0, 100, 60, 0, 1, 2, 3},   // 81 wide needs 5/8
        {10, 61, 0, 120, 72, 0, 1, 2, 3},   // 61 high needs 6/8
        {161, 0, 0, 160, 96, 0, 1, 2, 3},   // more than the picture has: the full size
        {80, 48, 1, 48, 80, 2, 0, 3, 1},    // a quarter turn clockwise
        {80, 48, 2, 80, 48, 3, 2, 1, 0},    // a half turn
        {80, 48, 3, 48, 80, 1, 3, 0, 2},    // three quarters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at least " << c.leastWidth << " x " << c.leastHeight << ", "
                                        << c.quarter << " quarter turns");
        LoadedImage img;
        ASSERT_EQ(agg_load_jpeg_rgb24_turned(Path("s.jpg").c_str(), &img.rb, c.leastWidth, c.leastHeight, c.quarter),
                  1);
        EXPECT_EQ(img.rb.width(), c.width);
        EXPECT_EQ(img.rb.height(), c.height);
        // Rows are exactly width * 3 bytes.
        EXPECT_EQ(img.rb.stride(), int(c.width * 3));
        // A tolerance of 8 allows for JPEG loss and scaling.
        EXPECT_TRUE(Near(img.Pixel(c.width / 4, c.height / 4, 3), colours[c.topLeft], 8));
        EXPECT_TRUE(Near(img.Pixel(3 * c.width / 4, c.height / 4, 3), colours[c.topRight], 8));
        EXPECT_TRUE(Near(img.Pixel(c.width / 4, 3 * c.height / 4, 3), colours[c.bottomLeft], 8));
        EXPECT_TRUE(Near(img.Pixel(3 * c.width / 4, 3 * c.height / 4, 3), colours[c.bottomRight], 8));
    }

    // A grey JPEG comes as RGB; a missing file, a CMYK JPEG or a turn
    // that is none of 0 to 3 give 0.
    Bytes grey(16 * 16, 90);
    WriteJpeg(Path("g.jpg"), 16, 16, 1, JCS_GRAYSCALE, grey);
    LoadedImage greyImage;
    // Asking 16 x 16 for at least 8 x 8 takes 4/8, so the turned result is 8 wide.
    ASSERT_EQ(agg_load_jpeg_rgb24_turned(Path("g.jpg").c_str(), &greyImage.rb, 8, 8, 1), 1);
    EXPECT_EQ(greyImage.rb.width(), 8u);
    EXPECT_TRUE(Near(greyImage.Pixel(4, 4, 3), {90, 90, 90}, 3));
    WriteJpeg(Path("k.jpg"), 8, 8, 4, JCS_CMYK, Bytes(8 * 8 * 4, 30));
    for (const char* name : {"none.jpg", "k.jpg"}) {
        LoadedImage none;
        EXPECT_EQ(agg_load_jpeg_rgb24_turned(Path(name).c_str(), &none.rb, 4, 4, 1), 0) << name;
    }
    LoadedImage badTurn;
    // A turn of 4 lies outside 0 to 3 and is refused.
    EXPECT_EQ(agg_load_jpeg_rgb24_turned(Path("s.jpg").c_str(), &badTurn.rb, 4, 4, 4), 0);
    EXPECT_EQ(agg_read_jpeg_size(Path("none.jpg").c_str(), &w, &h), 0);
}

// Four flat 8 x 8 CMYK pictures, read with and without the Adobe marker that
// says the samples are inverted.
TEST_F(ImageFileTest, CmykJpegFollowsTheAdobeMarker)
{
    // With the Adobe marker, a sample of 255 means no ink: all 255 is white, and K at 0 is full
    // black whatever C, M and Y say. Without the marker, 255 is full ink, so C at 255 alone gives
    // (0, 255, 255). Every expected pixel gets an opaque alpha.
    struct Case {
        Bytes cmyk;
        bool adobe;
        Bytes rgb;
    } cases[] = {
        {{255, 255, 255, 255}, true, {255, 255, 255}},
        {{0, 0, 0, 0}, true, {0, 0, 0}},
        {{255, 255, 255, 0}, true, {0, 0, 0}},  // K-only black stays black
        {{0, 255, 255, 255}, true, {0, 255, 255}},
        {{0, 0, 0, 255}, false, {0, 0, 0}},
        {{0, 0, 0, 0}, false, {255, 255, 255}},
        {{255, 0, 0, 0}, false, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        Bytes pixels;
        for (int i = 0; i < 64; ++i) pixels.insert(pixels.end(), c.cmyk.begin(), c.cmyk.end());
        WriteJpeg(Path("k.jpg"), 8, 8, 4, JCS_CMYK, pixels, c.adobe);
        LoadedImage img;
        ASSERT_EQ(agg_load_jpeg_rgba32(Path("k.jpg").c_str(), &img.rb, 0), 1);
        Bytes want = c.rgb;
        want.push_back(255);
        EXPECT_TRUE(Near(img.Pixel(2, 2), want, 3))
            << int(c.cmyk[0]) << "," << int(c.cmyk[3]) << " adobe " << c.adobe << " got "
            << int(img.Pixel(2, 2)[0]) << "," << int(img.Pixel(2, 2)[1]) << "," << int(img.Pixel(2, 2)[2]);
    }
}

TEST_F(ImageFileTest, BrokenJpegGivesZeroOrAWholeBuffer)
{
    Bytes grey(16 * 16, 90);
    WriteJpeg(Path("g.jpg"), 16, 16, 1, JCS_GRAYSCALE, grey);
    const Bytes good = ReadAll(Path("g.jpg"));

    // Header declaring 65000 x 65000: too large to hold.
    Bytes huge = good;
    // Finds the first baseline frame header (FF C0) and overwrites its height and width, the
    // two-byte fields at offsets 5 and 7 from the marker.
    for (size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xFD;
            huge[i + 6] = 0xE8;
            huge[i + 7] = 0xFD;
            huge[i + 8] = 0xE8;
            break;
        }
    }
    // A start-of-image marker followed by junk, 200 bytes in all.
    Bytes garbage = {0xFF, 0xD8, 0xFF};
    garbage.resize(200, 0x37);

    struct Case {
        const char* name;
        Bytes file;
    } refused[] = {
        {"header cut", Bytes(good.begin(), good.begin() + 30)},
        {"garbage after SOI", garbage},
        {"huge", huge},
    };
    // Each file is refused by both JPEG loaders and by read_JPEG_file, and rb keeps its marker
    // buffer.
    for (const Case& c : refused) {
        WriteAll(Path("bad.jpg"), c.file);
        unsigned char marker = 0;
        agg::rendering_buffer rb(&marker, 1, 1, 1);
        EXPECT_EQ(agg_load_jpeg_rgba32(Path("bad.jpg").c_str(), &rb, 0), 0) << c.name;
        EXPECT_EQ(agg_load_jpeg_rgb24(Path("bad.jpg").c_str(), &rb, 1), 0) << c.name;
        EXPECT_EQ(read_JPEG_file(Path("bad.jpg").c_str(), 0, 0, nullptr), 0) << c.name;
        EXPECT_EQ(rb.buf(), &marker) << c.name;
    }

    // Cut inside the image data: the library fills in what is missing, the
    // buffer is whole (AddressSanitizer watches the reads below).
    WriteAll(Path("cut.jpg"), Bytes(good.begin(), good.end() - 40));
    LoadedImage img;
    // A cut file may load or be refused. When it loads, the full 16 x 16 buffer must be written:
    // every alpha in the last column is 255, summing to 16 * 255 = 4080.
    if (agg_load_jpeg_rgba32(Path("cut.jpg").c_str(), &img.rb, 1) == 1) {
        ASSERT_EQ(img.rb.width(), 16u);
        ASSERT_EQ(img.rb.height(), 16u);
        unsigned sum = 0;
        for (unsigned y = 0; y < 16; ++y) sum += img.Pixel(15, y)[3];
        EXPECT_EQ(sum, 16u * 255);
    }
}

TEST_F(ImageFileTest, JpegFileHelpers)
{
    Bytes rgb;
    for (int i = 0; i < 64; ++i) rgb.insert(rgb.end(), {30, 60, 90});
    // write_JPEG_file takes packed RGB rows, and read_JPEG_file returns 1 for a three-component
    // file even with no output pointer.
    ASSERT_EQ(write_JPEG_file(Path("w.jpg").c_str(), 8, 8, rgb.data()), 1);
    LoadedImage img;
    ASSERT_EQ(agg_load_jpeg_rgba32(Path("w.jpg").c_str(), &img.rb, 0), 1);
    EXPECT_TRUE(Near(img.Pixel(1, 1), {30, 60, 90, 255}, 3));
    EXPECT_EQ(read_JPEG_file(Path("w.jpg").c_str(), 0, 0, nullptr), 1);

    // One-component rows would be read as three samples each: refused.
    WriteJpeg(Path("g.jpg"), 8, 8, 1, JCS_GRAYSCALE, Bytes(64, 5));
    EXPECT_EQ(read_JPEG_file(Path("g.jpg").c_str(), 0, 0, nullptr), 0);

    // A zero width fails and leaves no file behind.
    EXPECT_EQ(write_JPEG_file(Path("zero.jpg").c_str(), 0, 8, rgb.data()), 0);
    EXPECT_FALSE(Exists(Path("zero.jpg")));
}

// A 3-pixel row is 9 bytes padded to 12. Row r holds 10r + i in byte i and 0xEE in its padding,
// which must never reach the loaded pixels. Pixel (2, 1) comes from bytes 16, 17, 18 stored as B,
// G, R, giving 18, 17, 16.
TEST_F(ImageFileTest, BmpLoadSkipsRowPadding)
{
    CBmp bmp;
    bmp.Init(3, 2);  // 12 bytes a row: 9 of pixels, 3 of padding
    for (int row = 0; row < 2; ++row) {
        unsigned char* p = bmp.Pixels() + row * 12;
        for (int i = 0; i < 9; ++i) p[i] = static_cast<unsigned char>(10 * row + i);
        memset(p + 9, 0xEE, 3);
    }
    ASSERT_TRUE(bmp.Save(Path("w3.bmp")));
    for (int flip : {0, 1}) {
        LoadedImage four;
        ASSERT_EQ(agg_load_image_rgba32(Path("w3.bmp").c_str(), &four.rb, flip), 1);
        EXPECT_EQ(four.rb.stride(), 12);
        // Stored row 0 (the bottom) is row 0 whatever flipY says; B, G, R turned to R, G, B.
        EXPECT_EQ(Px(four.Pixel(0, 0), 4), (Bytes{2, 1, 0, 255}));
        EXPECT_EQ(Px(four.Pixel(2, 1), 4), (Bytes{18, 17, 16, 255}));
    }
    LoadedImage three;
    ASSERT_EQ(agg_load_image_rgb24(Path("w3.bmp").c_str(), &three.rb, 0), 1);
    // At three bytes a pixel, (2, 0) comes from bytes 6, 7, 8, turned into 8, 7, 6.
    EXPECT_EQ(Px(three.Pixel(2, 0, 3), 3), (Bytes{8, 7, 6}));
}

// An 8-bit RGB TIFF reads back byte for byte into a buffer the caller frees with free. 16-bit RGB,
// 8-bit RGBA, 8-bit grey and a missing file all give null.
TEST_F(ImageFileTest, TiffReadsOnlyEightBitRgb)
{
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    write_tiff(Path("rgb.tif").c_str(), 3, 2, const_cast<unsigned char*>(rgb.data()));
    unsigned width = 0;
    unsigned height = 0;
    unsigned char* back = read_tiff(Path("rgb.tif").c_str(), &width, &height);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(Px(back, rgb.size()), rgb);
    free(back);

    // 16-bit RGB and 8-bit RGBA have longer rows than 3 x width.
    struct Layout {
        uint16_t bits, samples;
    } layouts[] = {{16, 3}, {8, 4}, {8, 1}};
    for (const Layout& l : layouts) {
        TIFF* tif = TIFFOpen(Path("other.tif").c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        // Each row is 4 pixels * samples * bytes per sample; for example, 16-bit RGB gives 24
        // bytes.
        Bytes row(4 * l.samples * (l.bits / 8), 0x40);
        for (uint32_t y = 0; y < 2; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
        TIFFClose(tif);
        EXPECT_EQ(read_tiff(Path("other.tif").c_str(), &width, &height), nullptr)
            << l.bits << " bits, " << l.samples << " samples";
    }
    EXPECT_EQ(read_tiff(Path("missing.tif").c_str(), &width, &height), nullptr);
}

// The writer emits the 11-byte header "P6 2 1 255 " and then the raw samples. The result is
// detected as PPM, and an unwritable path gives 0.
TEST_F(ImageFileTest, PpmHeaderThenPixels)
{
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(write_RGB_ppm(Path("a.ppm").c_str(), 2, 1, rgb.data()), 1);
    const Bytes file = ReadAll(Path("a.ppm"));
    const std::string header = "P6 2 1 255 ";
    ASSERT_EQ(file.size(), header.size() + 6);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 11), header);
    EXPECT_EQ(Bytes(file.begin() + 11, file.end()), rgb);
    EXPECT_EQ(agg_detectFileType(Path("a.ppm").c_str()), agg_file_type_ppm);
    EXPECT_EQ(write_RGB_ppm(Path("no/such/dir.ppm").c_str(), 2, 1, rgb.data()), 0);
}
