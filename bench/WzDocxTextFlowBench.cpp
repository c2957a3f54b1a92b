// Times a page of runs all the way to its written body: the page pipeline
// (lines, columns, sections, paragraphs, objects to write), then the page
// written as WordprocessingML and, from a second page of the same runs, as
// text, both to /dev/null.  Target: under 1 s each.
//   B1  2,000 one-run lines of 10-point text at a 12-point pitch, drawn top
//       to bottom (a page 24,000 points high);
//   B1' the same with one run as tall as the page beside them;
//   B2  10,000 runs on 200 lines, 50 a line, drawn column by column.
// Prints one line per measure; the exit status is 0.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxRunText.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

WzDocxRunText* newRun(const char* text, float x, float width, float top, float height, int index) {
    WzDocxRunText* run = new WzDocxRunText();
    WzString* string = WzString::InitWithChars(text);
    run->setRunText(string);
    string->release();
    const float base = top + 0.8f * height;
    WzPDFCTMInfo& info = run->ctmInfo;
    for (int i = 0; i < 5; ++i) info.outlineX[i] = x;
    info.outlineY[0] = info.outlineY[1] = top;
    info.outlineY[2] = base;
    info.outlineY[3] = info.outlineY[4] = top + height;
    info.xLeft = x;
    info.xRight = x + width;
    info.yLeft = info.yRight = base;
    info.frame = {{x, top}, {width, height}};
    info.nextTopLeft = {x + width, top};
    info.bottomLeft = {x, top + height};
    info.fontSize = {height, height};
    run->pdfScanIndex = index;
    run->textScanIndex = index;
    run->rProperty.sz = height;
    run->textWidth = width;
    run->spaceWidth = 0.25f * height;
    run->standardSpaceWidth = run->spaceWidth;
    return run;
}

using Fill = std::function<void(WzArray*)>;

double timePage(float height, const Fill& fill, bool text) {
    WzDocxPage* page = new WzDocxPage({612, height}, WzTransformIdentity, 1, 0, true, true);
    fill(page->runTextArray);
    const auto start = Clock::now();
    page->processPDFPage(text);
    WzString* sink = WzString::InitWithChars("/dev/null");
    if (text) {
        WzTextFileWriter* writer = new WzTextFileWriter(sink, false);
        page->writePageWithTextWriter(writer);
        writer->release();
    } else {
        WzXMLFileWriter* writer = new WzXMLFileWriter(sink, false);
        page->writePageWithXMLWriter(writer);
        writer->release();
    }
    const double ms = millisecondsSince(start);
    sink->release();
    page->release();
    WzGarbager::SharedGarbager()->clean();
    return ms;
}

void add(WzArray* runs, WzDocxRunText* run) {
    runs->addObject(run);
    run->release();
}

void lines(WzArray* runs) {
    for (int i = 0; i < 2000; ++i) add(runs, newRun("lines of text", 72, 60, 36 + 12.0f * i, 10, i));
}

void linesAndTallRun(WzArray* runs) {
    lines(runs);
    add(runs, newRun("tall", 400, 20, 36, 24000, 2000));
}

void grid(WzArray* runs) {
    int index = 0;
    for (int column = 0; column < 50; ++column)
        for (int line = 0; line < 200; ++line)
            add(runs, newRun("w", 20 + 11.5f * column, 8, 36 + 12.0f * line, 10, index++));
}

}  // namespace

int main() {
    struct Case {
        const char* name;
        float height;
        Fill fill;
    } cases[] = {
        {"B1  2,000 lines", 24100, lines},
        {"B1' 2,000 lines and a run as tall as the page", 24100, linesAndTallRun},
        {"B2  10,000 runs on 200 lines drawn by column", 2500, grid},
    };
    for (const Case& c : cases) {
        std::printf("%s: document.xml %.1f ms, text %.1f ms (target 1000 ms each)\n", c.name,
                    timePage(c.height, c.fill, false), timePage(c.height, c.fill, true));
    }
    return 0;
}
