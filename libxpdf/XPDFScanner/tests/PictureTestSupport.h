#ifndef PICTURE_TEST_SUPPORT_H
#define PICTURE_TEST_SUPPORT_H

// Helpers of the picture tests (clipped images, shadings, merged images):
// source image files of plain colours and probes of the pictures written.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ScannerTestSupport.h"
#include "TestTempDir.h"
#include "WzGarbager.h"
#include "WzGeometry.h"
#include "WzString.h"
#include "libagg.h"

namespace picturetest {

using Rgba = std::array<int, 4>;

constexpr Rgba kRed = {255, 0, 0, 255};
constexpr Rgba kGreen = {0, 255, 0, 255};
constexpr Rgba kBlue = {0, 0, 255, 255};
constexpr Rgba kClear = {0, 0, 0, 0};

// An RGBA PNG of width × height whose top half is `top` and bottom half
// `bottom` (one colour when they are equal).
inline std::string writeImage(const TestTempDir &dir, const std::string &name, int width, int height, Rgba top, Rgba bottom)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        const Rgba &c = y < height / 2 ? top : bottom;
        for (int x = 0; x < width; ++x) {
            pixels.insert(pixels.end(), {static_cast<unsigned char>(c[0]), static_cast<unsigned char>(c[1]), static_cast<unsigned char>(c[2]), static_cast<unsigned char>(c[3])});
        }
    }
    std::string path = dir.file(name);
    EXPECT_EQ(png_utils_save_buffer_to_png(path.c_str(), pixels.data(), width, height, 3), 1);
    return path;
}

inline std::string writeImage(const TestTempDir &dir, const std::string &name, int width, int height, Rgba colour)
{
    return writeImage(dir, name, width, height, colour, colour);
}

inline Rgba pixel(const scannertest::Picture &p, int x, int y)
{
    const unsigned char *px = p.at(x, y);
    return Rgba{px[0], px[1], px[2], px[3]};
}

inline scannertest::Picture load(const std::string &path)
{
    scannertest::Picture picture;
    EXPECT_TRUE(scannertest::loadPicture(path, &picture)) << path;
    return picture;
}

inline void expectRect(WzRect r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

inline std::string fileName(WzString *path)
{
    std::string text = path ? path->UTF8String() : "";
    return text.substr(text.rfind('/') + 1);
}

// A fixture with a media folder; the autorelease pool is cleaned after
// each test.
class PictureTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    WzString *folder() { return WzString::withChars(media_.path().c_str()); }
    std::vector<std::string> mediaFiles() const { return scannertest::filesIn(media_.path()); }

    TestTempDir media_{"wz-pictures"};
    TestTempDir sources_{"wz-picture-sources"};
};

} // namespace picturetest

#endif
