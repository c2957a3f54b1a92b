// Times the page layout driver (lines, merged line groups, bands, columns,
// margins and sections) on pages of in-memory runs; target under 1 s each:
//   B1  2,000 one-run lines of 10-point text at a 12-point pitch, drawn top
//       to bottom on a 24,000-point page (one band of 2,000 groups);
//   B1' the same with one run as tall as the page beside them (one group
//       of intersecting lines);
//   B2  10,000 runs on 200 lines, 50 a line, drawn column by column, so
//       that every two neighbours in a line are apart in text order.
// Prints one line per page; the exit status is 0.
#include <chrono>
#include <cstdio>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxRunText.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

using Clock = std::chrono::steady_clock;

void addRun(WzDocxPage* page, float xLeft, float xRight, float yBase, float height, int index) {
    WzDocxRunText* run = new WzDocxRunText();
    WzString* text = WzString::InitWithChars("text");
    run->setRunText(text);
    text->release();
    float top = yBase - 0.8f * height, bottom = yBase + 0.2f * height;
    WzPDFCTMInfo& info = run->ctmInfo;
    info.outlineY[0] = info.outlineY[1] = top;
    info.outlineY[2] = yBase;
    info.outlineY[3] = info.outlineY[4] = bottom;
    info.xLeft = xLeft;
    info.xRight = xRight;
    info.frame = {{xLeft, top}, {xRight - xLeft, bottom - top}};
    info.fontSize = {10, 10};
    run->pdfScanIndex = index;
    run->textScanIndex = index;
    run->rProperty.sz = 10;
    run->textWidth = xRight - xLeft;
    run->spaceWidth = 2.5f;
    page->runTextArray->addObject(run);
    run->release();
}

void timePage(const char* name, WzDocxPage* page) {
    Clock::time_point start = Clock::now();
    page->createPageWithColumn();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%-4s %6lld runs: %8.1f ms, %lld sections\n", name, static_cast<long long>(page->runTextArray->count), ms,
                static_cast<long long>(page->pageSectionArray->count));
    page->release();
    WzGarbager::SharedGarbager()->clean();
}

WzDocxPage* linesPage(bool tallRun) {
    WzDocxPage* page = new WzDocxPage({612, 24000}, WzTransformIdentity, 1, 1, true, true);
    const int kLines = 2000;
    for (int i = 0; i < kLines; ++i) addRun(page, 72, 300, 20 + 12.0f * static_cast<float>(i), 10, i);
    if (tallRun) addRun(page, 400, 420, 23990, 23980, kLines);
    return page;
}

WzDocxPage* gridPage() {
    WzDocxPage* page = new WzDocxPage({612, 2500}, WzTransformIdentity, 1, 1, true, true);
    const int kRows = 200, kColumns = 50;
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row) {
            float x = 20 + 11.0f * static_cast<float>(column);
            addRun(page, x, x + 10, 20 + 12.0f * static_cast<float>(row), 10, column * kRows + row);
        }
    return page;
}

}  // namespace

int main() {
    timePage("B1", linesPage(false));
    timePage("B1'", linesPage(true));
    timePage("B2", gridPage());
    return 0;
}
