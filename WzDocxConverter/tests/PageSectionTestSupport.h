// The runs a page's layout keeps: the runs of the lines in its sections'
// columns, section by section, column by column, line by line.  Lines join
// the glyph runs of a word into its first run, so these are the words, while
// the page's runTextArray also keeps the glyph runs that were joined.
#ifndef PAGE_SECTION_TEST_SUPPORT_H
#define PAGE_SECTION_TEST_SUPPORT_H

#include <vector>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"

inline std::vector<WzDocxRunText*> layoutRunsOf(WzDocxPage* page) {
    std::vector<WzDocxRunText*> runs;
    WzArray* sections = page->pageSectionArray;
    for (int s = 0; s < sections->count; ++s) {
        WzArray* columns = static_cast<WzDocxPageSection*>(sections->objectAtIndex(s))->columGroupArray;
        for (int c = 0; c < columns->count; ++c) {
            WzArray* lines = static_cast<WzArray*>(columns->objectAtIndex(c));
            for (int l = 0; l < lines->count; ++l) {
                WzArray* lineRuns = static_cast<WzDocxRunTextLine*>(lines->objectAtIndex(l))->runTextArray;
                for (int r = 0; r < lineRuns->count; ++r) runs.push_back(static_cast<WzDocxRunText*>(lineRuns->objectAtIndex(r)));
            }
        }
    }
    return runs;
}

#endif
