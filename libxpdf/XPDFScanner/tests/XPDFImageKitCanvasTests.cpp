#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agg2d.h"
#include "libagg.h"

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

} // namespace

// A rectangle of the canvas written as PNG gives the file the literal
// procedure gives (the rectangle copied out, clipped to the canvas and its
// rows reversed when asked, made plain, then saved), on random canvases,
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
        for (int i = 0; i < 6; ++i) {
            boxes.push_back({double(std::rand() % 100) - 10, double(std::rand() % 80) - 10, double(std::rand() % 120), double(std::rand() % 90),
                             unsigned(std::rand() % 256), unsigned(std::rand() % 256), unsigned(std::rand() % 256), unsigned(std::rand() % 256)});
        }
        const WzRect crop = {{static_cast<float>(std::rand() % 60) - 15, static_cast<float>(std::rand() % 50) - 15},
                             {static_cast<float>(1 + std::rand() % 90), static_cast<float>(1 + std::rand() % 70)}};
        SCOPED_TRACE(round);

        XPDFImageKitCanvas canvas;
        ASSERT_EQ(canvas.open(page, WzTransformIdentity, bottomUp), XPDFImageKitCanvas::Status::Ready);
        paint(canvas.canvas(), boxes);

        // The same drawing on pixels of our own, cut and saved the long way.
        const int width = canvas.width(), height = canvas.height();
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
        Agg2D reference;
        reference.attach(pixels.data(), width, height, (bottomUp ? -1 : 1) * width * 4);
        paint(reference, boxes);
        agg::rendering_buffer source(pixels.data(), width, height, (bottomUp ? -1 : 1) * width * 4);
        const int rect[4] = {static_cast<int>(crop.origin.x), static_cast<int>(crop.origin.y), static_cast<int>(crop.origin.x + crop.size.width),
                             static_cast<int>(crop.origin.y + crop.size.height)};
        agg::rendering_buffer copy;
        const bool any = agg_copy_rendering_buffer_rect(&copy, &source, rect, flipRows ? 1 : 0) == 1;
        const std::string expected = media_.path() + "/expected-" + std::to_string(round) + ".png";
        if (any) {
            Agg2D::Image plain(copy.buf(), copy.width(), copy.height(), copy.stride());
            plain.demultiply();
            ASSERT_EQ(smooth ? agg_save_smooth_png(expected.c_str(), &copy) : agg_save_png(expected.c_str(), &copy), 1);
            free(copy.buf());
        }

        WzString *path = canvas.writePNG(crop, flipRows, WzString::withChars((media_.path() + "/cut-" + std::to_string(round) + ".png").c_str()), smooth);
        ASSERT_EQ(path != nullptr, any);
        if (any) {
            EXPECT_EQ(fileBytes(path->UTF8String()), fileBytes(expected));
        }
    }
}
