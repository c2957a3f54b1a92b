#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agg2d.h"
#include "libagg.h"
#include "pngutils/libpng_utils.h"

#include "PictureTestSupport.h"
#include "WzString.h"
#include "XPDFImageKitCanvas.h"
#include "XPDFImageKitPaths.h"

using namespace picturetest;

namespace {

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Box {
    double x1, y1, x2, y2;
    unsigned r, g, b, a;
};

void paint(Agg2D &canvas, const std::vector<Box> &boxes)
{
    for (const Box &box : boxes) {
        canvas.resetPath();
        canvas.setFillColor(box.r, box.g, box.b, box.a);
        canvas.addRectangle(box.x1, box.y1, box.x2, box.y2);
        canvas.drawPath(Agg2D::FillOnly, false);
    }
}

// The boxes painted on a canvas of the page and, the same way, on pixels of
// our own in the canvas's layout (rows running up with `bottomUp`).
struct TwoPaintings {
    XPDFImageKitCanvas canvas;
    std::vector<unsigned char> pixels;
    agg::rendering_buffer rows;
};

void paintTwice(WzSize page, bool bottomUp, const std::vector<Box> &boxes, TwoPaintings *out)
{
    ASSERT_EQ(out->canvas.open(page, WzTransformIdentity, bottomUp), XPDFImageKitCanvas::Status::Ready);
    paint(out->canvas.canvas(), boxes);
    const int width = out->canvas.width(), height = out->canvas.height();
    out->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    Agg2D reference;
    reference.attach(out->pixels.data(), width, height, (bottomUp ? -1 : 1) * width * 4);
    paint(reference, boxes);
    out->rows.attach(out->pixels.data(), width, height, (bottomUp ? -1 : 1) * width * 4);
}

} // namespace

// A rectangle of the canvas written as PNG gives the file the literal
// procedure gives (the rectangle copied out, clipped to the canvas and its
// rows reversed when asked, made plain, its transparent pixels coloured,
// then saved), on random canvases,
// rows running either way, and rectangles reaching past the canvas.
TEST_F(PictureTest, CanvasRectangleEqualsItsCopySaved)
{
    std::srand(44);
    for (int round = 0; round < 60; ++round) {
        const WzSize page = {static_cast<float>(20 + std::rand() % 90), static_cast<float>(15 + std::rand() % 70)};
        const bool bottomUp = std::rand() % 2 == 1;
        const bool flipRows = std::rand() % 2 == 1;
        const bool smooth = std::rand() % 2 == 1;
        std::vector<Box> boxes;
        // Every third canvas grey, which is written as grey (with alpha).
        const bool grey = round % 3 == 0;
        for (int i = 0; i < 6; ++i) {
            boxes.push_back({double(std::rand() % 100) - 10, double(std::rand() % 80) - 10, double(std::rand() % 120), double(std::rand() % 90),
                             unsigned(std::rand() % 256), unsigned(std::rand() % 256), unsigned(std::rand() % 256), unsigned(std::rand() % 256)});
            if (grey) {
                boxes.back().g = boxes.back().b = boxes.back().r;
            }
        }
        const WzRect crop = {{static_cast<float>(std::rand() % 60) - 15, static_cast<float>(std::rand() % 50) - 15},
                             {static_cast<float>(1 + std::rand() % 90), static_cast<float>(1 + std::rand() % 70)}};
        SCOPED_TRACE(round);

        // The same drawing on pixels of our own, cut and saved the long way.
        TwoPaintings painted;
        paintTwice(page, bottomUp, boxes, &painted);
        XPDFImageKitCanvas &canvas = painted.canvas;
        agg::rendering_buffer &source = painted.rows;
        const int rect[4] = {static_cast<int>(crop.origin.x), static_cast<int>(crop.origin.y), static_cast<int>(crop.origin.x + crop.size.width),
                             static_cast<int>(crop.origin.y + crop.size.height)};
        agg::rendering_buffer copy;
        const bool any = agg_copy_rendering_buffer_rect(&copy, &source, rect, flipRows ? 1 : 0) == 1;
        const std::string expected = media_.path() + "/expected-" + std::to_string(round) + ".png";
        if (any) {
            Agg2D::Image plain(copy.buf(), copy.width(), copy.height(), copy.stride());
            plain.demultiply();
            // Coloured in the canvas's row order, as the canvas does.
            const int last = static_cast<int>(copy.height()) - 1;
            XPDFImageKitCanvas::FillTransparent(copy.row_ptr(flipRows ? last : 0), flipRows ? -copy.stride() : copy.stride(), static_cast<int>(copy.width()),
                                                static_cast<int>(copy.height()));
            ASSERT_EQ(smooth ? agg_save_smooth_png(expected.c_str(), &copy)
                             : png_utils_save_rows_reduced_to_png(expected.c_str(), copy.buf(), copy.stride(), static_cast<int>(copy.width()),
                                                                  static_cast<int>(copy.height()), 4),
                      1);
            free(copy.buf());
        }

        WzString *path = canvas.writePNG(crop, flipRows, WzString::withChars((media_.path() + "/cut-" + std::to_string(round) + ".png").c_str()), smooth);
        ASSERT_EQ(path != nullptr, any);
        if (any) {
            EXPECT_EQ(fileBytes(path->UTF8String()), fileBytes(expected));
        }
    }
}

// Every fully transparent pixel within four pixels of one with alpha takes
// the colour of a pixel with alpha at (nearly) the least straight-line
// distance, found here by trying them all, and the farther ones are black;
// alpha and the pixels with alpha are untouched. Random sparse pictures of
// distinct colours, rows running either way; a picture without any pixel
// with alpha turns white.
TEST_F(PictureTest, TransparentPixelsTakeTheColourOfTheNearestVisibleOne)
{
    std::srand(41);
    for (int round = 0; round < 40; ++round) {
        const int width = 1 + std::rand() % 40, height = 1 + std::rand() % 30;
        const int visibleOneIn = 1 + std::rand() % 60;
        const bool bottomUp = round % 2 == 1;
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
        for (unsigned char &b : pixels) {
            b = static_cast<unsigned char>(std::rand() & 0xFF);
        }
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i + 3] = std::rand() % visibleOneIn == 0 ? static_cast<unsigned char>(1 + std::rand() % 255) : 0;
        }
        const std::vector<unsigned char> before = pixels;
        agg::rendering_buffer rows(pixels.data(), width, height, (bottomUp ? -1 : 1) * width * 4);
        XPDFImageKitCanvas::FillTransparent(rows.row_ptr(0), rows.stride(), width, height);
        SCOPED_TRACE(round);
        bool anyVisible = false;
        for (size_t i = 0; i < before.size(); i += 4) {
            anyVisible = anyVisible || before[i + 3] != 0;
        }
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = (static_cast<size_t>(y) * width + x) * 4;
                if (before[i + 3] != 0 || !anyVisible) {
                    const bool same = std::equal(before.begin() + i, before.begin() + i + 4, pixels.begin() + i);
                    const bool white = pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255 && pixels[i + 3] == 0;
                    wrong += anyVisible ? !same : !white;
                    continue;
                }
                // The least distance, and whether a pixel that near (within
                // what the chamfer's over- and underestimates of 6% allow)
                // has the colour given.
                double least = 1e9;
                for (size_t j = 0; j < before.size(); j += 4) {
                    if (before[j + 3] != 0) {
                        const int vx = static_cast<int>(j / 4) % width, vy = static_cast<int>(j / 4) / width;
                        least = std::min(least, std::hypot(vx - x, vy - y));
                    }
                }
                bool found = false;
                for (size_t j = 0; j < before.size() && !found; j += 4) {
                    const int vx = static_cast<int>(j / 4) % width, vy = static_cast<int>(j / 4) / width;
                    found = before[j + 3] != 0 && std::hypot(vx - x, vy - y) <= least * 1.13 + 1e-9 && std::equal(before.begin() + j, before.begin() + j + 3, pixels.begin() + i);
                }
                // Within four chamfer steps the nearest colour, beyond
                // them black; between the bounds of the chamfer's error either.
                const bool black = pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
                const bool near = least <= 4.0 / 1.06, far = least > 4.0 / 0.94;
                wrong += (near && !found) || (far && !black) || (!near && !far && !found && !black) || pixels[i + 3] != 0;
            }
        }
        EXPECT_EQ(wrong, 0) << width << "x" << height;
    }
}

// The box of the pixels with alpha within a rectangle of the canvas is the
// one a look at every pixel finds, on random sparse canvases (boxes of a
// few pixels, some fully transparent), rows running either way, odd and
// even widths, rectangles reaching past the canvas or holding nothing.
TEST_F(PictureTest, VisiblePixelsAreTheBoxOfEveryPixelWithAlpha)
{
    std::srand(58);
    for (int round = 0; round < 300; ++round) {
        const WzSize page = {static_cast<float>(1 + std::rand() % 40), static_cast<float>(1 + std::rand() % 30)};
        const bool bottomUp = std::rand() % 2 == 1;
        std::vector<Box> boxes;
        for (int i = std::rand() % 4; i > 0; --i) {
            const double x = std::rand() % 44 - 2, y = std::rand() % 34 - 2;
            boxes.push_back({x, y, x + 1 + std::rand() % 4, y + 1 + std::rand() % 3, 200, 10, 10, unsigned(std::rand() % 3 == 0 ? 0 : 1 + std::rand() % 255)});
        }
        const WzRect crop = {{static_cast<float>(std::rand() % 30 - 5), static_cast<float>(std::rand() % 24 - 5)},
                             {static_cast<float>(1 + std::rand() % 40), static_cast<float>(1 + std::rand() % 30)}};
        SCOPED_TRACE(round);
        // Every pixel of the rectangle cut at the canvas, read on the same
        // drawing on pixels of our own.
        TwoPaintings painted;
        paintTwice(page, bottomUp, boxes, &painted);
        XPDFImageKitCanvas &canvas = painted.canvas;
        const agg::rendering_buffer &rows = painted.rows;
        const int width = canvas.width(), height = canvas.height();
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = std::max(0, int(crop.origin.y)); y < std::min(height, int(crop.origin.y + crop.size.height)); ++y) {
            for (int x = std::max(0, int(crop.origin.x)); x < std::min(width, int(crop.origin.x + crop.size.width)); ++x) {
                if (rows.row_ptr(y)[4 * x + 3] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        WzRect visible = {{-1, -1}, {-1, -1}};
        const bool any = canvas.visiblePixels(crop, &visible);
        ASSERT_EQ(any, right >= 0);
        if (any) {
            expectRect(visible, left, top, right - left + 1, bottom - top + 1);
        }
    }
}
