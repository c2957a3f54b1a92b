/*
 * Checks WzDocxRunImage in four areas: which images count as belonging together, how one is
 * written as a VML picture shape, how a rotated frame is taken from its transform, and how several
 * images merge into one PNG-backed picture. Images come from pagetest::newImage with a frame and a
 * scan index that gives drawing order, and each test releases what it creates. The merge test
 * writes small PNG files into a temporary directory. It then checks the merged image's frame,
 * pixel size, scan range and z-index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocxXMLCapture.h"
#include "PageStageTestSupport.h"
#include "TestTempDir.h"
#include "VMLFragmentCheck.h"
#include "WzArray.h"
#include "WzDocxPictAnchor.h"
#include "WzDocxRunImage.h"
#include "WzFileManager.h"
#include "WzString.h"
#include "libagg.h"

namespace {

// Takes a frame and a drawing-order index only; the shared helper's third argument is passed as
// null.
WzDocxRunImage* newImage(WzRect frame, int scanIndex = 0)
{
    return pagetest::newImage(frame, scanIndex, nullptr);
}

// One table row: two frames and whether IsIntersect should join them.
struct IntersectCase {
    const char* name;
    WzRect a, b;
    bool expected;
};

TEST(WzDocxRunImage, ImagesThatBelongTogether)
{
    // The cases draw a line between large and small images. 100-high images stay apart at a gap of
    // 10. 30-high images join at a gap of 15 but not at 25. An image 100 wide but only 30 high
    // counts as small.
    const IntersectCase cases[] = {
        {"overlapping by 60 of 100", {{0, 0}, {100, 100}}, {{40, 0}, {100, 100}}, true},
        {"large, 10 apart", {{0, 0}, {100, 100}}, {{110, 0}, {100, 100}}, false},
        {"large and small, 10 apart", {{0, 0}, {100, 100}}, {{110, 0}, {30, 30}}, false},
        {"small, 15 apart", {{0, 0}, {30, 30}}, {{45, 0}, {30, 30}}, true},
        {"small, 25 apart", {{0, 0}, {30, 30}}, {{55, 0}, {30, 30}}, false},
        {"wide but low counts as small", {{0, 0}, {100, 30}}, {{115, 0}, {30, 30}}, true},
        {"small inside small", {{0, 0}, {60, 60}}, {{10, 10}, {5, 5}}, true},
    };
    // SCOPED_TRACE adds the case name to any failure inside this iteration.
    for (const IntersectCase& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxRunImage* a = newImage(c.a);
        WzDocxRunImage* b = newImage(c.b);
        EXPECT_EQ(WzDocxRunImage::IsIntersect(a, b), c.expected);
        a->release();
        b->release();
    }
}

TEST(WzDocxRunImage, JoiningAGroupNeedsADrawingOrderNeighbour)
{
    // asking has scan index 10, far has 11 and overlapping has 3. Only far is next in drawing
    // order, yet far is the one that does not overlap.
    WzDocxRunImage* asking = newImage({{0, 0}, {100, 100}}, 10);
    WzDocxRunImage* far = newImage({{500, 500}, {10, 10}}, 11);      // the neighbour, not overlapping
    WzDocxRunImage* overlapping = newImage({{20, 0}, {100, 100}}, 3);
    WzArray* group = new WzArray();
    group->addObject(overlapping);
    EXPECT_EQ(asking->isIntersectWithOtherImages(group), nullptr);  // no neighbour in the group
    group->addObject(far);
    // Once the neighbour is in the group, the answer is the overlapping member, not the neighbour.
    EXPECT_EQ(asking->isIntersectWithOtherImages(group), overlapping);
    overlapping->isShading = true;
    // A shading image is no longer offered as a match.
    EXPECT_EQ(asking->isIntersectWithOtherImages(group), nullptr);
    // The largest frame is still found when that image is shading, and a null array gives null.
    EXPECT_EQ(WzDocxRunImage::FindBigRectRunImage(group), overlapping);
    EXPECT_EQ(WzDocxRunImage::FindBigRectRunImage(nullptr), nullptr);
    group->release();
    asking->release();
    far->release();
    overlapping->release();
}

std::string write(WzDocxRunImage* image)
{
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { image->writeWithXMLWriter(writer); });
}

TEST(WzDocxRunImage, PictureShape)
{
    // The frame is at 72,100 with size 200 by 150. The style below carries these numbers in points
    // with two decimals, positioned relative to the page.
    WzDocxRunImage* image = newImage({{72, 100}, {200, 150}});
    image->pictInfo->alpha = 0.5f;
    image->pictZIndex = 5;
    image->runImageTitle = WzString::InitWithChars("Im1");
    image->imageRelationshipId = WzString::InitWithChars("rId_a1B2");
    std::string xml = write(image);
    {
        // The relationship itself belongs to the package writer; without it
        // the fragment is checked as it stands otherwise.
        std::string unlinked = xml;
        // 16 characters are removed: a space, r:id=, and the eight-character id in quotes.
        unlinked.erase(unlinked.find(" r:id=\"rId_a1B2\""), 16);
        expectValidRunFragment(unlinked);
    }
    EXPECT_EQ(vmlAttribute(xml, "v:shape", "style"),
              "position:absolute;margin-left:72.00pt;width:200.00pt;height:150.00pt;z-index:5;"
              "mso-position-horizontal-relative:page;margin-top:100.00pt;mso-position-vertical-relative:page;");
    EXPECT_EQ(vmlAttribute(xml, "v:shape", "type"), "#_x0000_t75");
    EXPECT_EQ(vmlAttribute(xml, "v:shape", "stroked"), "f");  // no frame round the picture
    EXPECT_EQ(vmlAttribute(xml, "v:imagedata", "r:id"), "rId_a1B2");
    EXPECT_EQ(vmlAttribute(xml, "v:imagedata", "o:title"), "Im1");
    // These attribute values are pinned as they are written for an alpha of 0.5.
    EXPECT_EQ(vmlAttribute(xml, "v:imagedata", "gain"), "19661f");
    EXPECT_EQ(vmlAttribute(xml, "v:imagedata", "blacklevel"), "22938f");
    EXPECT_EQ(vmlAttribute(xml, "v:fill", "opacity"), "32896f");

    image->pictInfo->alpha = 0.75f;
    image->pictInfo->rotation = 90;
    image->pictInfo->flipH = image->pictInfo->flipV = true;
    image->runImageTitle->release();
    image->runImageTitle = WzString::InitWithChars("");
    image->imageRelationshipId->release();
    image->imageRelationshipId = nullptr;  // no picture part: no r:id, still valid
    // A local anchor stands in for the paragraph: its content frame starts at y 240 and it adds 6
    // points of spacing before.
    struct Anchor : WzDocxPictAnchor {
        WzRect anchorContentFrame() override { return {{0, 240}, {400, 20}}; }
        float anchorSpacingBefore() override { return 6; }
    } anchor;
    image->anchorParagraph = &anchor;
    image->pictInfo->displayY = 250.4f;
    xml = write(image);
    expectValidRunFragment(xml);
    std::string style = vmlAttribute(xml, "v:shape", "style");
    // A rotation of 90 with both flips shows up as rotation:90 and flip:x y, ahead of the z-index.
    EXPECT_NE(style.find("rotation:90;flip:x y;z-index:5;"), std::string::npos);
    // With an anchor the top is paragraph-relative: 250.4 minus the frame's 240, plus the 6 points
    // before, gives 16.40pt.
    EXPECT_NE(style.find("margin-top:16.40pt;mso-position-vertical-relative:paragraph;"), std::string::npos);
    // An empty title is written as Untitled.
    EXPECT_EQ(vmlAttribute(xml, "v:imagedata", "o:title"), "Untitled");
    // At alpha 0.75 the gain attribute is expected to be absent.
    EXPECT_EQ(vmlAttribute(xml, "v:imagedata", "gain"), "<none>");
    EXPECT_EQ(vmlAttribute(xml, "v:fill", "opacity"), "49344f");

    image->pictInfo->alpha = 1;
    // Full opacity writes no fill element at all.
    EXPECT_EQ(write(image).find("<v:fill"), std::string::npos);
    image->release();
}

TEST(WzDocxRunImage, RotatedImageFrameComesFromItsTransform)
{
    WzDocxRunImage* image = newImage({{1, 2}, {3, 4}});
    image->pictInfo->rotation = 90;
    image->pictInfo->transform = {0, 50, -20, 0, 100, 10};
    WzRect r = image->displayRect();
    // The expected frame matches the bounds of the unit square under the transform. Its corners
    // map to (100,10), (100,60), (80,10) and (80,60), giving origin 80,10 and size 20 by 50. The
    // frame passed to newImage plays no part.
    EXPECT_FLOAT_EQ(r.origin.x, 80);
    EXPECT_FLOAT_EQ(r.origin.y, 10);
    EXPECT_FLOAT_EQ(r.size.width, 20);
    EXPECT_FLOAT_EQ(r.size.height, 50);
    image->release();
}

WzDocxRunImage* imageFile(const TestTempDir& dir, const std::string& name, WzRect frame, int scanIndex)
{
    // A 10 by 10 buffer at four bytes per pixel, every byte 200, is saved as a PNG file in the
    // temporary directory, and the save must return 1.
    std::vector<unsigned char> pixels(size_t(10 * 10 * 4), 200);
    std::string path = dir.file(name);
    EXPECT_EQ(png_utils_save_buffer_to_png(path.c_str(), pixels.data(), 10, 10, 3), 1);
    WzDocxRunImage* image = newImage(frame, scanIndex);
    image->imagePath = WzString::InitWithChars(path.c_str());
    // The z-index rises with the scan index, so the merged value can be checked against the first
    // image's.
    image->pictZIndex = -251657498 + scanIndex;
    image->pictInfo->title = WzString::InitWithChars("Im0");
    // The run title shares the picture's title object, retained once more.
    image->runImageTitle = image->pictInfo->title->retain();
    return image;
}

TEST(WzDocxRunImage, MergingComposesOnePicture)
{
    TestTempDir dir("wz-image-runs");
    ASSERT_TRUE(dir.ok());
    struct Case {
        int resolution;
        int pixelWidth;  // of a 72-point wide picture
    } cases[] = {{1000, 600}, {50, 72}, {144, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        WzArray* images = new WzArray();
        for (int i = 0; i < 3; i++) {
            // Three 32 by 36 frames at x 0, 20 and 40 overlap. Together they span 72 by 36, the
            // display size checked below.
            WzDocxRunImage* image = imageFile(dir, "im" + std::to_string(i) + ".png", {{float(i) * 20, 0}, {32, 36}}, 4 + i);
            images->addObject(image);
            image->release();
        }
        WzDocxRunImage* merged = WzDocxRunImage::MergeRunImageArray2RunImage(images, {600, 800}, c.resolution);
        ASSERT_NE(merged, nullptr);
        // The merged image covers three scan indexes starting from the lowest, 4, and takes that
        // image's z-index, -251657498 + 4.
        EXPECT_EQ(merged->pdfScanIndexCount, 3);
        EXPECT_EQ(merged->pdfScanIndex, 4);
        EXPECT_EQ(merged->pictZIndex, -251657494);
        EXPECT_FLOAT_EQ(merged->pictInfo->displayWidth, 72);
        EXPECT_FLOAT_EQ(merged->pictInfo->displayHeight, 36);
        // At 144 the width is 72 points × 144 / 72 = 144 pixels. 50 and 1000 give 72 and 600, so
        // the expected values show the resolution held between those bounds. resolutionX carries
        // the same number.
        EXPECT_EQ(merged->pictInfo->pixelWidth, c.pixelWidth);
        EXPECT_DOUBLE_EQ(merged->pictInfo->resolutionX, c.pixelWidth);
        EXPECT_EQ(merged->runImageTitle, merged->pictInfo->title);
        ASSERT_NE(merged->imagePath, nullptr);
        EXPECT_TRUE(WzFileManagerIsExistItemS(merged->imagePath, nullptr));
        // The merged picture has no relationship id yet.
        EXPECT_EQ(merged->imageRelationshipId, nullptr);
        merged->release();

        WzArray* one = images->subarrayWithRange(WzMakeRange(0, 1));
        // A single image is not merged, so the call returns null.
        EXPECT_EQ(WzDocxRunImage::MergeRunImageArray2RunImage(one, {600, 800}, c.resolution), nullptr);
        images->release();
    }
}

}  // namespace
