// Times the text-line work of page layout on large inputs:
//   1. a line of 5,000 one-glyph runs with a break in text order every 40
//      runs, processed and split into text-order pieces (target 50 ms);
//   2. the run normalisation before layout over 10,000 runs in 20 fonts
//      with font replacement on (target 0.3 s), against the fonts installed
//      on this machine.
// Prints one line per measure; the exit status is 0.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "WzArray.h"
#include "WzDocxFontMeasure.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

WzDocxRunText* newGlyphRun(const char* text, float xLeft, float width, int drawIndex, int textIndex) {
    WzDocxRunText* run = new WzDocxRunText();
    WzString* string = WzString::InitWithChars(text);
    run->setRunText(string);
    string->release();
    WzPDFCTMInfo& info = run->ctmInfo;
    info.outlineY[0] = info.outlineY[1] = 92;
    info.outlineY[2] = 100;
    info.outlineY[3] = info.outlineY[4] = 102;
    info.xLeft = xLeft;
    info.xRight = xLeft + width;
    info.frame = {{xLeft, 92}, {width, 10}};
    info.fontSize = {10, 10};
    run->pdfScanIndex = drawIndex;
    run->textScanIndex = textIndex;
    run->rProperty.sz = 10.3f;
    run->textWidth = width;
    run->spaceWidth = 2.5f;
    return run;
}

// `touching`: neighbours touch and join; otherwise they stand 2 points apart.
double timeLine(bool touching) {
    const int kRuns = 5000;
    WzArray* runs = new WzArray();
    int textIndex = 0;
    for (int i = 0; i < kRuns; ++i) {
        if (i > 0 && i % 40 == 0) textIndex += 7;  // a break in text order
        float x = static_cast<float>(i) * (touching ? 5.0f : 7.0f);
        WzDocxRunText* run = newGlyphRun("m", x, 5, i, textIndex++);
        runs->addObject(run);
        run->release();
    }
    Clock::time_point start = Clock::now();
    WzDocxRunTextLine* line = new WzDocxRunTextLine(runs);
    WzArray* pieces = WzDocxRunTextLine::SplitRunTextLineForContinuous(line);
    double elapsed = millisecondsSince(start);
    std::printf("line of %d runs (%s): %lld runs after joining, %lld pieces, %.2f ms (target 50 ms)\n", kRuns,
                touching ? "touching" : "apart", static_cast<long long>(line->runTextArray->count),
                static_cast<long long>(pieces->count), elapsed);
    pieces->release();
    line->release();
    runs->release();
    WzGarbager::SharedGarbager()->clean();
    return elapsed;
}

double timeNormalisation() {
    // Ten names of fonts a Debian system has, ten it has not, each with a
    // replacement it has.
    const char* installed[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans",
                               "Liberation Serif", "Liberation Mono", "DejaVu Sans Bold", "Liberation Sans Bold",
                               "Liberation Serif Italic", "DejaVu Serif Bold"};
    const char* missing[] = {"Arial", "Times New Roman", "Courier New", "Calibri", "Cambria",
                             "Garamond", "Verdana", "Tahoma", "Georgia", "Helvetica"};
    const char* words[] = {"the", "layout", "of", "a", "page", "turns", "runs", "into", "lines", "and",
                           "paragraphs", "with", "their", "spacing", "Section", "Table", "1.", "2024", "(see", "below)"};
    const int kRuns = 10000;
    std::vector<WzDocxRunText*> runs;
    for (int i = 0; i < kRuns; ++i) {
        std::string text = std::string(words[i % 20]) + " " + words[(i / 20) % 20] + " " + words[(i / 400) % 20];
        WzDocxRunText* run = newGlyphRun(text.c_str(), 0, 40, i, i);
        int font = i % 20;
        const char* name = font < 10 ? installed[font] : missing[font - 10];
        const char* replacement = font < 10 ? name : installed[font - 10];
        WzDocxCopyText(run->rProperty.ascii, name);
        for (auto& slot : run->rProperty.replaceFonts) WzDocxCopyText(slot, replacement);
        run->rProperty.bold = i % 7 == 0;
        runs.push_back(run);
    }
    WzString* language = WzString::InitWithChars("en-US");
    WzDocxFontMeasure::forget();
    Clock::time_point start = Clock::now();
    for (WzDocxRunText* run : runs) {
        run->language->release();
        run->language = language->retain();
        run->optimizePropertyAtStart(true);
    }
    double elapsed = millisecondsSince(start);
    std::printf("normalisation of %d runs in 20 fonts with replacement: %.1f ms (target 300 ms), %zu answers kept\n",
                kRuns, elapsed, WzDocxFontMeasure::rememberedCount());
    for (WzDocxRunText* run : runs) run->release();
    language->release();
    WzGarbager::SharedGarbager()->clean();
    return elapsed;
}

}  // namespace

int main() {
    timeLine(false);
    timeLine(true);
    timeNormalisation();
    return 0;
}
