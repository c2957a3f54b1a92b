// Times paragraph merging: a column of 5,000 one-line paragraphs merged,
// once where all of them join and once where none does (target 50 ms
// each).
// Prints one line per measure; the exit status is 0.
#include <chrono>
#include <cstdio>
#include <string>

#include "WzArray.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

WzDocxRunText* newRun(const char* text, float x, float right, float yBase, int index)
{
    WzDocxRunText* run = new WzDocxRunText();
    WzString* string = WzString::InitWithChars(text);
    run->setRunText(string);
    string->release();
    WzPDFCTMInfo& info = run->ctmInfo;
    for (int i = 0; i < 5; ++i) info.outlineX[i] = x;
    info.outlineY[0] = info.outlineY[1] = yBase - 8;
    info.outlineY[2] = yBase;
    info.outlineY[3] = info.outlineY[4] = yBase + 2;
    info.xLeft = x;
    info.xRight = right;
    info.yLeft = info.yRight = yBase;
    info.frame = {{x, yBase - 8}, {right - x, 10}};
    info.nextTopLeft = {x, yBase - 8};
    info.bottomLeft = {x, yBase + 2};
    info.fontSize = {10, 10};
    run->pdfScanIndex = index;
    run->textScanIndex = index;
    run->rProperty.sz = 10;
    run->textWidth = right - x;
    run->spaceWidth = 2.5f;
    run->standardSpaceWidth = 2.5f;
    return run;
}

double timeMerging(bool join)
{
    WzArray* column = new WzArray();
    for (int i = 0; i < 5000; ++i) {
        const float y = 50 + 14.0f * static_cast<float>(i);
        WzDocxRunText* run = newRun("words in a line", 50, 450, y, i);
        WzArray* runs = new WzArray();
        runs->addObject(run);
        run->release();
        WzDocxRunTextLine* line = new WzDocxRunTextLine(runs);
        runs->release();
        WzArray* lines = new WzArray();
        lines->addObject(line);
        line->release();
        WzDocxParagraph* p = new WzDocxParagraph(lines, 0, 14, 0, {{0, 0}, {500, 100000}}, WzDocx_PPr_JC_Left,
                                                 WzDocxUtilities::defaultSectPropertyHiden());
        lines->release();
        // A first word that would have fitted on the line above keeps the
        // paragraphs apart.
        p->firstWordWidth = join ? 20 : 0;
        column->addObject(p);
        p->release();
    }
    WzDocxPageSection* section = new WzDocxPageSection();
    section->sectionFrame = {{0, 0}, {500, 100000}};
    const Clock::time_point start = Clock::now();
    WzArray* merged = section->mergeParagraphsIfNeed(column);
    const double ms = millisecondsSince(start);
    std::printf("  (%lld paragraphs after merging)\n", static_cast<long long>(merged->count));
    merged->release();
    section->release();
    column->release();
    WzGarbager::SharedGarbager()->clean();
    return ms;
}

}  // namespace

int main()
{
    std::printf("merging 5000 one-line paragraphs, all joining: %.1f ms (target 50)\n", timeMerging(true));
    std::printf("merging 5000 one-line paragraphs, none joining: %.1f ms (target 50)\n", timeMerging(false));
    return 0;
}
