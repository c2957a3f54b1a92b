#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "WzArray.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKit.h"
#include "XPDFImageKitCanvas.h"
#include "XPDFImageKitPicture.h"
#include "agg2d.h"

using namespace picturetest;

namespace {

// Autoreleased paths and lists of them.
WzPath *rectPath(float x, float y, float w, float h, WzTransform transform = WzTransformIdentity)
{
    WzPath *path = new WzPath();
    path->addRect(WzRect{{x, y}, {w, h}});
    path->transform = transform;
    path->autorelease();
    return path;
}

WzPath *circlePath(float cx, float cy, float r)
{
    const float k = 0.5523f * r;
    WzPath *path = new WzPath();
    path->moveTo(cx + r, cy);
    path->curveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    path->curveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    path->curveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    path->curveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    path->close();
    path->autorelease();
    return path;
}

WzArray *listOf(const std::vector<WzPath *> &paths)
{
    WzArray *list = new WzArray();
    list->autorelease();
    for (WzPath *path : paths) {
        list->addObject(path);
    }
    return list;
}

// PDF page coordinates (y up) of a 100 × 100 page into page space.
constexpr WzTransform kPageFlip = {1, 0, 0, -1, 0, 100};

class ClipTest : public PictureTest {
protected:
    WzPath *clipPath(WzPath *path, WzArray *clips, float minSize = 0, WzSize page = {100, 100}, WzTransform pageTransform = WzTransformIdentity)
    {
        rect_ = WzRect{{-7, -7}, {-7, -7}};
        return ClipPathInContextSize(page, path, minSize, WzTransformIdentity, pageTransform, WzTransformIdentity, clips, &rect_, nullptr, nullptr, nullptr);
    }

    // An image drawn into `frame` (page space) whose file's first row is at
    // the top of the frame.
    WzString *clipImage(WzString *image, WzRect frame, WzArray *clips, float scale = 1, WzSize page = {100, 100}, const char *key = "Im1")
    {
        rect_ = WzRect{{-7, -7}, {-7, -7}};
        WzTransform toFrame = {frame.size.width, 0, 0, -frame.size.height, frame.origin.x, frame.origin.y + frame.size.height};
        return ClipImageInContextSize(page, image, WzTransformMakeScale(scale, scale), WzTransformIdentity, toFrame, frame, clips, &rect_, nullptr, key, folder());
    }

    WzString *bandsImage() { return WzString::withChars(writeImage(sources_, "bands.png", 16, 16, kRed, kBlue).c_str()); }

    WzRect rect_{};
};

} // namespace

TEST_F(ClipTest, PathTestWorksOnBoxes)
{
    WzArray *clip = listOf({rectPath(20, 20, 40, 40)});
    EXPECT_EQ(clipPath(nullptr, clip), nullptr);
    WzPath *outside = rectPath(70, 70, 10, 10);
    EXPECT_EQ(clipPath(outside, clip), nullptr);
    expectRect(rect_, 20, 20, 40, 40); // the clip box is written before the path is tested

    // A vertical line of no width inside the clip shows through its line
    // width; without clip paths the page is the clip.
    WzPath *line = new WzPath();
    line->moveTo(30, 30);
    line->lineTo(30, 50);
    line->autorelease();
    EXPECT_EQ(clipPath(line, clip, 2), line);
    EXPECT_EQ(clipPath(outside, nullptr), outside);
    expectRect(rect_, 0, 0, 100, 100);

    // Each clip path goes through its own transform and then the page
    // transform; the path through the page transform.
    WzArray *moved = listOf({rectPath(10, 10, 20, 20, WzTransformMakeTranslation(5, 0))});
    WzPath *pdfPath = rectPath(20, 20, 5, 5);
    EXPECT_EQ(clipPath(pdfPath, moved, 0, {100, 100}, kPageFlip), pdfPath);
    expectRect(rect_, 15, 70, 20, 20);
    EXPECT_EQ(clipPath(rectPath(20, 60, 5, 5), moved, 0, {100, 100}, kPageFlip), nullptr);
}

TEST_F(ClipTest, PathTestHiddenByItsClips)
{
    WzPath *path = rectPath(0, 0, 100, 100);
    const struct {
        const char *name;
        std::vector<WzPath *> clips;
        WzSize page;
    } cases[] = {
        {"clips that do not overlap", {rectPath(0, 0, 10, 10), rectPath(50, 50, 10, 10)}, {100, 100}},
        {"clip outside the page", {rectPath(200, 200, 10, 10)}, {100, 100}},
        {"clip under one unit", {rectPath(10, 10, 0.5f, 30)}, {100, 100}},
        {"an empty clip path clips everything", {new WzPath()}, {100, 100}},
        {"page under one pixel", {}, {0, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WzPath *> clips = c.clips;
        WzArray *list = listOf(clips);
        if (!clips.empty() && clips[0]->count == 0) {
            clips[0]->release();
        }
        EXPECT_EQ(clipPath(path, list, 0, c.page), nullptr);
    }
}

TEST_F(ClipTest, CircleClipCutsTheImage)
{
    WzString *image = bandsImage();
    WzString *path = clipImage(image, WzRect{{10, 10}, {80, 80}}, listOf({circlePath(50, 50, 20)}));
    ASSERT_NE(path, nullptr);
    ASSERT_NE(path, image);
    EXPECT_EQ(fileName(path).rfind("IMG_Im1_Cliped_", 0), 0u) << fileName(path);
    EXPECT_EQ(scannertest::pngColorType(path->UTF8String()), 6);
    expectRect(rect_, 30, 30, 40, 40);
    scannertest::Picture p = load(path->UTF8String());
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 40);
    for (auto corner : {std::pair<int, int>{0, 0}, {39, 0}, {0, 39}, {39, 39}, {4, 4}}) {
        EXPECT_EQ(pixel(p, corner.first, corner.second)[3], 0) << corner.first << "," << corner.second;
    }
    // The file's first (red) rows are at the top of the image's frame.
    EXPECT_EQ(pixel(p, 20, 5), kRed);
    EXPECT_EQ(pixel(p, 20, 35), kBlue);
    EXPECT_EQ(pixel(p, 3, 15), kRed); // just inside the circle's left edge

    // A null key names the file after the kind.
    path = clipImage(image, WzRect{{10, 10}, {80, 80}}, listOf({circlePath(50, 50, 20)}), 1, {100, 100}, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(fileName(path).rfind("IMG_Cliped_Cliped_", 0), 0u) << fileName(path);
}

// Wherever the clip leaves the image whole, the same string comes back and
// no file is written.
TEST_F(ClipTest, UncutImagesComeBackUnchanged)
{
    WzString *image = bandsImage();
    const struct {
        const char *name;
        WzRect frame;
        std::vector<WzPath *> clips;
        float scale;
        WzSize page;
    } cases[] = {
        {"image inside the clip box", {{30, 30}, {20, 20}}, {circlePath(50, 50, 40)}, 1, {100, 100}},
        {"no clip path", {{-20, 30}, {200, 20}}, {}, 1, {100, 100}},
        {"clip over the page, image past it, scale 2", {{-20, -20}, {200, 200}}, {rectPath(-5, -5, 110, 110)}, 2, {100, 100}},
        {"page under one pixel", {{0, 0}, {50, 50}}, {rectPath(10, 10, 20, 20)}, 1, {0.0f, 100}},
        {"canvas too wide to have", {{0, 0}, {50, 50}}, {rectPath(10, 10, 20, 20)}, 1, {40000, 10}},
        {"canvas too large to have", {{0, 0}, {50, 50}}, {rectPath(10, 10, 20, 20)}, 1, {30000, 30000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clipImage(image, c.frame, listOf(c.clips), c.scale, c.page), image);
    }
    EXPECT_TRUE(mediaFiles().empty());
}

TEST_F(ClipTest, NothingVisibleGivesNull)
{
    WzString *image = bandsImage();
    WzRect frame = {{10, 10}, {80, 80}};
    EXPECT_EQ(clipImage(nullptr, frame, listOf({})), nullptr);
    EXPECT_EQ(clipImage(WzString::withChars(""), frame, listOf({})), nullptr);
    EXPECT_EQ(clipImage(image, frame, listOf({rectPath(0, 0, 10, 10), rectPath(50, 50, 10, 10)})), nullptr);
    EXPECT_EQ(clipImage(image, frame, listOf({rectPath(150, 150, 10, 10)})), nullptr);
    // An image wholly outside its clip, or only touching it, shows nothing.
    EXPECT_EQ(clipImage(image, WzRect{{60, 60}, {20, 20}}, listOf({rectPath(0, 0, 50, 50)})), nullptr);
    EXPECT_EQ(clipImage(image, WzRect{{50, 10}, {20, 20}}, listOf({rectPath(0, 0, 50, 50)})), nullptr);
    // Within the circle's box but outside the circle, at its box's edge.
    EXPECT_EQ(clipImage(image, WzRect{{69.5f, 69.5f}, {2, 2}}, listOf({circlePath(50, 50, 20)}), 4.1666665f), nullptr);
    EXPECT_EQ(clipImage(WzString::withChars(sources_.file("missing.png").c_str()), frame, listOf({rectPath(20, 20, 10, 10)})), nullptr);
    EXPECT_TRUE(mediaFiles().empty());
}

// At a scale the picture has the clip box's size in pixels, while the clip
// rectangle stays in page space.
TEST_F(ClipTest, ScaledPicture)
{
    WzString *path = clipImage(bandsImage(), WzRect{{0, 0}, {100, 100}}, listOf({rectPath(10, 20, 30, 40)}), 2);
    ASSERT_NE(path, nullptr);
    expectRect(rect_, 10, 20, 30, 40);
    scannertest::Picture p = load(path->UTF8String());
    EXPECT_EQ(p.width, 60);
    EXPECT_EQ(p.height, 80);
    EXPECT_EQ(pixel(p, 30, 40), kRed);
}

// A picture cut to its clip is only the part of the image the clip leaves,
// grown out to whole units, not the clip's whole box; its pixels are those
// the image drawn on a canvas of the whole page under the same clip holds
// there (random images crossing random clips at several scales).
TEST_F(ClipTest, CutPictureIsTheImagesVisiblePart)
{
    WzString *path = clipImage(bandsImage(), WzRect{{10.5f, 10}, {80, 80}}, listOf({rectPath(0, 0, 50, 50)}));
    ASSERT_NE(path, nullptr);
    expectRect(rect_, 10, 10, 40, 40);
    scannertest::Picture cut = load(path->UTF8String());
    EXPECT_EQ(cut.width, 40);
    EXPECT_EQ(cut.height, 40);

    std::mt19937 random(60);
    std::uniform_real_distribution<float> place(-20, 100);
    std::uniform_real_distribution<float> size(1, 60);
    const float scales[] = {1, 1.5f, 2, 4.1666665f};
    WzString *image = bandsImage();
    int compared = 0;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const WzRect frame = {{place(random), place(random)}, {size(random), size(random)}};
        const float scale = scales[random() % 4];
        WzArray *clips = random() % 2 == 0 ? listOf({circlePath(place(random), place(random), size(random))})
                                           : listOf({rectPath(place(random), place(random), size(random), size(random)), circlePath(50, 50, 45)});
        WzString *cutPath = clipImage(image, frame, clips, scale);
        if (!cutPath || cutPath == image) {
            continue;
        }
        const WzRect shown = rect_;
        XPDFImageKitCanvas page;
        ASSERT_EQ(page.open({100, 100}, WzTransformMakeScale(scale, scale), false), XPDFImageKitCanvas::Status::Ready);
        page.clipTo(clips, WzTransformIdentity);
        const WzTransform toFrame = {frame.size.width, 0, 0, -frame.size.height, frame.origin.x, frame.origin.y + frame.size.height};
        page.canvas().concatTransformCTM(AGGMatrixFromWzTransform(toFrame));
        XPDFImageKitPicture picture(image, true, nullptr, XPDFImageKitPicture::DrawnSize(WzTransformConcat(toFrame, WzTransformMakeScale(scale, scale))));
        picture.draw(page.canvas(), 0.0, 0.0, 1.0, 1.0);
        WzString *reference = page.writePNG(page.pixelRect(shown), false, WzString::withChars(sources_.file("reference.png").c_str()));
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(scannertest::readFile(cutPath->UTF8String()), scannertest::readFile(reference->UTF8String()));
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// With a cache, the same image cut the same way again gives the file of the
// first cut, and that file holds what a cut without a cache writes (random
// clips, seeded); another clip cuts anew.
TEST_F(ClipTest, CachedCutsEqualFreshOnes)
{
    std::mt19937 random(36);
    std::uniform_real_distribution<float> place(0, 100);
    std::uniform_real_distribution<float> radius(2, 40);
    WzString *image = bandsImage();
    const WzRect frame = {{10, 10}, {80, 80}};
    const WzTransform toFrame = {frame.size.width, 0, 0, -frame.size.height, frame.origin.x, frame.origin.y + frame.size.height};
    XPDFImageFileCache cache;
    int cut = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const float cx = place(random);
        const float cy = place(random);
        const float r = radius(random);
        const float scale = 1 + static_cast<float>(random() % 3) / 2;
        WzArray *clips = random() % 2 == 0 ? listOf({circlePath(cx, cy, r)}) : listOf({circlePath(cx, cy, r), rectPath(place(random), place(random), 50, 50)});

        WzString *fresh = clipImage(image, frame, clips, scale);
        const WzRect freshRect = rect_;
        auto cutWithCache = [&](WzArray *paths, WzRect *rect) {
            return ClipImageInContextSize({100, 100}, image, WzTransformMakeScale(scale, scale), WzTransformIdentity, toFrame, frame, paths, rect, nullptr, "Im1", folder(), &cache);
        };
        WzRect first = WzRectZero;
        WzString *cached = cutWithCache(clips, &first);
        WzRect again = WzRectZero;
        WzString *hit = cutWithCache(clips, &again);
        ASSERT_EQ(fresh == nullptr, cached == nullptr);
        if (!fresh || fresh == image) {
            EXPECT_EQ(cached, fresh);
            continue;
        }
        ++cut;
        ASSERT_NE(hit, nullptr);
        EXPECT_STREQ(hit->UTF8String(), cached->UTF8String());
        EXPECT_EQ(scannertest::readFile(cached->UTF8String()), scannertest::readFile(fresh->UTF8String()));
        for (WzRect rect : {first, again}) {
            expectRect(rect, freshRect.origin.x, freshRect.origin.y, freshRect.size.width, freshRect.size.height);
        }

        WzString *other = cutWithCache(listOf({circlePath(cx + 1, cy, r)}), nullptr);
        if (other) {
            EXPECT_NE(std::string(other->UTF8String()), cached->UTF8String());
        }
    }
    EXPECT_GT(cut, 5);
}
