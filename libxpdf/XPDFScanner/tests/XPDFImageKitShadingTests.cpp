#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GfxState.h"
#include "Object.h"
#include "PDFDoc.h"
#include "XRef.h"

#include "../../xpdf/tests/XPDFTestSupport.h"
#include "PictureTestSupport.h"
#include "WzArray.h"
#include "WzPath.h"
#include "XPDFImageFileCache.h"
#include "XPDFImageKit.h"

using namespace picturetest;

namespace {

// A shading parsed by the PDF core from a shading dictionary.
class ParsedShading {
public:
    explicit ParsedShading(const std::string &dict) : document_(xpdftest::documentWith({dict}))
    {
        if (!document_.xref()) {
            return;
        }
        Object object = document_.xref()->fetch(4, 0);
        PDFRectangle box(0, 0, 200, 200);
        GfxState state(72, 72, &box, 0, false);
        shading_.reset(GfxShading::parse(nullptr, &object, nullptr, &state));
    }
    GfxShading *get() { return shading_.get(); }

private:
    xpdftest::TestDocument document_;
    std::unique_ptr<GfxShading> shading_;
};

const char *kRedToBlue = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

std::string axial(const std::string &coords)
{
    return "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [" + coords + "] " + kRedToBlue + " >>";
}

// A function through a third colour halfway: two straight runs stitched.
std::string throughMiddle(const char *start, const char *middle, const char *end)
{
    return std::string("/Function << /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions [") + "<< /FunctionType 2 /Domain [0 1] /C0 [" + start +
           "] /C1 [" + middle + "] /N 1 >> << /FunctionType 2 /Domain [0 1] /C0 [" + middle + "] /C1 [" + end + "] /N 1 >>] >>";
}

// Autoreleased list of rectangle clip paths (PDF page coordinates, y up).
WzArray *clips(const std::vector<WzRect> &rects)
{
    WzArray *list = new WzArray();
    list->autorelease();
    for (WzRect r : rects) {
        WzPath *path = new WzPath();
        path->addRect(r);
        list->addObject(path);
        path->release();
    }
    return list;
}

bool near(const Rgba &a, const Rgba &b, int tolerance)
{
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

class ShadingTest : public PictureTest {
protected:
    WzString *draw(GfxShading *shading, WzArray *clipPaths, float scale = 1, WzTransform shadingTransform = WzTransformIdentity, WzTransform transform = WzTransformIdentity,
                   WzSize page = {200, 200}, const char *key = "Sh1")
    {
        rect_ = WzRect{{-7, -7}, {-7, -7}};
        return DrawShadingInContextSize(page, nullptr, shading, shadingTransform, WzTransformMakeScale(scale, scale), transform, clipPaths, &rect_, nullptr, key, folder());
    }

    WzRect rect_{};
};

} // namespace

TEST_F(ShadingTest, AxialRedToBlueUnderAClip)
{
    ParsedShading shading(axial("0 0 100 0"));
    ASSERT_NE(shading.get(), nullptr);
    WzString *path = draw(shading.get(), clips({{{0, 0}, {100, 50}}}));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(fileName(path).rfind("IMG_Sh1_Shading_", 0), 0u) << fileName(path);
    EXPECT_EQ(scannertest::pngColorType(path->UTF8String()), 6);
    expectRect(rect_, 0, 150, 100, 50);
    scannertest::Picture p = load(path->UTF8String());
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 50);
    for (int y : {0, 25, 49}) {
        EXPECT_TRUE(near(pixel(p, 0, y), kRed, 3)) << y;
        EXPECT_TRUE(near(pixel(p, 99, y), kBlue, 6)) << y;
        // Between them the colours run through purple, red falling and blue
        // rising (the canvas mixes them as sRGB colours).
        Rgba left = pixel(p, 25, y);
        Rgba middle = pixel(p, 50, y);
        EXPECT_TRUE(near(Rgba{middle[0], 0, middle[0], 255}, middle, 6)) << middle[0] << "," << middle[2];
        EXPECT_GT(left[0], middle[0]);
        EXPECT_LT(left[2], middle[2]);
    }
}

// The picture follows the shading transform, then the other transform,
// then the scale; the frame stays in page units.
TEST_F(ShadingTest, TransformsAndScale)
{
    ParsedShading shading(axial("0 0 50 0"));
    // Shading x doubled, then moved right by 100: red at 100, blue at 200.
    WzString *path = draw(shading.get(), clips({{{100, 0}, {100, 20}}}), 2, WzTransformMakeScale(2, 1), WzTransformMakeTranslation(100, 0));
    ASSERT_NE(path, nullptr);
    expectRect(rect_, 100, 180, 100, 20);
    scannertest::Picture p = load(path->UTF8String());
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 40);
    EXPECT_TRUE(near(pixel(p, 0, 20), kRed, 3));
    EXPECT_TRUE(near(pixel(p, 199, 20), kBlue, 6));
}

TEST_F(ShadingTest, WholePageAndTopEdge)
{
    ParsedShading shading(axial("0 0 0 200"));
    WzString *path = draw(shading.get(), nullptr);
    ASSERT_NE(path, nullptr);
    expectRect(rect_, 0, 0, 200, 200);
    scannertest::Picture p = load(path->UTF8String());
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 200);
    // The axis runs up the page: blue at the top of the picture.
    EXPECT_TRUE(near(pixel(p, 100, 0), kBlue, 6));
    EXPECT_TRUE(near(pixel(p, 100, 199), kRed, 3));

    // A clip box touching the top of the page is at y = 0 in page space.
    ASSERT_NE(draw(shading.get(), clips({{{20, 150}, {30, 50}}})), nullptr);
    expectRect(rect_, 20, 0, 30, 50);

    // One off whole units is held whole: grown out to them on every side.
    ASSERT_NE(draw(shading.get(), clips({{{10.3f, 20.3f}, {30, 10}}})), nullptr);
    expectRect(rect_, 10, 169, 31, 11);
    ASSERT_NE(draw(shading.get(), clips({{{10.7f, 20.7f}, {30, 10}}})), nullptr);
    expectRect(rect_, 10, 169, 31, 11);
}

// A picture that would have more than kMaxShadingPixels pixels is drawn at
// a scale lowered alike in both directions until it has no more; the cap
// counts the picture, not the page it is cut from.
// The frame stays, and each point of it keeps its colour: the one a picture
// drawn at a quarter of a pixel per unit gives it, within 3 levels.
TEST_F(ShadingTest, LargePicturesAreDrawnAtFewerPixels)
{
    ParsedShading shading(axial("0 0 2000 0"));
    ASSERT_NE(shading.get(), nullptr);
    struct Case {
        const char *what;
        std::vector<WzRect> clip;  // none: the whole page
        WzRect frame;
        int width;  // within a pixel
        int height;
    } cases[] = {
        {"whole page, 12 million pixels at the scale", {}, {{0, 0}, {2000, 1500}}, 1152, 864},
        {"a quarter of the page", {{{0, 0}, {1000, 750}}}, {{0, 750}, {1000, 750}}, 1152, 864},
        {"a square of 4 million pixels", {{{500, 250}, {1000, 1000}}}, {{500, 250}, {1000, 1000}}, 998, 998},
        {"a box on the large page at the scale asked for", {{{0, 0}, {100, 50}}}, {{0, 1450}, {100, 50}}, 200, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto drawAt = [&](float scale) {
            WzString *path = draw(shading.get(), c.clip.empty() ? nullptr : clips(c.clip), scale, WzTransformIdentity, WzTransformIdentity, {2000, 1500});
            EXPECT_NE(path, nullptr);
            expectRect(rect_, c.frame.origin.x, c.frame.origin.y, c.frame.size.width, c.frame.size.height);
            return path ? load(path->UTF8String()) : scannertest::Picture{};
        };
        scannertest::Picture p = drawAt(2);
        ASSERT_NEAR(p.width, c.width, 1);  // sides rounded up from float sums
        ASSERT_NEAR(p.height, c.height, 1);
        EXPECT_LE(static_cast<double>(p.width) * p.height, kMaxShadingPixels);
        scannertest::Picture reference = drawAt(0.25f);
        ASSERT_GT(reference.width, 0);
        for (double fy : {0.1, 0.5, 0.9}) {
            for (double fx : {0.02, 0.3, 0.5, 0.7, 0.98}) {
                const Rgba seen = pixel(p, static_cast<int>(fx * p.width), static_cast<int>(fy * p.height));
                const Rgba wanted = pixel(reference, static_cast<int>(fx * reference.width), static_cast<int>(fy * reference.height));
                EXPECT_TRUE(near(seen, wanted, 3)) << fx << "," << fy << ": " << seen[0] << " " << seen[2] << " for " << wanted[0] << " " << wanted[2];
            }
        }
    }

    // A page whose canvas at the scale asked for is out of reach (40000
    // pixels wide) still has its shading over it, at fewer pixels.
    ParsedShading across(axial("0 0 20000 0"));
    ASSERT_NE(across.get(), nullptr);
    WzString *path = draw(across.get(), nullptr, 2, WzTransformIdentity, WzTransformIdentity, {20000, 20000});
    ASSERT_NE(path, nullptr);
    expectRect(rect_, 0, 0, 20000, 20000);
    scannertest::Picture p = load(path->UTF8String());
    EXPECT_LE(static_cast<double>(p.width) * p.height, kMaxShadingPixels);
    EXPECT_NEAR(p.width, 998, 1);
    EXPECT_EQ(p.width, p.height);
}

// A shading under a clip is the shading over the whole page at the clip's
// place: an axial band and an extended radial shading (both spread over
// the whole canvas), clips inside and at the page edges. Within 2 levels:
// the clip's sweep and the rasterizer's fixed point, which splits the edges
// that leave the clip's box, each round a level either way at the shape's
// edges; the colour of clear pixels, taken from their neighbours within
// the picture, is not compared.
TEST_F(ShadingTest, ClippedShadingsAreTheWholePagesPixelsAtTheClip)
{
    ParsedShading band(axial("20 30 170 120"));
    ParsedShading rings("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [90 110 5 90 110 70] /Extend [true true] " + std::string(kRedToBlue) + " >>");
    for (GfxShading *shading : {band.get(), rings.get()}) {
        ASSERT_NE(shading, nullptr);
        WzString *whole = draw(shading, nullptr);
        ASSERT_NE(whole, nullptr);
        const WzRect wholeRect = rect_;
        const scannertest::Picture page = load(whole->UTF8String());
        ASSERT_EQ(page.width, static_cast<int>(wholeRect.size.width));
        for (WzRect clip : {WzRect{{30, 40}, {50, 20}}, WzRect{{0, 0}, {7, 200}}, WzRect{{120, 150}, {80, 50}}}) {
            SCOPED_TRACE(std::to_string(clip.origin.x) + "," + std::to_string(clip.origin.y));
            WzString *path = draw(shading, clips({clip}));
            ASSERT_NE(path, nullptr);
            const scannertest::Picture p = load(path->UTF8String());
            // Within the clip (its box reflected on the page), as many
            // pixels as units.
            const float clipTop = 200 - clip.origin.y - clip.size.height;
            EXPECT_GE(rect_.origin.x, clip.origin.x);
            EXPECT_GE(rect_.origin.y, clipTop);
            EXPECT_LE(rect_.origin.x + rect_.size.width, clip.origin.x + clip.size.width);
            EXPECT_LE(rect_.origin.y + rect_.size.height, clipTop + clip.size.height);
            ASSERT_EQ(p.width, static_cast<int>(rect_.size.width));
            ASSERT_EQ(p.height, static_cast<int>(rect_.size.height));
            const int left = static_cast<int>(rect_.origin.x - wholeRect.origin.x), top = static_cast<int>(rect_.origin.y - wholeRect.origin.y);
            int wrong = 0;
            for (int y = 0; y < p.height; ++y) {
                for (int x = 0; x < p.width; ++x) {
                    const Rgba seen = pixel(p, x, y);
                    const bool onPage = left + x >= 0 && top + y >= 0 && left + x < page.width && top + y < page.height;
                    const Rgba wanted = onPage ? pixel(page, left + x, top + y) : Rgba{0, 0, 0, 0};
                    wrong += (seen[3] != 0 || wanted[3] != 0) && !near(seen, wanted, 2);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Shadings that paint nothing, an axis without direction and radial
// circles of one radius, give no picture and leave no file.
TEST_F(ShadingTest, UnpaintedShadingsGiveNoPicture)
{
    const std::string shadings[] = {
        "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 40 50 50 40] " + std::string(kRedToBlue) + " >>",
        axial("10 10 10.005 10.005"),
    };
    for (const std::string &dict : shadings) {
        SCOPED_TRACE(dict);
        ParsedShading shading(dict);
        ASSERT_NE(shading.get(), nullptr);
        EXPECT_EQ(draw(shading.get(), clips({{{10, 10}, {40, 30}}})), nullptr);
        EXPECT_EQ(draw(shading.get(), nullptr), nullptr);
    }
    EXPECT_TRUE(mediaFiles().empty());
}

// A radial shading is painted as a ring around its centre, start colour
// within the inner circle and end colour at the outer one; beyond a circle
// only where the shading extends past it, transparent elsewhere.  Circles
// that shrink run the colours the other way.  The picture is cut to the
// box of what is painted.  (Page 100 x 100: probes are pixels (x, y) of the
// whole page, whose centre is page (x + 0.5, 99.5 - y).)
TEST_F(ShadingTest, RadialShadingsArePaintedAsRings)
{
    const Rgba kClear = {0, 0, 0, 0};
    struct Probe {
        int x;
        int y;
        Rgba colour;  // alpha 1 for "painted, between the ends"
    };
    struct Case {
        const char *what;
        const char *coords;
        const char *extend;
        WzRect frame;  // the picture's, y down from the page's top
        std::vector<Probe> probes;
    } cases[] = {
        {"disc", "50 50 0 50 50 40", "", {{10, 10}, {80, 80}}, {{50, 49, kRed}, {50, 10, kBlue}, {50, 5, kClear}, {95, 95, kClear}, {50, 30, {0, 0, 0, 1}}}},
        {"disc extended", "50 50 0 50 50 40", "/Extend [true true]", {{0, 0}, {100, 100}}, {{50, 49, kRed}, {50, 5, kBlue}, {95, 95, kBlue}}},
        {"ring", "50 50 20 50 50 40", "", {{10, 10}, {80, 80}}, {{50, 49, kClear}, {50, 29, kRed}, {50, 10, kBlue}, {50, 5, kClear}}},
        {"ring extended inwards", "50 50 20 50 50 40", "/Extend [true false]", {{10, 10}, {80, 80}}, {{50, 49, kRed}, {50, 5, kClear}}},
        {"shrinking", "50 50 40 50 50 0", "", {{10, 10}, {80, 80}}, {{50, 49, kBlue}, {50, 10, kRed}, {50, 5, kClear}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ParsedShading shading("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [" + std::string(c.coords) + "] " + c.extend + " " + kRedToBlue + " >>");
        ASSERT_NE(shading.get(), nullptr);
        WzString *path = draw(shading.get(), nullptr, 1, WzTransformIdentity, WzTransformIdentity, {100, 100});
        ASSERT_NE(path, nullptr);
        expectRect(rect_, c.frame.origin.x, c.frame.origin.y, c.frame.size.width, c.frame.size.height);
        scannertest::Picture p = load(path->UTF8String());
        ASSERT_EQ(p.width, static_cast<int>(c.frame.size.width));
        ASSERT_EQ(p.height, static_cast<int>(c.frame.size.height));
        for (const Probe &probe : c.probes) {
            const int x = probe.x - static_cast<int>(c.frame.origin.x), y = probe.y - static_cast<int>(c.frame.origin.y);
            const bool inside = x >= 0 && y >= 0 && x < p.width && y < p.height;
            const Rgba seen = inside ? pixel(p, x, y) : Rgba{0, 0, 0, 0};
            const std::string at = std::to_string(probe.x) + "," + std::to_string(probe.y) + ": " + std::to_string(seen[0]) + " " + std::to_string(seen[1]) + " " +
                                   std::to_string(seen[2]) + " " + std::to_string(seen[3]);
            if (probe.colour[3] == 1) {
                // Between the ends: opaque, some of each colour.
                EXPECT_EQ(seen[3], 255) << at;
                EXPECT_GT(seen[0], 40) << at;
                EXPECT_GT(seen[2], 40) << at;
            } else if (probe.colour == kClear) {
                EXPECT_EQ(seen[3], 0) << at;  // transparent, in the colour of the nearest ring
            } else {
                EXPECT_TRUE(near(seen, probe.colour, 16)) << at;  // half a pixel from an end
            }
        }
    }
}

// A shading's function is painted along its whole domain, not from its two
// ends alone: a run from red through green to blue is green halfway (not
// purple), a ball shading from white through blue to black is blue halfway
// out (not grey).
TEST_F(ShadingTest, FunctionsThroughAThirdColourShowIt)
{
    struct Probe {
        int x;
        int y;
        Rgba colour;
        int tolerance;
    };
    struct Case {
        const char *what;
        std::string dict;
        std::vector<WzRect> clip;
        std::vector<Probe> probes;  // page points, y down from the top
    } cases[] = {
        {"axial", "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] " + throughMiddle("1 0 0", "0 1 0", "0 0 1") + " >>", {{{0, 0}, {100, 50}}},
         {{0, 175, kRed, 3}, {50, 175, kGreen, 8}, {99, 175, kBlue, 6}}},
        {"ball", "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 150 0 50 150 40] " + throughMiddle("1 1 1", "0 0 1", "0 0 0") + " >>", {},
         {{50, 50, {255, 255, 255, 255}, 16}, {50, 30, kBlue, 16}, {50, 11, {0, 0, 0, 255}, 24}}},
        {"shrinking ball", "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 150 40 50 150 0] " + throughMiddle("0 0 0", "0 0 1", "1 1 1") + " >>", {},
         {{50, 50, {255, 255, 255, 255}, 16}, {50, 30, kBlue, 16}, {50, 11, {0, 0, 0, 255}, 24}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ParsedShading shading(c.dict);
        ASSERT_NE(shading.get(), nullptr);
        WzString *path = draw(shading.get(), c.clip.empty() ? nullptr : clips(c.clip));
        ASSERT_NE(path, nullptr);
        scannertest::Picture p = load(path->UTF8String());
        for (const Probe &probe : c.probes) {
            const int x = probe.x - static_cast<int>(rect_.origin.x), y = probe.y - static_cast<int>(rect_.origin.y);
            ASSERT_TRUE(x >= 0 && y >= 0 && x < p.width && y < p.height) << probe.x << "," << probe.y;
            const Rgba seen = pixel(p, x, y);
            EXPECT_TRUE(near(seen, probe.colour, probe.tolerance))
                << probe.x << "," << probe.y << ": " << seen[0] << " " << seen[1] << " " << seen[2] << " " << seen[3];
        }
    }
}

// No picture, and no file, for what cannot be drawn: a singular transform
// (the shading would collapse onto a line), a clip outside the page, a
// canvas out of reach.
TEST_F(ShadingTest, NothingToDrawGivesNull)
{
    ParsedShading shading(axial("0 0 100 0"));
    WzArray *inside = clips({{{0, 0}, {100, 50}}});
    const WzTransform flat = {1, 2, 2, 4, 0, 0};
    EXPECT_EQ(draw(nullptr, inside), nullptr);
    EXPECT_EQ(draw(shading.get(), inside, 1, flat), nullptr);
    EXPECT_EQ(draw(shading.get(), inside, 1, WzTransformIdentity, WzTransform{0, 0, 0, 0, 5, 5}), nullptr);
    EXPECT_EQ(draw(shading.get(), inside, 1, WzTransform{NAN, 0, 0, 1, 0, 0}), nullptr);
    EXPECT_EQ(draw(shading.get(), clips({{{300, 300}, {10, 10}}})), nullptr);
    EXPECT_EQ(draw(shading.get(), clips({{{0, 0}, {10, 10}}, {{50, 50}, {10, 10}}})), nullptr);
    EXPECT_EQ(draw(shading.get(), inside, 1, WzTransformIdentity, WzTransformIdentity, {40000, 10}), nullptr);
    EXPECT_EQ(draw(shading.get(), inside, 1, WzTransformIdentity, WzTransformIdentity, {30000, 30000}), nullptr);
    EXPECT_EQ(draw(shading.get(), inside, 1, WzTransformIdentity, WzTransformIdentity, {0.0f, 10}), nullptr);
    EXPECT_TRUE(mediaFiles().empty());

    // A null key names the file after the kind.
    WzString *path = draw(shading.get(), inside, 1, WzTransformIdentity, WzTransformIdentity, {200, 200}, nullptr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(fileName(path).rfind("IMG_Shading_Shading_", 0), 0u) << fileName(path);
}

// With a cache, a shading painted again with everything its picture follows
// from equal gives the first file and frame; that file holds what a drawing
// without a cache writes; a change of colour, axis, clip, transform or key,
// or another kind, paints anew.  Pictures are packed as gradients: the
// pixels are those the plain packing gives.
TEST_F(ShadingTest, CachedShadingsEqualFreshOnes)
{
    XPDFImageFileCache cache;
    auto cached = [&](GfxShading *shading, WzArray *clipPaths, WzTransform transform, const char *key) {
        rect_ = WzRect{{-7, -7}, {-7, -7}};
        return DrawShadingInContextSize(WzSize{200, 200}, nullptr, shading, WzTransformIdentity, WzTransformMakeScale(2, 2), transform, clipPaths, &rect_, nullptr, key, folder(), &cache);
    };
    ParsedShading redToBlue(axial("0 0 100 0"));
    ParsedShading sameAgain(axial("0 0 100 0"));
    ParsedShading longer(axial("0 0 150 0"));
    ParsedShading greenToBlue("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0 1 0] /C1 [0 0 1] /N 1 >> >>");
    ParsedShading radial("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] " + std::string(kRedToBlue) + " >>");
    ParsedShading throughGreen("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] " + throughMiddle("1 0 0", "0 1 0", "0 0 1") + " >>");
    ASSERT_NE(redToBlue.get(), nullptr);
    ASSERT_NE(radial.get(), nullptr);

    WzString *first = cached(redToBlue.get(), clips({{{0, 0}, {100, 50}}}), WzTransformIdentity, "Sh1");
    ASSERT_NE(first, nullptr);
    const WzRect firstRect = rect_;
    WzString *again = cached(sameAgain.get(), clips({{{0, 0}, {100, 50}}}), WzTransformIdentity, "Sh1");
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->UTF8String(), first->UTF8String());
    expectRect(rect_, firstRect.origin.x, firstRect.origin.y, firstRect.size.width, firstRect.size.height);
    EXPECT_EQ(mediaFiles().size(), 1u);

    WzString *fresh = DrawShadingInContextSize(WzSize{200, 200}, nullptr, redToBlue.get(), WzTransformIdentity, WzTransformMakeScale(2, 2), WzTransformIdentity, clips({{{0, 0}, {100, 50}}}), &rect_,
                                               nullptr, "Sh1", folder());
    ASSERT_NE(fresh, nullptr);
    EXPECT_STRNE(fresh->UTF8String(), first->UTF8String());
    scannertest::Picture a = load(first->UTF8String()), b = load(fresh->UTF8String());
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(a.rgba, b.rgba);

    struct Case {
        const char *what;
        GfxShading *shading;
        std::vector<WzRect> clip;
        WzTransform transform;
        const char *key;
    } changed[] = {
        {"colour", greenToBlue.get(), {{{0, 0}, {100, 50}}}, WzTransformIdentity, "Sh1"},
        {"axis", longer.get(), {{{0, 0}, {100, 50}}}, WzTransformIdentity, "Sh1"},
        {"clip", redToBlue.get(), {{{0, 0}, {100, 40}}}, WzTransformIdentity, "Sh1"},
        {"transform", redToBlue.get(), {{{0, 0}, {100, 50}}}, WzTransformMakeTranslation(10, 0), "Sh1"},
        {"key", redToBlue.get(), {{{0, 0}, {100, 50}}}, WzTransformIdentity, "Sh2"},
        {"kind", radial.get(), {{{0, 0}, {100, 50}}}, WzTransformIdentity, "Sh1"},
        {"colours between the ends", throughGreen.get(), {{{0, 0}, {100, 50}}}, WzTransformIdentity, "Sh1"},
    };
    for (const Case &c : changed) {
        SCOPED_TRACE(c.what);
        WzString *other = cached(c.shading, clips(c.clip), c.transform, c.key);
        ASSERT_NE(other, nullptr);
        EXPECT_STRNE(other->UTF8String(), first->UTF8String());
    }
}
