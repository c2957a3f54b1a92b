// Times paragraph merging: a column of 5,000 one-line paragraphs merged,
// once where all of them join and once where none does (target 50 ms
// each).
// Prints one line per measure; the exit status is 0.
#include <chrono>
#include <cstdio>
#include <string>

#include "TextRunBench.h"
#include "WzArray.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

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
