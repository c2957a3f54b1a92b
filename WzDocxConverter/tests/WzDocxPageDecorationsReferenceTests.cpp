// The page stages that match drawings with text (underline, strike-through,
// highlight, hidden text) and the image grouping use indexes; these tests
// keep the plain procedures, every path against every run text and every
// scan of the image list, and compare them with the stages on seeded random
// pages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "PageStageTestSupport.h"
#include "WzDocxTableLine.h"
#include "WzGarbager.h"

using namespace pagetest;

namespace {

// dynamic_cast gives null for an object of another type. The callers use the result unchecked, so
// these arrays must hold only runs of the asked type.
WzDocxRunText* TextAt(WzArray* a, int i) { return dynamic_cast<WzDocxRunText*>(a->objectAtIndex(i)); }
WzDocxRunPath* PathAt(WzArray* a, int i) { return dynamic_cast<WzDocxRunPath*>(a->objectAtIndex(i)); }

// ----- The plain procedures ---------------------------------------------------

// Some upright line of the page comes within 1 of the line's frame.
bool PlainMeetsUpright(WzDocxPage* page, WzDocxRunPath* line)
{
    // Each rectangle is widened by 1 on every side before the overlap test. A horizontal line from
    // x 10 to 50 still meets an upright one at x 50.8, but not one at x 51.5.
    const WzRect f = line->boundingBox;
    for (int i = 0; i < page->pathArray->count; ++i) {
        WzDocxRunPath* other = PathAt(page->pathArray, i);
        if (other->runLineType != 2) continue;
        const WzRect u = other->boundingBox;
        if (u.origin.x - 1 <= f.origin.x + f.size.width && f.origin.x <= u.origin.x + u.size.width + 1 &&
            u.origin.y - 1 <= f.origin.y + f.size.height && f.origin.y <= u.origin.y + u.size.height + 1)
            return true;
    }
    return false;
}

// The reference underline and strike-through pass tests every text run against each short
// horizontal line (type 1, at most 10 high, touching no upright line). Matched paths are removed
// only after the loop, so the indexes stay valid while it walks the array.
void PlainUnderline(WzDocxPage* page)
{
    WzArray* removed = new WzArray();
    for (int p = 0; p < page->pathArray->count; ++p) {
        WzDocxRunPath* path = PathAt(page->pathArray, p);
        WzDocxPathInfo* info = path->getPictInfo();
        if (path->runLineType != 1 || info->displayHeight > 10 || PlainMeetsUpright(page, path)) continue;
        WzRect r = path->displayRect();
        // The line's rectangle is moved down by 1 before it is intersected with the runs.
        r.origin.y -= 1;
        const float y = info->displayY;
        std::vector<WzDocxRunText*> under, strike;
        float s = 0;
        float uMin = 0, uMax = 0, uH = 0, sMin = 0, sMax = 0, sH = 0;
        for (int t = 0; t < page->runTextArray->count; ++t) {
            WzDocxRunText* run = TextAt(page->runTextArray, t);
            const WzDocx_Color& c = run->rProperty.color;
            const WzDocx_Color& l = info->strokeColorValue;
            // Only runs whose text colour equals the line's stroke colour in all four channels can
            // take the decoration.
            if (c.red != l.red || c.green != l.green || c.blue != l.blue || c.alpha != l.alpha) continue;
            WzRect rect = run->displayRect();
            WzRect o = WzRectIntersection(r, rect);
            // The overlap must have area and cover more than half the run's textWidth. A run that
            // only grazes an end of the line is skipped.
            if (!(o.size.width > 0 && o.size.height > 0 && o.size.width > 0.5f * run->textWidth)) continue;
            std::vector<WzDocxRunText*>* kind;
            float *mn, *mx, *h;
            // A run whose outlineY[2] lies past the line's displayY counts as struck. Failing
            // that, a run whose outlineY[4] plus 1 does counts as underlined. Any other run is
            // left out.
            if (run->ctmInfo.outlineY[2] > y) {
                kind = &strike, mn = &sMin, mx = &sMax, h = &sH;
            } else if (run->ctmInfo.outlineY[4] + 1 > y) {
                kind = &under, mn = &uMin, mx = &uMax, h = &uH;
            } else {
                continue;
            }
            // The first run of a kind seeds that kind's x extent and height. Later runs widen the
            // extent and raise the height.
            if (kind->empty()) {
                *mn = run->ctmInfo.xLeft, *mx = run->ctmInfo.xRight, *h = rect.size.height;
            } else {
                *mn = std::min(*mn, run->ctmInfo.xLeft), *mx = std::max(*mx, run->ctmInfo.xRight);
                *h = std::max(*h, rect.size.height);
            }
            kind->push_back(run);
            // s adds up the widths of the runs of both kinds, and the underline test below
            // compares it with the line's width.
            s += rect.size.width;
        }
        bool used = false;
        // The underline needs a span over 1, a height greater than the gap between the span and
        // the line's width, and a line no wider than s by 0.2 of the span or more. For "Under": a
        // span of 32.68 against a line of 32.7 gives a gap of 0.02, far below a height near 12.
        if (!under.empty() && uMax - uMin > 1 && uH > std::fabs(info->displayWidth - (uMax - uMin)) &&
            0.2f * (uMax - uMin) > info->displayWidth - s) {
            for (WzDocxRunText* run : under) run->rProperty.underline = WzDocx_Underline_Single;
            used = true;
        }
        // The strike-through uses the same span and height tests but has no limit against s.
        if (!strike.empty() && sMax - sMin > 1 && sH > std::fabs(info->displayWidth - (sMax - sMin))) {
            for (WzDocxRunText* run : strike) run->rProperty.strikethrough = 1;
            used = true;
        }
        if (used) removed->addObject(path);
    }
    page->pathArray->removeObjectsInArray(removed);
    removed->release();
}

// The reference highlight pass takes each filled, unstroked rectangle (type 6, at most 100 high)
// that has no stroked border. It collects the runs whose outline box lies inside the rectangle
// widened by 2.
void PlainHighlight(WzDocxPage* page)
{
    WzArray* removed = new WzArray();
    for (int p = 0; p < page->pathArray->count; ++p) {
        WzDocxRunPath* path = PathAt(page->pathArray, p);
        WzDocxPathInfo* info = path->getPictInfo();
        if (path->runLineType != 6 || !info->filled || info->stroked || info->displayHeight > 100 ||
            page->isFilledRectangeFindStrokedBoarder(path))
            continue;
        // A negative inset grows the rectangle, here by 2 on each side.
        WzRect r = WzRectInset(info->displayRectangle(), -2, -2);
        std::vector<WzDocxRunText*> inside;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int t = 0; t < page->runTextArray->count; ++t) {
            WzDocxRunText* run = TextAt(page->runTextArray, t);
            const WzPDFCTMInfo& c = run->ctmInfo;
            WzRect box = {{c.xLeft, c.outlineY[0]}, {c.xRight - c.xLeft, c.outlineY[4] - c.outlineY[0]}};
            if (!WzRectContainsRect(r, box)) continue;
            if (inside.empty()) {
                minX = c.xLeft, maxX = c.xRight, minY = c.outlineY[0], maxY = c.outlineY[4];
            } else {
                minX = std::min(minX, c.xLeft), maxX = std::max(maxX, c.xRight);
                minY = std::min(minY, c.outlineY[0]), maxY = std::max(maxY, c.outlineY[4]);
            }
            inside.push_back(run);
        }
        // sx and sy are the width and height of the collected runs taken together. They stay 0
        // when no run was found, which fails the test below.
        float sx = maxX - minX, sy = maxY - minY;
        // A filled box as high touching its left or right edge: a cell.
        bool touched = false;
        const WzRect f = info->displayRectangle();
        // Paths matched earlier in this pass are still in pathArray, so they count as neighbours
        // here too. A neighbour must share the top and the bottom within 0.5 and meet the left or
        // right edge within 0.5.
        for (int q = 0; q < page->pathArray->count && !touched; ++q) {
            WzDocxRunPath* other = PathAt(page->pathArray, q);
            if (other->runLineType != 6 || !other->getPictInfo()->filled) continue;
            const WzRect o = other->getPictInfo()->displayRectangle();
            touched = std::fabs(o.origin.y - f.origin.y) <= 0.5f &&
                      std::fabs(o.origin.y + o.size.height - f.origin.y - f.size.height) <= 0.5f &&
                      (std::fabs(o.origin.x + o.size.width - f.origin.x) <= 0.5f ||
                       std::fabs(o.origin.x - f.origin.x - f.size.width) <= 0.5f);
        }
        // For "High": a 25-wide box against 24.67 of text differs by 0.33, under 3. A 16-high box
        // against text about 12 high differs by about 4, under twice 12.
        if (!inside.empty() && sx > 0 && std::fabs(info->displayWidth - sx) < 3 && sy > 0 &&
            2 * sy > std::fabs(info->displayHeight - sy) && !touched) {
            for (WzDocxRunText* run : inside) {
                run->rProperty.highlight = true;
                run->rProperty.highlightColor = info->fillColorValue;
            }
            removed->addObject(path);
        }
    }
    page->pathArray->removeObjectsInArray(removed);
    removed->release();
}

// A run becomes hidden when a filled type-6 box drawn later (higher pdfScanIndex) fully holds its
// frame. The box must also be opaque (fill alpha at least 0.99) and not darkensBelow. The inner
// loop stops once the run is hidden, and runs already hidden are never rechecked.
void PlainHiddenUnderBoxes(WzDocxPage* page)
{
    for (int t = 0; t < page->runTextArray->count; ++t) {
        WzDocxRunText* run = TextAt(page->runTextArray, t);
        for (int p = 0; p < page->pathArray->count && !run->rProperty.vanish; ++p) {
            WzDocxRunPath* path = PathAt(page->pathArray, p);
            WzDocxPathInfo* info = path->getPictInfo();
            if (path->runLineType == 6 && info->filled && info->fillAlpha >= 0.99f && !info->darkensBelow &&
                run->pdfScanIndex < path->pdfScanIndex &&
                WzRectContainsRect(info->displayRectangle(), run->ctmInfo.frame))
                run->rProperty.vanish = true;
        }
    }
}

void PlainHiddenText(WzDocxPage* page)
{
    // With no text there is nothing to hide, so the images are not scanned.
    if (page->runTextArray->count == 0) return;
    WzArray* work = new WzArray(page->runTextArray);
    WzArray* hidden = new WzArray();
    // The images are taken in array order. An image with alpha at most 0.6, or a path ending in
    // "png" in any case, hides nothing.
    for (int i = 0; i < page->imageArray->count; ++i) {
        WzDocxRunImage* image = dynamic_cast<WzDocxRunImage*>(page->imageArray->objectAtIndex(i));
        WzDocxImageInfo* info = image->getPictInfo();
        if (info && info->alpha <= 0.6f) continue;
        if (image->imagePath && image->imagePath->lowercaseString()->hasSuffix("png")) continue;
        WzArray* found = new WzArray();
        for (int t = 0; t < work->count; ++t) {
            WzDocxRunText* run = TextAt(work, t);
            // Only runs drawn before the image and not already vanished can be covered. The
            // image's own info is passed to CoversFrame only when it is rotated.
            if (run->pdfScanIndex < image->pdfScanIndex && !run->rProperty.vanish &&
                WzDocxPage::CoversFrame(info->displayRectangle(), info->rotation != 0 ? info : nullptr,
                                        run->ctmInfo.frame))
                found->addObject(run);
        }
        // Covered runs leave the working copy, so each run is claimed by at most one image.
        work->removeObjectsInArray(found);
        hidden->addObjectsFromArray(found);
        found->release();
    }
    page->runTextArray->removeObjectsInArray(hidden);
    hidden->release();
    work->release();
    // Scan indexes are renumbered after the runs are removed, as the fast stage does.
    page->updateAllPDFScanIndex();
}

// The reference grouping starts with the first image. It adds the first remaining image that
// intersects the group, then rescans from the start, until a full scan adds nothing. The group
// keeps the order in which images joined, and the caller releases it.
WzArray* PlainIntersectImages(WzArray* images)
{
    WzArray* group = new WzArray();
    if (!images || images->count == 0) return group;
    WzDocxRunImage* first = static_cast<WzDocxRunImage*>(images->objectAtIndex(0));
    group->addObject(first);
    // A shading image always stands alone, even when others overlap it.
    if (first->isShading) return group;
    WzArray* work = new WzArray(images);
    work->removeObjectAtIndex(0);
    for (bool grew = true; grew && work->count > 0;) {
        grew = false;
        for (int i = 0; i < work->count; ++i) {
            WzDocxRunImage* x = static_cast<WzDocxRunImage*>(work->objectAtIndex(i));
            if (x->isIntersectWithOtherImages(group)) {
                group->addObject(x);
                work->removeObjectAtIndex(i);
                grew = true;
                break;
            }
        }
    }
    work->release();
    return group;
}

// ----- Random pages -----------------------------------------------------------

// Builds the same page for a seed every time.
WzDocxPage* RandomPage(unsigned seed, int texts, int paths)
{
    // Every value comes from one generator in a fixed order, so two calls with the same seed build
    // the same page. That lets one copy go through the fast stage and the other through the plain
    // procedure.
    std::mt19937 rng(seed);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    const int colors[] = {0x000000, 0xFF0000, 0xFFFF00};
    WzDocxPage* page = newPage(300, 300);
    int index = 0;
    for (int i = 0; i < texts; ++i) {
        float x = std::round(uni(0, 250)), w = std::round(uni(2, 60)), base = std::round(uni(10, 290));
        float h = std::round(uni(4, 24));
        // Text is black or red (rng() % 2). Paths may also be yellow, so some lines and boxes
        // match no text colour.
        WzDocxRunText* run = addText(page, {"t", x, x + w, base, index++, i, h, h}, colors[rng() % 2]);
        // About 2 in 100 runs get a NaN frame origin, to check that both versions treat the broken
        // frame the same way.
        if (chance(0.02)) run->ctmInfo.frame.origin.x = std::numeric_limits<float>::quiet_NaN();
    }
    for (int i = 0; i < paths; ++i) {
        // One path in four is a horizontal line, one an upright line, and the rest filled
        // rectangles. The index counter runs across texts and paths, so drawing order mixes both.
        const int kind = rng() % 4;
        const int color = colors[rng() % 3];
        float x = std::round(uni(0, 250)), w = std::round(uni(3, 120)), y = std::round(uni(5, 295));
        if (kind == 0) {
            // Half the lines sit 0.5 off the whole grid. One in ten is 10.5 thick, past the 10
            // limit for decoration lines.
            addLine(page, x, x + w, y + (chance(0.5) ? 0.5f : 0), chance(0.1) ? 10.5f : uni(0.2f, 2), color, index++);
        } else if (kind == 1) {
            addPath(page, pathtest::newRun({{x, y}, {x, y + w}}, pathtest::stroke(1, color), index++));
        } else {
            pathtest::Paint paint = pathtest::fill(color);
            paint.stroked = chance(0.2);
            // Most boxes are 8 to 30 high, and the rest 30 to 120, some of them past the 100 limit
            // for highlights.
            float h = chance(0.8) ? std::round(uni(8, 30)) : std::round(uni(30, 120));
            addPath(page, pathtest::newRect({{x, y}, {w, h}}, paint, index++));
            // Now and then a cell beside it, as a bar of shaded cells has.
            if (chance(0.15)) addPath(page, pathtest::newRect({{x + w, y}, {20, h}}, pathtest::fill(color), index++));
        }
    }
    return page;
}

// It works for both text and path arrays because it reads only fields of the shared run type. A
// scan-index mismatch stops the check, since the later fields would then compare different runs.
void ExpectSameRuns(WzArray* a, WzArray* b)
{
    ASSERT_EQ(a->count, b->count);
    for (int i = 0; i < a->count; ++i) {
        WzDocxRun* x = static_cast<WzDocxRun*>(a->objectAtIndex(i));
        WzDocxRun* y = static_cast<WzDocxRun*>(b->objectAtIndex(i));
        ASSERT_EQ(x->pdfScanIndex, y->pdfScanIndex) << i;
        EXPECT_EQ(x->rProperty.underline, y->rProperty.underline) << i;
        EXPECT_EQ(x->rProperty.strikethrough, y->rProperty.strikethrough) << i;
        EXPECT_EQ(x->rProperty.highlight, y->rProperty.highlight) << i;
        EXPECT_EQ(x->rProperty.highlightColor.red, y->rProperty.highlightColor.red) << i;
        EXPECT_EQ(x->rProperty.highlightColor.blue, y->rProperty.highlightColor.blue) << i;
    }
}

TEST(PageDecorationsReference, UnderlineAndHighlightMatchThePlainProcedures)
{
    int decorated = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        // Each seed builds two identical pages of 80 texts and 60 paths. Both get the underline
        // step and then the highlight step, in the same order, before their runs and surviving
        // paths are compared.
        WzDocxPage* fast = RandomPage(seed, 80, 60);
        WzDocxPage* plain = RandomPage(seed, 80, 60);
        const int paths = fast->pathArray->count;
        fast->convertPathsForUnderLineIfNeed();
        PlainUnderline(plain);
        fast->convertPathsForHighLightIfNeed();
        PlainHighlight(plain);
        ExpectSameRuns(fast->runTextArray, plain->runTextArray);
        ExpectSameRuns(fast->pathArray, plain->pathArray);
        // Every path that a stage consumed counts toward the floor below.
        decorated += paths - fast->pathArray->count;
        fast->release();
        plain->release();
        // The pages are released and the garbager is emptied after each seed, so memory does not
        // pile up over 150 rounds.
        WzGarbager::SharedGarbager()->clean();
    }
    EXPECT_GT(decorated, 50);  // the pages do exercise the matches
}

TEST(PageDecorationsReference, TextUnderLaterBoxesMatchesThePlainProcedure)
{
    int hidden = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        WzDocxPage* fast = RandomPage(seed, 80, 60);
        WzDocxPage* plain = RandomPage(seed, 80, 60);
        for (WzDocxPage* page : {fast, plain}) {
            // The generator is reseeded for each page, so both pages get the same half-transparent
            // and darkensBelow boxes.
            std::mt19937 rng(seed * 104729u);
            for (int p = 0; p < page->pathArray->count; ++p) {
                WzDocxPathInfo* info = PathAt(page->pathArray, p)->getPictInfo();
                if (rng() % 6 == 0) info->setFillAlpha(0.5f);
                if (rng() % 6 == 0) info->darkensBelow = true;
            }
        }
        fast->hideTextUnderLaterBoxes();
        PlainHiddenUnderBoxes(plain);
        ASSERT_EQ(fast->runTextArray->count, plain->runTextArray->count);
        for (int t = 0; t < fast->runTextArray->count; ++t) {
            const bool vanish = TextAt(fast->runTextArray, t)->rProperty.vanish;
            EXPECT_EQ(vanish, TextAt(plain->runTextArray, t)->rProperty.vanish) << t;
            hidden += vanish ? 1 : 0;
        }
        fast->release();
        plain->release();
        WzGarbager::SharedGarbager()->clean();
    }
    EXPECT_GT(hidden, 50);
}

TEST(PageDecorationsReference, HiddenTextMatchesThePlainProcedure)
{
    int hidden = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        // Without paths, images are the only thing that can hide text.
        WzDocxPage* pages[2] = {RandomPage(seed, 80, 0), RandomPage(seed, 80, 0)};
        for (WzDocxPage* page : pages) {
            // Every seventh run is text the page does not draw.
            for (int t = 0; t < page->runTextArray->count; t += 7) TextAt(page->runTextArray, t)->rProperty.vanish = true;
            std::mt19937 rng(seed * 7919u);
            for (int i = 0; i < 6; ++i) {
                float x = float(rng() % 250), y = float(rng() % 250), w = float(20 + rng() % 120);
                // About a quarter of the images are PNG and a fifth half transparent, so the two
                // skip rules are exercised.
                const char* path = (rng() % 4 == 0) ? "a.png" : "a.jpg";
                WzDocxRunImage* image = newImage({{x, y}, {w, float(20 + rng() % 120)}}, int(rng() % 90), path,
                                                 (rng() % 5 == 0) ? 0.5f : 1.0f);
                if (rng() % 3 == 0) image->pictInfo->rotation = 30;  // corners stay the frame's
                addImage(page, image);
            }
        }
        pages[0]->filterAllRunTextArray();
        PlainHiddenText(pages[1]);
        ExpectSameRuns(pages[0]->runTextArray, pages[1]->runTextArray);
        // Every page starts with 80 runs, so the shortfall is how many runs the images hid.
        hidden += 80 - pages[0]->runTextArray->count;
        pages[0]->release();
        pages[1]->release();
        WzGarbager::SharedGarbager()->clean();
    }
    EXPECT_GT(hidden, 50);
}

TEST(PageDecorationsReference, ImageGroupsMatchThePlainScan)
{
    // One page is reused for every seed, since findIntersectImagesGroups only reads the array it
    // is given.
    WzDocxPage* page = newPage();
    int joined = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        WzArray* images = new WzArray();
        const int n = 5 + int(rng() % 60);
        for (int i = 0; i < n; ++i) {
            float x = float(rng() % 300), y = float(rng() % 300);
            float w = float(5 + rng() % 90), h = float(5 + rng() % 90);
            // Mostly in drawing order, with repeats and jumps.
            int index = (rng() % 5 == 0) ? int(rng() % n) : i;
            WzDocxRunImage* image = newImage({{x, y}, {w, h}}, index);
            image->isShading = rng() % 10 == 0;
            if (rng() % 20 == 0) image->pictInfo->displayWidth = -w;  // a negative area joins everything
            if (rng() % 40 == 0) image->pictInfo->displayX = std::numeric_limits<float>::quiet_NaN();
            images->addObject(image);
            image->release();
        }
        // The plain scan peels groups off a separate copy. The g-th group it finds must equal the
        // g-th group returned, in the same order and with the same members.
        WzArray* rest = new WzArray(images);
        WzArray* groups = page->findIntersectImagesGroups(images);
        int g = 0;
        while (rest->count > 0) {
            WzArray* expected = PlainIntersectImages(rest);
            rest->removeObjectsInArray(expected);
            ASSERT_LT(g, groups->count);
            WzArray* got = static_cast<WzArray*>(groups->objectAtIndex(g++));
            ASSERT_EQ(got->count, expected->count);
            // Each group adds its size minus its first image to the count of images that joined
            // another.
            joined += got->count - 1;
            for (int i = 0; i < got->count; ++i) EXPECT_EQ(got->objectAtIndex(i), expected->objectAtIndex(i));
            expected->release();
        }
        EXPECT_EQ(g, groups->count);
        groups->release();
        rest->release();
        images->release();
    }
    EXPECT_GT(joined, 200);
    page->release();
}

}  // namespace
