/*
 * Tests CBmp. The covered areas are sizing in Init, the empty default state, Save and Load through
 * files in the ImageFileTest fixture, refusal of malformed input that keeps the earlier picture,
 * raw buffer loading, colour conversion helpers, and TagPoint distance and ordering. MakeBmpFile
 * writes the 54 header bytes at their fixed BMP offsets. It can then drop trailing bytes, so each
 * refusal case differs from a valid file in one field or in its length.
 */
#include "ImageTestSupport.h"

#include <cstring>

#include "bmp/Bmp.h"
#include "bmp/Point.h"

namespace {

// A 24-bit file of the given size with the row bytes this class uses, its
// pixels counting up from 1, and optionally fewer pixel bytes than announced.
// `withPixels` false gives the 54 header bytes alone.
Bytes MakeBmpFile(int32_t width, int32_t height, uint16_t bits = 24, uint32_t compression = 0,
                  size_t dropBytes = 0, bool withPixels = true)
{
    // A width of zero or less gives no row bytes, so such a file has headers only.
    const size_t rowBytes = width > 0 ? CBmp::RowBytesForWidth(static_cast<size_t>(width)) : 0;
    const size_t pixelBytes =
        height > 0 && withPixels ? rowBytes * static_cast<size_t>(height) : 0;
    // 54 is the 14-byte file header plus the 40-byte info header, and the pixels start right after
    // them.
    Bytes file(54 + pixelBytes, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        // Writes v little-endian, lowest byte first.
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // The size field is written before dropBytes trims the buffer, so a cut file still announces
    // its full length.
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = static_cast<unsigned char>(bits);
    put32(30, compression);
    // Pixel bytes run 1, 2, 3 and wrap after 255, so any shifted or missing byte shows up in
    // comparisons.
    for (size_t i = 0; i < pixelBytes; ++i) file[54 + i] = static_cast<unsigned char>(i + 1);
    file.resize(file.size() - dropBytes);
    return file;
}

}  // namespace

TEST(BmpTest, InitSizesRowsToFourBytes)
{
    struct Case {
        unsigned width, height;
        int rowBytes;
        uint32_t fileSize;
    } cases[] = {{1, 1, 4, 58}, {3, 2, 12, 78}, {4, 1, 12, 66}, {5, 1, 16, 70}};
    for (const Case& c : cases) {
        CBmp bmp;
        bmp.Init(c.width, c.height);
        EXPECT_EQ(bmp.RowBytes(), c.rowBytes) << c.width;
        // Unary + makes a plain integer value, so EXPECT_EQ prints numbers and binds no reference
        // to the header field.
        EXPECT_EQ(+bmp.FileHeader().bfSize, c.fileSize) << c.width;
        EXPECT_EQ(+bmp.InfoHeader().biSizeImage, c.fileSize - 54) << c.width;
        EXPECT_EQ(+bmp.FileHeader().bfOffBits, 54u);
        EXPECT_EQ(+bmp.InfoHeader().biBitCount, 24);
        ASSERT_NE(bmp.Pixels(), nullptr);
        for (uint32_t i = 0; i < c.fileSize - 54; ++i) EXPECT_EQ(bmp.Pixels()[i], 0);
    }
}

TEST(BmpTest, DefaultHeadersAreZeroAndEmptyOrHugeInitHoldsNoPixels)
{
    CBmp bmp;
    EXPECT_EQ(+bmp.FileHeader().bfType, 0);
    EXPECT_EQ(+bmp.InfoHeader().biWidth, 0);
    EXPECT_EQ(bmp.Pixels(), nullptr);
    // Both a zero size and a very large size leave the object without pixels, with width and row
    // bytes at 0.
    for (unsigned size : {0u, 0x40000000u}) {
        bmp.Init(size, size);
        EXPECT_EQ(bmp.Pixels(), nullptr);
        EXPECT_EQ(bmp.Width(), 0u);
        EXPECT_EQ(bmp.RowBytes(), 0);
    }
}

TEST_F(ImageFileTest, BmpSaveOneByOneWritesFiftyEightBytes)
{
    CBmp bmp;
    bmp.Init(1, 1);
    bmp.Pixels()[0] = 10;  // B
    bmp.Pixels()[1] = 20;  // G
    bmp.Pixels()[2] = 30;  // R
    ASSERT_TRUE(bmp.Save(Path("one.bmp")));
    const Bytes file = ReadAll(Path("one.bmp"));
    ASSERT_EQ(file.size(), 58u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[2], 58);  // bfSize, little-endian
    EXPECT_EQ(file[10], 54);
    EXPECT_EQ(file[14], 40);
    EXPECT_EQ(file[18], 1);  // width
    EXPECT_EQ(file[22], 1);  // height
    EXPECT_EQ(file[28], 24);
    // The fourth byte is the zero padding that brings the 3-byte row to 4.
    EXPECT_EQ(Bytes(file.begin() + 54, file.end()), (Bytes{10, 20, 30, 0}));
}

TEST_F(ImageFileTest, BmpSaveLoadRoundTripKeepsHeadersAndPixels)
{
    CBmp bmp;
    bmp.Init(3, 2);
    for (int i = 0; i < 24; ++i) bmp.Pixels()[i] = static_cast<unsigned char>(7 * i);
    ASSERT_TRUE(bmp.Save(Path("rt.bmp")));

    CBmp back;
    ASSERT_TRUE(back.Load(Path("rt.bmp")));
    // Whole header structs are compared byte for byte, so every field must survive the save and
    // load.
    EXPECT_EQ(memcmp(&back.FileHeader(), &bmp.FileHeader(), sizeof(BmpFileHeader)), 0);
    EXPECT_EQ(memcmp(&back.InfoHeader(), &bmp.InfoHeader(), sizeof(BmpInfoHeader)), 0);
    EXPECT_EQ(memcmp(back.Pixels(), bmp.Pixels(), 24), 0);

    CBmp copy(back);
    // The copy holds its own pixel buffer with the same contents.
    EXPECT_NE(copy.Pixels(), back.Pixels());
    EXPECT_EQ(memcmp(copy.Pixels(), back.Pixels(), 24), 0);
}

TEST_F(ImageFileTest, BmpSaveFailsWithoutPixelsOrWritableFile)
{
    CBmp empty;
    EXPECT_FALSE(empty.Save(Path("none.bmp")));
    EXPECT_FALSE(Exists(Path("none.bmp")));

    CBmp bmp;
    bmp.Init(2, 2);
    EXPECT_FALSE(bmp.Save(Path("missing-folder/x.bmp")));
    // Only on systems that provide /dev/full.
    if (Exists("/dev/full")) {
        EXPECT_FALSE(bmp.Save("/dev/full"));  // every write fails: no space
    }
}

// Files the class refuses; each leaves the earlier picture in place.
TEST_F(ImageFileTest, BmpLoadRefusesWhatItCannotHold)
{
    // "headers cut" leaves 40 of 58 bytes, fewer than the 54 header bytes. "one pixel byte short"
    // leaves 77 of 78 bytes. The two size cases are written with headers only.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"32 bits per pixel", MakeBmpFile(2, 2, 32)},
        {"compressed", MakeBmpFile(2, 2, 24, 1)},
        {"zero width", MakeBmpFile(0, 2)},
        {"top-down", MakeBmpFile(2, -2)},
        {"one pixel byte short", MakeBmpFile(3, 2, 24, 0, 1)},
        {"headers cut", MakeBmpFile(1, 1, 24, 0, 18)},
        {"huge declared size", MakeBmpFile(0x7FFFFFFF, 0x7FFFFFFF, 24, 0, 0, false)},
        {"size just past the limit", MakeBmpFile(0x8000, 0x8000, 24, 0, 0, false)},
        {"not BM", Bytes(60, 'X')},
    };
    for (const Case& c : cases) {
        WriteAll(Path("bad.bmp"), c.file);
        CBmp bmp;
        bmp.Init(1, 1);
        // This marker byte shows that a refused file leaves the earlier picture untouched.
        bmp.Pixels()[0] = 99;
        EXPECT_FALSE(bmp.Load(Path("bad.bmp"))) << c.what;
        // The same bytes are checked both from disk and from memory.
        EXPECT_FALSE(bmp.LoadFileData(c.file.data(), c.file.size())) << c.what;
        EXPECT_EQ(bmp.Width(), 1u) << c.what;
        EXPECT_EQ(bmp.Pixels()[0], 99) << c.what;
    }
    CBmp bmp;
    EXPECT_FALSE(bmp.Load(Path("no-such.bmp")));
}

TEST(BmpTest, LoadFileDataNeedsEveryAnnouncedByte)
{
    const Bytes full = MakeBmpFile(1, 1);
    ASSERT_EQ(full.size(), 58u);
    CBmp bmp;
    // 53 bytes cannot hold the headers; 54 and 57 hold the headers but not all 4 announced pixel
    // bytes; only 58 loads.
    EXPECT_FALSE(bmp.LoadFileData(full.data(), 53));
    EXPECT_FALSE(bmp.LoadFileData(full.data(), 54));
    EXPECT_FALSE(bmp.LoadFileData(full.data(), 57));
    ASSERT_TRUE(bmp.LoadFileData(full.data(), 58));
    EXPECT_EQ(bmp.Width(), 1u);
    // The file's padding byte 4 is loaded along with the three pixel bytes.
    EXPECT_EQ(Bytes(bmp.Pixels(), bmp.Pixels() + 4), (Bytes{1, 2, 3, 4}));
}

TEST(BmpTest, LoadBufferFlipsRowsAndDropsAlpha)
{
    // 2 x 2 RGBA, top row first.
    const Bytes rgba = {1, 2, 3, 100, 4, 5, 6, 101, 7, 8, 9, 102, 10, 11, 12, 103};
    CBmp bmp;
    // Source rows are 8 bytes: two pixels of four bytes each.
    ASSERT_TRUE(bmp.LoadBuffer(rgba.data(), 2, 2, 8, BMPColorSpaceRGBA, true));
    ASSERT_EQ(bmp.RowBytes(), 8);
    const Bytes stored(bmp.Pixels(), bmp.Pixels() + 16);
    // The top source row is stored last, since BMP rows run bottom-up. Each pixel becomes blue,
    // green, red with its alpha dropped, and each 6-byte row is padded with two zeros to 8.
    EXPECT_EQ(stored, (Bytes{9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0}));
}

TEST(BmpTest, ConvertToBGRByLayout)
{
    struct Case {
        BMPColorSpace code;
        Bytes source;  // one pixel
        Bytes bgr;
    } cases[] = {
        {BMPColorSpaceGray, {77}, {77, 77, 77}},
        {BMPColorSpaceBGR, {1, 2, 3}, {1, 2, 3}},
        {BMPColorSpaceRGB, {1, 2, 3}, {3, 2, 1}},
        {BMPColorSpaceCMYK, {255, 0, 0, 0}, {255, 255, 0}},
        {static_cast<BMPColorSpace>(4), {1, 2, 3, 4}, {0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        Bytes target(4, 0xEE);
        CBmp::ConvertToBGR(c.source.data(), 1, 1, c.code, false, target.data());
        EXPECT_EQ(Bytes(target.begin(), target.begin() + 3), c.bgr) << c.code;
        // Only three bytes are written per pixel. An unknown layout code, 4 here, writes none, so
        // the 0xEE fill stays.
        EXPECT_EQ(target[3], 0xEE) << "padding untouched";
    }
}

TEST(BmpTest, PixelHelpers)
{
    unsigned char rgb[3];
    CBmp::CMYKToRGBApprox(0, 0, 0, 0, rgb);
    EXPECT_EQ(Bytes(rgb, rgb + 3), (Bytes{255, 255, 255}));
    CBmp::CMYKToRGBApprox(255, 0, 0, 0, rgb);
    EXPECT_EQ(Bytes(rgb, rgb + 3), (Bytes{0, 255, 255}));
    CBmp::CMYKToRGBApprox(200, 100, 7, 255, rgb);
    // With the fourth channel at 255 the result is white whatever the other three are.
    EXPECT_EQ(Bytes(rgb, rgb + 3), (Bytes{255, 255, 255}));

    const unsigned char src[4] = {1, 2, 3, 4};
    unsigned char dst[4] = {0, 0, 0, 0};
    CBmp::RGBAToBGRA(src, dst);
    EXPECT_EQ(Bytes(dst, dst + 4), (Bytes{3, 2, 1, 4}));
    // Copies the bytes in reverse order.
    CBmp::bmp_reverse_memcpy(dst, src, 4);
    EXPECT_EQ(Bytes(dst, dst + 4), (Bytes{4, 3, 2, 1}));
}

TEST(PointTest, DistanceAndOrder)
{
    EXPECT_DOUBLE_EQ(PointCalcDist(TagPoint(0, 0), TagPoint(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(PointCalcDist(TagPoint(0, 5), TagPoint(12, 0)), 13.0);  // no unsigned wrap
    // Points order by x first, and by y only when x ties.
    EXPECT_TRUE(TagPoint(1, 9) < TagPoint(2, 0));
    EXPECT_TRUE(TagPoint(1, 1) < TagPoint(1, 2));
    EXPECT_FALSE(TagPoint(1, 2) < TagPoint(1, 2));
}
