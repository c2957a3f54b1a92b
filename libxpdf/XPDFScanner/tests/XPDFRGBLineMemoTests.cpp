#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

// Object.h first: its inline array accessors need Array.h after it.
#include "Object.h"
#include "Array.h"
#include "GfxState.h"

#include "XPDFRGBLineMemo.h"

namespace {

// A colour map of 8-bit DeviceCMYK samples, under `decode` (null: default).
std::unique_ptr<GfxImageColorMap> cmykMap(const double *decode)
{
    Object decodeObject(objNull);
    if (decode) {
        auto *array = new Array(nullptr);
        for (int i = 0; i < 8; ++i) {
            array->add(Object(decode[i]));
        }
        decodeObject = Object(array);
    }
    auto map = std::make_unique<GfxImageColorMap>(8, &decodeObject, new GfxDeviceCMYKColorSpace());
    return map->isOk() ? std::move(map) : nullptr;
}

} // namespace

// Rows converted through the memory are the rows the colour map converts
// whole: random rows of a few colours repeated (found again), of noise
// (more distinct pixels than places, each taking another's), and of both,
// under the default Decode and an inverting one; rows of one pixel and none.
TEST(RGBLineMemo, GivesWhatTheColourMapGives)
{
    const double inverted[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    for (const double *decode : {static_cast<const double *>(nullptr), inverted}) {
        std::unique_ptr<GfxImageColorMap> map = cmykMap(decode);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(XPDFRGBLineMemo::Suits(map.get()));
        XPDFRGBLineMemo memo;
        std::mt19937 random(decode ? 5 : 6);
        std::vector<unsigned char> palette(4 * 40);
        for (unsigned char &s : palette) {
            s = static_cast<unsigned char>(random());
        }
        for (int row = 0; row < 300; ++row) {
            const int width = row % 50 == 0 ? row % 100 == 0 ? 1 : 0 : 1 + static_cast<int>(random() % 700);
            const int kind = row % 3;  // palette, noise, both
            std::vector<unsigned char> samples(4 * static_cast<size_t>(width));
            for (int x = 0; x < width; ++x) {
                const bool fromPalette = kind == 0 || (kind == 2 && random() % 2 == 0);
                for (int k = 0; k < 4; ++k) {
                    samples[4 * static_cast<size_t>(x) + static_cast<size_t>(k)] =
                        fromPalette ? palette[4 * (random() % 40) + static_cast<size_t>(k)] : static_cast<unsigned char>(random());
                }
            }
            std::vector<unsigned char> expected(3 * static_cast<size_t>(width) + 1, 0xAB);
            std::vector<unsigned char> got(expected.size(), 0xAB);
            std::vector<unsigned char> copy = samples;
            if (width > 0) {
                map->getRGBLine(copy.data(), expected.data(), width);
            }
            memo.getRGBLine(map.get(), samples.data(), got.data(), width);
            ASSERT_EQ(got, expected) << "row " << row << " width " << width;
        }
    }
}

TEST(RGBLineMemo, SuitsFourSamplesAPixel)
{
    Object none(objNull);
    GfxImageColorMap rgb(8, &none, new GfxDeviceRGBColorSpace());
    GfxImageColorMap grey(8, &none, new GfxDeviceGrayColorSpace());
    EXPECT_FALSE(XPDFRGBLineMemo::Suits(&rgb));
    EXPECT_FALSE(XPDFRGBLineMemo::Suits(&grey));
    EXPECT_FALSE(XPDFRGBLineMemo::Suits(nullptr));
    EXPECT_TRUE(XPDFRGBLineMemo::Suits(cmykMap(nullptr).get()));
}
