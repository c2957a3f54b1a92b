// Hand-made pages for the tests and benchmarks of the page pipeline stages
// on decorations, fonts, images and paths: a page of a given size with run
// texts of a colour, lines and boxes drawn by path runs, and pictures.
#ifndef PAGE_STAGE_TEST_SUPPORT_H
#define PAGE_STAGE_TEST_SUPPORT_H

#include <cstring>

#include "PathRunTestSupport.h"
#include "RunTextLayoutTestSupport.h"
#include "WzDocxPage.h"
#include "WzDocxRunImage.h"

namespace pagetest {

inline WzDocxPage* newPage(float width = 612, float height = 792)
{
    return new WzDocxPage({width, height}, WzTransformIdentity, 1, 1, true, true);
}

// A run text on the page (the page holds it); colour 0xRRGGBB, opaque.
inline WzDocxRunText* addText(WzDocxPage* page, layouttest::RunSpec spec, int rgb = 0)
{
    WzDocxRunText* run = layouttest::newRun(spec);
    run->rProperty.color = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, 255};
    page->runTextArray->addObject(run);
    run->release();
    return run;
}

// A stroked horizontal line from x0 to x1 whose record says it lies from
// y down `height` (the stroke's extent).
inline WzDocxRunPath* addLine(WzDocxPage* page, float x0, float x1, float y, float height, int rgb = 0,
                              int scanIndex = 0)
{
    WzDocxRunPath* line = pathtest::newRun({{x0, y}, {x1, y}}, pathtest::stroke(height, rgb), scanIndex);
    line->getPictInfo()->displayHeight = height;
    page->pathArray->addObject(line);
    line->release();
    return line;
}

inline WzDocxRunPath* addPath(WzDocxPage* page, WzDocxRunPath* path)
{
    page->pathArray->addObject(path);
    path->release();
    return path;
}

// A picture with its record: frame, alpha, rotation and the file path.
inline WzDocxRunImage* newImage(WzRect frame, int scanIndex, const char* path = "picture.jpg", float alpha = 1)
{
    WzDocxRunImage* image = new WzDocxRunImage();
    image->pictInfo = new WzDocxImageInfo();
    image->pictInfo->displayX = frame.origin.x;
    image->pictInfo->displayY = frame.origin.y;
    image->pictInfo->displayWidth = frame.size.width;
    image->pictInfo->displayHeight = frame.size.height;
    image->pictInfo->alpha = alpha;
    const float x0 = frame.origin.x, y0 = frame.origin.y;
    const float x1 = x0 + frame.size.width, y1 = y0 + frame.size.height;
    image->pictInfo->corners[0] = {x0, y0};
    image->pictInfo->corners[1] = {x1, y0};
    image->pictInfo->corners[2] = {x1, y1};
    image->pictInfo->corners[3] = {x0, y1};
    if (path) {
        image->imagePath = WzString::InitWithChars(path);
    }
    image->setPdfScanIndex(scanIndex);
    return image;
}

inline WzDocxRunImage* addImage(WzDocxPage* page, WzDocxRunImage* image)
{
    page->imageArray->addObject(image);
    image->release();
    return image;
}

}  // namespace pagetest

#endif
