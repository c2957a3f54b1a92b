/*
 * Writes pictures through the library's savers and checks the files by reading them back: through
 * libpng's simplified reader, through zlib inflating the IDAT chunks to see each row's filter
 * byte, or through the library's own loaders, and compares them with the pixels given. The small
 * helpers in the anonymous namespace turn bytes into comparable Bytes, compare lossy pixels within
 * a tolerance, read the PNG colour type byte and build a gradient buffer whose pixel values name
 * their own coordinates. Most tests write under Path() of the ImageFileTest fixture. The
 * failure-count tests read agg_file_write_failures() before and after each write and compare the
 * difference, since the count keeps growing over the thread's life.
 */
#include "ImageTestSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include <png.h>
#include <zlib.h>

#include "bmp/Bmp.h"
#include "libagg_write_failures.h"

namespace {

// Copies n bytes starting at p into a Bytes, so that EXPECT_EQ can compare runs of pixel bytes and
// print them on failure.
Bytes Px(const unsigned char* p, size_t n)
{
    return Bytes(p, p + n);
}

// True when each of the first want.size() bytes of pixel lies within tolerance of want; pixel must
// hold at least that many bytes. Example: {41, 118, 222} against {40, 120, 220} with tolerance 3
// is near. JPEG round trips are checked this way because the codec is lossy.
bool Near(const unsigned char* pixel, const Bytes& want, int tolerance)
{
    for (size_t i = 0; i < want.size(); ++i) {
        // Both bytes are promoted to int before the subtraction, so abs sees a signed difference;
        // 3 - 250 gives 247, not a wrapped byte.
        if (abs(pixel[i] - want[i]) > tolerance) return false;
    }
    return true;
}

// Colour type byte of a PNG file's header.
int PngColorType(const Bytes& file)
{
    // A PNG file starts with the 8-byte signature, then the IHDR chunk's length and type (4 bytes
    // each), width and height (4 each), bit depth at offset 24 and colour type at offset 25. Files
    // of 25 bytes or fewer, including the empty files some refused saves leave behind, give -1.
    return file.size() > 25 ? file[25] : -1;
}

// The pixels of a PNG file as libpng itself reads them in `format`; empty
// when it cannot.
Bytes ReadThroughLibpng(const std::string& path, png_uint_32 format)
{
    png_image image;
    // The simplified API needs a zeroed struct (opaque null) and its version set before
    // begin_read.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return Bytes();
    }
    // begin_read fills format with the file's own layout; overwriting it afterwards asks libpng to
    // convert to the layout the caller compares against.
    image.format = format;
    // PNG_IMAGE_SIZE depends on image.format, so it is taken after the format is set; a row stride
    // of 0 in finish_read means tightly packed rows of that size.
    Bytes read(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, read.data(), 0, nullptr)) {
        // On any read failure the result is empty, which cannot equal a non-empty picture, so the
        // caller's EXPECT_EQ fails instead of comparing garbage.
        return Bytes();
    }
    return read;
}

// A four-byte buffer whose pixel (x, y) is (x, y, x + y, 255).
struct Gradient {
    // Owns the pixel bytes; rb points into them, so pixels must outlive every use of rb.
    Bytes pixels;
    agg::rendering_buffer rb;
    Gradient(unsigned w, unsigned h) : pixels(w * h * 4)
    {
        for (unsigned y = 0; y < h; ++y) {
            for (unsigned x = 0; x < w; ++x) {
                unsigned char* p = &pixels[(y * w + x) * 4];
                // Values are cast to a byte and wrap above 255; the tests keep width plus height
                // under 256, so x, y and x + y read back exactly (100 by 50 gives at most 148).
                p[0] = static_cast<unsigned char>(x);
                p[1] = static_cast<unsigned char>(y);
                p[2] = static_cast<unsigned char>(x + y);
                p[3] = 255;
            }
        }
        // A positive stride of four bytes a pixel puts row 0 first in memory.
        rb.attach(pixels.data(), w, h, static_cast<int>(w * 4));
    }
};

}  // namespace

// agg_save_png picks the file's layout from the stride's size against the width: 40 bytes for 10
// pixels is four bytes a pixel (colour type 6, RGBA), 30 for 10 is three (type 2, RGB), and a
// negative stride is judged by its magnitude, so -40 still gives type 6.
TEST_F(ImageFileTest, SaveRenderingBufferLayoutFollowsStride)
{
    Bytes pixels(10 * 2 * 4, 77);
    struct Case {
        unsigned width;
        int stride;
        int colorType;
    } cases[] = {{10, 40, 6}, {10, 30, 2}, {1, 3, 2}, {1, 4, 6}, {10, -40, 6}};
    for (const Case& c : cases) {
        // The same 80-byte block serves every case; none of the layouts reads past 2 rows of 40
        // bytes.
        agg::rendering_buffer rb(pixels.data(), c.width, 2, c.stride);
        ASSERT_EQ(agg_save_png(Path("s.png").c_str(), &rb), 1) << c.stride;
        EXPECT_EQ(PngColorType(ReadAll(Path("s.png"))), c.colorType) << c.stride;
    }
    // No width or no height: nothing to divide by, nothing to write.
    for (unsigned w : {0u, 3u}) {
        // Width 0 with height 2, then width 3 with height 0; the stride of 12 alone would suggest
        // RGBA, yet every saver refuses.
        agg::rendering_buffer empty(pixels.data(), w, w == 0 ? 2 : 0, 12);
        EXPECT_EQ(agg_save_png(Path("e.png").c_str(), &empty), 0);
        EXPECT_EQ(agg_save_jpeg(Path("e.jpg").c_str(), &empty, 80), 0);
        EXPECT_EQ(agg_save_bmp(Path("e.bmp").c_str(), &empty), 0);
    }
    // A null buffer pointer is refused rather than dereferenced.
    EXPECT_EQ(agg_save_png(Path("n.png").c_str(), nullptr), 0);

    // One byte per pixel is neither layout: refused, not read three times over.
    Bytes grey(4 * 4, 9);
    // Stride 4 for width 4 is one byte a pixel.
    agg::rendering_buffer narrow(grey.data(), 4, 4, 4);
    EXPECT_EQ(agg_save_png(Path("g.png").c_str(), &narrow), 0);
    EXPECT_EQ(agg_save_bmp(Path("g.bmp").c_str(), &narrow), 0);
    agg::rendering_buffer upward(grey.data() + 12, 2, 4, -4);  // |stride| below 4 x width
    EXPECT_EQ(agg_save_jpeg(Path("g.jpg").c_str(), &upward, 80), 0);
}

TEST_F(ImageFileTest, SaveBmpAndJpegFromRenderingBuffer)
{
    // A 3 by 2 gradient: BMP stores rows bottom-up, so the file's first stored row is the buffer's
    // row 1.
    Gradient g(3, 2);
    ASSERT_EQ(agg_save_bmp(Path("g.bmp").c_str(), &g.rb), 1);
    CBmp bmp;
    ASSERT_TRUE(bmp.Load(Path("g.bmp")));
    // The buffer's first row is the top of the picture, the last stored row.
    const unsigned char* top = bmp.Pixels() + bmp.RowBytes();
    EXPECT_EQ(Px(top + 3 * 2, 3), (Bytes{2, 0, 2}));  // B, G, R of (2, 0, 2)
    // A path inside a folder that does not exist makes the BMP saver return 0.
    EXPECT_EQ(agg_save_bmp(Path("no/dir/g.bmp").c_str(), &g.rb), 0);

    Bytes flat(8 * 8 * 4);
    for (size_t i = 0; i < flat.size(); i += 4) {
        flat[i] = 40;
        flat[i + 1] = 120;
        flat[i + 2] = 220;
        // Alpha 9 is nearly transparent; the colour must still come back unchanged, so the JPEG
        // saver drops alpha rather than blending it with a background.
        flat[i + 3] = 9;
    }
    agg::rendering_buffer rb(flat.data(), 8, 8, 32);
    ASSERT_EQ(agg_save_jpeg(Path("f.jpg").c_str(), &rb, 95), 1);
    LoadedImage img;
    // JPEG has no alpha channel, so the RGBA loader reports 255 for alpha; the colour only has to
    // match within 3 after quality 95.
    ASSERT_EQ(agg_load_image_rgba32(Path("f.jpg").c_str(), &img.rb, 0), 1);
    EXPECT_TRUE(Near(img.Pixel(3, 3), {40, 120, 220, 255}, 3));
}

// The output keeps the source pixel's colour and takes its alpha from the mask pixel's luminance,
// truncated. The single-channel cases give each channel's share at 255 (76, 149, 29), and (100,
// 150, 200) fits 29.9 + 88.05 + 22.8 = 140.75, truncated to 140; a grey of 1 gives 0 and a grey of
// 128 gives 127.
TEST(ImageMaskTest, AlphaIsTheTruncatedLuminance)
{
    struct Case {
        Bytes rgb;
        unsigned char alpha;
    } cases[] = {
        {{255, 255, 255}, 255}, {{0, 0, 0}, 0},     {{1, 1, 1}, 0},      {{2, 2, 2}, 1},
        {{128, 128, 128}, 127}, {{255, 0, 0}, 76},  {{0, 255, 0}, 149},  {{0, 0, 255}, 29},
        {{100, 150, 200}, 140},
    };
    for (const Case& c : cases) {
        // Source alpha 0 and mask alpha 0 show that neither alpha byte feeds the result; only the
        // mask's colour does.
        unsigned char src[4] = {9, 8, 7, 0};
        unsigned char mask[4] = {c.rgb[0], c.rgb[1], c.rgb[2], 0};
        unsigned char out[4] = {0, 0, 0, 0};
        agg::rendering_buffer s(src, 1, 1, 4), m(mask, 1, 1, 4), o(out, 1, 1, 4);
        EXPECT_EQ(agg_apply_image_mask_buffer_rgba32(&s, &m, &o), 1);
        EXPECT_EQ(Px(out, 4), (Bytes{9, 8, 7, c.alpha})) << int(c.rgb[0]) << "," << int(c.rgb[1]);
    }
}

// A 2 by 2 white mask over a 4 by 4 source is laid on the top-left corner, not stretched: pixels
// under it get alpha 255, the rest 0, and every pixel keeps the source colour.
TEST(ImageMaskTest, MaskIsNotScaled)
{
    Gradient source(4, 4);
    Bytes maskPixels(2 * 2 * 4, 255);
    agg::rendering_buffer mask(maskPixels.data(), 2, 2, 8);
    // Prefilled with 0xAB so that any output pixel the mask routine leaves unwritten would show.
    Bytes out(4 * 4 * 4, 0xAB);
    agg::rendering_buffer output(out.data(), 4, 4, 16);
    // The return value is not checked here; only the pixels are.
    agg_apply_image_mask_buffer_rgba32(&source.rb, &mask, &output);
    for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 4; ++x) {
            const unsigned char* p = output.row_ptr(static_cast<int>(y)) + 4 * x;
            const unsigned char alpha = x < 2 && y < 2 ? 255 : 0;
            EXPECT_EQ(Px(p, 4), (Bytes{static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                       static_cast<unsigned char>(x + y), alpha}))
                << x << "," << y;
        }
    }
}

// agg_apply_image_mask reads source and mask from files and writes the result in the format named
// by the output path's extension, matched regardless of case as out.PNG shows.
TEST_F(ImageFileTest, ApplyImageMaskWritesByOutputExtension)
{
    Gradient source(4, 4);
    ASSERT_EQ(agg_save_png(Path("src.png").c_str(), &source.rb), 1);
    const Bytes grey(2 * 2, 128);
    // A 2 by 2 grey mask of 128: by the truncated luminance it becomes alpha 127.
    ASSERT_EQ(png_utils_save_buffer_to_png(Path("mask.png").c_str(), const_cast<unsigned char*>(grey.data()),
                                           2, 2, BMPColorSpaceGray),
              1);
    const std::string src = Path("src.png");
    const std::string mask = Path("mask.png");

    for (const char* name : {"out.PNG", "out.png"}) {
        ASSERT_EQ(agg_apply_image_mask(src.c_str(), mask.c_str(), Path(name).c_str(), 92), 1) << name;
        EXPECT_EQ(PngColorType(ReadAll(Path(name))), 6) << name;
        LoadedImage img;
        ASSERT_EQ(agg_load_png_rgba32(Path(name).c_str(), &img.rb, 0), 1);
        // (1, 1) lies inside the mask, so it takes alpha 127; (3, 0) lies outside the 2 by 2 mask
        // and gets alpha 0.
        EXPECT_EQ(Px(img.Pixel(1, 1), 4), (Bytes{1, 1, 2, 127}));
        EXPECT_EQ(Px(img.Pixel(3, 0), 4), (Bytes{3, 0, 3, 0}));
    }
    ASSERT_EQ(agg_apply_image_mask(src.c_str(), mask.c_str(), Path("out.jpg").c_str(), 80), 1);
    // The type is detected from the written file's contents, not from its name.
    EXPECT_EQ(agg_detectFileType(Path("out.jpg").c_str()), agg_file_type_jpeg);
    ASSERT_EQ(agg_apply_image_mask(src.c_str(), mask.c_str(), Path("out.bmp").c_str(), 80), 1);
    EXPECT_EQ(agg_detectFileType(Path("out.bmp").c_str()), agg_file_type_bmp);

    // An extension with no writer is refused before any output file is created.
    EXPECT_EQ(agg_apply_image_mask(src.c_str(), mask.c_str(), Path("out.gif").c_str(), 80), 0);
    EXPECT_FALSE(Exists(Path("out.gif")));
    // A missing mask or a missing source also returns 0 and leaves no output file.
    EXPECT_EQ(agg_apply_image_mask(src.c_str(), Path("none.png").c_str(), Path("m.png").c_str(), 80), 0);
    EXPECT_EQ(agg_apply_image_mask(Path("none.png").c_str(), mask.c_str(), Path("m.png").c_str(), 80), 0);
    EXPECT_FALSE(Exists(Path("m.png")));
}

// The copy's corners may come in either order, x2 and y2 are exclusive (10 to 30 gives width 20),
// and the rectangle is clipped to the 100 by 50 source: 90 to 120 keeps columns 90 to 99, -10 to
// 10 keeps 0 to 9. With flipY the copy's row 0 is source row y2 - 1, here 25 - 1 = 24, and the
// rows run upward. A rectangle with no column or no row left gives width and height 0 and a null
// buffer.
TEST(ImageRectCopyTest, RectangleIsNormalisedAndClipped)
{
    Gradient source(100, 50);
    struct Case {
        int x1, y1, x2, y2;
        int flipY;
        unsigned width, height;  // 0 x 0: the empty record
        unsigned firstX, firstY;  // source pixel at result (0, 0)
    } cases[] = {
        {10, 5, 30, 25, 0, 20, 20, 10, 5},
        {30, 25, 10, 5, 0, 20, 20, 10, 5},
        {90, 40, 120, 60, 0, 10, 10, 90, 40},
        {-10, -10, 10, 10, 0, 10, 10, 0, 0},
        {10, 5, 30, 25, 1, 20, 20, 10, 24},
        {120, 0, 130, 10, 0, 0, 0, 0, 0},
        {100, 0, 110, 10, 0, 0, 0, 0, 0},  // no column left
        {0, 50, 10, 60, 0, 0, 0, 0, 0},    // no row left
        {-20, -20, -10, -10, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const agg::rect_i rect(c.x1, c.y1, c.x2, c.y2);
        // The copy owns a block on the C heap, released with free once checked.
        agg::rendering_buffer copy = agg_copy_rendering_buffer_rect(source.rb, rect, c.flipY);
        const std::string what = std::to_string(c.x1) + "," + std::to_string(c.y1) + "," +
                                 std::to_string(c.x2) + "," + std::to_string(c.y2);
        EXPECT_EQ(copy.width(), c.width) << what;
        EXPECT_EQ(copy.height(), c.height) << what;
        if (c.width == 0) {
            EXPECT_EQ(copy.buf(), nullptr) << what;
            continue;
        }
        EXPECT_EQ(copy.stride(), static_cast<int>(4 * c.width));
        // The gradient's first two bytes are the source x and y, so they name where the copied
        // pixel came from.
        EXPECT_EQ(Px(copy.row_ptr(0), 2), (Bytes{static_cast<unsigned char>(c.firstX),
                                                  static_cast<unsigned char>(c.firstY)}))
            << what;
        const unsigned char* last = copy.row_ptr(static_cast<int>(c.height - 1)) + 4 * (c.width - 1);
        // Flipped, the last row comes from source row 24 - 19 = 5, which is y1; unflipped it is
        // firstY + height - 1.
        const unsigned lastY = c.flipY ? c.firstY - (c.height - 1) : c.firstY + c.height - 1;
        EXPECT_EQ(Px(last, 2), (Bytes{static_cast<unsigned char>(c.firstX + c.width - 1),
                                      static_cast<unsigned char>(lastY)}))
            << what;
        free(copy.buf());
    }
}

// The pointer form takes x1, y1, x2, y2 as an array and reports the outcome: 0 with a null buffer
// when nothing is left to copy, 1 with a copy the caller frees.
TEST(ImageRectCopyTest, PointerFormReportsEmptyCopiesAsFailure)
{
    Gradient source(100, 50);
    agg::rendering_buffer out;
    const int zeroWidth[4] = {100, 0, 110, 10};
    EXPECT_EQ(agg_copy_rendering_buffer_rect(&out, &source.rb, zeroWidth, 0), 0);
    EXPECT_EQ(out.buf(), nullptr);

    const int rect[4] = {30, 25, 10, 5};
    // Reversed corners with flipY give the 20-pixel width and first source row 24, as in the value
    // form.
    ASSERT_EQ(agg_copy_rendering_buffer_rect(&out, &source.rb, rect, 1), 1);
    EXPECT_EQ(out.width(), 20u);
    EXPECT_EQ(out.row_ptr(0)[1], 24);
    free(out.buf());

    // Rows of three-byte pixels are not copied as four-byte ones.
    Bytes rgb(10 * 10 * 3, 1);
    // Stride 30 for width 10 marks three-byte pixels, and the copy refuses them.
    agg::rendering_buffer three(rgb.data(), 10, 10, 30);
    const int all[4] = {0, 0, 10, 10};
    EXPECT_EQ(agg_copy_rendering_buffer_rect(&out, &three, all, 0), 0);

    // A canvas whose rows run bottom-up in memory is read through its rows.
    agg::rendering_buffer flipped(source.pixels.data(), 100, 50, -400);
    const int corner[4] = {0, 0, 1, 1};
    ASSERT_EQ(agg_copy_rendering_buffer_rect(&out, &flipped, corner, 0), 1);
    EXPECT_EQ(out.row_ptr(0)[1], 49);
    free(out.buf());
}

// Each layout code is saved as a single pixel and read back as RGB. BGR is swapped to RGB; CMYK is
// treated as ink, so no ink is white and full ink or full K is black. Codes 4 and 9 are refused.
TEST_F(ImageFileTest, PngSaverLayouts)
{
    struct Case {
        int code;
        Bytes pixel;
        Bytes rgb;  // what loads back; empty: refused
    } cases[] = {
        {BMPColorSpaceBGR, {1, 2, 3}, {3, 2, 1}},
        {BMPColorSpaceCMYK, {0, 0, 0, 0}, {255, 255, 255}},
        {BMPColorSpaceCMYK, {255, 255, 255, 255}, {0, 0, 0}},
        {BMPColorSpaceCMYK, {0, 0, 0, 255}, {0, 0, 0}},
        {4, {1, 2, 3, 4}, {}},
        {9, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        const std::string path = Path("p.png");
        const int ok = png_utils_save_buffer_to_png(path.c_str(), const_cast<unsigned char*>(c.pixel.data()),
                                                    1, 1, c.code);
        if (c.rgb.empty()) {
            EXPECT_EQ(ok, 0) << c.code;
            EXPECT_TRUE(Exists(path));
            // The file is created before the layout is rejected, so a refusal still leaves an
            // empty file at the path.
            EXPECT_TRUE(ReadAll(path).empty()) << "an unknown layout leaves an empty file";
            continue;
        }
        ASSERT_EQ(ok, 1) << c.code;
        LoadedImage img;
        ASSERT_EQ(agg_load_png_rgb24(path.c_str(), &img.rb, 0), 1);
        EXPECT_EQ(Px(img.Pixel(0, 0, 3), 3), c.rgb) << c.code;
    }
    unsigned char px[4] = {0, 0, 0, 0};
    // A missing folder, a zero width and a negative width each return 0.
    EXPECT_EQ(png_utils_save_buffer_to_png(Path("no/dir.png").c_str(), px, 1, 1, 3), 0);
    EXPECT_EQ(png_utils_save_buffer_to_png(Path("z.png").c_str(), px, 0, 1, 3), 0);
    EXPECT_EQ(png_utils_save_buffer_to_png(Path("z.png").c_str(), px, -1, 1, 3), 0);
    // Past the size limit: refused before any pixel is read.
    EXPECT_EQ(png_utils_save_buffer_to_png(Path("z.png").c_str(), px, 50000, 50000, 3), 0);
    // The RGBA-only entry point writes the same four bytes as one pixel.
    EXPECT_EQ(png_utils_save_buffer_rgba_to_png(Path("f.png").c_str(), px, 1, 1), 1);
}

// A smooth picture is packed the way that suits its gradient: the one
// across the rows (each row the one above) filtered against the row above,
// the one down the rows (each row of one colour) and the diagonal one as
// they are; each packs to under its share of the pixels' bytes (packed the
// first way, down took 14% and diagonal 12%) and reads back the same.
TEST_F(ImageFileTest, SmoothPicturesPackSmallWhateverTheGradientsDirection)
{
    const int width = 600, height = 400;
    const struct {
        const char* what;
        // Maps a pixel to a position from 0 to 1 along the gradient; the divisors are the largest
        // x, y or x + y, so both ends are reached.
        std::function<double(int, int)> at;  // 0 to 1
        double share;                         // of the pixels' bytes, at most
    } gradients[] = {
        {"across", [](int x, int) { return x / 599.0; }, 0.01},
        {"down", [](int, int y) { return y / 399.0; }, 0.01},
        {"diagonal", [](int x, int y) { return (x + y) / 998.0; }, 0.04},
        {"rings", [](int x, int y) { return std::min(1.0, std::hypot(x - 300.0, y - 200.0) / 250.0); }, 0.125},
    };
    for (const auto& gradient : gradients) {
        SCOPED_TRACE(gradient.what);
        Bytes pixels(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double t = gradient.at(x, y);
                unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                // At t = 1 the channels reach 230, 230 and 255, so none wraps past a byte.
                p[0] = static_cast<unsigned char>(25 + 205 * t);
                p[1] = static_cast<unsigned char>(50 + 180 * t);
                p[2] = static_cast<unsigned char>(150 + 105 * t);
                p[3] = 255;
            }
        }
        const std::string path = Path("smooth.png");
        ASSERT_EQ(png_utils_save_smooth_buffer_to_png(path.c_str(), pixels.data(), width, height, BMPColorSpaceRGBA), 1);
        const Bytes file = ReadAll(path);
        EXPECT_LT(static_cast<double>(file.size()), static_cast<double>(pixels.size()) * gradient.share) << file.size();
        EXPECT_EQ(ReadThroughLibpng(path, PNG_FORMAT_RGBA), pixels);
    }
}

// The filter type byte of every row of a PNG file of `rowBytes` bytes a
// row (its IDAT chunks inflated).
std::vector<int> PngRowFilters(const Bytes& file, size_t rowBytes, unsigned height)
{
    Bytes packed;
    for (size_t at = 8; at + 12 <= file.size();) {
        // Chunk lengths are four-byte big-endian numbers at the chunk's start; the next chunk
        // begins 12 bytes (length, type, CRC) past the data.
        const size_t length = (size_t{file[at]} << 24) | (size_t{file[at + 1]} << 16) | (size_t{file[at + 2]} << 8) | file[at + 3];
        if (memcmp(&file[at + 4], "IDAT", 4) == 0 && at + 8 + length <= file.size()) {
            packed.insert(packed.end(), file.begin() + static_cast<ptrdiff_t>(at + 8), file.begin() + static_cast<ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    Bytes rows((rowBytes + 1) * height);
    uLongf size = static_cast<uLongf>(rows.size());
    std::vector<int> filters;
    // uncompress fails when the data would overflow rows, and the size check catches data that
    // ends short of it.
    if (uncompress(rows.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != rows.size()) {
        return filters;
    }
    for (unsigned y = 0; y < height; ++y) {
        filters.push_back(rows[y * (rowBytes + 1)]);
    }
    return filters;
}

// A picture that is not smooth is packed with the cheapest of three filters
// that packs a sample of its rows nearly as small as the best: a scanned
// page's runs of white and black as they are (0), rows whose colour drifts
// along the row, each its own way, against the pixel on the left (1, Sub),
// and a picture whose columns run down it with some noise against the
// nearest of left, above and upper left (4, Paeth), as a photograph. A
// picture under 262,144 pixels is packed with Paeth unsampled. Every pixel
// reads back.
TEST_F(ImageFileTest, PlainPicturesTakeTheCheapestFilterThatPacksThemNearlyBest)
{
    // Seeded, so the page, the noise and hence the chosen filters are the same on every run.
    std::mt19937 random(44);
    // A page of text: lines of twelve rows, each a row of 5 x 7 glyphs (of
    // a dozen shapes) and spaces.
    std::vector<Bytes> glyphs(12, Bytes(35));
    for (Bytes& glyph : glyphs) {
        // Each glyph dot is black (0) with probability 45 in 100, white (255) otherwise.
        for (unsigned char& dot : glyph) dot = random() % 100 < 45 ? 0 : 255;
    }
    Bytes page(640 * 480, 255);
    for (int line = 0; line < 40; ++line) {
        // Glyphs advance by 4 or 6 columns; a 5-wide glyph placed 4 columns on overlaps its
        // neighbour, and the AND keeps the darker dot.
        for (int x = 4; x < 634; x += random() % 100 < 18 ? 4 : 6) {
            const Bytes& glyph = glyphs[random() % glyphs.size()];
            for (int dy = 0; dy < 7; ++dy) {
                // Line n's glyphs occupy rows 12n + 2 to 12n + 8; 40 lines of 12 rows fill the
                // page's 480 rows.
                for (int dx = 0; dx < 5; ++dx) page[static_cast<size_t>(line * 12 + 2 + dy) * 640 + static_cast<size_t>(x + dx)] &= glyph[static_cast<size_t>(dy * 5 + dx)];
            }
        }
    }
    // Each row and channel gets its own slope, from 1/8 to 9/8 a pixel, and its own offset; the
    // cast wraps the result into a byte, so neighbouring rows differ but each row changes steadily
    // along x.
    auto drifting = [](int x, int y, int c) { return static_cast<unsigned char>((x * ((y * 37 + c * 11) % 9 + 1)) / 8 + y * 53 + c * 40); };
    const struct {
        const char* what;
        int width, height;
        int filter;
        std::function<unsigned char(int, int, int)> at;  // x, y, channel
    } cases[] = {
        {"scanned text", 640, 480, 0, [&](int x, int y, int) { return page[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }},
        {"drifting rows", 640, 480, 1, drifting},
        {"columns with noise", 640, 480, 4, [&](int x, int, int c) { return static_cast<unsigned char>((x * 2654435761u >> (8 + 4 * c)) + random() % 5); }},
        {"small drifting rows", 400, 300, 4, drifting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes pixels(static_cast<size_t>(c.width) * c.height * 3);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                for (int k = 0; k < 3; ++k) {
                    // Passing channel 0 for all three makes each scanned-text pixel grey, which
                    // lets the reducer write a grey file.
                    pixels[(static_cast<size_t>(y) * c.width + x) * 3 + k] = c.at(x, y, std::string(c.what) == "scanned text" ? 0 : k);
                }
            }
        }
        const std::string path = Path("plain.png");
        ASSERT_EQ(png_utils_save_rows_reduced_to_png(path.c_str(), pixels.data(), c.width * 3, c.width, c.height, 3), 1);
        const Bytes file = ReadAll(path);
        const bool grey = std::string(c.what) == "scanned text";
        EXPECT_EQ(PngColorType(file), grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB);
        // A grey file has one byte a pixel a row, an RGB file three.
        const std::vector<int> filters = PngRowFilters(file, static_cast<size_t>(c.width) * (grey ? 1 : 3), static_cast<unsigned>(c.height));
        EXPECT_EQ(filters, std::vector<int>(static_cast<size_t>(c.height), c.filter));
        EXPECT_EQ(ReadThroughLibpng(path, PNG_FORMAT_RGB), pixels);
    }
}

// Whatever the compression settings, the file holds every pixel as given:
// random pictures of each layout (seeded; noise and runs, which the
// compressor treats differently) read back through libpng itself, packed
// the usual way and the way of smooth pictures.
TEST_F(ImageFileTest, PngSaverKeepsEveryPixel)
{
    // Both savers share one signature; the generator is reseeded for each, so both get the same
    // pictures.
    for (auto save : {png_utils_save_buffer_to_png, png_utils_save_smooth_buffer_to_png}) {
        std::mt19937 random(36);
        const struct {
            int code;
            size_t channels;
            png_uint_32 format;
        } layouts[] = {{BMPColorSpaceGray, 1, PNG_FORMAT_GRAY},
                       {BMPColorSpaceRGB, 3, PNG_FORMAT_RGB},
                       {BMPColorSpaceRGBA, 4, PNG_FORMAT_RGBA}};
        for (int round = 0; round < 12; ++round) {
            for (const auto& layout : layouts) {
                // Widths and heights from 1 to 80, so one-pixel rows and columns are covered.
                const int width = 1 + static_cast<int>(random() % 80);
                const int height = 1 + static_cast<int>(random() % 80);
                Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * layout.channels);
                for (size_t i = 0; i < pixels.size();) {
                    // Runs of 1 to 40 bytes, each either a single repeated value or fresh noise.
                    const size_t run = 1 + random() % 40;
                    const bool noise = random() % 2 == 0;
                    const unsigned char value = static_cast<unsigned char>(random());
                    for (size_t k = 0; k < run && i < pixels.size(); ++k, ++i) {
                        pixels[i] = noise ? static_cast<unsigned char>(random()) : value;
                    }
                }
                const std::string path = Path("r.png");
                ASSERT_EQ(save(path.c_str(), pixels.data(), width, height, layout.code), 1);
                png_image image;
                memset(&image, 0, sizeof image);
                image.version = PNG_IMAGE_VERSION;
                // The header's width and height must match what was given before the pixels are
                // compared.
                ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
                EXPECT_EQ(image.width, static_cast<png_uint_32>(width));
                EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
                image.format = layout.format;
                Bytes read(PNG_IMAGE_SIZE(image));
                ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
                EXPECT_EQ(read, pixels) << round << " layout " << layout.code;
            }
        }
    }
}

// Rows made one at a time give the very file of the same rows packed in
// one buffer; a missing folder is counted as a failed write.
TEST_F(ImageFileTest, PngOfRowsMadeOneAtATimeIsTheFileOfTheBuffer)
{
    std::mt19937 random(12);
    for (const auto& size : {std::pair<int, int>{1, 1}, {37, 5}, {64, 65}}) {
        const int width = size.first, height = size.second;
        Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (unsigned char& p : pixels) {
            // Only 0, 85, 170 and 255 occur, giving runs the compressor can exploit.
            p = static_cast<unsigned char>(random() % 4 * 85);
        }
        ASSERT_EQ(png_utils_save_buffer_to_png(Path("buffer.png").c_str(), pixels.data(), width, height, BMPColorSpaceRGBA), 1);
        int calls = 0;
        auto makeRow = [&](int y, unsigned char* row) {
            ++calls;
            memcpy(row, pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4, static_cast<size_t>(width) * 4);
        };
        ASSERT_EQ(png_utils_save_rgba_rows_made_to_png(Path("made.png").c_str(), width, height, makeRow), 1);
        // The maker is called exactly once per row, no more and no fewer.
        EXPECT_EQ(calls, height);
        EXPECT_EQ(ReadAll(Path("made.png")), ReadAll(Path("buffer.png"))) << width << " x " << height;
    }
    auto blank = [](int, unsigned char* row) { memset(row, 0, 4); };
    // The count grows over the thread's life, so only its change across the call is compared.
    const long before = agg_file_write_failures();
    EXPECT_EQ(png_utils_save_rgba_rows_made_to_png(Path("no such folder/made.png").c_str(), 1, 1, blank), 0);
    EXPECT_EQ(agg_file_write_failures() - before, 1);
    // A zero width and a null path are refused.
    EXPECT_EQ(png_utils_save_rgba_rows_made_to_png(Path("empty.png").c_str(), 0, 1, blank), 0);
    EXPECT_EQ(png_utils_save_rgba_rows_made_to_png(nullptr, 1, 1, blank), 0);
}

// RGB and RGBA rows written in the smallest layout that holds them read
// back as the very rows: random pictures (noise and runs, rows apart in
// memory, either way up) grey and opaque, grey with alpha, opaque colour and
// colour with alpha, each also with one pixel at its end that breaks the
// smaller layout; the picture loader reads each back as the rows given.
TEST_F(ImageFileTest, ReducedPngHoldsTheRowsGiven)
{
    std::mt19937 random(44);
    struct Case {
        const char* name;
        int channels;
        bool grey, opaque;
        int colorType;
    } cases[] = {
        {"grey", 4, true, true, PNG_COLOR_TYPE_GRAY},
        {"grey and alpha", 4, true, false, PNG_COLOR_TYPE_GRAY_ALPHA},
        {"colour", 4, false, true, PNG_COLOR_TYPE_RGB},
        {"colour and alpha", 4, false, false, PNG_COLOR_TYPE_RGB_ALPHA},
        {"grey of RGB", 3, true, true, PNG_COLOR_TYPE_GRAY},
        {"RGB", 3, false, true, PNG_COLOR_TYPE_RGB},
    };
    for (const Case& c : cases) {
        for (int breaker = 0; breaker < 3; ++breaker) {
            SCOPED_TRACE(std::string(c.name) + " breaker " + std::to_string(breaker));
            const size_t n = static_cast<size_t>(c.channels);
            const int width = 1 + static_cast<int>(random() % 70);
            const int height = 1 + static_cast<int>(random() % 70);
            // From 0 to 8 bytes of padding after each row, filled with 0xEE; only rowBytes of each
            // row may be read.
            const size_t pad = random() % 9;
            const size_t span = static_cast<size_t>(width) * n + pad;
            Bytes memory(span * static_cast<size_t>(height), 0xEE);
            for (int y = 0; y < height; ++y) {
                unsigned char* p = memory.data() + span * static_cast<size_t>(y);
                unsigned char value = static_cast<unsigned char>(random());
                for (int x = 0; x < width; ++x, p += n) {
                    // Each pixel changes value with probability 1 in 5, giving runs mixed with
                    // changes.
                    if (random() % 5 == 0) value = static_cast<unsigned char>(random());
                    p[0] = value;
                    p[1] = c.grey ? value : static_cast<unsigned char>(random());
                    p[2] = c.grey ? value : static_cast<unsigned char>(random());
                    if (n == 4) p[3] = c.opaque ? 255 : static_cast<unsigned char>(random());
                }
            }
            int expected = c.colorType;
            unsigned char* last = memory.data() + span * static_cast<size_t>(height - 1) + static_cast<size_t>(width - 1) * n;
            // Breaker 1 makes the last pixel's green differ from its red, so a grey case must be
            // written in colour; breaker 2 makes an opaque four-byte picture's last alpha 254,
            // forcing an alpha layout. For the other cases the breaker changes nothing and the
            // expected type stays.
            if (breaker == 1 && c.grey) {
                last[1] = static_cast<unsigned char>(last[0] ^ 1);
                expected = c.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
            } else if (breaker == 2 && c.opaque && n == 4) {
                last[3] = 254;
                expected = c.grey ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_RGB_ALPHA;
            }
            for (bool upwards : {false, true}) {
                // Upwards, the picture's row y is memory row height - 1 - y, reached through a
                // negative stride.
                const unsigned char* first = upwards ? memory.data() + span * static_cast<size_t>(height - 1) : memory.data();
                const ptrdiff_t stride = upwards ? -static_cast<ptrdiff_t>(span) : static_cast<ptrdiff_t>(span);
                const std::string path = Path("reduced.png");
                ASSERT_EQ(png_utils_save_rows_reduced_to_png(path.c_str(), first, stride, width, height, c.channels), 1);
                EXPECT_EQ(PngColorType(ReadAll(path)), expected);
                const Bytes read = ReadThroughLibpng(path, n == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB);
                ASSERT_EQ(read.size(), static_cast<size_t>(width) * n * static_cast<size_t>(height));
                const size_t rowBytes = static_cast<size_t>(width) * n;
                for (int y = 0; y < height; ++y) {
                    const unsigned char* row = first + stride * y;
                    ASSERT_EQ(Bytes(read.begin() + static_cast<ptrdiff_t>(rowBytes) * y, read.begin() + static_cast<ptrdiff_t>(rowBytes) * (y + 1)),
                              Px(row, rowBytes))
                        << "row " << y << (upwards ? " upwards" : "");
                }
                // The RGBA loader hands back four-byte pixels, so only four-channel cases are
                // compared through it.
                if (n == 4) {
                    LoadedImage loaded;
                    ASSERT_EQ(agg_load_png_rgba32(path.c_str(), &loaded.rb, 0), 1);
                    for (int y = 0; y < height; ++y) {
                        ASSERT_EQ(Px(loaded.Pixel(0, static_cast<unsigned>(y)), rowBytes), Px(first + stride * y, rowBytes)) << "loaded row " << y;
                    }
                }
            }
        }
    }
    unsigned char px[4] = {0, 0, 0, 255};
    // A null path, a zero width and a channel count of 2 are each refused.
    EXPECT_EQ(png_utils_save_rows_reduced_to_png(nullptr, px, 4, 1, 1, 4), 0);
    EXPECT_EQ(png_utils_save_rows_reduced_to_png(Path("z.png").c_str(), px, 4, 0, 1, 4), 0);
    EXPECT_EQ(png_utils_save_rows_reduced_to_png(Path("z.png").c_str(), px, 4, 1, 1, 2), 0);
}

// The JPEG saver's CMYK follows the inverted convention, unlike the PNG saver's ink convention:
// all zero gives black, all 255 gives white, and K of 0 gives black. RGBA drops alpha 0 and keeps
// the colour; grey 77 loads as 77 on each channel. A flat 8 by 8 picture at quality 95 keeps each
// colour within 3.
TEST_F(ImageFileTest, JpegSaverConvertsAndRecoversFromLibraryErrors)
{
    struct Case {
        int code;
        Bytes pixel;
        Bytes rgb;
    } cases[] = {
        {BMPColorSpaceCMYK, {0, 0, 0, 0}, {0, 0, 0}},
        {BMPColorSpaceCMYK, {255, 255, 255, 255}, {255, 255, 255}},
        {BMPColorSpaceCMYK, {255, 255, 255, 0}, {0, 0, 0}},
        {BMPColorSpaceBGR, {30, 90, 200}, {200, 90, 30}},
        {BMPColorSpaceRGBA, {200, 90, 30, 0}, {200, 90, 30}},
        {BMPColorSpaceGray, {77}, {77, 77, 77}},
    };
    for (const Case& c : cases) {
        Bytes flat;
        for (int i = 0; i < 64; ++i) flat.insert(flat.end(), c.pixel.begin(), c.pixel.end());
        const std::string path = Path("j.jpg");
        ASSERT_EQ(jpeg_utils_save_buffer_to_jpeg(path.c_str(), flat.data(), 8, 8, 95, c.code), 1) << c.code;
        LoadedImage img;
        ASSERT_EQ(agg_load_jpeg_rgb24(path.c_str(), &img.rb, 0), 1);
        EXPECT_TRUE(Near(img.Pixel(4, 4, 3), c.rgb, 3)) << c.code << " " << int(c.pixel[0]);
    }

    Bytes row(70000 * 3, 1);
    // Wider than the library accepts: the library's error is recovered and no
    // file is left behind.
    EXPECT_EQ(jpeg_utils_save_buffer_rgb_to_jpeg(Path("wide.jpg").c_str(), row.data(), 70000, 1, 80), 0);
    // A file begun before the library failed is removed again.
    EXPECT_FALSE(Exists(Path("wide.jpg")));
    // Width 0 is refused before any file is created.
    EXPECT_EQ(jpeg_utils_save_buffer_to_jpeg(Path("zero.jpg").c_str(), row.data(), 0, 1, 80, 2), 0);
    EXPECT_FALSE(Exists(Path("zero.jpg")));
    // Layout code 4 is refused, but only after the file was created, so an empty file remains.
    EXPECT_EQ(jpeg_utils_save_buffer_to_jpeg(Path("four.jpg").c_str(), row.data(), 1, 1, 80, 4), 0);
    EXPECT_TRUE(ReadAll(Path("four.jpg")).empty());
    // A path into a missing folder returns 0.
    EXPECT_EQ(jpeg_utils_save_buffer_to_jpeg(Path("no/dir.jpg").c_str(), row.data(), 1, 1, 80, 2), 0);
}

TEST(ImagePixelTest, SinglePixelConverters)
{
    unsigned char r = 0, g = 0, b = 0;
    // Alpha 0 gives the background (10, 20, 30); alpha 255 gives the colour itself.
    agg_rgba_to_rgb_bg(200, 100, 0, 0, 10, 20, 30, &r, &g, &b);
    EXPECT_EQ(Bytes({r, g, b}), (Bytes{10, 20, 30}));
    agg_rgba_to_rgb_bg(200, 100, 0, 255, 10, 20, 30, &r, &g, &b);
    EXPECT_EQ(Bytes({r, g, b}), (Bytes{200, 100, 0}));
    // This form drops alpha without blending, so alpha 4 still leaves 1, 2, 3.
    agg_rgba_to_rgb(1, 2, 3, 4, &r, &g, &b);
    EXPECT_EQ(Bytes({r, g, b}), (Bytes{1, 2, 3}));

    // Two CMYK conventions: inverted, where 0 is no colour, and ink, where 0 is no ink. The last
    // row fits 128 x 128 / 255 = 64.25, truncated to 64, against 127 x 127 / 255 = 63.25,
    // truncated to 63.
    struct Cmyk {
        Bytes in, inverted, ink;
    } cmyk[] = {
        {{0, 0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
        {{255, 255, 255, 255}, {255, 255, 255}, {0, 0, 0}},
        {{255, 255, 255, 0}, {0, 0, 0}, {0, 0, 0}},
        {{128, 128, 128, 128}, {64, 64, 64}, {63, 63, 63}},
    };
    for (const Cmyk& c : cmyk) {
        agg_cmyk_to_rgb(c.in[0], c.in[1], c.in[2], c.in[3], &r, &g, &b);
        EXPECT_EQ(Bytes({r, g, b}), c.inverted) << int(c.in[0]) << "," << int(c.in[3]);
        _png_utils_cmyk_to_rgb(c.in[0], c.in[1], c.in[2], c.in[3], &r, &g, &b);
        EXPECT_EQ(Bytes({r, g, b}), c.ink) << int(c.in[0]) << "," << int(c.in[3]);
    }
    EXPECT_EQ(agg_rgbToGray(255, 255, 255), 255);
    // The same truncated luminance as the mask's alpha: (100, 150, 200) gives 140.
    EXPECT_EQ(agg_rgbToGray(100, 150, 200), 140);
}

// A picture wider or taller than the PNG library allows (a million pixels)
// is written with every n-th pixel across and every m-th row, each the
// pixel of the picture at its place.
TEST_F(ImageFileTest, PngBeyondTheLibrarysLimitKeepsEveryNthPixel)
{
    // Past 1,000,000 pixels a side, the step is the width divided by the limit, rounded up:
    // 1,000,001 takes every second pixel, 500,001 of them, and 3,000,000 every third, 1,000,000 of
    // them; exactly 1,000,000 is written whole.
    const struct {
        int width, height;
        png_uint_32 writtenWidth, writtenHeight;
    } cases[] = {{1000001, 2, 500001, 2}, {2, 1000001, 2, 500001}, {3000000, 1, 1000000, 1}, {1000000, 1, 1000000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const size_t w = static_cast<size_t>(c.width), h = static_cast<size_t>(c.height);
        Bytes pixels(w * h);
        // i x 7 mod 251 makes neighbouring pixels differ, so a wrong step or offset shows as a
        // mismatch.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 % 251);
        const std::string path = Path("wide.png");
        ASSERT_EQ(png_utils_save_buffer_to_png(path.c_str(), pixels.data(), c.width, c.height, BMPColorSpaceGray), 1);
        png_image image;
        memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
        ASSERT_EQ(image.width, c.writtenWidth);
        ASSERT_EQ(image.height, c.writtenHeight);
        image.format = PNG_FORMAT_GRAY;
        Bytes read(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
        // Recomputes the writer's step from the written size: (1,000,001 + 500,000) / 500,001
        // gives 2.
        const size_t stepX = (w + c.writtenWidth - 1) / c.writtenWidth, stepY = (h + c.writtenHeight - 1) / c.writtenHeight;
        bool same = true;
        // Stops at the first mismatch, so a wrong picture gives one failure, not millions.
        for (size_t y = 0; y < c.writtenHeight && same; ++y) {
            for (size_t x = 0; x < c.writtenWidth && same; ++x) {
                same = read[y * c.writtenWidth + x] == pixels[y * stepY * w + x * stepX];
            }
        }
        EXPECT_TRUE(same);
    }
}

// Every picture file a writer began and could not complete is counted on
// its thread; a writer refused for its input (no path) writes no file and
// counts nothing, and a file written counts nothing.
TEST_F(ImageFileTest, PictureFilesThatCannotBeWrittenAreCounted)
{
    Gradient image(4, 3);
    // The folder does not exist, so each writer can open nothing at its path.
    const std::string missing = Path("no such folder/picture");
    unsigned char* pixels = image.pixels.data();
    struct Case {
        const char* what;
        std::function<int()> write;
        int result;
        long counted;
    } cases[] = {
        {"PNG into a missing folder",
         [&] { return png_utils_save_buffer_to_png((missing + ".png").c_str(), pixels, 4, 3, BMPColorSpaceRGBA); }, 0, 1},
        {"JPEG into a missing folder", [&] { return write_JPEG_file((missing + ".jpg").c_str(), 4, 3, pixels); }, 0, 1},
        {"a rendering buffer into a missing folder", [&] { return agg_save_png((missing + "-b.png").c_str(), &image.rb); }, 0, 1},
        {"rows into a missing folder",
         [&] { return png_utils_save_rgba_rows_to_png((missing + "-r.png").c_str(), pixels, 16, 4, 3, false); }, 0, 1},
        {"reduced rows into a missing folder",
         [&] { return png_utils_save_rows_reduced_to_png((missing + "-g.png").c_str(), pixels, 16, 4, 3, 4); }, 0, 1},
        {"PNG without a path", [&] { return png_utils_save_buffer_to_png(nullptr, pixels, 4, 3, BMPColorSpaceRGBA); }, 0, 0},
        {"PNG written", [&] { return png_utils_save_buffer_to_png(Path("ok.png").c_str(), pixels, 4, 3, BMPColorSpaceRGBA); }, 1, 0},
        {"JPEG written", [&] { return write_JPEG_file(Path("ok.jpg").c_str(), 4, 3, pixels); }, 1, 0},
    };
    for (const Case& c : cases) {
        const long before = agg_file_write_failures();
        EXPECT_EQ(c.write(), c.result) << c.what;
        EXPECT_EQ(agg_file_write_failures() - before, c.counted) << c.what;
        if (c.counted > 0) {
            // The reason is the system's message for a path that does not exist.
            EXPECT_EQ(agg_last_file_write_reason(), "No such file or directory") << c.what;
        }
    }
    // Another thread keeps a count of its own.
    long elsewhere = -1;
    // The thread is joined before elsewhere is read; a fresh thread sees 0 although this one
    // counted failures, so each thread keeps its own count.
    std::thread([&] { elsewhere = agg_file_write_failures(); }).join();
    EXPECT_EQ(elsewhere, 0);
}

// A bilevel picture (a stencil mask's bits) is written as a 1-bit PNG of
// two palette entries, 0 transparent: libpng reads back its colour with
// alpha 255 where a bit is set and 0 elsewhere, whatever the bits past the
// width hold, and the bilevel reader the very bits and colour (other PNG
// files it leaves to the loaders); a text mask's rows pack smaller than
// they would as four-byte pixels.
TEST_F(ImageFileTest, BilevelPngHoldsTheBitsInItsColour)
{
    std::mt19937 random(87);
    const unsigned char colour[3] = {20, 120, 220};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const int width = 1 + static_cast<int>(random() % 90), height = 1 + static_cast<int>(random() % 60);
        const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8 + random() % 3;
        Bytes bits(rowBytes * static_cast<size_t>(height));
        // A quarter of the bytes are random; the rest are all set or all clear, giving runs.
        for (unsigned char& b : bits) b = static_cast<unsigned char>(random() % 4 == 0 ? random() : (random() % 2 ? 0xFF : 0));
        const std::string path = Path("bilevel.png");
        ASSERT_EQ(png_utils_save_bilevel_to_png(path.c_str(), bits.data(), rowBytes, width, height, colour), 1);
        const Bytes file = ReadAll(path);
        EXPECT_EQ(PngColorType(file), PNG_COLOR_TYPE_PALETTE);
        // Offset 24 of the file is IHDR's bit depth.
        EXPECT_EQ(file[24], 1) << "bit depth";
        const Bytes read = ReadThroughLibpng(path, PNG_FORMAT_RGBA);
        ASSERT_EQ(read.size(), static_cast<size_t>(width) * 4 * static_cast<size_t>(height));
        Bytes back;
        int backWidth = 0, backHeight = 0;
        unsigned char backColour[3] = {0, 0, 0};
        ASSERT_EQ(png_utils_load_bilevel_png(path.c_str(), back, &backWidth, &backHeight, backColour), 1);
        EXPECT_EQ(backWidth, width);
        EXPECT_EQ(backHeight, height);
        EXPECT_EQ(Px(backColour, 3), Px(colour, 3));
        const size_t backRow = (static_cast<size_t>(width) + 7) / 8;
        ASSERT_EQ(back.size(), backRow * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool set = (bits[rowBytes * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
                const Bytes want = {colour[0], colour[1], colour[2], static_cast<unsigned char>(set ? 255 : 0)};
                ASSERT_EQ(Px(&read[(static_cast<size_t>(y) * width + x) * 4], 4), want) << x << "," << y;
                ASSERT_EQ(((back[backRow * static_cast<size_t>(y) + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1) != 0, set) << x << "," << y;
            }
        }
    }
    // Lines of "text": runs of bits, each row much like the one above.
    const int width = 800, height = 600;
    const size_t rowBytes = width / 8;
    Bytes text(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
        if (y % 40 < 12) {
            for (int x = 0; x < width; ++x) {
                // Bands of 12 rows in every 40 hold the marks, with gaps that shift by band, so
                // each row looks much like the one above.
                if ((x / 7 + y / 40) % 3 != 0 && (x * 13 + (y % 40) * 7) % 17 < 9) text[rowBytes * y + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            }
        }
    }
    ASSERT_EQ(png_utils_save_bilevel_to_png(Path("text.png").c_str(), text.data(), rowBytes, width, height, colour), 1);
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool set = (text[rowBytes * y + x / 8] >> (7 - x % 8)) & 1;
            rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], static_cast<unsigned char>(set ? 255 : 0)});
        }
    }
    // The same picture as four-byte pixels; the one-bit file must be under a quarter of its size.
    ASSERT_EQ(png_utils_save_buffer_to_png(Path("text-rgba.png").c_str(), rgba.data(), width, height, 3), 1);
    EXPECT_LT(ReadAll(Path("text.png")).size() * 4, ReadAll(Path("text-rgba.png")).size());
    Bytes none;
    int w = 0, h = 0;
    unsigned char c[3];
    // An RGBA file is not bilevel: the reader returns 0 and leaves the output empty.
    EXPECT_EQ(png_utils_load_bilevel_png(Path("text-rgba.png").c_str(), none, &w, &h, c), 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(png_utils_load_bilevel_png(Path("missing.png").c_str(), none, &w, &h, c), 0);

    unsigned char one = 0x80;
    EXPECT_EQ(png_utils_save_bilevel_to_png(nullptr, &one, 1, 1, 1, colour), 0);
    EXPECT_EQ(png_utils_save_bilevel_to_png(Path("z.png").c_str(), &one, 1, 0, 1, colour), 0);
    // Width 9 needs 2 bytes a row, but rowBytes is 1.
    EXPECT_EQ(png_utils_save_bilevel_to_png(Path("z.png").c_str(), &one, 1, 9, 1, colour), 0);  // rows too short
    // A height of 1,000,001 is refused.
    EXPECT_EQ(png_utils_save_bilevel_to_png(Path("z.png").c_str(), &one, 1, 1, 1000001, colour), 0);
}
