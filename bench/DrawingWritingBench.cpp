// Times writing a spreadsheet page's drawings and text as WordprocessingML:
// 40 x 150 cells, each a filled rectangle with four border strokes of its
// own (30,000 path runs written side by side, as a page past the table
// caps writes them) and a text run with a number, through the same writers
// the document uses, into a file.  Prints the best processor time (the time
// spent waiting for a processor on a shared machine left out), the bytes
// written and the nanoseconds per byte; the target is 3.5 ns per byte
// (measured on a loaded machine: 4.3 with every element written by the
// writer's element calls, 2.8 with the drawings, run properties and text
// runs written through XML fragments).
//
//     build/release/bench/DrawingWritingBench [rounds]
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "StrokedRunBench.h"
#include "WzColor.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxUtilities.h"
#include "WzGarbager.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzPath.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"

namespace {

const int kColumns = 40, kRows = 150;
const float kW = 20, kH = 7.5f, kX = 20, kY = 30;
const double kTargetNanosecondsPerByte = 3.5;

WzDocxRunPath* filledCell(float x, float y, int index) {
    WzPath* path = new WzPath();
    path->moveTo(x, y + kH);
    path->lineTo(x + kW, y + kH);
    path->lineTo(x + kW, y);
    path->lineTo(x, y);
    path->close();
    WzDocxRunPath* run = new WzDocxRunPath();
    WzDocxPathInfo* info = new WzDocxPathInfo();
    info->filled = true;
    WzColor* color = new WzColor(200 + index % 50, 210, 220 + index % 30, 255);
    info->setFillcolor(color);
    color->release();
    info->displayX = x;
    info->displayY = y;
    info->displayWidth = kW;
    info->displayHeight = kH;
    run->setPictInfo(info);
    info->release();
    run->setRunWzPath(path);
    path->release();
    run->pdfScanIndex = index;
    return run;
}

WzDocxRunPath* border(float x0, float y0, float x1, float y1, int index) {
    WzPath* path = new WzPath();
    path->moveTo(x0, y0);
    path->lineTo(x1, y1);
    WzDocxRunPath* run = strokedRun(path, index);
    WzDocxPathInfo* info = run->getPictInfo();
    info->displayX = std::min(x0, x1);
    info->displayY = std::min(y0, y1);
    info->displayWidth = x1 - x0 > 0 ? x1 - x0 : x0 - x1;
    info->displayHeight = y1 - y0 > 0 ? y1 - y0 : y0 - y1;
    return run;
}

struct Page {
    std::vector<WzDocxRunPath*> paths;
    std::vector<WzDocxRunText*> texts;
    ~Page() {
        for (WzDocxRunPath* path : paths) path->release();
        for (WzDocxRunText* text : texts) text->release();
    }
};

void makePage(Page& page) {
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    WzDocxCopyText(rPr.ascii, "Arial");
    rPr.sz = 5;
    int index = 0;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const float x = kX + column * kW, y = kY + row * kH;
            page.paths.push_back(filledCell(x, y, index++));
            page.paths.push_back(border(x, y, x + kW, y, index++));
            page.paths.push_back(border(x, y + kH, x + kW, y + kH, index++));
            page.paths.push_back(border(x, y, x, y + kH, index++));
            page.paths.push_back(border(x + kW, y, x + kW, y + kH, index++));
            WzString* number = WzString::withChars(std::to_string(row * 7919 + column * 104729).c_str());
            page.texts.push_back(new WzDocxRunText(rPr, number, nullptr));
        }
    }
}

// Writes the page's paths side by side and then its texts, inside a body
// and a paragraph as a document has them; returns the bytes written.
long writePage(Page& page, const std::string& file) {
    WzXMLFileWriter* writer = new WzXMLFileWriter(WzString::withChars(file.c_str()), false);
    writer->setPrefix("w", gl_namespace_xmlns_w);
    writer->setPrefix("v", gl_namespace_xmlns_v);
    writer->setPrefix("w10", gl_namespace_xmlns_w10);
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "body");
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
    WzDocxRunPath::WriteRuns(page.paths.data(), page.paths.size(), writer);
    for (WzDocxRunText* text : page.texts) text->writeWithXMLWriter(writer);
    writer->writeEndDocument();
    writer->release();
    struct stat info {};
    return stat(file.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

double processorMilliseconds() {
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const std::string file = "/tmp/wz-drawing-bench-" + std::to_string(getpid()) + ".xml";
    double best = 0;
    long bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        Page page;
        makePage(page);
        const double start = processorMilliseconds();
        bytes = writePage(page, file);
        const double ms = processorMilliseconds() - start;
        best = round == 0 ? ms : std::min(best, ms);
        WzGarbager::SharedGarbager()->clean();
    }
    unlink(file.c_str());
    const double perByte = bytes > 0 ? best * 1e6 / static_cast<double>(bytes) : 0;
    printf("%-44s %9.2f ms (best of %d, %.1f MB, %.2f ns per byte)\n", "40 x 150 cells: 30,000 shapes, 6,000 texts",
           best, rounds, static_cast<double>(bytes) / 1e6, perByte);
    printf("%s: at most %.1f ns per byte\n", perByte <= kTargetNanosecondsPerByte ? "PASS" : "FAIL",
           kTargetNanosecondsPerByte);
    return perByte <= kTargetNanosecondsPerByte ? 0 : 1;
}
