// A scanned page's text mask is written as the bands of it that hold ink,
// upright, where the whole showed them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzDocxImageInfo.h"
#include "WzDocxRunImage.h"
#include "WzDocxStencilBands.h"
#include "WzString.h"
#include "pngutils/libpng_utils.h"

namespace {

using Band = WzDocxStencilBands::Band;

// A bilevel picture drawn by a test: rows of whole bytes, first pixel in
// the highest bit.
struct Bits {
    int width, height;
    size_t rowBytes;
    std::vector<unsigned char> data;
    Bits(int w, int h, size_t extraBytes = 0)
        : width(w), height(h), rowBytes((size_t(w) + 7) / 8 + extraBytes), data(rowBytes * size_t(h), 0)
    {
    }
    void set(int x, int y) { data[size_t(y) * rowBytes + size_t(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8)); }
    void fill(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y);
    }
    bool at(int x, int y) const { return data[size_t(y) * rowBytes + size_t(x) / 8] & (0x80 >> (x % 8)); }
};

std::string scratch(const std::string& name)
{
    return ::testing::TempDir() + "wz-bands-" + std::to_string(getpid()) + "-" + name;
}

TEST(WzDocxStencilBands, BandsAreRunsOfInkJoinedOverSmallGapsAndCutToTheirInk)
{
    struct Case {
        const char* what;
        bool alongColumns;
        std::vector<std::vector<int>> boxes;  // ink rectangles x0 y0 x1 y1 (rows; columns swap x and y)
        std::vector<Band> expected;
    };
    const Case cases[] = {
        {"no ink", false, {}, {}},
        {"one line", false, {{5, 10, 30, 14}}, {{5, 10, 25, 4}}},
        {"lines 3 rows apart are one band", false, {{5, 10, 30, 14}, {2, 17, 20, 20}}, {{2, 10, 28, 10}}},
        {"lines 8 rows apart are two", false, {{5, 10, 30, 14}, {2, 22, 20, 25}}, {{5, 10, 25, 4}, {2, 22, 18, 3}}},
        {"ink at the last column and row", false, {{60, 0, 61, 1}, {0, 39, 61, 40}}, {{60, 0, 1, 1}, {0, 39, 61, 1}}},
        {"columns", true, {{5, 10, 30, 14}, {2, 22, 20, 25}}, {{10, 5, 4, 25}, {22, 2, 3, 18}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 61 x 40 pixels (40 x 61 along columns), with ink in the bits past
        // the width and in two bytes of padding after each row, which
        // nothing may read as the picture's.
        Bits bits(c.alongColumns ? 40 : 61, c.alongColumns ? 61 : 40, 2);
        const size_t used = (size_t(bits.width) + 7) / 8;
        for (size_t y = 0; y < size_t(bits.height); ++y) {
            unsigned char* row = bits.data.data() + y * bits.rowBytes;
            if (bits.width % 8) row[used - 1] = static_cast<unsigned char>(0xFF >> (bits.width % 8));
            row[used] = row[used + 1] = 0xFF;
        }
        for (const std::vector<int>& b : c.boxes) {
            if (c.alongColumns)
                bits.fill(b[1], b[0], b[3], b[2]);
            else
                bits.fill(b[0], b[1], b[2], b[3]);
        }
        const std::vector<Band> bands =
            WzDocxStencilBands::FindBands(bits.data.data(), bits.rowBytes, bits.width, bits.height, c.alongColumns);
        ASSERT_EQ(bands.size(), c.expected.size());
        for (size_t i = 0; i < bands.size(); ++i) {
            EXPECT_EQ(bands[i].x, c.expected[i].x) << i;
            EXPECT_EQ(bands[i].y, c.expected[i].y) << i;
            EXPECT_EQ(bands[i].width, c.expected[i].width) << i;
            EXPECT_EQ(bands[i].height, c.expected[i].height) << i;
        }
    }
}

TEST(WzDocxStencilBands, ManyLinesMakeNoMoreBandsThanTheBound)
{
    // 200 lines of one row, 9 rows apart: over the bound at the least gap.
    Bits bits(16, 200 * 10);
    for (int line = 0; line < 200; ++line) bits.fill(0, line * 10, 16, line * 10 + 1);
    const std::vector<Band> bands = WzDocxStencilBands::FindBands(bits.data.data(), bits.rowBytes, 16, 2000, false);
    ASSERT_FALSE(bands.empty());
    EXPECT_LE(bands.size(), size_t(WzDocxStencilBands::kMostBands));
    int rows = 0;
    for (const Band& b : bands) rows += b.height;
    EXPECT_EQ(bands.front().y, 0);
    EXPECT_EQ(bands.back().y + bands.back().height, 1991);
    EXPECT_LE(rows, 1991);
}

// Where a picture shows its pixel (x, y): the centre of its cell in the box,
// mirrored and turned (clockwise, quarter turns) about the box's centre.
std::pair<long, long> shownAt(const WzDocxImageInfo& info, int width, int height, int x, int y)
{
    double ox = (x + 0.5) * info.displayWidth / width - info.displayWidth / 2.0;
    double oy = (y + 0.5) * info.displayHeight / height - info.displayHeight / 2.0;
    if (info.flipH) ox = -ox;
    if (info.flipV) oy = -oy;
    const double a = info.rotation * M_PI / 180;
    const double c = std::round(std::cos(a)), s = std::round(std::sin(a));
    const double px = info.displayX + info.displayWidth / 2.0 + ox * c - oy * s;
    const double py = info.displayY + info.displayHeight / 2.0 + ox * s + oy * c;
    // In hundredths of a point: float boxes agree to far better.
    return {std::lround(px * 100), std::lround(py * 100)};
}

// The page points a run's picture paints.
std::vector<std::pair<long, long>> painted(WzDocxRunImage* image)
{
    std::vector<unsigned char> bits;
    int w = 0, h = 0;
    unsigned char rgb[3];
    EXPECT_EQ(png_utils_load_bilevel_png(image->imagePath->UTF8String(), bits, &w, &h, rgb), 1);
    EXPECT_EQ(w, image->pictInfo->pixelWidth);
    EXPECT_EQ(h, image->pictInfo->pixelHeight);
    std::vector<std::pair<long, long>> points;
    const size_t rowBytes = (size_t(w) + 7) / 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (bits[size_t(y) * rowBytes + size_t(x) / 8] & (0x80 >> (x % 8))) points.push_back(shownAt(*image->pictInfo, w, h, x, y));
    std::sort(points.begin(), points.end());
    return points;
}

// A mask of three lines of text-like ink shown turned or mirrored: its bands
// paint exactly the page points the whole paints, each upright, in its
// colour; the file of the whole is not needed.
TEST(WzDocxStencilBands, TheBandsPaintWhatTheWholePaintsUpright)
{
    const int width = 90, height = 120;
    Bits bits(width, height);
    for (int line = 0; line < 3; ++line)
        for (int x = 7 + line * 3; x < 80 - line * 5; ++x)
            if ((x * 7 + line) % 5 < 3) bits.fill(x, 20 + line * 30, x + 1, 32 + line * 30 - (x % 3));
    bits.set(88, 119);  // a speck in the far corner
    const unsigned char colour[3] = {128, 25, 25};
    struct Case {
        float rotation;
        bool flipH, flipV;
    };
    const Case cases[] = {{0, false, false}, {90, false, false}, {180, false, false}, {270, false, false},
                          {0, true, false},  {0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(int(c.rotation)) + (c.flipH ? " flipped across" : "") +
                     (c.flipV ? " flipped up" : ""));
        const std::string path = scratch("mask" + std::to_string(int(c.rotation)) + std::to_string(c.flipH) +
                                         std::to_string(c.flipV) + ".png");
        ASSERT_EQ(png_utils_save_bilevel_to_png(path.c_str(), bits.data.data(), bits.rowBytes, width, height, colour), 1);
        auto* info = new WzDocxImageInfo();
        info->displayX = 100;
        info->displayY = 200;
        info->displayWidth = 45;
        info->displayHeight = 72;
        info->pixelWidth = width;
        info->pixelHeight = height;
        info->rotation = c.rotation;
        info->flipH = c.flipH;
        info->flipV = c.flipV;
        auto* whole = new WzDocxRunImage();
        whole->pictInfo = info;
        whole->imagePath = WzString::InitWithChars(path.c_str());
        WzArray* out = new WzArray();
        ASSERT_TRUE(WzDocxStencilBands::AppendBands(whole, nullptr, out));
        // Three lines and a speck: the speck is a band of its own, along
        // rows and along columns alike; the lines are three across the
        // rows, one along the columns (shown at a quarter turn).
        ASSERT_EQ(out->count, int(c.rotation) % 180 == 90 ? 2 : 4);
        const std::vector<std::pair<long, long>> expected = painted(whole);
        std::vector<std::pair<long, long>> got;
        for (int i = 0; i < out->count; ++i) {
            auto* band = static_cast<WzDocxRunImage*>(out->objectAtIndex(i));
            EXPECT_EQ(band->pictInfo->rotation, 0.0f);
            EXPECT_EQ(band->pictInfo->flipH, c.flipH);
            EXPECT_EQ(band->pictInfo->flipV, c.flipV);
            const WzRect shown = band->displayRect();
            EXPECT_FLOAT_EQ(shown.size.width, band->pictInfo->displayWidth);
            std::vector<unsigned char> b;
            int w = 0, h = 0;
            unsigned char rgb[3] = {0, 0, 0};
            ASSERT_EQ(png_utils_load_bilevel_png(band->imagePath->UTF8String(), b, &w, &h, rgb), 1);
            EXPECT_EQ(std::vector<unsigned char>(rgb, rgb + 3), std::vector<unsigned char>(colour, colour + 3));
            // Mirrored bands are shown mirrored; their points are the whole's.
            const std::vector<std::pair<long, long>> points = painted(band);
            got.insert(got.end(), points.begin(), points.end());
            std::remove(band->imagePath->UTF8String());
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        out->release();
        whole->release();
        std::remove(path.c_str());
    }
}

TEST(WzDocxStencilBands, MasksLeftWholeOrLeftOut)
{
    const unsigned char black[3] = {0, 0, 0};
    struct Case {
        const char* what;
        float rotation;
        bool flip;
        bool dense;  // ink over most of the mask
        bool empty;
        bool split;
        int runs;
    };
    const Case cases[] = {
        {"ink over most of it: bands would spare little", 0, false, true, false, false, 0},
        {"turned by 30 degrees", 30, false, false, false, false, 0},
        {"turned and mirrored", 90, true, false, false, false, 0},
        {"no ink paints nothing", 0, false, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bits bits(64, 64);
        if (c.dense) bits.fill(2, 2, 62, 62);
        else if (!c.empty) bits.fill(4, 30, 20, 34);
        const std::string path = scratch("whole.png");
        ASSERT_EQ(png_utils_save_bilevel_to_png(path.c_str(), bits.data.data(), bits.rowBytes, 64, 64, black), 1);
        auto* info = new WzDocxImageInfo();
        info->displayWidth = info->displayHeight = 64;
        info->rotation = c.rotation;
        info->flipV = c.flip;
        auto* image = new WzDocxRunImage();
        image->pictInfo = info;
        image->imagePath = WzString::InitWithChars(path.c_str());
        WzArray* out = new WzArray();
        EXPECT_EQ(WzDocxStencilBands::AppendBands(image, nullptr, out), c.split);
        EXPECT_EQ(out->count, c.runs);
        out->release();
        image->release();
        std::remove(path.c_str());
    }
    // A file that is no bilevel picture is left as it is.
    auto* image = new WzDocxRunImage();
    image->pictInfo = new WzDocxImageInfo();
    image->imagePath = WzString::InitWithChars(scratch("missing.png").c_str());
    WzArray* out = new WzArray();
    EXPECT_FALSE(WzDocxStencilBands::AppendBands(image, nullptr, out));
    EXPECT_EQ(out->count, 0);
    out->release();
    image->release();
}

}  // namespace
