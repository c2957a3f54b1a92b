// Times the section layout of text boxes and table cells:
//   1. a box of 5,000 runs on 200 lines laid out into its sections (target
//      100 ms);
//   2. 1,000 cells of five runs laid out one after another (target 100 ms).
// Prints one line per measure; the exit status is 0.
#include <chrono>
#include <cstdio>
#include <string>

#include "TextRunBench.h"
#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxRunText.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

// Starts from the hidden default section properties, then sets the type, the given width and
// height, and a margin of 2 on each side.
WzDocx_SectPr boxProperty(float width, float height)
{
    WzDocx_SectPr p = WzDocxUtilities::defaultSectPropertyHiden();
    p.type = static_cast<WzDocx_PPr_SectType>(6);
    p.pgSz = {width, height};
    p.pgMar.top = p.pgMar.bottom = p.pgMar.left = p.pgMar.right = 2;
    return p;
}

double timeBox(WzDocxPage* page)
{
    WzArray* runs = new WzArray();
    int index = 0;
    // Runs go 25 to a line, 16 points apart and 13 wide, so a line's last run spans 394 to 407;
    // lines are 14 points apart and index counts across all 5,000 runs.
    for (int line = 0; line < 200; ++line) {
        for (int i = 0; i < 25; ++i) {
            const float x = 10 + 16.0f * static_cast<float>(i);
            WzDocxRunText* run = newRun("word", x, x + 13, 20 + 14.0f * static_cast<float>(line), index++);
            runs->addObject(run);
            run->release();
        }
    }
    // Only CreatePageSection is timed; building runs, releasing results and cleaning fall outside.
    const Clock::time_point start = Clock::now();
    WzArray* sections =
        WzDocxPageSection::CreatePageSection(runs, boxProperty(450, 2900), WzDocx_SectionArea_TextBox, false, page);
    const double ms = millisecondsSince(start);
    sections->release();
    runs->release();
    WzGarbager::SharedGarbager()->clean();
    return ms;
}

double timeCells(WzDocxPage* page)
{
    // Sums only the 1,000 CreatePageSection calls, so each cell's run building is left out of the
    // total.
    double ms = 0;
    for (int cell = 0; cell < 1000; ++cell) {
        WzArray* runs = new WzArray();
        for (int i = 0; i < 5; ++i) {
            const float x = 4 + 16.0f * static_cast<float>(i);
            // Each cell holds one line at y 14, with runs from x 4 to 81, inside its 90-wide box.
            WzDocxRunText* run = newRun("cell", x, x + 13, 14, i);
            runs->addObject(run);
            run->release();
        }
        const Clock::time_point start = Clock::now();
        WzArray* sections =
            WzDocxPageSection::CreatePageSection(runs, boxProperty(90, 20), WzDocx_SectionArea_TableCell, false, page);
        ms += millisecondsSince(start);
        sections->release();
        runs->release();
    }
    // Cleaning runs once after all cells, not per cell.
    WzGarbager::SharedGarbager()->clean();
    return ms;
}

}  // namespace

int main()
{
    // One 612 by 792 page is shared by both measures.
    WzDocxPage page({612, 792}, WzTransformIdentity, 1, 1, true, true);
    std::printf("a box of 5000 runs on 200 lines: %.1f ms (target 100)\n", timeBox(&page));
    std::printf("1000 cells of five runs: %.1f ms (target 100)\n", timeCells(&page));
    return 0;
}
