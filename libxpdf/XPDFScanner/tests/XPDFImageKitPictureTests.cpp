#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "agg2d.h"

#include "TestTempDir.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "XPDFImageKitPaths.h"
#include "XPDFImageKitPicture.h"
#include "XPDFImagePixelStore.h"
#include "jpegutils/libjpeg_utils.h"
#include "libagg.h"

namespace {

using Layout = XPDFImagePixelStore::Layout;

class PictureAveraging : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// Random pixels, colour and alpha each their own (premultiplying them makes
// no colour exceed its alpha).
std::shared_ptr<XPDFImagePixelStore::Picture> noise(int width, int height, unsigned seed)
{
    auto p = std::make_shared<XPDFImagePixelStore::Picture>();
    p->width = width;
    p->height = height;
    p->layout = Layout::RGBA;
    std::mt19937 random(seed);
    p->samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (unsigned char &s : p->samples) {
        s = static_cast<unsigned char>(random() & 0xFF);
    }
    return p;
}

// Whether the stencil's pixel (x, y) paints (its bit is 1).
void setPaints(XPDFImagePixelStore::Picture &stencil, size_t x, size_t y, bool paints)
{
    unsigned char &byte = stencil.samples[y * stencil.rowBytes() + x / 8];
    const unsigned char bit = static_cast<unsigned char>(0x80 >> (x % 8));
    byte = static_cast<unsigned char>(paints ? byte | bit : byte & ~bit);
}

// A stencil of sharp-edged strokes, as a scanned page of text is: random
// bars a few pixels thick painting, the rest not.
std::shared_ptr<XPDFImagePixelStore::Picture> strokes(int width, int height, unsigned seed)
{
    auto p = std::make_shared<XPDFImagePixelStore::Picture>();
    p->width = width;
    p->height = height;
    p->layout = Layout::Stencil;
    p->colour[0] = 20;
    p->colour[1] = 40;
    p->colour[2] = 200;
    p->samples.assign(p->rowBytes() * static_cast<size_t>(height), 0);
    std::mt19937 random(seed);
    for (int bar = 0; bar < width * height / 60; ++bar) {
        const int x = static_cast<int>(random() % static_cast<unsigned>(width));
        const int y = static_cast<int>(random() % static_cast<unsigned>(height));
        const bool across = random() & 1;
        const int length = 3 + static_cast<int>(random() % 12);
        const int thick = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < length; ++i) {
            for (int t = 0; t < thick; ++t) {
                const int px = across ? x + i : x + t;
                const int py = across ? y + t : y + i;
                if (px < width && py < height) {
                    setPaints(*p, static_cast<size_t>(px), static_cast<size_t>(py), true);
                }
            }
        }
    }
    return p;
}

// A transparent canvas with the picture drawn through `unitToCanvas` (the
// unit square onto the canvas), premultiplied pixels as the canvas keeps
// them: as the kit draws it, or (`literally`) the whole picture resampled
// at every scale, as the kit drew it before.
std::vector<unsigned char> drawn(const XPDFImageKitPicture &picture, int width, int height, WzTransform unitToCanvas, bool literally)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    Agg2D canvas;
    canvas.attach(pixels.data(), static_cast<unsigned>(width), static_cast<unsigned>(height), width * 4);
    canvas.setTransformCTM(AGGMatrixFromWzTransform(unitToCanvas));
    if (literally) {
        canvas.setImageResample(Agg2D::ResampleAlways);
        canvas.drawImage(picture.image(), 0.0, 0.0, 1.0, 1.0);
    } else {
        picture.draw(canvas, 0.0, 0.0, 1.0, 1.0);
    }
    return pixels;
}

} // namespace

TEST(PictureDrawnSize, FollowsTheSidesOfThePicture)
{
    struct Case {
        const char *name;
        WzTransform unitToCanvas;
        float width, height;
    } cases[] = {
        {"frame", {200, 0, 0, 100, 10, 20}, 200, 100},
        {"mirrored", {-200, 0, 0, -100, 10, 20}, 200, 100},
        {"quarter turn", {0, 200, -100, 0, 50, 0}, 200, 100},
        {"half a right angle", {100 * std::sqrt(2.0f), 100 * std::sqrt(2.0f), -50 * std::sqrt(2.0f), 50 * std::sqrt(2.0f), 0, 0}, 200, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WzSize size = XPDFImageKitPicture::DrawnSize(c.unitToCanvas);
        EXPECT_NEAR(size.width, c.width, 1e-3);
        EXPECT_NEAR(size.height, c.height, 1e-3);
    }
    // Without an inverse there is nothing to go by.
    WzSize flat = XPDFImageKitPicture::DrawnSize({200, 0, 400, 0, 0, 0});
    EXPECT_EQ(flat.width, 0.0f);
    EXPECT_EQ(flat.height, 0.0f);
}

// A picture of many more pixels than it is drawn over is averaged by blocks
// before the canvas resamples it, which widens the filter's reach by about
// a block: edges come out a little softer. One drawn nearly one to one, or
// enlarged, is interpolated rather than resampled. Compared with the whole
// picture resampled at every scale, on these pictures, the worst case
// (noise, and strokes of one to three pixels everywhere), the kit paints
// within 96 levels at every pixel and channel and within 6 levels on
// average (measured: 82 and 5.0 for the averaged pictures, 21 and 0.9 for
// the interpolated ones); a 300 dpi scanned page merged at 144 dpi differs
// by 0.9 levels on average. Downscales of two to four, blocks that do not
// divide the size, a turned and a mirrored drawing, rows read bottom first,
// a drawing four percent smaller than the picture and one twice as large.
TEST_F(PictureAveraging, DrawsWithinAStatedToleranceOfTheWholePicture)
{
    struct Case {
        const char *name;
        bool stencil;
        int width, height;            // picture pixels
        WzTransform unitToCanvas;     // canvas of 160 x 160
        bool flip;
        int blockX, blockY;
    } cases[] = {
        {"noise, 2x", false, 201, 160, {100, 0, 0, 80, 30, 40}, false, 2, 2},
        {"noise, 3.7x across, 2.1x down", false, 370, 211, {100, 0, 0, 100, 20, 20}, true, 3, 2},
        {"strokes, 300 to 144 dpi", true, 313, 313, {150, 0, 0, 150, 5, 5}, false, 2, 2},
        {"strokes, turned a quarter", true, 313, 320, {0, 150, -150, 0, 155, 5}, true, 2, 2},
        {"strokes, mirrored, 4x", true, 641, 400, {-160, 0, 0, 100, 160, 30}, false, 4, 4},
        {"strokes, one side only", true, 300, 90, {100, 0, 0, 100, 30, 30}, false, 3, 1},
        {"noise, nearly one to one", false, 125, 104, {120, 0, 0, 100, 20, 20}, false, 1, 1},
        {"strokes, enlarged", true, 60, 50, {120, 0, 0, 100, 20, 20}, true, 1, 1},
    };
    XPDFImagePixelStore store;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WzString *path = WzString::withChars((std::string("/nowhere/") + c.name).c_str());
        store.keep(path, c.stencil ? strokes(c.width, c.height, 3) : noise(c.width, c.height, 5));
        const WzSize size = XPDFImageKitPicture::DrawnSize(c.unitToCanvas);
        XPDFImageKitPicture whole(path, c.flip, &store);
        XPDFImageKitPicture averaged(path, c.flip, &store, size);
        ASSERT_TRUE(whole.ok());
        ASSERT_TRUE(averaged.ok());
        EXPECT_EQ(whole.blockWidth(), 1);
        EXPECT_EQ(averaged.blockWidth(), c.blockX);
        EXPECT_EQ(averaged.blockHeight(), c.blockY);
        EXPECT_EQ(averaged.blockWidthFor(size), c.blockX);
        const std::vector<unsigned char> expected = drawn(whole, 160, 160, c.unitToCanvas, true);
        const std::vector<unsigned char> got = drawn(averaged, 160, 160, c.unitToCanvas, false);
        int worst = 0;
        double total = 0;
        size_t painted = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const int difference = std::abs(int(got[i]) - int(expected[i]));
            worst = std::max(worst, difference);
            total += difference;
            // Nothing is painted where the whole picture paints nothing
            // beside it: the blocks stay within the picture's frame.
            if (i % 4 == 3) {
                painted += expected[i] != 0;
                if (expected[i] == 0 && got[i] != 0) {
                    const size_t pixel = i / 4;
                    const int x = static_cast<int>(pixel % 160), y = static_cast<int>(pixel / 160);
                    bool nearPainted = false;
                    for (int dy = -1; dy <= 1; ++dy) {
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = std::clamp(x + dx, 0, 159), ny = std::clamp(y + dy, 0, 159);
                            nearPainted = nearPainted || expected[(static_cast<size_t>(ny) * 160 + static_cast<size_t>(nx)) * 4 + 3] != 0;
                        }
                    }
                    EXPECT_TRUE(nearPainted) << x << "," << y;
                }
            }
        }
        EXPECT_GT(painted, 1000u);
        EXPECT_LE(worst, 96);
        EXPECT_LE(total / static_cast<double>(got.size()), 6.0);
    }
}

// A picture drawn at fewer than two pixels for each canvas pixel is not
// averaged, and one without a size to go by neither.
TEST_F(PictureAveraging, OnlyWhereTwoPixelsOrMoreFallOnOne)
{
    XPDFImagePixelStore store;
    WzString *path = WzString::withChars("/nowhere/small");
    store.keep(path, noise(199, 300, 1));
    XPDFImageKitPicture under(path, false, &store, WzSize{100, 100});
    EXPECT_EQ(under.blockWidth(), 1);
    EXPECT_EQ(under.blockHeight(), 3);
    EXPECT_EQ(under.image().width(), 199);
    EXPECT_EQ(under.image().height(), 100);
    XPDFImageKitPicture unknown(path, false, &store, WzSizeZero);
    EXPECT_EQ(unknown.blockWidth(), 1);
    EXPECT_EQ(unknown.blockHeight(), 1);
    // A drawing smaller than a pixel averages the whole side into one.
    XPDFImageKitPicture dot(path, false, &store, WzSize{0.1f, 0.1f});
    EXPECT_EQ(dot.image().width(), 1);
    EXPECT_EQ(dot.image().height(), 1);
}

// A stencil's averaged blocks are those of its pixels as the file gives
// them (its colour where it paints, transparent elsewhere), averaged as any
// picture is: random strokes and noise masks, masks blank but for bands of
// rows (as a scanned page's text is) with the bits past the width set in
// some blank rows, blocks that divide the size or not, rows read either
// way, a block of the whole side.
TEST_F(PictureAveraging, StencilBlocksAreThoseOfItsPixels)
{
    struct Case {
        const char *name;
        int width, height;
        WzSize drawn;
    } cases[] = {
        {"2 x 2", 313, 320, {150, 150}},
        {"3 x 2, remainders", 301, 211, {100, 100}},
        {"one side", 300, 90, {100, 90}},
        {"whole side", 37, 41, {0.5f, 20}},
        {"5 x 7", 640, 700, {128, 100}},
    };
    std::mt19937 random(11);
    XPDFImagePixelStore store;
    for (const Case &c : cases) {
        for (const char *kind : {"strokes", "noise", "bands"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind);
            auto stencil = strokes(c.width, c.height, static_cast<unsigned>(random()));
            if (std::string(kind) == "noise") {
                for (size_t y = 0; y < static_cast<size_t>(c.height); ++y) {
                    for (size_t x = 0; x < static_cast<size_t>(c.width); ++x) {
                        setPaints(*stencil, x, y, random() & 1);
                    }
                }
            }
            if (std::string(kind) == "bands") {
                // Bands of random heights painted or blank, so blank block
                // rows, blocks blank but for a row, and painted ones occur.
                const size_t rowBytes = stencil->rowBytes();
                bool painted = false;
                for (size_t y = 0, end = 0; y < static_cast<size_t>(c.height); ++y) {
                    if (y == end) {
                        painted = !painted;
                        end = y + 1 + random() % 17;
                    }
                    if (painted) {
                        continue;
                    }
                    unsigned char *row = stencil->samples.data() + y * rowBytes;
                    std::fill(row, row + rowBytes, 0);
                    if (c.width % 8 != 0 && random() % 4 == 0) {
                        row[rowBytes - 1] = static_cast<unsigned char>(0xFF >> (c.width % 8));
                    }
                }
            }
            stencil->colour[0] = static_cast<unsigned char>(random());
            auto pixels = std::make_shared<XPDFImagePixelStore::Picture>();
            pixels->width = c.width;
            pixels->height = c.height;
            pixels->layout = Layout::RGBA;
            pixels->samples.resize(static_cast<size_t>(c.width) * static_cast<size_t>(c.height) * 4);
            stencil->toRGBA(pixels->samples.data(), false);
            WzString *stencilPath = WzString::withChars("/nowhere/stencil");
            WzString *pixelsPath = WzString::withChars("/nowhere/pixels");
            store.keep(stencilPath, stencil);
            store.keep(pixelsPath, pixels);
            for (bool flip : {false, true}) {
                XPDFImageKitPicture fast(stencilPath, flip, &store, c.drawn);
                XPDFImageKitPicture reference(pixelsPath, flip, &store, c.drawn);
                ASSERT_TRUE(fast.ok());
                ASSERT_TRUE(reference.ok());
                ASSERT_GT(fast.blockWidth() * fast.blockHeight(), 1);
                EXPECT_EQ(fast.blockWidth(), reference.blockWidth());
                EXPECT_EQ(fast.blockHeight(), reference.blockHeight());
                const agg::rendering_buffer &a = fast.image().renBuf;
                const agg::rendering_buffer &b = reference.image().renBuf;
                ASSERT_EQ(a.width(), b.width());
                ASSERT_EQ(a.height(), b.height());
                for (unsigned y = 0; y < a.height(); ++y) {
                    ASSERT_EQ(std::memcmp(a.row_ptr(static_cast<int>(y)), b.row_ptr(static_cast<int>(y)), 4 * a.width()), 0) << "row " << y << " flip " << flip;
                }
            }
        }
    }
}

// A picture loaded from its file is premultiplied as the canvas draws it:
// rows of opaque pixels (left as they are) among rows with alpha, read
// either way up, give what premultiplying every pixel gives.
TEST_F(PictureAveraging, LoadedPicturesArePremultipliedWhereTheyHaveAlpha)
{
    TestTempDir folder("wz-picture-premultiply");
    std::mt19937 random(17);
    const int width = 37, height = 29;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const bool opaque = y % 3 != 1;
        for (int x = 0; x < width; ++x) {
            unsigned char *p = pixels.data() + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
            p[0] = static_cast<unsigned char>(random());
            p[1] = static_cast<unsigned char>(random());
            p[2] = static_cast<unsigned char>(random());
            p[3] = opaque ? 255 : static_cast<unsigned char>(random() % 3 == 0 ? 255 : random());
        }
    }
    const std::string path = folder.file("mixed.png");
    ASSERT_EQ(png_utils_save_buffer_to_png(path.c_str(), pixels.data(), width, height, 3), 1);
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        agg::rendering_buffer reference;
        ASSERT_EQ(agg_load_image_rgba32(path.c_str(), &reference, flip ? 1 : 0), 1);
        Agg2D::Image whole(reference.buf(), reference.width(), reference.height(), reference.stride());
        whole.premultiply();
        XPDFImageKitPicture loaded(WzString::withChars(path.c_str()), flip);
        ASSERT_TRUE(loaded.ok());
        const agg::rendering_buffer &got = loaded.image().renBuf;
        ASSERT_EQ(got.height(), reference.height());
        for (int y = 0; y < height; ++y) {
            EXPECT_EQ(std::memcmp(got.row_ptr(y), whole.renBuf.row_ptr(y), static_cast<size_t>(width) * 4), 0) << "row " << y;
        }
        std::free(reference.buf());
    }
}

// Along the canvas's axes only the bands near pixels with alpha are drawn:
// the canvas comes out byte for byte as when the whole rectangle is drawn
// (the procedure kept here), over a canvas already painted, for sparse
// stencils and pictures with transparent parts, drawn one to one,
// averaged, enlarged, turned a quarter (exactly, and with a float matrix's
// trace of sine), mirrored, with rows either way up; turned by another
// angle the whole rectangle is drawn.
TEST_F(PictureAveraging, TilesNearAlphaPaintWhatTheWholeRectanglePaints)
{
    struct Case {
        const char *name;
        bool stencil;
        int width, height;
        WzTransform unitToCanvas;  // canvas of 160 x 160
        bool flip;
    } cases[] = {
        {"one to one", true, 150, 140, {150, 0, 0, 140, 5, 10}, false},
        {"averaged 2x", true, 313, 300, {150, 0, 0, 145, 5, 5}, true},
        {"averaged 3.3x, remainders", true, 497, 301, {150, 0, 0, 90, 3, 40}, false},
        {"enlarged", true, 60, 50, {150, 0, 0, 130, 5, 5}, false},
        {"quarter turn, averaged", true, 313, 320, {0, 150, -150, 0, 155, 5}, true},
        {"nearly a quarter turn", true, 313, 320, {-7.3e-6f, 150, -150, 1.04e-5f, 155, 5}, false},
        {"mirrored", true, 200, 170, {-150, 0, 0, 140, 155, 10}, false},
        {"upside down, averaged", true, 640, 420, {150, 0, 0, -150, 5, 155}, true},
        {"transparent parts", false, 170, 150, {150, 0, 0, 140, 4, 7}, false},
        {"turned thirty degrees", true, 313, 300, {130, 75, -75, 130, 60, 0}, false},
    };
    XPDFImagePixelStore store;
    std::mt19937 random(29);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<XPDFImagePixelStore::Picture> picture;
        if (c.stencil) {
            // Blocks of strokes on a blank mask, blank bands of rows and of
            // columns between them.
            picture = strokes(c.width, c.height, static_cast<unsigned>(random()));
            for (size_t y = 0; y < static_cast<size_t>(c.height); ++y) {
                for (size_t x = 0; x < static_cast<size_t>(c.width); ++x) {
                    if (x / 40 % 3 != 0 || y / 40 % 3 != 0) {
                        setPaints(*picture, x, y, false);
                    }
                }
            }
        } else {
            picture = noise(c.width, c.height, static_cast<unsigned>(random()));
            for (size_t i = 0; i < picture->samples.size(); i += 4) {
                const size_t pixel = i / 4, x = pixel % static_cast<size_t>(c.width), y = pixel / static_cast<size_t>(c.width);
                if (x > 60 || y < 30) {
                    picture->samples[i + 3] = 0;
                }
            }
        }
        WzString *path = WzString::withChars((std::string("/nowhere/tiles ") + c.name).c_str());
        store.keep(path, picture);
        XPDFImageKitPicture kit(path, c.flip, &store, XPDFImageKitPicture::DrawnSize(c.unitToCanvas));
        ASSERT_TRUE(kit.ok());
        std::vector<unsigned char> background(160 * 160 * 4);
        for (size_t i = 0; i < background.size(); i += 4) {
            background[i] = static_cast<unsigned char>(i / 4 % 160);
            background[i + 1] = static_cast<unsigned char>(i / 640);
            background[i + 2] = 90;
            background[i + 3] = 255;
        }
        std::vector<unsigned char> got = background, expected = background;
        for (bool whole : {false, true}) {
            Agg2D canvas;
            canvas.attach((whole ? expected : got).data(), 160, 160, 160 * 4);
            canvas.setTransformCTM(AGGMatrixFromWzTransform(c.unitToCanvas));
            if (!whole) {
                kit.draw(canvas, 0.0, 0.0, 1.0, 1.0);
            } else if (kit.blockWidth() == 1 && kit.blockHeight() == 1) {
                canvas.setImageResample(Agg2D::ResampleOnZoomOut);
                canvas.drawImage(kit.image(), 0.0, 0.0, 1.0, 1.0);
            } else {
                canvas.setImageResample(Agg2D::ResampleAlways);
                canvas.addRectPath(0.0, 0.0, 1.0, 1.0);
                canvas.drawImagePath(kit.image(), 0.0, 0.0, static_cast<double>(kit.image().width()) * kit.blockWidth() / c.width,
                                     static_cast<double>(kit.image().height()) * kit.blockHeight() / c.height);
            }
        }
        EXPECT_NE(expected, background);
        size_t differing = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            differing += got[i] != expected[i];
        }
        EXPECT_EQ(differing, 0u);
    }
}

// An opaque grey picture drawn near one to one is kept at one byte a pixel
// (the store's own samples, or a grey JPEG's decoded rows) and paints the
// canvas byte for byte as the same pixels in colour do: a grey store
// picture against its RGB twin, a grey JPEG file against its pixels loaded
// as four bytes, read either way up, drawn at and near one to one,
// enlarged, turned a quarter and mirrored over a painted canvas. Drawn
// smaller, where the canvas resamples or averages, it takes four bytes a
// pixel as before.
TEST_F(PictureAveraging, GreyPicturesNearOneToOnePaintAsInColour)
{
    const int width = 90, height = 70;
    auto grey = std::make_shared<XPDFImagePixelStore::Picture>();
    grey->width = width;
    grey->height = height;
    grey->layout = Layout::Gray;
    std::mt19937 random(21);
    grey->samples.resize(static_cast<size_t>(width) * height);
    unsigned char run = 0;
    for (unsigned char &s : grey->samples) {
        run = random() % 5 == 0 ? static_cast<unsigned char>(random()) : run;
        s = random() % 3 == 0 ? static_cast<unsigned char>(random()) : run;
    }
    auto colour = std::make_shared<XPDFImagePixelStore::Picture>();
    colour->width = width;
    colour->height = height;
    colour->layout = Layout::RGB;
    for (unsigned char s : grey->samples) {
        colour->samples.insert(colour->samples.end(), {s, s, s});
    }
    TestTempDir folder("wz-picture-grey");
    const std::string jpeg = folder.file("grey.jpg");
    ASSERT_EQ(jpeg_utils_save_buffer_gray_to_jpeg(jpeg.c_str(), grey->samples.data(), width, height, 80), 1);
    // A store keeps one picture that is no stencil: one store each.
    XPDFImagePixelStore greyStore, colourStore, decodedStore;
    WzString *greyPath = WzString::withChars("/nowhere/grey");
    WzString *colourPath = WzString::withChars("/nowhere/colour");
    WzString *decodedPath = WzString::withChars("/nowhere/decoded");
    greyStore.keep(greyPath, grey);
    colourStore.keep(colourPath, colour);
    WzString *jpegPath = WzString::withChars(jpeg.c_str());
    // The file's pixels as four bytes, kept as an RGB picture.
    agg::rendering_buffer loaded;
    ASSERT_EQ(agg_load_image_rgba32(jpeg.c_str(), &loaded, 0), 1);
    auto decoded = std::make_shared<XPDFImagePixelStore::Picture>();
    decoded->width = width;
    decoded->height = height;
    decoded->layout = Layout::RGB;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = loaded.row_ptr(y) + 4 * x;
            decoded->samples.insert(decoded->samples.end(), {p[0], p[1], p[2]});
        }
    }
    std::free(loaded.buf());
    decodedStore.keep(decodedPath, decoded);

    const struct {
        const char *name;
        WzTransform unitToCanvas;  // canvas of 120 x 120
        bool grey;
    } cases[] = {
        {"one to one", {90, 0, 0, 70, 10.5, 20.25}, true},
        {"nearly", {86.5, 0, 0, 68, 7, 9}, true},
        {"enlarged", {110, 0, 0, 95, 3, 4}, true},
        {"turned a quarter", {0, 90, -70, 0, 100, 10}, true},
        {"mirrored", {-92, 0, 0, 72, 110, 6}, true},
        {"smaller", {70, 0, 0, 50, 10, 10}, false},
    };
    for (const auto &c : cases) {
        for (bool flip : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (flip ? ", flipped" : ""));
            const WzSize size = XPDFImageKitPicture::DrawnSize(c.unitToCanvas);
            auto paint = [&](const XPDFImageKitPicture &picture) {
                std::vector<unsigned char> pixels(120 * 120 * 4, 0);
                Agg2D canvas;
                canvas.attach(pixels.data(), 120, 120, 120 * 4);
                canvas.setFillColor(200, 30, 90, 255);
                canvas.resetPath();
                canvas.addRectPath(0, 0, 60, 120);
                canvas.drawPath(Agg2D::FillOnly, false);
                canvas.setTransformCTM(AGGMatrixFromWzTransform(c.unitToCanvas));
                picture.draw(canvas, 0.0, 0.0, 1.0, 1.0);
                return pixels;
            };
            XPDFImageKitPicture stored(greyPath, flip, &greyStore, size);
            XPDFImageKitPicture twin(colourPath, flip, &colourStore, size);
            XPDFImageKitPicture file(jpegPath, flip, nullptr, size);
            XPDFImageKitPicture fromFile(decodedPath, flip, &decodedStore, size);
            ASSERT_TRUE(stored.ok() && twin.ok() && file.ok() && fromFile.ok());
            EXPECT_EQ(stored.image().grey, c.grey);
            EXPECT_EQ(file.image().grey, c.grey);
            EXPECT_FALSE(twin.image().grey);
            EXPECT_EQ(paint(stored), paint(twin));
            EXPECT_EQ(paint(file), paint(fromFile));
        }
    }
}

// A stencil of a grey colour keeps its red, green and blue equal whether
// averaged by blocks or not, and says so (its picture is resampled in two
// channels): drawn marked and unmarked, the canvases are the same; a
// stencil of another colour is not marked.
TEST_F(PictureAveraging, GreyStencilsAreMarkedGrey)
{
    XPDFImagePixelStore store;
    for (bool grey : {true, false}) {
        auto stencil = strokes(300, 240, 9);
        if (grey) {
            stencil->colour[0] = stencil->colour[1] = stencil->colour[2] = 67;
        }
        WzString *path = WzString::withChars(grey ? "/nowhere/grey-stencil" : "/nowhere/blue-stencil");
        store.keep(path, stencil);
        for (double side : {100.0, 140.0, 210.0}) {
            SCOPED_TRACE(std::to_string(side) + (grey ? " grey" : " blue"));
            const WzTransform unitToCanvas = {static_cast<float>(side), 0, 0, static_cast<float>(side * 0.8), 10, 10};
            XPDFImageKitPicture picture(path, true, &store, XPDFImageKitPicture::DrawnSize(unitToCanvas));
            ASSERT_TRUE(picture.ok());
            EXPECT_EQ(picture.image().greyColours, grey);
            Agg2D::Image unmarked = picture.image();
            unmarked.greyColours = false;
            auto paint = [&](const Agg2D::Image &image) {
                std::vector<unsigned char> pixels(230 * 230 * 4, 0);
                Agg2D canvas;
                canvas.attach(pixels.data(), 230, 230, 230 * 4);
                canvas.setTransformCTM(AGGMatrixFromWzTransform(unitToCanvas));
                canvas.setImageResample(Agg2D::ResampleAlways);
                canvas.drawImage(image, 0.0, 0.0, 1.0, 1.0);
                return pixels;
            };
            EXPECT_EQ(paint(picture.image()), paint(unmarked));
        }
    }
}
