// A clock in milliseconds and a one-line text run of 10-point characters,
// for the layout benchmarks.
#ifndef TEXT_RUN_BENCH_H
#define TEXT_RUN_BENCH_H

#include <chrono>

#include "WzDocxRunText.h"
#include "WzString.h"

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A new run (owned by the caller) of `text` from `x` to `right` on the
// baseline `yBase`, read `index`th on its page.
inline WzDocxRunText* newRun(const char* text, float x, float right, float yBase, int index)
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

#endif
