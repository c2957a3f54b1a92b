#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PictureTestSupport.h"
#include "WzArray.h"
#include "agg2d.h"
#include "WzString.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKit.h"

using namespace picturetest;

namespace {

struct ItemSpec {
    std::string path;
    WzRect frame;
};

class MergePictures : public PictureTest {
protected:
    // A new autoreleased list of image-file items.
    WzArray *itemsOf(const std::vector<ItemSpec> &specs)
    {
        WzArray *items = new WzArray();
        items->autorelease();
        for (const ItemSpec &spec : specs) {
            XPDFImageFile *item = new XPDFImageFile(WzString::withChars(spec.path.c_str()));
            item->displayOrigin = spec.frame.origin;
            item->displaySize = spec.frame.size;
            items->addObject(item);
            item->release();
        }
        return items;
    }

    XPDFImageFile *item(WzArray *items, int i) { return static_cast<XPDFImageFile *>(items->objectAtIndex(i)); }

    WzString *merge(WzArray *items, WzSize page = {100, 100}, float scale = 1, const char *key = "Im1")
    {
        frame_ = WzRect{{-7, -7}, {-7, -7}};
        size_ = WzSize{-3, -3};
        return MergeImageFiles(items, page, WzTransformMakeScale(scale, scale), WzTransformIdentity, &frame_, &size_, key, folder());
    }

    std::string red() { return writeImage(sources_, "red.png", 8, 8, kRed); }
    std::string blue() { return writeImage(sources_, "blue.png", 8, 8, kBlue); }

    WzRect frame_{};
    WzSize size_{};
};

} // namespace

TEST_F(MergePictures, FewerThanTwoItemsGiveNothing)
{
    EXPECT_EQ(merge(nullptr), nullptr);
    EXPECT_EQ(merge(itemsOf({})), nullptr);
    EXPECT_EQ(merge(itemsOf({{red(), {{10, 10}, {20, 20}}}})), nullptr);
    expectRect(frame_, -7, -7, -7, -7);
    EXPECT_TRUE(mediaFiles().empty());
}

TEST_F(MergePictures, DisjointItemsLeaveATransparentGap)
{
    WzString *path = merge(itemsOf({{red(), {{10, 10}, {20, 20}}}, {blue(), {{50, 10}, {20, 20}}}}));
    ASSERT_NE(path, nullptr);
    expectRect(frame_, 10, 10, 60, 20);
    EXPECT_FLOAT_EQ(size_.width, -3); // not written
    EXPECT_EQ(fileName(path).rfind("IMG_Im1_ImagesMerged_", 0), 0u) << fileName(path);
    EXPECT_EQ(scannertest::pngColorType(path->UTF8String()), 6);
    scannertest::Picture p = load(path->UTF8String());
    ASSERT_EQ(p.width, 60);
    ASSERT_EQ(p.height, 20);
    EXPECT_EQ(pixel(p, 10, 10), kRed);
    EXPECT_EQ(pixel(p, 30, 10)[3], 0);  // transparent (in the colour of the nearest picture)
    EXPECT_EQ(pixel(p, 50, 10), kBlue);
}

TEST_F(MergePictures, LaterItemsArePaintedOnTopAndOpaque)
{
    for (bool redFirst : {true, false}) {
        SCOPED_TRACE(redFirst);
        ItemSpec a{red(), {{0, 0}, {40, 40}}};
        ItemSpec b{blue(), {{20, 20}, {40, 40}}};
        WzArray *items = redFirst ? itemsOf({a, b}) : itemsOf({b, a});
        item(items, 0)->opacity = 0.5f;
        item(items, 1)->opacity = 0.5f;
        WzString *path = merge(items);
        ASSERT_NE(path, nullptr);
        expectRect(frame_, 0, 0, 60, 60);
        scannertest::Picture p = load(path->UTF8String());
        EXPECT_EQ(pixel(p, 30, 30), redFirst ? kBlue : kRed);
        EXPECT_EQ(pixel(p, 10, 10), kRed);
        EXPECT_EQ(pixel(p, 50, 50), kBlue);
        EXPECT_EQ(pixel(p, 50, 10)[3], 0);  // transparent (in the colour of the nearest picture)
    }
}

// The frame is cut at the page edge, at the scale asked for, and to the
// pixels the pictures painted: an item that cannot be read paints none and
// does not widen it.
TEST_F(MergePictures, FrameIsCutAtThePageAndScaled)
{
    WzString *path = merge(itemsOf({{sources_.file("missing.png"), {{0, 0}, {10, 10}}}, {red(), {{20, 20}, {40, 40}}}}), WzSize{50, 50}, 2);
    ASSERT_NE(path, nullptr);
    expectRect(frame_, 20, 20, 30, 30);
    scannertest::Picture p = load(path->UTF8String());
    ASSERT_EQ(p.width, 60);
    ASSERT_EQ(p.height, 60);
    EXPECT_EQ(pixel(p, 0, 0), kRed);
    EXPECT_EQ(pixel(p, 59, 59), kRed);
}

// A rotated item is drawn through its transform into the unit square, and
// covers the bounding box of the transformed square; flipV reads the file
// bottom row first.
TEST_F(MergePictures, RotatedAndFlippedItems)
{
    std::string bands = writeImage(sources_, "bands.png", 8, 8, kRed, kBlue); // red top, blue bottom
    WzArray *items = itemsOf({{bands, {{0, 0}, {20, 20}}}, {bands, {{0, 0}, {0, 0}}}});
    item(items, 0)->flipV = true;
    XPDFImageFile *turned = item(items, 1);
    turned->rotation = 90;
    // A quarter turn: unit x runs down the page, unit y to the left.
    turned->transform = WzTransform{0, 20, -20, 0, 60, 0};
    WzString *path = merge(items);
    ASSERT_NE(path, nullptr);
    expectRect(frame_, 0, 0, 60, 20);
    scannertest::Picture p = load(path->UTF8String());
    EXPECT_EQ(pixel(p, 10, 2), kBlue);  // flipped: blue on top
    EXPECT_EQ(pixel(p, 10, 17), kRed);
    // The first (red) row lies along unit y = 1, as a page draws an image:
    // at the left.
    EXPECT_EQ(pixel(p, 42, 10), kRed);
    EXPECT_EQ(pixel(p, 57, 10), kBlue);
}

// A rotated item is drawn as the page draws it: the file's first row along
// unit y = 1 of its transform, whether or not the transform mirrors and
// whatever flipV says (the transform holds the mirroring). A page turned a
// quarter or three quarters (/Rotate 90, 270) gives transforms without
// mirroring, which were drawn mirrored.
TEST_F(MergePictures, RotatedItemsKeepTheFirstRowAtUnitYOne)
{
    struct Case {
        const char *name;
        WzTransform transform;
        bool redAtLeft;  // first row: on the left half of the 20 x 20 square
    };
    const Case cases[] = {
        // unit y = 1 at x = 0, the left edge
        {"unit x down, unit y to the left (mirrors)", WzTransform{0, 20, -20, 0, 20, 0}, true},
        {"unit x up, unit y to the left", WzTransform{0, -20, -20, 0, 20, 20}, true},
        // unit y = 1 at x = 20, the right edge
        {"unit x down, unit y to the right", WzTransform{0, 20, 20, 0, 0, 0}, false},
        {"unit x up, unit y to the right (mirrors)", WzTransform{0, -20, 20, 0, 0, 20}, false},
    };
    std::string bands = writeImage(sources_, "bands.png", 8, 8, kRed, kBlue); // red top, blue bottom
    std::string plain = red();
    for (const Case &c : cases) {
        for (bool flipV : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (flipV ? ", flipV" : ""));
            WzArray *items = itemsOf({{plain, {{30, 0}, {10, 10}}}, {bands, {{0, 0}, {0, 0}}}});
            XPDFImageFile *turned = item(items, 1);
            turned->rotation = 90;
            turned->flipV = flipV;
            turned->transform = c.transform;
            WzString *path = merge(items, {40, 20});
            ASSERT_NE(path, nullptr);
            expectRect(frame_, 0, 0, 40, 20);
            scannertest::Picture p = load(path->UTF8String());
            EXPECT_EQ(pixel(p, 2, 10), c.redAtLeft ? kRed : kBlue);
            EXPECT_EQ(pixel(p, 17, 10), c.redAtLeft ? kBlue : kRed);
        }
    }
}

// Sizes from the file that no canvas can hold, or that are not numbers, give
// no picture and stop nothing; a null key leaves no "(null)" in the name.
TEST_F(MergePictures, CanvasOutOfReachAndNullKey)
{
    WzArray *items = itemsOf({{red(), {{0, 0}, {10, 10}}}, {blue(), {{10, 0}, {10, 10}}}});
    const WzSize pages[] = {{1e9f, 10}, {10, 1e9f}, {40000, 1}, {NAN, 10}, {0, 10}, {-5, 10}};
    for (WzSize page : pages) {
        SCOPED_TRACE(std::to_string(page.width) + " x " + std::to_string(page.height));
        EXPECT_EQ(merge(items, page), nullptr);
    }
    EXPECT_EQ(MergeImageFiles(items, WzSize{20, 10}, WzTransform{1, 1, 1, 1, 0, 0}, WzTransformIdentity, nullptr, nullptr, "k", folder()), nullptr);
    EXPECT_TRUE(mediaFiles().empty());

    WzString *path = merge(items, WzSize{20, 10}, 1, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(fileName(path).rfind("IMG__ImagesMerged_", 0), 0u) << fileName(path);
    path = merge(items, WzSize{20, 10}, 1, "../a b(null)");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(fileName(path).rfind("IMG____a_b_null__ImagesMerged_", 0), 0u) << fileName(path);
}

TEST_F(MergePictures, ShapesAndPatternsGiveNoPicture)
{
    WzRect frame = {{1, 2}, {3, 4}};
    WzArray *items = itemsOf({{red(), {{0, 0}, {10, 10}}}, {blue(), {{10, 0}, {10, 10}}}});
    EXPECT_EQ(MergeShapePaths(items, WzSize{100, 100}, WzTransformIdentity, WzTransformIdentity, true, &frame, nullptr, "k", folder()), nullptr);
    EXPECT_EQ(DrawPatternInContextSize(WzSize{100, 100}, nullptr, nullptr, nullptr, true, true, false, WzTransformIdentity, WzTransformIdentity, WzTransformIdentity, nullptr, &frame, nullptr, "k", folder()), nullptr);
    expectRect(frame, 1, 2, 3, 4);
    EXPECT_TRUE(mediaFiles().empty());
}

TEST_F(MergePictures, DrawingOneItem)
{
    Agg2D canvas;
    std::vector<unsigned char> pixels(10 * 10 * 4, 0);
    canvas.attachBuffer(pixels.data(), 10, 10, 40);
    XPDFImageFile none;
    XPDFImageFile missing(WzString::withChars(sources_.file("missing.png").c_str()));
    EXPECT_EQ(XImageFileDrawInContext(canvas, nullptr, WzTransformIdentity, false), 0);
    EXPECT_EQ(XImageFileDrawInContext(canvas, &none, WzTransformIdentity, false), 0);
    EXPECT_EQ(XImageFileDrawInContext(canvas, &missing, WzTransformIdentity, false), 0);

    // A rotated item under a transform without inverse draws nothing and
    // leaves the canvas transformation as it was.
    XPDFImageFile flat(WzString::withChars(red().c_str()));
    flat.rotation = 45;
    flat.transform = WzTransform{1, 1, 1, 1, 0, 0};
    canvas.scaleTransformCTM(2, 2);
    agg::trans_affine before = canvas.transformCTM();
    EXPECT_EQ(XImageFileDrawInContext(canvas, &flat, WzTransformIdentity, false), 1);
    EXPECT_TRUE(canvas.transformCTM().is_equal(before));
}

// With a cache, merging the same items the same way again gives the file
// of the first merge, and that file holds what a merge without a cache
// writes (random placements, seeded); any change of an item merges anew.
TEST_F(MergePictures, CachedMergesEqualFreshOnes)
{
    std::mt19937 random(36);
    std::uniform_real_distribution<float> place(-20, 90);
    std::uniform_real_distribution<float> extent(1, 60);
    const std::string sources[] = {red(), blue(), writeImage(sources_, "bands.png", 8, 8, kRed, kGreen)};
    XPDFImageFileCache cache;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<ItemSpec> specs;
        const int count = 2 + static_cast<int>(random() % 3);
        for (int i = 0; i < count; ++i) {
            specs.push_back({sources[random() % 3], {{place(random), place(random)}, {extent(random), extent(random)}}});
        }
        WzArray *items = itemsOf(specs);
        const bool flip = random() % 2 == 0;
        item(items, 0)->flipV = flip;
        const float scale = 1 + static_cast<float>(random() % 3) / 2;
        const WzSize page = {100, 100};

        WzString *fresh = merge(items, page, scale);
        const WzRect freshFrame = frame_;
        WzRect first = WzRectZero;
        WzString *cached = MergeImageFiles(items, page, WzTransformMakeScale(scale, scale), WzTransformIdentity, &first, nullptr, "Im1", folder(), &cache);
        WzRect again = WzRectZero;
        WzString *hit = MergeImageFiles(items, page, WzTransformMakeScale(scale, scale), WzTransformIdentity, &again, nullptr, "Im1", folder(), &cache);
        ASSERT_EQ(fresh == nullptr, cached == nullptr);
        if (!fresh) {
            continue;
        }
        ASSERT_NE(hit, nullptr);
        EXPECT_STREQ(hit->UTF8String(), cached->UTF8String());
        EXPECT_NE(std::string(cached->UTF8String()), fresh->UTF8String());
        EXPECT_EQ(scannertest::readFile(cached->UTF8String()), scannertest::readFile(fresh->UTF8String()));
        for (WzRect r : {first, again}) {
            expectRect(r, freshFrame.origin.x, freshFrame.origin.y, freshFrame.size.width, freshFrame.size.height);
        }

        // One item moved by the least step, or flipped: a merge of its own.
        WzArray *moved = itemsOf(specs);
        item(moved, 0)->flipV = flip;
        XPDFImageFile *last = item(moved, count - 1);
        last->displayOrigin.x = std::nextafter(last->displayOrigin.x, 1000.0f);
        WzArray *flipped = itemsOf(specs);
        item(flipped, 0)->flipV = !flip;
        for (WzArray *changed : {moved, flipped}) {
            WzString *other = MergeImageFiles(changed, page, WzTransformMakeScale(scale, scale), WzTransformIdentity, nullptr, nullptr, "Im1", folder(), &cache);
            ASSERT_NE(other, nullptr);
            EXPECT_NE(std::string(other->UTF8String()), cached->UTF8String());
        }
    }
}

TEST(XPDFItems, ValuesCopiesAndDescriptions)
{
    XPDFItem item;
    EXPECT_TRUE(WzTransformIsIdentity(item.transform));
    EXPECT_FLOAT_EQ(item.opacity, 1.0f);
    item.displayOrigin = {1.5f, 2};
    item.displaySize = {3, 4};
    expectRect(item.displayRect(), 1.5f, 2, 3, 4);
    EXPECT_STREQ(item.idClassName(), "P8XPDFItem");
    EXPECT_STREQ(item.className(), "XPDFItem");
    std::string text = item.description();
    EXPECT_EQ(text.rfind("<P8XPDFItem 0x", 0), 0u) << text;
    EXPECT_NE(text.find(">displayX: 1.500000, displayY: 2.000000, displayWidth: 3.000000, displayHeight: 4.000000"), std::string::npos) << text;
    XPDFItem *itemCopy = item.copy();
    expectRect(itemCopy->displayRect(), 1.5f, 2, 3, 4);
    itemCopy->release();

    WzString *path = WzString::InitWithChars("/m/a.png");
    XPDFImageFile file(path);
    path->release(); // the item keeps its own copy
    EXPECT_STREQ(file.path->UTF8String(), "/m/a.png");
    EXPECT_STREQ(file.idClassName(), "P13XPDFImageFile");
    EXPECT_DOUBLE_EQ(file.resolutionX, 72.0);
    file.title = WzString::InitWithChars("Im1");
    file.rotation = 90;
    file.flipV = true;
    file.transform = WzTransform{0, 1, -1, 0, 5, 6};
    XPDFImageFile *fileCopy = file.copy();
    EXPECT_NE(fileCopy->path, file.path);
    EXPECT_STREQ(fileCopy->path->UTF8String(), "/m/a.png");
    ASSERT_NE(fileCopy->title, nullptr);
    EXPECT_NE(fileCopy->title, file.title);
    EXPECT_STREQ(static_cast<WzString *>(fileCopy->title)->UTF8String(), "Im1");
    EXPECT_EQ(fileCopy->relationshipId, nullptr);
    EXPECT_FLOAT_EQ(fileCopy->rotation, 90);
    EXPECT_TRUE(fileCopy->flipV);
    EXPECT_FLOAT_EQ(fileCopy->transform.tx, 5);
    fileCopy->release();
    EXPECT_EQ(XPDFImageFile().path, nullptr);
}

// A picture drawn many times at one place is read once and drawn once when
// it is opaque: placed on whole pixels, the merge holds exactly what drawing
// every copy gives (the same picture under other names, which is drawn each
// time); placed across pixels, only pixels the outline crosses may differ
// (each further copy would make them a little more opaque).  A picture with
// translucent pixels (a stencil mask's edges, a picture of any alphas) gives
// exactly what drawing every copy gives, over another picture or not; a copy
// after another picture is drawn again.
TEST_F(MergePictures, RepeatedDrawingsMatchDrawingEachCopy)
{
    const Rgba halfRed{255, 0, 0, 128};
    enum Pattern { Plain, Stencil, RandomAlphas };
    struct Case {
        const char *what;
        Rgba colour;
        Pattern pattern;
        WzRect frame;
        int copies;
        bool between;  // another picture between the copies
        bool under;    // another picture under them
        bool outlineMayDiffer;
    } cases[] = {
        {"opaque, whole pixels", kRed, Plain, {{10, 10}, {40, 30}}, 6, false, false, false},
        {"opaque, across pixels", kRed, Plain, {{10.3f, 10.6f}, {40.5f, 30.2f}}, 6, false, false, true},
        {"translucent", halfRed, Plain, {{10.3f, 10.6f}, {40.5f, 30.2f}}, 6, false, false, false},
        {"another between", kRed, Plain, {{10.3f, 10.6f}, {40.5f, 30.2f}}, 6, false, false, true},
        {"a stencil, across pixels", Rgba{51, 51, 51, 255}, Stencil, {{10.3f, 10.6f}, {40.5f, 30.2f}}, 6, false, false, false},
        {"a stencil shrunk, over another picture", Rgba{0, 128, 0, 255}, Stencil, {{20.7f, 5.2f}, {7.5f, 9.1f}}, 40, false, true, false},
        {"random alphas, over another picture", kRed, RandomAlphas, {{10.3f, 10.6f}, {40.5f, 30.2f}}, 40, false, true, false},
        {"random alphas, another between", kRed, RandomAlphas, {{10.3f, 10.6f}, {40.5f, 30.2f}}, 12, true, false, false},
    };
    std::mt19937 random(60);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The copies' pixels: 24 x 24, plain, a stencil of 0 and 255 alphas
        // in uneven runs, or any alphas.
        std::vector<unsigned char> pixels;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                Rgba p = c.colour;
                if (c.pattern == Stencil) {
                    p[3] = (x * 7 + y * 3) % 11 < 5 ? 255 : 0;
                } else if (c.pattern == RandomAlphas) {
                    p[3] = static_cast<int>(random() % 256);
                }
                pixels.insert(pixels.end(), {static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1]), static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[3])});
            }
        }
        const auto write = [&](const std::string &name) {
            const std::string path = sources_.file(name);
            EXPECT_EQ(png_utils_save_buffer_to_png(path.c_str(), pixels.data(), 24, 24, 3), 1);
            return path;
        };
        std::vector<ItemSpec> repeated, distinct;
        if (c.under) {
            const std::string under = writeImage(sources_, "under.png", 8, 8, kBlue, Rgba{0, 0, 255, 100});
            repeated.push_back({under, {{0, 0}, {60, 45}}});
            distinct.push_back({under, {{0, 0}, {60, 45}}});
        }
        const std::string copy = write("copy.png");
        for (int i = 0; i < c.copies; ++i) {
            repeated.push_back({copy, c.frame});
            distinct.push_back({write("copy" + std::to_string(i) + ".png"), c.frame});
            if (c.between && i == 2) {
                repeated.push_back({blue(), {{30, 30}, {5, 5}}});
                distinct.push_back({blue(), {{30, 30}, {5, 5}}});
            }
        }
        WzString *once = merge(itemsOf(repeated), WzSize{100, 100}, 2);
        WzString *each = merge(itemsOf(distinct), WzSize{100, 100}, 2);
        ASSERT_NE(once, nullptr);
        ASSERT_NE(each, nullptr);
        scannertest::Picture p = load(once->UTF8String()), q = load(each->UTF8String());
        ASSERT_EQ(p.width, q.width);
        ASSERT_EQ(p.height, q.height);
        int differing = 0, outline = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const bool onOutline = x <= 1 || y <= 1 || x >= p.width - 2 || y >= p.height - 2;
                outline += onOutline;
                if (pixel(p, x, y) == pixel(q, x, y)) continue;
                ++differing;
                EXPECT_TRUE(c.outlineMayDiffer && onOutline) << x << "," << y;
            }
        }
        EXPECT_LE(differing, outline);
        if (c.outlineMayDiffer) {
            EXPECT_GT(differing, 0);  // the case is one that differs
        }
    }
}

// Each source of a merged picture lands where the page has it: framed where
// the picture's frame says, each pixel of the picture stands for 1/scale of
// the page, and a source's edges found from its pixels' coverage (the first
// and last pixels it covers in part) lie within a sixteenth of a pixel of
// its frame's edges. Sources whose edges fall within pixels, as a scanned
// page and its text masks do at most resolutions, gave a frame taken from
// their own rectangle while the pixels written were rounded to whole ones:
// the picture was stretched over the frame and cut by a partly covered row.
TEST_F(MergePictures, SourcesLandWhereThePageHasThem)
{
    struct Case {
        const char *what;
        float scale;
        WzRect red, blue;
        WzRect shownRed;  // the part of the red source on the page
    } cases[] = {
        {"edges within pixels", 2, {{10.3f, 20.7f}, {8.2f, 4.1f}}, {{30.55f, 5.25f}, {6, 6}}, {{10.3f, 20.7f}, {8.2f, 4.1f}}},
        {"150 dpi", 150.0f / 72, {{10.3f, 20.7f}, {8.2f, 4.1f}}, {{30.55f, 5.25f}, {6, 6}}, {{10.3f, 20.7f}, {8.2f, 4.1f}}},
        {"one on whole units", 2, {{10, 10}, {20, 10}}, {{40.25f, 12.75f}, {3.5f, 5.5f}}, {{10, 10}, {20, 10}}},
        {"cut at the page's edge", 1.5f, {{-3.3f, 2.2f}, {10, 10}}, {{20.4f, 30.6f}, {7, 3}}, {{0, 2.2f}, {6.7f, 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WzString *path = merge(itemsOf({{red(), c.red}, {blue(), c.blue}}), WzSize{100, 100}, c.scale);
        ASSERT_NE(path, nullptr);
        scannertest::Picture p = load(path->UTF8String());
        ASSERT_GT(p.width, 0);
        EXPECT_NEAR(frame_.size.width * c.scale, p.width, 1e-3);
        EXPECT_NEAR(frame_.size.height * c.scale, p.height, 1e-3);
        const float pixel = 1 / c.scale;
        const struct {
            Rgba colour;
            WzRect shown;
        } sources[] = {{kRed, c.shownRed}, {kBlue, c.blue}};
        for (const auto &source : sources) {
            // Picture pixels where the source lies: its colour, alpha for the
            // share of the pixel it covers.
            auto coverage = [&](int x, int y) {
                const Rgba q = picturetest::pixel(p, x, y);
                return q[0] == source.colour[0] && q[2] == source.colour[2] ? q[3] / 255.0 : 0.0;
            };
            const WzRect s = source.shown;
            const int midX = static_cast<int>((s.origin.x + s.size.width / 2 - frame_.origin.x) * c.scale);
            const int midY = static_cast<int>((s.origin.y + s.size.height / 2 - frame_.origin.y) * c.scale);
            ASSERT_GT(coverage(midX, midY), 0.99);
            // Along the middle row and column: the edges where the source's
            // coverage starts and ends.
            auto edges = [&](bool across, double *first, double *last) {
                const int length = across ? p.width : p.height;
                int a = 0;
                while (a < length && coverage(across ? a : midX, across ? midY : a) == 0) ++a;
                int b = length - 1;
                while (b >= 0 && coverage(across ? b : midX, across ? midY : b) == 0) --b;
                ASSERT_LE(a, b);
                *first = a + 1 - coverage(across ? a : midX, across ? midY : a);
                *last = b + coverage(across ? b : midX, across ? midY : b);
            };
            double left = 0, right = 0, top = 0, bottom = 0;
            edges(true, &left, &right);
            edges(false, &top, &bottom);
            EXPECT_NEAR(frame_.origin.x + left * pixel, s.origin.x, pixel / 16);
            EXPECT_NEAR(frame_.origin.x + right * pixel, s.origin.x + s.size.width, pixel / 16);
            EXPECT_NEAR(frame_.origin.y + top * pixel, s.origin.y, pixel / 16);
            EXPECT_NEAR(frame_.origin.y + bottom * pixel, s.origin.y + s.size.height, pixel / 16);
        }
    }
}

namespace {

// Writes a PNG of `width` x `height` from four-byte pixels: without alpha
// (an RGB file, opaque by its header) when `opaque`, else RGBA.
std::string writePixels(const TestTempDir &dir, const std::string &name, int width, int height, std::vector<unsigned char> rgba, bool opaque)
{
    const std::string path = dir.file(name);
    if (opaque) {
        std::vector<unsigned char> rgb;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        }
        EXPECT_EQ(png_utils_save_buffer_to_png(path.c_str(), rgb.data(), width, height, 2), 1);
    } else {
        EXPECT_EQ(png_utils_save_buffer_to_png(path.c_str(), rgba.data(), width, height, 3), 1);
    }
    return path;
}

// A picture of 24 x 24 pixels: a shaded opaque one, a stencil of one
// colour (alphas 0 and 255 in uneven runs) or one of random alphas.
enum class Kind { Opaque, Stencil, RandomAlphas };
std::vector<unsigned char> pixelsOf(Kind kind, int seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const unsigned char r = static_cast<unsigned char>(10 * x), g = static_cast<unsigned char>(10 * y), b = static_cast<unsigned char>(seed * 40);
            switch (kind) {
            case Kind::Opaque:
                pixels.insert(pixels.end(), {r, g, b, 255});
                break;
            case Kind::Stencil:
                pixels.insert(pixels.end(), {0, 0, 0, static_cast<unsigned char>((x * 7 + y * 3 + seed) % 11 < 5 ? 255 : 0)});
                break;
            case Kind::RandomAlphas:
                pixels.insert(pixels.end(), {r, g, b, static_cast<unsigned char>(random() % 256)});
                break;
            }
        }
    }
    return pixels;
}

} // namespace

// A page that lists its content many times draws its scan (an opaque page
// image across pixels) and the text masks over it again and again: the
// merged picture is the one its content listed once gives, the page image
// and each mask drawn once. Drawing every copy darkens the page image's
// outline pixels a little more each time.
TEST_F(MergePictures, APageDrawnOverItselfIsMergedOnce)
{
    const std::string page = writePixels(sources_, "page.png", 24, 24, pixelsOf(Kind::Opaque, 1), true);
    const std::string textA = writePixels(sources_, "textA.png", 24, 24, pixelsOf(Kind::Stencil, 2), false);
    const std::string textB = writePixels(sources_, "textB.png", 24, 24, pixelsOf(Kind::Stencil, 3), false);
    const std::vector<ItemSpec> once = {
        {page, {{0.3f, 0.6f}, {90.5f, 70.2f}}}, {textA, {{10.3f, 12.6f}, {40.5f, 30.2f}}}, {textB, {{30.7f, 20.2f}, {50.5f, 45.1f}}}};
    std::vector<ItemSpec> repeated;
    for (int i = 0; i < 40; ++i) {
        repeated.insert(repeated.end(), once.begin(), once.end());
    }
    const WzTransform scale = WzTransformMakeScale(2, 2);
    WzRect onceFrame = WzRectZero, repeatedFrame = WzRectZero, everyFrame = WzRectZero;
    WzString *single = MergeImageFiles(itemsOf(once), {100, 100}, scale, WzTransformIdentity, &onceFrame, nullptr, "Im1", folder());
    WzString *merged = MergeImageFiles(itemsOf(repeated), {100, 100}, scale, WzTransformIdentity, &repeatedFrame, nullptr, "Im1", folder());
    WzString *every = MergeImageFiles(itemsOf(repeated), {100, 100}, scale, WzTransformIdentity, &everyFrame, nullptr, "Im1", folder(), nullptr,
                                      XPDFMergeDraws::Every);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(every, nullptr);
    expectRect(repeatedFrame, onceFrame.origin.x, onceFrame.origin.y, onceFrame.size.width, onceFrame.size.height);
    EXPECT_EQ(scannertest::readFile(merged->UTF8String()), scannertest::readFile(single->UTF8String()));
    EXPECT_NE(scannertest::readFile(every->UTF8String()), scannertest::readFile(single->UTF8String())) << "the case is one that differs";
}

// Random lists of pictures, repeated at a few places, over and between each
// other, some turned: the merge that leaves out what later opaque pictures
// paint over gives what drawing every item gives, but for the outline
// pixels of an opaque picture drawn again at one place. A picture that
// comes back after others more than MergePlan's four runs keeps its latest
// four, as a list of only those would be drawn.
TEST_F(MergePictures, LeavingOutHiddenDrawingsMatchesDrawingEveryItem)
{
    struct Source {
        std::string path;
        bool opaque;  // every pixel
    };
    const std::vector<Source> sources = {
        {writePixels(sources_, "o1.png", 24, 24, pixelsOf(Kind::Opaque, 1), true), true},
        {writePixels(sources_, "o2.png", 24, 24, pixelsOf(Kind::Opaque, 2), true), true},
        {writePixels(sources_, "s.png", 24, 24, pixelsOf(Kind::Stencil, 3), false), false},
        {writePixels(sources_, "r.png", 24, 24, pixelsOf(Kind::RandomAlphas, 4), false), false},
        // Opaque pixels in an RGBA file: not known opaque from its header,
        // drawn as any other.
        {writePixels(sources_, "o3.png", 24, 24, pixelsOf(Kind::Opaque, 5), false), true},
    };
    const WzRect places[] = {{{0.3f, 0.6f}, {90.5f, 70.2f}}, {{10.3f, 12.6f}, {40.5f, 30.2f}}, {{30, 20}, {50, 45}},
                             {{20.7f, 5.2f}, {7.5f, 9.1f}}, {{60.2f, 50.9f}, {35.3f, 40.4f}}};
    std::mt19937 random(87);
    int cappedLists = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        struct Drawn {
            int source, place;
            bool turned;
        };
        std::vector<Drawn> list;
        const int count = 3 + static_cast<int>(random() % 28);
        // Every other list draws three pictures at two places, so that
        // pictures come back more than four times.
        const bool few = round % 2 == 1;
        for (int i = 0; i < count; ++i) {
            const int source = few ? std::vector<int>{0, 2, 3}[random() % 3] : static_cast<int>(random() % sources.size());
            const bool turned = !sources[source].opaque && random() % 4 == 0;
            list.push_back({source, static_cast<int>(random() % (few ? 2 : 5)), turned});
            while (random() % 3 == 0 && static_cast<int>(list.size()) < count) {
                list.push_back(list.back());  // drawn again at once
            }
        }
        std::string drawn;  // source@place, t for turned
        for (const Drawn &d : list) {
            drawn += std::to_string(d.source) + "@" + std::to_string(d.place) + (d.turned ? "t " : " ");
        }
        SCOPED_TRACE(drawn);
        // The runs of each drawing, and the list of each one's latest four.
        auto same = [](const Drawn &a, const Drawn &b) { return a.source == b.source && a.place == b.place && a.turned == b.turned; };
        std::vector<char> latest(list.size(), 1);
        bool capped = false;
        for (size_t i = list.size(); i-- > 0;) {
            // The runs of this drawing that start after its own.
            size_t end = i;
            while (end + 1 < list.size() && same(list[end + 1], list[i])) {
                ++end;
            }
            int later = 0;
            for (size_t j = end + 1; j < list.size(); ++j) {
                later += same(list[j], list[i]) && !same(list[j - 1], list[i]);
            }
            if (later >= 4) {
                latest[i] = 0;
                capped = true;
            }
        }
        auto itemsFor = [&](bool onlyLatest) {
            std::vector<ItemSpec> specs;
            std::vector<bool> turned;
            for (size_t i = 0; i < list.size(); ++i) {
                if (!onlyLatest || latest[i]) {
                    specs.push_back({sources[list[i].source].path, places[list[i].place]});
                    turned.push_back(list[i].turned);
                }
            }
            WzArray *items = itemsOf(specs);
            for (size_t i = 0; i < turned.size(); ++i) {
                if (turned[i]) {
                    XPDFImageFile *file = item(items, static_cast<int>(i));
                    const WzRect r = file->displayRect();
                    file->rotation = 30;
                    file->transform = {r.size.width * 0.866f, r.size.width * 0.5f, -r.size.height * 0.5f, r.size.height * 0.866f, r.origin.x + 20, r.origin.y};
                }
            }
            return items;
        };
        const WzTransform scale = WzTransformMakeScale(2, 2);
        WzRect visibleFrame = WzRectZero, everyFrame = WzRectZero;
        WzString *visible = MergeImageFiles(itemsFor(false), {100, 100}, scale, WzTransformIdentity, &visibleFrame, nullptr, "Im1", folder());
        WzString *every = MergeImageFiles(itemsFor(capped), {100, 100}, scale, WzTransformIdentity, &everyFrame, nullptr, "Im1", folder(), nullptr,
                                          XPDFMergeDraws::Every);
        if (list.size() < 2 || (capped && std::count(latest.begin(), latest.end(), 1) < 2)) {
            continue;
        }
        cappedLists += capped;
        ASSERT_NE(visible, nullptr);
        ASSERT_NE(every, nullptr);
        expectRect(visibleFrame, everyFrame.origin.x, everyFrame.origin.y, everyFrame.size.width, everyFrame.size.height);
        // The outline pixels of opaque pictures drawn more than once at one
        // place, in the merged picture's pixels (a copy right after the one
        // before is not drawn either way, MergeDrawer's own shortcut, and a
        // copy that others left out come to follow is then left out too).
        std::vector<WzRect> outlines;
        for (size_t i = 0; i < list.size(); ++i) {
            for (size_t j = i + 1; j < list.size(); ++j) {
                if (same(list[i], list[j]) && sources[list[i].source].opaque) {
                    outlines.push_back(places[list[i].place]);
                }
            }
        }
        const float x0 = visibleFrame.origin.x * 2, y0 = visibleFrame.origin.y * 2;
        auto onOutline = [&](int x, int y) {
            const double px = x + x0 + 0.5, py = y + y0 + 0.5;
            for (const WzRect &r : outlines) {
                const double left = r.origin.x * 2.0, top = r.origin.y * 2.0, right = left + r.size.width * 2.0, bottom = top + r.size.height * 2.0;
                const bool near = px > left - 2 && px < right + 2 && py > top - 2 && py < bottom + 2;
                const bool inside = px > left + 2 && px < right - 2 && py > top + 2 && py < bottom - 2;
                if (near && !inside) {
                    return true;
                }
            }
            return false;
        };
        scannertest::Picture p = load(visible->UTF8String()), q = load(every->UTF8String());
        ASSERT_EQ(p.width, q.width);
        ASSERT_EQ(p.height, q.height);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // A transparent pixel takes the colour of its nearest pixel
                // with alpha (XPDFImageKitCanvas::FillTransparent), which
                // may lie on such an outline: only its alpha counts.
                const Rgba a = pixel(p, x, y), b = pixel(q, x, y);
                if (a != b && !(a[3] == 0 && b[3] == 0)) {
                    ASSERT_TRUE(onOutline(x, y)) << x << "," << y << " from " << x0 << "," << y0 << (capped ? ", capped" : "");
                }
            }
        }
    }
    EXPECT_GT(cappedLists, 5);
}
