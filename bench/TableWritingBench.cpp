// Times a ruled table from its paths to its XML: rule detection, the area's
// grid points and gate, the table with its rows, cells and texts, the
// properties with merged cells, and the w:tbl written to a file.  Two pages:
// a 60 x 60 ruled grid of 20 x 12 pt cells with a word in every cell, and
// the same grid with 2 x 2 blocks left unruled inside (870 of them: blocks
// staggered by a column every other block row and none in the last column,
// so that every grid line is drawn somewhere and the blocks stay merged
// cells of the one grid).
//
//     build/release/bench/TableWritingBench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "RunTextLayoutTestSupport.h"
#include "StrokedRunBench.h"
#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxTable.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableParser.h"
#include "WzGarbager.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzPath.h"
#include "WzString.h"
#include "WzXMLFileWriter.h"

namespace {

const int kCells = 60;
const float kW = 20, kH = 12, kX = 30, kY = 30;

WzDocxRunPath* rule(float x0, float y0, float x1, float y1, int index) {
    WzPath* path = new WzPath();
    path->moveTo(x0, y0);
    path->lineTo(x1, y1);
    return strokedRun(path, index);
}

// Whether the rule right of (below, when !right) cell (column, row) is left
// out: inside a 2 x 2 block when `merged`.
bool open(bool merged, int column, int row, bool right) {
    if (!merged)
        return false;
    const int shift = (row / 2) % 2;
    if (column < shift)
        return false;
    const int blockColumn = shift + 2 * ((column - shift) / 2);
    // The last column stays unmerged in every block row, so each grid line
    // keeps a drawn piece.
    if (blockColumn + 1 >= kCells - 1)
        return false;
    return right ? column == blockColumn : row % 2 == 0;
}

// One path run per drawn piece of each grid line.
WzArray* gridPaths(bool merged) {
    WzArray* runs = new WzArray();
    int index = 0;
    auto add = [&](WzDocxRunPath* run) {
        runs->addObject(run);
        run->release();
    };
    add(rule(kX, kY, kX + kCells * kW, kY, index++));
    add(rule(kX, kY + kCells * kH, kX + kCells * kW, kY + kCells * kH, index++));
    add(rule(kX, kY, kX, kY + kCells * kH, index++));
    add(rule(kX + kCells * kW, kY, kX + kCells * kW, kY + kCells * kH, index++));
    for (int column = 0; column + 1 < kCells; ++column) {
        int start = -1;
        for (int row = 0; row <= kCells; ++row) {
            bool drawn = row < kCells && !open(merged, column, row, true);
            if (drawn && start < 0)
                start = row;
            if (!drawn && start >= 0) {
                float x = kX + (column + 1) * kW;
                add(rule(x, kY + start * kH, x, kY + row * kH, index++));
                start = -1;
            }
        }
    }
    for (int row = 0; row + 1 < kCells; ++row) {
        int start = -1;
        for (int column = 0; column <= kCells; ++column) {
            bool drawn = column < kCells && !open(merged, column, row, false);
            if (drawn && start < 0)
                start = column;
            if (!drawn && start >= 0) {
                float y = kY + (row + 1) * kH;
                add(rule(kX + start * kW, y, kX + column * kW, y, index++));
                start = -1;
            }
        }
    }
    return runs;
}

void convert(WzArray* paths, int* merged, int* rows) {
    WzDocxTableParser* parser = new WzDocxTableParser();
    parser->pageWidth = 1400;
    parser->pageHeight = 900;
    parser->begainPage();
    for (int64_t i = 0; i < paths->count; i++)
        parser->addRunPathIfNeed(static_cast<WzDocxRunPath*>(paths->objects[i]));
    WzArray* areas = parser->createAllTableAreas();
    *merged = -1;
    *rows = 0;
    for (int64_t a = 0; a < areas->count; ++a) {
        WzDocxTableArea* area = static_cast<WzDocxTableArea*>(areas->objects[a]);
        if (!area->isValidTableArea())
            continue;
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) {
                layouttest::RunSpec spec;
                spec.text = "word";
                spec.xLeft = kX + column * kW + 2;
                spec.xRight = spec.xLeft + 14;
                spec.yBase = kY + row * kH + 9;
                spec.height = 8;
                WzDocxRunText* text = layouttest::newRun(spec);
                area->addRunText(text);
                text->release();
            }
        }
        WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
        if (table == nullptr)
            continue;
        table->convertToXMLProperty();
        table->changeXMLPropertyTextWrappingToNone();
        std::string path = "/tmp/wz-table-bench-" + std::to_string(getpid()) + ".xml";
        WzXMLFileWriter* writer = new WzXMLFileWriter(WzString::withChars(path.c_str()), false);
        writer->setPrefix("w", gl_namespace_xmlns_w);
        writer->pushNamespaceStack();
        table->writeWithXMLWriter(writer);
        writer->closeFile();
        writer->release();
        unlink(path.c_str());
        *merged = int(table->cellGroupArray->count);
        *rows = int(table->tableRowArray->count);
        table->release();
    }
    areas->release();
    parser->clearTableLineInvalidRunPaths();
    parser->endPage();
    parser->release();
}

void timeIt(const char* name, int rounds, bool merged) {
    double best = 1e9;
    int groups = 0, rows = 0;
    for (int r = 0; r < rounds; r++) {
        WzArray* paths = gridPaths(merged);
        auto start = std::chrono::steady_clock::now();
        convert(paths, &groups, &rows);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        paths->release();
        WzGarbager::SharedGarbager()->clean();
        if (ms < best)
            best = ms;
    }
    printf("%-44s %9.2f ms (best of %d, %d rows, %d merged cells)\n", name, best, rounds, rows, groups);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    timeIt("60 x 60 ruled grid, a word per cell", rounds, false);
    timeIt("the same, 2 x 2 blocks unruled inside", rounds, true);
    return 0;
}
