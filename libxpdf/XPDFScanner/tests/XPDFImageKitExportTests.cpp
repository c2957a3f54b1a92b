#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Object.h"
#include "PDFDoc.h"
#include "Page.h"
#include "Stream.h"

#include "../../xpdf/tests/XPDFTestSupport.h"
#include "PDFTestWriter.h"
#include "ScannerTestSupport.h"
#include "TestTempDir.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "XPDFImageKitExport.h"
#include "libagg.h"

using scannertest::Picture;

namespace {

// A one-page document whose resources name one image object as /Im1.
class ImageDocument {
public:
    ImageDocument(PDFTestWriter &pdf, int imageObject)
    {
        PDFTestWriter::Page page;
        page.resources = "<< /XObject << /Im1 " + PDFTestWriter::ref(imageObject) + " >> >>";
        document_ = std::make_unique<xpdftest::TestDocument>(pdf.build(pdf.addPages({page})));
        PDFDoc *doc = document_->doc();
        if (doc && doc->isOk()) {
            Object xobjects = doc->getPage(1)->getResourceDict()->lookup("XObject");
            image_ = xobjects.dictLookup("Im1");
        }
    }
    Stream *image() { return image_.isStream() ? image_.getStream() : nullptr; }

private:
    std::unique_ptr<xpdftest::TestDocument> document_;
    Object image_;
};

class ImageExport : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    // Exports the image of a document holding one image stream.
    std::string exportImage(const std::string &dict, const std::string &data, int inlineImg = 0, const char *key = "Im1")
    {
        PDFTestWriter pdf;
        int image = pdf.addStream(dict, data);
        return exportFrom(pdf, image, inlineImg, key);
    }

    std::string exportFrom(PDFTestWriter &pdf, int image, int inlineImg = 0, const char *key = "Im1", const unsigned char *stencilRGB = nullptr)
    {
        ImageDocument document(pdf, image);
        EXPECT_NE(document.image(), nullptr);
        WzString *path = ExportPDFStreamToImageXObject(document.image(), inlineImg, key, WzString::withChars(folder_.path().c_str()), stencilRGB);
        return path ? path->UTF8String() : std::string();
    }

    Picture load(const std::string &path)
    {
        Picture picture;
        EXPECT_TRUE(scannertest::loadPicture(path, &picture)) << path;
        return picture;
    }

    std::string extension(const std::string &path) { return path.substr(path.rfind('.') + 1); }

    TestTempDir folder_{"wz-imagekit"};
};

void expectRGB(const Picture &p, int x, int y, int r, int g, int b)
{
    const unsigned char *px = p.at(x, y);
    EXPECT_EQ(px[0], r) << x << "," << y;
    EXPECT_EQ(px[1], g) << x << "," << y;
    EXPECT_EQ(px[2], b) << x << "," << y;
}

} // namespace

TEST_F(ImageExport, DecodesSamplesThroughTheColorMap)
{
    // 2 × 2 RGB: red, green / blue, white.
    std::string data("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    std::string path = exportImage("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8", data);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(extension(path), "PNG");
    EXPECT_EQ(scannertest::pngColorType(path), 2);
    Picture p = load(path);
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 2);
    expectRGB(p, 0, 0, 255, 0, 0);
    expectRGB(p, 1, 0, 0, 255, 0);
    expectRGB(p, 0, 1, 0, 0, 255);
    expectRGB(p, 1, 1, 255, 255, 255);

    // 16-bit samples, the abbreviations of inline images, and a Decode that
    // inverts grey.
    std::string wide("\xFF\xFF\x00\x00", 4);
    path = exportImage("/W 2 /H 1 /CS /G /BPC 16 /D [1 0]", wide, 1);
    ASSERT_FALSE(path.empty());
    p = load(path);
    expectRGB(p, 0, 0, 0, 0, 0);
    expectRGB(p, 1, 0, 255, 255, 255);
}

// A two-colour palette keeps its colours: taking the grey value of a one-bit
// Indexed image would turn red and blue into two greys.
TEST_F(ImageExport, OneBitPaletteKeepsItsColours)
{
    std::string path = exportImage("/Width 8 /Height 1 /ColorSpace [/Indexed /DeviceRGB 1 <FF00000000FF>] /BitsPerComponent 1", std::string("\x0F", 1));
    ASSERT_FALSE(path.empty());
    Picture p = load(path);
    expectRGB(p, 0, 0, 255, 0, 0);
    expectRGB(p, 7, 0, 0, 0, 255);

    path = exportImage("/Width 8 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 1", std::string("\x0F", 1));
    p = load(path);
    expectRGB(p, 0, 0, 0, 0, 0);
    expectRGB(p, 7, 0, 255, 255, 255);
}

// JPEG data is copied unchanged only where it shows the picture decoding
// would show; everything else is decoded into a PNG.
TEST_F(ImageExport, JPEGDataIsCopiedOnlyForPlainGreyAndRGB)
{
    const std::string rgb = scannertest::makeJPEG(8, 8, {200, 30, 30});
    const std::string grey = scannertest::makeJPEG(8, 8, {90});
    const std::string cmyk = scannertest::makeJPEG(8, 8, {0, 255, 255, 0});
    struct Case {
        const char *name;
        std::string dictTail;
        const std::string &data;
        int inlineImg;
        bool copied;
    } cases[] = {
        {"DeviceRGB", "/ColorSpace /DeviceRGB", rgb, 0, true},
        {"DeviceGray", "/ColorSpace /DeviceGray", grey, 0, true},
        {"explicit default Decode", "/ColorSpace /DeviceRGB /Decode [0 1 0 1 0 1]", rgb, 0, true},
        {"ICC with three components", "/ColorSpace [/ICCBased 9 0 R]", rgb, 0, true},
        {"inverting Decode", "/ColorSpace /DeviceRGB /Decode [1 0 1 0 1 0]", rgb, 0, false},
        {"DeviceCMYK", "/ColorSpace /DeviceCMYK", cmyk, 0, false},
        {"Separation", "/ColorSpace [/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]", grey, 0, false},
        {"inline image", "/ColorSpace /DeviceRGB", rgb, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PDFTestWriter pdf;
        for (int i = 0; i < 8; ++i) {
            pdf.addObject("null");
        }
        pdf.addStream("/N 3 /Alternate /DeviceRGB", ""); // object 9: a profile poppler cannot read
        int image = pdf.addStream("/Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 /Filter /DCTDecode " + c.dictTail, c.data);
        std::string path = exportFrom(pdf, image, c.inlineImg);
        ASSERT_FALSE(path.empty());
        if (c.copied) {
            EXPECT_EQ(extension(path), "JPEG");
            EXPECT_EQ(scannertest::readFile(path), c.data);
        } else {
            EXPECT_EQ(extension(path), "PNG");
            Picture p = load(path);
            EXPECT_EQ(p.width, 8);
        }
    }
}

TEST_F(ImageExport, DataThatIsNotJPEGIsNotCopied)
{
    // Damaged DCT data is never copied into a file that claims to be a
    // JPEG: it is decoded, and the rows poppler cannot make are black.
    std::string path = exportImage("/Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", "not a jpeg at all");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(extension(path), "PNG");
    expectRGB(load(path), 1, 1, 0, 0, 0);
}

// Missing rows are black, also the part of a row that the data cuts short
// (poppler's row reader would pad it with white).
TEST_F(ImageExport, ShortDataGivesBlackRows)
{
    std::string data(6 + 3, '\xFF'); // row 0 whole, row 1 cut after one pixel
    std::string path = exportImage("/Width 2 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8", data);
    ASSERT_FALSE(path.empty());
    Picture p = load(path);
    ASSERT_EQ(p.height, 3);
    expectRGB(p, 1, 0, 255, 255, 255);
    expectRGB(p, 0, 1, 0, 0, 0);
    expectRGB(p, 1, 2, 0, 0, 0);

    path = exportImage("/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", "");
    ASSERT_FALSE(path.empty());
    p = load(path);
    expectRGB(p, 0, 0, 0, 0, 0);
}

// A stencil mask drawn on its own shows its painting samples black on white,
// whether Decode is absent, the default [0 1], or [1 0] (which swaps which
// samples paint).
TEST_F(ImageExport, StencilMaskPolarityFollowsThePaintingSamples)
{
    const std::string zeroFirst("\x0F", 1); // samples 0000 1111
    const std::string oneFirst("\xF0", 1);  // samples 1111 0000
    struct Case {
        const char *decode;
        const std::string &data;
    } cases[] = {{"", zeroFirst}, {"/Decode [0 1]", zeroFirst}, {"/Decode [1 0]", oneFirst}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decode);
        std::string path = exportImage(std::string("/Width 8 /Height 1 /ImageMask true ") + c.decode, c.data);
        ASSERT_FALSE(path.empty());
        EXPECT_NE(path.find("_Mask4_"), std::string::npos);
        EXPECT_EQ(scannertest::pngColorType(path), 0);
        Picture p = load(path);
        expectRGB(p, 0, 0, 0, 0, 0);       // paints: black
        expectRGB(p, 7, 0, 255, 255, 255); // does not paint: white
    }
}

// Given the colour it paints, a stencil mask is that colour where it paints
// and transparent elsewhere, so that what lies under it shows through; the
// mask's samples say where, as without a colour. Pictures under two
// overlapping stencil masks were covered by the upper mask's white.
TEST_F(ImageExport, StencilMaskInTheColourItPaints)
{
    const std::string zeroFirst("\x0F", 1); // samples 0000 1111
    const std::string oneFirst("\xF0", 1);  // samples 1111 0000
    const unsigned char teal[3] = {64, 224, 208};
    struct Case {
        const char *decode;
        const std::string &data;
        int inlineImg;
    } cases[] = {{"", zeroFirst, 0}, {"/Decode [0 1]", zeroFirst, 0}, {"/Decode [1 0]", oneFirst, 0}, {"/D [1 0]", oneFirst, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decode);
        PDFTestWriter pdf;
        const bool abbreviated = c.inlineImg != 0;
        const std::string dict = abbreviated ? std::string("/W 8 /H 1 /IM true ") + c.decode : std::string("/Width 8 /Height 1 /ImageMask true ") + c.decode;
        std::string path = exportFrom(pdf, pdf.addStream(dict, c.data), c.inlineImg, "Im1", teal);
        ASSERT_FALSE(path.empty());
        EXPECT_NE(path.find("_Stencil_"), std::string::npos) << path;
        EXPECT_EQ(scannertest::pngColorType(path), 3);  // 1-bit, its colour and transparency
        Picture p = load(path);
        ASSERT_EQ(p.width, 8);
        for (int x : {0, 3}) {
            expectRGB(p, x, 0, 64, 224, 208);
            EXPECT_EQ(p.at(x, 0)[3], 255) << x;
        }
        for (int x : {4, 7}) {
            EXPECT_EQ(p.at(x, 0)[3], 0) << x;
            expectRGB(p, x, 0, 64, 224, 208); // transparent, not transparent black
        }
    }
    // An image that is no stencil mask ignores the colour.
    PDFTestWriter pdf;
    std::string path = exportFrom(pdf, pdf.addStream("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string("\x80", 1)), 0, "Im1", teal);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(scannertest::pngColorType(path), 0);  // grey pixels, written grey
    expectRGB(load(path), 0, 0, 128, 128, 128);
}

// A soft mask at half the image's size is resampled: it covers the whole
// image instead of its top-left quarter.
TEST_F(ImageExport, SoftMaskIsResampledToTheImage)
{
    PDFTestWriter pdf;
    // 2 × 2 mask: opaque left column, transparent right column.
    int smask = pdf.addStream("/Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string("\xFF\x00\xFF\x00", 4));
    int image = pdf.addStream("/Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8 /SMask " + PDFTestWriter::ref(smask), std::string(16, '\x80'));
    std::string path = exportFrom(pdf, image);
    ASSERT_FALSE(path.empty());
    EXPECT_NE(path.find("IMG_Im1_Masked_"), std::string::npos);
    EXPECT_EQ(scannertest::pngColorType(path), 4);  // grey with alpha
    Picture p = load(path);
    ASSERT_EQ(p.width, 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(p.at(0, y)[3], 255);
        EXPECT_EQ(p.at(1, y)[3], 255);
        EXPECT_EQ(p.at(2, y)[3], 0);
        EXPECT_EQ(p.at(3, y)[3], 0);
        EXPECT_EQ(p.at(0, y)[0], 128);
    }
    // The result only: image and soft mask are put together in memory.
    EXPECT_EQ(scannertest::filesIn(folder_.path()).size(), 1u);
}

// A masked image is put together in memory. Its pixels are those of the
// earlier procedure, kept here as the reference: the image exported alone
// (a PNG, or its JPEG data copied), the mask written as a grey file (the
// painting samples of a stencil white) and the mask file applied to the
// image file. Grey, RGB and JPEG images under random soft and stencil masks;
// only the result is left in the folder.
TEST_F(ImageExport, MaskedImageMadeInMemoryHasThePixelsOfTheFileProcedure)
{
    const int width = 13, height = 7;
    srand(41);
    auto randomBytes = [](size_t n) {
        std::string bytes(n, '\0');
        for (char &b : bytes) {
            b = static_cast<char>(rand() & 0xFF);
        }
        return bytes;
    };
    const std::string size = "/Width " + std::to_string(width) + " /Height " + std::to_string(height);
    struct Image {
        const char *name;
        std::string dict;
        std::string data;
    } images[] = {
        {"grey", "/ColorSpace /DeviceGray /BitsPerComponent 8", randomBytes(width * height)},
        {"rgb", "/ColorSpace /DeviceRGB /BitsPerComponent 8", randomBytes(width * height * 3)},
        {"jpeg", "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", scannertest::makeJPEG(width, height, {200, 120, 40})},
    };
    for (const Image &image : images) {
        for (bool stencil : {false, true}) {
            SCOPED_TRACE(std::string(image.name) + (stencil ? " stencil" : " soft mask"));
            // The mask, and the grey file the earlier procedure wrote of it.
            const std::string rowBits = randomBytes(((width + 7) / 8) * height);
            const std::string soft = randomBytes(width * height);
            std::vector<unsigned char> grey(width * height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const unsigned char bit = (static_cast<unsigned char>(rowBits[y * ((width + 7) / 8) + x / 8]) >> (7 - x % 8)) & 1;
                    grey[y * width + x] = stencil ? (bit == 0 ? 255 : 0) : static_cast<unsigned char>(soft[y * width + x]);
                }
            }
            TestTempDir reference("wz-imagekit-reference");
            const std::string maskFile = reference.file("mask.png");
            ASSERT_EQ(png_utils_save_buffer_to_png(maskFile.c_str(), grey.data(), width, height, 0), 1);
            std::string imageFile;
            {
                PDFTestWriter alone;
                ImageDocument document(alone, alone.addStream("/Subtype /Image " + size + " " + image.dict, image.data));
                WzString *path = ExportPDFStreamToImageXObject(document.image(), 0, "Im1", WzString::withChars(reference.path().c_str()));
                ASSERT_NE(path, nullptr);
                imageFile = path->UTF8String();
            }
            const std::string expectedFile = reference.file("expected.png");
            ASSERT_EQ(agg_apply_image_mask(imageFile.c_str(), maskFile.c_str(), expectedFile.c_str(), 92), 1);

            PDFTestWriter pdf;
            const int mask = stencil ? pdf.addStream("/Subtype /Image " + size + " /ImageMask true", rowBits)
                                     : pdf.addStream("/Subtype /Image " + size + " /ColorSpace /DeviceGray /BitsPerComponent 8", soft);
            const int object = pdf.addStream("/Subtype /Image " + size + " " + image.dict + (stencil ? " /Mask " : " /SMask ") + PDFTestWriter::ref(mask), image.data);
            const std::string path = exportFrom(pdf, object);
            ASSERT_FALSE(path.empty());
            EXPECT_NE(path.find("IMG_Im1_Masked_"), std::string::npos);
            // Grey pixels with alpha are written as grey and alpha.
            EXPECT_EQ(scannertest::pngColorType(path), std::string(image.name) == "grey" ? 4 : 6);
            const Picture made = load(path), expected = load(expectedFile);
            ASSERT_EQ(made.width, expected.width);
            ASSERT_EQ(made.height, expected.height);
            EXPECT_TRUE(made.rgba == expected.rgba);
            EXPECT_EQ(scannertest::filesIn(folder_.path()), std::vector<std::string>{path.substr(path.rfind('/') + 1)});
            std::remove(path.c_str());
        }
    }
}

TEST_F(ImageExport, MaskStreamsAndColourKeys)
{
    // A stencil /Mask: samples 0 paint (opaque), samples 1 are masked out.
    PDFTestWriter pdf;
    int mask = pdf.addStream("/Subtype /Image /Width 2 /Height 1 /ImageMask true", std::string("\x40", 1));
    int image = pdf.addStream("/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask " + PDFTestWriter::ref(mask), std::string("\x10\x20", 2));
    std::string path = exportFrom(pdf, image);
    ASSERT_FALSE(path.empty());
    Picture p = load(path);
    EXPECT_EQ(p.at(0, 0)[3], 255);
    EXPECT_EQ(p.at(1, 0)[3], 0);
    EXPECT_EQ(scannertest::filesIn(folder_.path()).size(), 1u);

    // With both, the soft mask wins (the stencil would mask the pixel out).
    PDFTestWriter both;
    int stencil = both.addStream("/Subtype /Image /Width 1 /Height 1 /ImageMask true", std::string("\x80", 1));
    int soft = both.addStream("/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", std::string("\xFF", 1));
    image = both.addStream("/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask " + PDFTestWriter::ref(stencil) + " /SMask " + PDFTestWriter::ref(soft), std::string("\x00", 1));
    path = exportFrom(both, image);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(load(path).at(0, 0)[3], 255);

    // A colour-key mask is not applied.
    path = exportImage("/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Mask [0 10]", std::string("\x05", 1));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(scannertest::pngColorType(path), 0);

    // Inline images cannot carry mask streams; such a dictionary is refused.
    PDFTestWriter inlineMask;
    mask = inlineMask.addStream("/Subtype /Image /Width 1 /Height 1 /ImageMask true", std::string("\x00", 1));
    image = inlineMask.addStream("/W 1 /H 1 /CS /G /BPC 8 /Mask " + PDFTestWriter::ref(mask), std::string("\x00", 1));
    EXPECT_EQ(exportFrom(inlineMask, image, 1), "");
}

TEST_F(ImageExport, RefusedDictionaries)
{
    const std::string one("\x00", 1);
    struct Case {
        const char *name;
        std::string dict;
    } cases[] = {
        {"real width", "/Width 1.0 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8"},
        {"zero height", "/Width 1 /Height 0 /ColorSpace /DeviceGray /BitsPerComponent 8"},
        {"ImageMask not a boolean", "/Width 1 /Height 1 /ImageMask 1"},
        {"no bits", "/Width 1 /Height 1 /ColorSpace /DeviceGray"},
        {"stencil of 8 bits", "/Width 1 /Height 1 /ImageMask true /BitsPerComponent 8"},
        {"stencil Decode not an array", "/Width 1 /Height 1 /ImageMask true /Decode 1"},
        {"colour space from the resources", "/Width 1 /Height 1 /ColorSpace /CS0 /BitsPerComponent 8"},
        {"no colour space", "/Width 1 /Height 1 /BitsPerComponent 8"},
        {"bits of 3", "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 3"},
        // Sizes whose product overflows 32 bits, and one merely too large:
        // refused before anything is allocated.
        {"65536 squared", "/Width 65536 /Height 65536 /ColorSpace /DeviceRGB /BitsPerComponent 8"},
        {"2^28 pixels", "/Width 16384 /Height 16384 /ColorSpace /DeviceGray /BitsPerComponent 8"},
        {"huge stencil", "/Width 2000000000 /Height 2000000000 /ImageMask true"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exportImage(c.dict, one), "");
    }
    EXPECT_TRUE(scannertest::filesIn(folder_.path()).empty());
    EXPECT_EQ(ExportPDFStreamToImageXObject(nullptr, 0, "Im1", WzString::withChars(folder_.path().c_str())), nullptr);
}

// Keys come from the PDF: any byte may be in them, and they may be long.
TEST_F(ImageExport, FileNamesAreSafeAndUnique)
{
    const std::string dict = "/Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8";
    const std::string one("\x00", 1);
    std::string longKey = "a/b\\c.d e\xC3\xA9" + std::string(300, 'k');
    std::string path = exportImage(dict, one, 0, longKey.c_str());
    ASSERT_FALSE(path.empty());
    std::string name = path.substr(folder_.path().size() + 1);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.rfind("IMG_a_b_c_d_e__kkk", 0), 0u) << name;
    // "IMG_", 64 key bytes, "_", 32 random characters, ".PNG".
    EXPECT_EQ(name.size(), 4u + 64 + 1 + 32 + 4);

    path = exportImage(dict, one, 0, "");
    EXPECT_NE(path.find("/IMG_Image_"), std::string::npos);
    path = exportImage("/Width 1 /Height 1 /ImageMask true", one, 0, nullptr);
    EXPECT_NE(path.find("/IMG_Mask_Mask4_"), std::string::npos);

    // The same key twice: two files.
    exportImage(dict, one, 0, "Same");
    exportImage(dict, one, 0, "Same");
    EXPECT_EQ(scannertest::filesIn(folder_.path()).size(), 5u);
}

// One-bit samples unpack to the bit each stands for, first bit highest: a
// random grey image of one bit a sample (black 0, white 1) and a random
// stencil, rows of every width from 1 to 40 (a row's last byte part used).
TEST_F(ImageExport, OneBitSamplesUnpackToTheirBits)
{
    std::mt19937 random(23);
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        const int height = 3;
        const size_t rowBytes = static_cast<size_t>(width + 7) / 8;
        std::string data(rowBytes * height, '\0');
        for (char &c : data) {
            c = static_cast<char>(random() & 0xFF);
        }
        auto bit = [&](int x, int y) { return (static_cast<unsigned char>(data[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8]) >> (7 - x % 8)) & 1; };
        const std::string size = "/Width " + std::to_string(width) + " /Height " + std::to_string(height);
        Picture grey = load(exportImage(size + " /ColorSpace /DeviceGray /BitsPerComponent 1", data));
        const unsigned char teal[3] = {64, 224, 208};
        PDFTestWriter pdf;
        Picture stencil = load(exportFrom(pdf, pdf.addStream(size + " /ImageMask true", data), 0, "Im1", teal));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(grey.at(x, y)[0], bit(x, y) ? 255 : 0) << x << "," << y;
                // A stencil paints where its sample is 0.
                ASSERT_EQ(stencil.at(x, y)[3], bit(x, y) ? 0 : 255) << x << "," << y;
            }
        }
    }
}
