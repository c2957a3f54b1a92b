// Large JPEG pictures shown turned are written turned upright, at the
// smallest eighth of their size that keeps 200 pixels per inch of their size
// on the page, in the same place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fstream>
#include <iterator>
#include <memory>

#include "ExportTestSupport.h"
#include "WzDocxImageInfo.h"
#include "WzDocxManager.h"
#include "WzDocxRunImage.h"
#include "WzDocxUprightPicture.h"
#include "WzString.h"
#include "libagg.h"

namespace {

enum Colour { Red, Green, Blue, White };

const unsigned char kRGB[4][3] = {{230, 20, 20}, {20, 200, 20}, {20, 20, 230}, {250, 250, 250}};

std::string scratch(const std::string& name)
{
    return ::testing::TempDir() + "wz-upright-" + std::to_string(getpid()) + "-" + name;
}

// A w x h JPEG (or PNG) whose quarters are red (top left), green (top
// right), blue (bottom left) and white.
std::string writeQuarters(const std::string& path, unsigned w, unsigned h)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 3);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const int colour = (y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1);
            std::copy_n(kRGB[colour], 3, &pixels[(size_t(y) * w + x) * 3]);
        }
    agg::rendering_buffer buffer(pixels.data(), w, h, int(w * 3));
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    EXPECT_EQ(png ? agg_save_png(path.c_str(), &buffer) : agg_save_jpeg(path.c_str(), &buffer, 95), 1) << path;
    return path;
}

// The colour nearest to the pixel at (x, y) of a loaded picture.
Colour colourAt(const agg::rendering_buffer& picture, unsigned x, unsigned y)
{
    const unsigned char* pixel = picture.row_ptr(int(y)) + size_t(x) * 3;
    int best = 0;
    long bestDistance = -1;
    for (int c = 0; c < 4; ++c) {
        long distance = 0;
        for (int k = 0; k < 3; ++k)
            distance += long(pixel[k] - kRGB[c][k]) * (pixel[k] - kRGB[c][k]);
        if (bestDistance < 0 || distance < bestDistance) {
            best = c;
            bestDistance = distance;
        }
    }
    return Colour(best);
}

// An image run showing `path` in the box (100, 200, w x h pt), turned.
WzDocxRunImage* newImage(const std::string& path, float rotation, bool flip = false, float w = 120, float h = 90)
{
    auto* info = new WzDocxImageInfo();
    info->displayX = 100;
    info->displayY = 200;
    info->displayWidth = w;
    info->displayHeight = h;
    info->rotation = rotation;
    info->flipH = flip;
    auto* image = new WzDocxRunImage();
    image->pictInfo = info;
    image->imagePath = WzString::InitWithChars(path.c_str());
    return image;
}

struct TurnCase {
    float rotation;
    unsigned width, height;       // the upright file
    Colour topLeft, topRight, bottomLeft, bottomRight;
    float x, y, w, h;             // its box on the page
};

TEST(WzDocxUprightPicture, ALargeTurnedJPEGIsWrittenUprightAtTheSizeThePageNeedsInTheSamePlace)
{
    const std::string source = writeQuarters(scratch("quarters.jpeg"), 1200, 900);
    // 120 x 90 points need 333 x 250 pixels at 200 ppi: 3/8 of the picture
    // (450 x 338) is the smallest eighth that holds them.
    const TurnCase cases[] = {
        {90, 338, 450, Blue, Red, White, Green, 115, 185, 90, 120},
        {180, 450, 338, White, Blue, Green, Red, 100, 200, 120, 90},
        {270, 338, 450, Green, White, Red, Blue, 115, 185, 90, 120},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(int(c.rotation)));
        WzDocxRunImage* image = newImage(source, c.rotation);
        ASSERT_TRUE(WzDocxUprightPicture::MakeUpright(image));
        const std::string written = image->imagePath->UTF8String();
        EXPECT_NE(written, source);
        EXPECT_EQ(image->pictInfo->rotation, 0.0f);
        EXPECT_FLOAT_EQ(image->pictInfo->displayX, c.x);
        EXPECT_FLOAT_EQ(image->pictInfo->displayY, c.y);
        EXPECT_FLOAT_EQ(image->pictInfo->displayWidth, c.w);
        EXPECT_FLOAT_EQ(image->pictInfo->displayHeight, c.h);
        agg::rendering_buffer picture;
        ASSERT_EQ(agg_load_jpeg_rgb24(written.c_str(), &picture, 0), 1);
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.height);
        const unsigned w = picture.width(), h = picture.height();
        EXPECT_EQ(colourAt(picture, w / 4, h / 4), c.topLeft);
        EXPECT_EQ(colourAt(picture, 3 * w / 4, h / 4), c.topRight);
        EXPECT_EQ(colourAt(picture, w / 4, 3 * h / 4), c.bottomLeft);
        EXPECT_EQ(colourAt(picture, 3 * w / 4, 3 * h / 4), c.bottomRight);
        std::free(picture.buf());
        std::remove(written.c_str());
        image->release();
    }
    // The original file stays for whatever else shows it.
    agg::rendering_buffer original;
    ASSERT_EQ(agg_load_jpeg_rgb24(source.c_str(), &original, 0), 1);
    EXPECT_EQ(original.width(), 1200u);
    std::free(original.buf());
    std::remove(source.c_str());
}

// A page that draws the same turned picture again (a scan stamped 200 times
// over) names the upright file written the first time: it is not decoded,
// turned and encoded once per drawing.
TEST(WzDocxUprightPicture, APictureDrawnAgainNamesTheFileWrittenTheFirstTime)
{
    const std::string source = writeQuarters(scratch("again.jpeg"), 1200, 900);
    WzDocxRunImage* first = newImage(source, 90);
    ASSERT_TRUE(WzDocxUprightPicture::MakeUpright(first));
    const std::string written = first->imagePath->UTF8String();
    // Marked: a file written again would lose the mark.
    writeQuarters(written + ".mark.jpeg", 16, 16);
    ASSERT_EQ(std::rename((written + ".mark.jpeg").c_str(), written.c_str()), 0);
    WzDocxRunImage* again = newImage(source, 90);
    ASSERT_TRUE(WzDocxUprightPicture::MakeUpright(again));
    EXPECT_EQ(std::string(again->imagePath->UTF8String()), written);
    EXPECT_EQ(again->pictInfo->rotation, 0.0f);
    EXPECT_FLOAT_EQ(again->pictInfo->displayWidth, 90);
    agg::rendering_buffer picture;
    ASSERT_EQ(agg_load_jpeg_rgb24(written.c_str(), &picture, 0), 1);
    EXPECT_EQ(picture.width(), 16u);
    std::free(picture.buf());
    first->release();
    again->release();
    std::remove(written.c_str());
    std::remove(source.c_str());
}

TEST(WzDocxUprightPicture, OtherPicturesStayAsTheyAre)
{
    const std::string large = writeQuarters(scratch("large.jpeg"), 1200, 900);
    const std::string small = writeQuarters(scratch("small.jpeg"), 1000, 1000);  // not above 2^20 pixels
    const std::string png = writeQuarters(scratch("large.png"), 1200, 900);
    struct Case {
        const char* name;
        std::string path;
        float rotation;
        bool flip;
        float w, h;
    } cases[] = {
        {"not turned", large, 0, false, 120, 90},
        {"turned by 45 degrees", large, 45, false, 120, 90},
        {"flipped", large, 90, true, 120, 90},
        {"small", small, 90, false, 120, 90},
        {"not a JPEG", png, 90, false, 120, 90},
        {"missing file", scratch("missing.jpeg"), 90, false, 120, 90},
        // 456 x 342 points need 1267 x 950 pixels: only the full size has them.
        {"needed at full size", large, 90, false, 456, 342},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunImage* image = newImage(c.path, c.rotation, c.flip, c.w, c.h);
        EXPECT_FALSE(WzDocxUprightPicture::MakeUpright(image));
        EXPECT_EQ(std::string(image->imagePath->UTF8String()), c.path);
        EXPECT_EQ(image->pictInfo->rotation, c.rotation);
        EXPECT_EQ(image->pictInfo->displayWidth, c.w);
        image->release();
    }
    for (const std::string& path : {large, small, png})
        std::remove(path.c_str());
}

class WzDocxUprightPictureConversionTest : public docxtest::ScratchTest {
protected:
    void SetUp() override
    {
        docxtest::ScratchTest::SetUp();
        WzDocxManager::DestoryInstance();  // the default manager, as without a facade
    }
};

// A scan (1200 x 900 JPEG) drawn a quarter turn clockwise on the page: its
// top edge runs down the right side of a 216 x 288 pt box.  The package
// holds it turned upright, shown in that box without a rotation, each
// quarter where the page shows it.
TEST_F(WzDocxUprightPictureConversionTest, APageWithATurnedScan)
{
    const std::string jpeg = writeQuarters(path("scan.jpeg"), 1200, 900);
    std::ifstream in(jpeg, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PDFTestWriter pdf;
    const int image = pdf.addStream(
        "/Type /XObject /Subtype /Image /Width 1200 /Height 900 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
        "/Filter /DCTDecode",
        bytes);
    PDFTestWriter::Page page;
    page.content = "q 0 -288 216 0 100 600 cm /Im1 Do Q";
    page.resources = "<< /XObject << /Im1 " + PDFTestWriter::ref(image) + " >> >>";
    ASSERT_TRUE(pdf.writeFile(path("turned.pdf"), pdf.addPages({page})));

    std::unique_ptr<XPDFDocument> document(new XPDFDocument(docxtest::autoreleasedPath(path("turned.pdf")),
                                                            docxtest::autoreleasedPath(docxtest::cmapSettingsPath()),
                                                            nullptr, nullptr));
    ASSERT_TRUE(document->isOpenSuccess());
    ASSERT_TRUE(docxtest::exportPages(document.get(), path("out.docx"), {1}));
    std::string report;
    EXPECT_TRUE(docxtest::validatePackage(path("out.docx"), &report)) << report;
    docxtest::Archive archive;
    ASSERT_TRUE(docxtest::readArchive(path("out.docx"), archive));
    const std::string& part = archive.entries["word/document.xml"];
    EXPECT_EQ(part.find("rotation:"), std::string::npos) << part;
    EXPECT_NE(part.find("width:216.00pt;height:288.00pt;"), std::string::npos) << part;
    std::string media;
    for (const auto& entry : archive.entries)
        if (entry.first.rfind("word/media/", 0) == 0)
            media = entry.first;
    ASSERT_NE(media.find("-turned"), std::string::npos) << media;
    {
        std::ofstream out(path("upright.jpeg"), std::ios::binary);
        out << archive.entries[media];
    }
    agg::rendering_buffer picture;
    ASSERT_EQ(agg_load_jpeg_rgb24(path("upright.jpeg").c_str(), &picture, 0), 1);
    const unsigned w = picture.width(), h = picture.height();
    // Upright, 288 x 216 pt need 800 x 600 pixels at 200 ppi: 6/8 of the
    // scan (900 x 675), turned.
    EXPECT_EQ(w, 675u);
    EXPECT_EQ(h, 900u);
    EXPECT_EQ(colourAt(picture, w / 4, h / 4), Blue);
    EXPECT_EQ(colourAt(picture, 3 * w / 4, h / 4), Red);
    EXPECT_EQ(colourAt(picture, w / 4, 3 * h / 4), White);
    EXPECT_EQ(colourAt(picture, 3 * w / 4, 3 * h / 4), Green);
    std::free(picture.buf());
}

}  // namespace
