#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageStageTestSupport.h"
#include "TestTempDir.h"
#include "WzDocxManager.h"
#include "WzGarbager.h"
#include "WzPDFOptions.h"
#include "libagg.h"

using namespace pagetest;

namespace {

class PageFiltersTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.dpi = 72;
        options.docxOptions = new WzPDFOptions_Docx();
        WzDocxManager::SharedInstance()->options = &options;
        ASSERT_TRUE(dir.ok());
        std::vector<unsigned char> pixels(size_t(10 * 10 * 4), 200);
        picture = dir.file("tile.png");
        ASSERT_EQ(png_utils_save_buffer_to_png(picture.c_str(), pixels.data(), 10, 10, 3), 1);
    }
    void TearDown() override {
        WzDocxManager::SharedInstance()->options = saved;
        WzGarbager::SharedGarbager()->clean();
    }

    // A page of `count` abutting 4-point tiles drawn one after another,
    // every tile from the same picture file.
    WzDocxPage* tiledPage(int count)
    {
        WzDocxPage* page = newPage(200, 200);
        for (int i = 0; i < count; ++i) {
            WzRect frame = {{float(i % 40) * 4, float(i / 40) * 4}, {4, 4}};
            addImage(page, newImage(frame, i, picture.c_str()));
        }
        return page;
    }

    WzPDFOptions options;
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    TestTempDir dir{"wz-page-filters"};
    std::string picture;
};

TEST_F(PageFiltersTest, ManyPiecesAreOnePictureWhateverTheOption)
{
    struct Case {
        int images;
        bool option;
        int expected;
    } cases[] = {{500, false, 500}, {501, false, 1}, {500, true, 1}, {2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.images) + (c.option ? " on" : " off"));
        options.docxOptions->enableImages2Image = c.option;
        WzDocxPage* page = tiledPage(c.images);
        page->convertImages2ImageIfNeed();
        EXPECT_EQ(page->imageArray->count, c.expected);
        page->release();
        WzGarbager::SharedGarbager()->clean();
    }
}

TEST_F(PageFiltersTest, GroupsOfImages)
{
    WzDocxPage* page = newPage();
    WzArray* images = new WzArray();
    WzDocxRunImage* a = newImage({{0, 0}, {100, 100}}, 0, picture.c_str());
    WzDocxRunImage* b = newImage({{500, 500}, {10, 10}}, 1, picture.c_str());  // a's neighbour, apart
    WzDocxRunImage* c = newImage({{20, 0}, {100, 100}}, 5, picture.c_str());   // on a, not a neighbour
    WzDocxRunImage* shading = newImage({{0, 0}, {100, 100}}, 6, picture.c_str());
    shading->isShading = true;
    WzDocxRunImage* d = newImage({{30, 0}, {100, 100}}, 7, picture.c_str());   // on the shading and c
    for (WzDocxRunImage* image : {a, b, c, shading, d}) {
        images->addObject(image);
        image->release();
    }
    WzArray* groups = page->findIntersectImagesGroups(images);
    // b neighbours a but lies apart; c is on a but no neighbour; the shading
    // joins c (its neighbour and on it), yet is no neighbour or partner
    // itself, so d, drawn right after it, stays apart.
    std::vector<std::vector<WzDocxRunImage*>> expected = {{a}, {b}, {c, shading}, {d}};
    ASSERT_EQ(groups->count, int(expected.size()));
    for (size_t g = 0; g < expected.size(); ++g) {
        WzArray* group = static_cast<WzArray*>(groups->objectAtIndex(int(g)));
        ASSERT_EQ(group->count, int(expected[g].size())) << g;
        for (size_t i = 0; i < expected[g].size(); ++i) EXPECT_EQ(group->objectAtIndex(int(i)), expected[g][i]);
    }
    groups->release();

    // Once c is drawn right after a, they join; a shading first stays alone.
    c->setPdfScanIndex(1);
    b->setPdfScanIndex(9);
    groups = page->findIntersectImagesGroups(images);
    WzArray* first = static_cast<WzArray*>(groups->objectAtIndex(0));
    ASSERT_EQ(first->count, 2);
    EXPECT_EQ(first->objectAtIndex(1), c);
    groups->release();
    images->removeObject(a);
    images->removeObject(b);
    images->removeObject(c);
    WzArray* alone = page->findIntersectImages(images);  // the shading first
    EXPECT_EQ(alone->count, 1);
    alone->release();
    images->release();
    page->release();
}

TEST_F(PageFiltersTest, FailedMergeKeepsTheImages)
{
    WzDocxPage* page = newPage(200, 200);
    addImage(page, newImage({{0, 0}, {10, 10}}, 0, "/nonexistent/a.png"));
    addImage(page, newImage({{10, 0}, {10, 10}}, 1, "/nonexistent/b.png"));
    page->convertImages2ImageIfNeed();
    EXPECT_EQ(page->imageArray->count, 2);
    page->release();
}

TEST_F(PageFiltersTest, BackgroundsAndWhatIsPaintedOnThem)
{
    struct Case {
        const char* name;
        int background;
        bool pageImage;
        int remaining;  // of background, triangle in its colour, black box
        bool backgroundStays;
    } cases[] = {
        {"white background", 0xFFFFFF, false, 1, false},
        {"coloured background", 0xCCE0FF, false, 2, true},
        {"picture behind the page", 0xFFFFFF, true, 3, true},
    };
    auto triangle = [](int rgb, int index, float x = 200) {
        return pathtest::newRun({{x, 200}, {x + 50, 200}, {x + 25, 240}, {x, 200}}, pathtest::fill(rgb), index, true);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage(600, 800);
        // Covers the inner rectangle (150, 150) .. (450, 650) exactly.
        WzDocxRunPath* bg = addPath(page, pathtest::newRect({{150, 150}, {300, 500}}, pathtest::fill(c.background), 0));
        addPath(page, triangle(c.background, 1));
        addPath(page, pathtest::newRect({{300, 300}, {50, 50}}, pathtest::fill(0x000000), 2));
        if (c.pageImage) addImage(page, newImage({{0, 0}, {600, 800}}, 3));
        page->filterAllRunPathArray();
        EXPECT_EQ(page->pathArray->count, c.remaining);
        EXPECT_EQ(page->pathArray->containObject(bg), c.backgroundStays);
        page->release();
    }
    // A coloured rectangle short of the inner rectangle is no background:
    // white shapes are looked for on the paper, and a white one drawn on the
    // rectangle shows.
    WzDocxPage* page = newPage(600, 800);
    addPath(page, pathtest::newRect({{151, 150}, {299, 500}}, pathtest::fill(0xCCE0FF), 0));
    addPath(page, triangle(0xFFFFFF, 1));
    WzDocxRunPath* apart = addPath(page, triangle(0xFFFFFF, 2, 20));  // beside the rectangle: not seen
    page->filterAllRunPathArray();
    EXPECT_EQ(page->pathArray->count, 2);
    EXPECT_FALSE(page->pathArray->containObject(apart));
    page->release();
}

// A diagram's vertical connector runs under a label's white box: the box
// stays and keeps the connector from showing through the label. An empty
// white field over a form's rule is left to the page's white.
TEST_F(PageFiltersTest, ALabelsWhiteBoxOverAConnectorStays)
{
    for (bool labelled : {true, false}) {
        SCOPED_TRACE(labelled ? "labelled" : "empty");
        WzDocxPage* page = newPage(600, 800);
        WzDocxRunPath* connector = addPath(page, pathtest::newRun({{300, 100}, {300, 400}}, pathtest::stroke(1), 0));
        connector->getPictInfo()->displayWidth = 1;  // the stroke's extent
        WzDocxRunPath* box = addPath(page, pathtest::newRect({{250, 240}, {100, 20}}, pathtest::fill(0xFFFFFF), 1));
        if (labelled) addText(page, {"Label", 260, 340, 255, 2, 2});
        page->filterAllRunPathArray();
        EXPECT_EQ(page->pathArray->containObject(box), labelled);
        page->release();
    }
}

TEST_F(PageFiltersTest, PathFilterRunsUpTo2000Paths)
{
    for (int count : {2000, 2001}) {
        SCOPED_TRACE(count);
        WzDocxPage* page = newPage(600, 800);
        for (int i = 0; i < count; ++i) {
            float x = float(i % 50) * 10, y = float(i / 50) * 10;
            addPath(page, pathtest::newRect({{x, y}, {0.5f, 0.5f}}, pathtest::fill(0x000000), i));
        }
        page->filterAllRunPathArray();
        EXPECT_EQ(page->pathArray->count, count == 2000 ? 0 : 2001);
        page->release();
    }
}

}  // namespace
