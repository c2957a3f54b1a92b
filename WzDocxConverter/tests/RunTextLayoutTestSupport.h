// Hand-made text runs for the page-layout tests: a run of a given text laid
// upright on a base line, with its glyph box from `top` down `height`.
#ifndef RUN_TEXT_LAYOUT_TEST_SUPPORT_H
#define RUN_TEXT_LAYOUT_TEST_SUPPORT_H

#include <vector>

#include "WzArray.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzString.h"
#include "WzSystemFontSearch.h"

namespace layouttest {

struct RunSpec {
    const char* text = "a";
    float xLeft = 0;
    float xRight = 10;
    float yBase = 100;
    int pdfScanIndex = 0;
    int textScanIndex = 0;
    float sz = 10;
    float height = 10;  // glyph box from yBase - 0.8 height to yBase + 0.2 height
};

// A new run owned by the caller.
inline WzDocxRunText* newRun(const RunSpec& spec) {
    WzDocxRunText* run = new WzDocxRunText();
    WzString* text = WzString::InitWithChars(spec.text);
    run->setRunText(text);
    text->release();
    float top = spec.yBase - 0.8f * spec.height;
    float bottom = spec.yBase + 0.2f * spec.height;
    WzPDFCTMInfo& info = run->ctmInfo;
    for (int i = 0; i < 5; ++i) info.outlineX[i] = spec.xLeft;
    info.outlineY[0] = info.outlineY[1] = top;
    info.outlineY[2] = spec.yBase;
    info.outlineY[3] = info.outlineY[4] = bottom;
    info.xLeft = spec.xLeft;
    info.xRight = spec.xRight;
    info.yLeft = info.yRight = spec.yBase;
    info.frame = {{spec.xLeft, top}, {spec.xRight - spec.xLeft, bottom - top}};
    info.nextTopLeft = {spec.xLeft, top};
    info.bottomLeft = {spec.xLeft, bottom};
    info.fontSize = {spec.sz, spec.sz};
    run->pdfScanIndex = spec.pdfScanIndex;
    run->textScanIndex = spec.textScanIndex;
    run->rProperty.sz = spec.sz;
    run->textWidth = spec.xRight - spec.xLeft;
    run->spaceWidth = 0.25f * spec.sz;
    run->standardSpaceWidth = run->spaceWidth;
    return run;
}

// A new array (owned by the caller) holding the runs; the runs' own
// references pass to the array.
inline WzArray* newArrayTaking(const std::vector<WzDocxRunText*>& runs) {
    WzArray* array = new WzArray();
    for (WzDocxRunText* run : runs) {
        array->addObject(run);
        run->release();
    }
    return array;
}

inline WzDocxRunText* runIn(WzArray* array, int index) {
    return static_cast<WzDocxRunText*>(array->objectAtIndex(index));
}

// A new processed line (owned by the caller) of the runs, whose references
// pass to it.
inline WzDocxRunTextLine* newLine(const std::vector<WzDocxRunText*>& runs) {
    WzArray* array = newArrayTaking(runs);
    WzDocxRunTextLine* line = new WzDocxRunTextLine(array);
    array->release();
    return line;
}

inline const char* textOf(WzDocxRunText* run) { return run->text->UTF8String(); }

// Makes Liberation Sans (Debian's fonts-liberation) the only installed font,
// regular and bold; false when a record cannot be made.
inline bool installLiberationSansOnly() {
    std::vector<WzSystemFontRecord> fonts(2);
    bool made = WzSystemFontSearch::makeRecord("Liberation Sans", "Regular",
                                               "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0,
                                               &fonts[0]) &&
                WzSystemFontSearch::makeRecord("Liberation Sans", "Bold",
                                               "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", 0,
                                               &fonts[1]);
    if (made) WzSystemFontSearch::setInstalledFonts(fonts);
    return made;
}

}  // namespace layouttest

#endif
