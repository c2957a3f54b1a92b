// The table stages that search by index compared with the plain procedures
// they replace, on seeded random tables: texts and nested tables placed into
// cells (the cell index by rows and right edges), and merged cells (runs
// stacked by their grid position), the texts of a band between two rows of
// grid points, and the sets that take each object once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <unordered_set>
#include <vector>

#include "RunTextLayoutTestSupport.h"
#include "WzArray.h"
#include "WzDocxRunText.h"
#include "WzDocxTable.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableCell.h"
#include "WzDocxTableCellGroup.h"
#include "WzDocxTablePoint.h"
#include "WzDocxTableRow.h"
#include "WzDocxUtilities.h"
#include "WzDocxHeldObjects.h"
#include "WzDocxTextsByMiddle.h"

namespace {

using Cells = std::vector<WzDocxTableCell*>;

// ----- Placement ------------------------------------------------------------

double areaOf(WzRect r) { return double(r.size.width) * double(r.size.height); }

double overlapOf(WzRect a, WzRect b) { return areaOf(WzRectIntersection(a, b)); }

double gapBetween(WzRect a, WzRect b) {
    double dx = std::max({0.0, double(WzRectGetMinX(a)) - WzRectGetMaxX(b), double(WzRectGetMinX(b)) - WzRectGetMaxX(a)});
    double dy = std::max({0.0, double(WzRectGetMinY(a)) - WzRectGetMaxY(b), double(WzRectGetMinY(b)) - WzRectGetMaxY(a)});
    return std::hypot(dx, dy);
}

// Every cell of the table, row by row.
Cells allCells(WzDocxTable* table) {
    Cells cells;
    for (int64_t r = 0; r < table->tableRowArray->count; ++r) {
        WzArray* row = static_cast<WzDocxTableRow*>(table->tableRowArray->objects[r])->tableCellArray;
        for (int64_t c = 0; c < row->count; ++c) cells.push_back(static_cast<WzDocxTableCell*>(row->objects[c]));
    }
    return cells;
}

// The plain search: the cell `r` overlaps most (the first on ties), else the
// nearest (the first on ties), looking at every cell.
WzDocxTableCell* plainBestCell(const Cells& cells, WzRect r) {
    WzDocxTableCell* best = nullptr;
    double most = 0;
    for (WzDocxTableCell* cell : cells) {
        double overlap = overlapOf(cell->bounds, r);
        if (overlap > most) {
            most = overlap;
            best = cell;
        }
    }
    if (best) return best;
    double nearest = std::numeric_limits<double>::infinity();
    for (WzDocxTableCell* cell : cells) {
        double d = gapBetween(cell->bounds, r);
        if (d < nearest) {
            nearest = d;
            best = cell;
        }
    }
    return best;
}

// What each cell should hold by the plain procedure: a nested table goes to
// the first cell holding its origin moved in by (2, 2), else to its best
// cell; a text to every cell covering more than half of it, else to its best
// cell.
struct Holdings {
    std::vector<std::vector<WzObject*>> texts, tables;
    int fallbacks = 0;  // texts and tables placed by the best-cell search
};

Holdings plainPlacement(WzDocxTable* table) {
    const Cells cells = allCells(table);
    Holdings want;
    want.texts.resize(cells.size());
    want.tables.resize(cells.size());
    auto indexOf = [&](WzDocxTableCell* cell) { return size_t(std::find(cells.begin(), cells.end(), cell) - cells.begin()); };
    for (int64_t c = 0; c < table->childTableArray->count; ++c) {
        WzDocxTable* child = static_cast<WzDocxTable*>(table->childTableArray->objects[c]);
        WzPoint origin = {child->bounds.origin.x + 2, child->bounds.origin.y + 2};
        WzDocxTableCell* holder = nullptr;
        for (WzDocxTableCell* cell : cells) {
            if (WzRectContainsPoint(cell->bounds, origin)) {
                holder = cell;
                break;
            }
        }
        if (!holder) {
            holder = plainBestCell(cells, child->bounds);
            ++want.fallbacks;
        }
        if (holder) want.tables[indexOf(holder)].push_back(child);
    }
    for (int64_t t = 0; t < table->runTextArray->count; ++t) {
        WzDocxRunText* text = static_cast<WzDocxRunText*>(table->runTextArray->objects[t]);
        WzRect r = text->displayRect();
        bool placed = false;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (overlapOf(cells[i]->bounds, r) > 0.5 * areaOf(r)) {
                want.texts[i].push_back(text);
                placed = true;
            }
        }
        if (!placed) {
            if (WzDocxTableCell* cell = plainBestCell(cells, r)) want.texts[indexOf(cell)].push_back(text);
            ++want.fallbacks;
        }
    }
    return want;
}

std::vector<WzObject*> objectsOf(WzArray* list) { return std::vector<WzObject*>(list->objects, list->objects + list->count); }

// Rows of grid points: `rows` + 1 bands, `columns` + 1 points each, every
// point moved off its grid line by up to `jitter` (less than a row band).
WzArray* pointRows(std::mt19937& random, int columns, int rows, float x, float y, float w, float h, float jitter) {
    std::uniform_real_distribution<float> off(-jitter, jitter);
    std::vector<float> xs{x}, ys{y};
    for (int c = 0; c < columns; ++c) xs.push_back(xs.back() + w * (0.3f + float(random() % 8) / 4));
    for (int r = 0; r < rows; ++r) ys.push_back(ys.back() + h * (0.5f + float(random() % 6) / 4));
    WzArray* result = new WzArray();
    for (float rowY : ys) {
        WzArray* row = new WzArray();
        for (float columnX : xs) {
            WzDocxTablePoint* point = new WzDocxTablePoint(1, {columnX + off(random), rowY + off(random)});
            row->addObject(point);
            point->release();
        }
        result->addObject(row);
        row->release();
    }
    return result;
}

WzRect boundsOfRows(WzArray* rows) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int64_t r = 0; r < rows->count; ++r) {
        WzArray* row = static_cast<WzArray*>(rows->objects[r]);
        for (int64_t i = 0; i < row->count; ++i) {
            WzPoint p = static_cast<WzDocxTablePoint*>(row->objects[i])->point;
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

WzDocxTableArea* areaWithPointRows(WzArray* rows) {
    WzDocxTableArea* area = new WzDocxTableArea();
    area->tablePointRows = rows;
    area->bounds = boundsOfRows(rows);
    return area;
}

TEST(WzDocxTableReference, TextsAndNestedTablesGoToTheCellsThePlainSearchFinds) {
    std::mt19937 random(4507);
    int placedOutside = 0, fallbacks = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int columns = 1 + int(random() % 7), rows = 1 + int(random() % 7);
        // Every other table on whole points, so that edges meet exactly.
        const float jitter = round % 2 ? 1.5f : 0;
        WzDocxTableArea* area = areaWithPointRows(pointRows(random, columns, rows, 40, 60, 50, 20, jitter));
        const WzRect outer = area->bounds;
        // Nested tables anywhere near the table, some past its edges, some
        // with their origin moved in by (2, 2) on a grid point.
        WzArray* firstRow = static_cast<WzArray*>(area->tablePointRows->objects[random() % (rows + 1)]);
        for (int n = int(random() % 4); n > 0; --n) {
            float x = WzRectGetMinX(outer) - 30 + float(random() % int(outer.size.width + 60));
            float y = WzRectGetMinY(outer) - 30 + float(random() % int(outer.size.height + 60));
            if (random() % 2) {
                WzPoint corner = static_cast<WzDocxTablePoint*>(firstRow->objects[random() % (columns + 1)])->point;
                x = corner.x - 2, y = corner.y - 2;
            }
            WzDocxTableArea* child = areaWithPointRows(pointRows(random, 1 + int(random() % 2), 1, x, y, 8, 6, 0));
            area->childAreaArray->addObject(child);
            child->release();
        }
        // Texts of every size, inside, across rules and outside.
        for (int t = int(random() % 25); t > 0; --t) {
            layouttest::RunSpec spec;
            spec.xLeft = WzRectGetMinX(outer) - 40 + float(random() % int(outer.size.width + 80));
            spec.xRight = spec.xLeft + float(random() % 90);
            spec.yBase = WzRectGetMinY(outer) - 30 + float(random() % int(outer.size.height + 60));
            spec.height = float(random() % 30);
            WzDocxRunText* text = layouttest::newRun(spec);
            area->runTextArray->addObject(text);
            text->release();
            if (!WzRectContainsRect(outer, text->displayRect())) ++placedOutside;
        }
        WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, nullptr);
        ASSERT_NE(table, nullptr);
        const Holdings want = plainPlacement(table);
        fallbacks += want.fallbacks;
        const Cells cells = allCells(table);
        ASSERT_EQ(cells.size(), size_t(columns * rows));
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(objectsOf(cells[i]->runTextArray), want.texts[i]) << "cell " << i;
            EXPECT_EQ(objectsOf(cells[i]->childTableArray), want.tables[i]) << "cell " << i;
        }
        table->release();
        area->release();
    }
    // The inputs reach past the table and the best-cell search.
    EXPECT_GT(placedOutside, 100);
    EXPECT_GT(fallbacks, 100);
}

// ----- Merged cells -----------------------------------------------------------

bool visible(const WzDocx_Border& border) { return border.style > 1; }

// Horizontal runs, literally: the first remaining cell starts a run; each
// later remaining cell in the run's row and next column joins it when the
// run with it has no visible rule inside and equal shadings at its ends;
// cells elsewhere are skipped.  Repeated on the remaining cells of the row.
std::vector<Cells> plainRunsOfRow(Cells left) {
    std::vector<Cells> runs;
    while (!left.empty()) {
        Cells run{left[0]};
        Cells rest;
        for (size_t i = 1; i < left.size(); ++i) {
            WzDocxTableCell* cell = left[i];
            bool joins = false;
            if (cell->rowIndex.location == run[0]->rowIndex.location &&
                cell->columnIndex.location == run[0]->columnIndex.location + int64_t(run.size())) {
                Cells tried = run;
                tried.push_back(cell);
                joins = IsEqualShading(tried.front()->tcProperty.shd, tried.back()->tcProperty.shd);
                for (size_t k = 0; k < tried.size(); ++k) {
                    if (k + 1 < tried.size() && visible(tried[k]->tcProperty.tcBorders.right)) joins = false;
                    if (k > 0 && visible(tried[k]->tcProperty.tcBorders.left)) joins = false;
                }
            }
            (joins ? run : rest).push_back(cell);
        }
        runs.push_back(run);
        left = rest;
    }
    return runs;
}

// Runs stacked, literally: the first remaining run starts a group; each
// later remaining run as long as it, starting in the group's next row and
// its column, joins when the group with it has no visible rule between its
// runs and the first cell shaded as the last.  Groups of one cell are no
// merged cells.  Each group's cells are sorted by grid position and split
// into rows.
std::vector<std::vector<Cells>> plainGroups(const std::vector<Cells>& rows) {
    std::vector<Cells> runs;
    for (const Cells& row : rows)
        for (const Cells& run : plainRunsOfRow(row)) runs.push_back(run);
    std::vector<std::vector<Cells>> groups;
    while (!runs.empty()) {
        std::vector<Cells> group{runs[0]};
        std::vector<Cells> rest;
        for (size_t i = 1; i < runs.size(); ++i) {
            const Cells& run = runs[i];
            bool joins = false;
            if (run.size() == group[0].size() &&
                run[0]->rowIndex.location == group[0][0]->rowIndex.location + int64_t(group.size()) &&
                run[0]->columnIndex.location == group[0][0]->columnIndex.location) {
                std::vector<Cells> tried = group;
                tried.push_back(run);
                joins = IsEqualShading(tried.front().front()->tcProperty.shd, tried.back().back()->tcProperty.shd);
                for (size_t k = 0; k < tried.size(); ++k) {
                    for (WzDocxTableCell* cell : tried[k]) {
                        if (k + 1 < tried.size() && visible(cell->tcProperty.tcBorders.bottom)) joins = false;
                        if (k > 0 && visible(cell->tcProperty.tcBorders.top)) joins = false;
                    }
                }
            }
            if (joins)
                group.push_back(run);
            else
                rest.push_back(run);
        }
        runs = rest;
        if (group.size() < 2 && group[0].size() < 2) continue;
        Cells flat;
        for (const Cells& run : group) flat.insert(flat.end(), run.begin(), run.end());
        std::stable_sort(flat.begin(), flat.end(), [](WzDocxTableCell* a, WzDocxTableCell* b) {
            if (a->rowIndex.location != b->rowIndex.location) return a->rowIndex.location < b->rowIndex.location;
            return a->columnIndex.location < b->columnIndex.location;
        });
        std::vector<Cells> split;
        for (WzDocxTableCell* cell : flat) {
            if (split.empty() || split.back()[0]->rowIndex.location != cell->rowIndex.location) split.push_back({});
            split.back().push_back(cell);
        }
        groups.push_back(split);
    }
    return groups;
}

TEST(WzDocxTableReference, MergedCellsAreTheGroupsOfThePlainProcedure) {
    std::mt19937 random(4512);
    const WzDocx_Border drawn = WzDocxUtilities::defaultBorder_SingleLine();
    WzDocx_Border none = WzDocxUtilities::defaultBorder_None(), nil = none;
    nil.style = WzDocx_Border_Nil;
    const WzDocx_Border styles[] = {drawn, none, nil, none, nil};
    WzDocx_Shading grey = WzDocxUtilities::defaultShading();
    grey.style = WzDocx_Shading_Clear;
    grey.fill = {192, 192, 192, 255};
    int merged = 0, tall = 0;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int columns = 1 + int(random() % 6), rowCount = 1 + int(random() % 6);
        std::vector<Cells> rows;
        WzArray* rowLists = new WzArray();
        std::vector<WzObject*> made;
        for (int r = 0; r < rowCount; ++r) {
            WzArray* list = new WzArray();
            rows.push_back({});
            for (int c = 0; c < columns; ++c) {
                WzDocxTableCell* cell = new WzDocxTableCell();
                cell->rowIndex = {r, 1};
                cell->columnIndex = {c, 1};
                // Mostly open sides, so runs and stacks form; each side on
                // its own, so the two sides of a rule may disagree.
                WzDocx_Borders& b = cell->tcProperty.tcBorders;
                b.top = styles[random() % 5];
                b.bottom = styles[random() % 5];
                b.left = styles[random() % 5];
                b.right = styles[random() % 5];
                if (random() % 4 == 0) cell->tcProperty.shd = grey;
                list->addObject(cell);
                rows.back().push_back(cell);
                cell->release();
            }
            rowLists->addObject(list);
            list->release();
        }
        const std::vector<std::vector<Cells>> want = plainGroups(rows);
        WzArray* groups = WzDocxTableCellGroup::FindAllRowGroupCells(rowLists);
        ASSERT_EQ(groups->count, int64_t(want.size()));
        for (size_t g = 0; g < want.size(); ++g) {
            WzArray* got = static_cast<WzArray*>(groups->objects[g]);
            ASSERT_EQ(got->count, int64_t(want[g].size())) << "group " << g;
            for (size_t r = 0; r < want[g].size(); ++r) {
                std::vector<WzObject*> expected(want[g][r].begin(), want[g][r].end());
                EXPECT_EQ(objectsOf(static_cast<WzArray*>(got->objects[r])), expected) << "group " << g << " row " << r;
            }
            ++merged;
            tall += want[g].size() > 1;
        }
        groups->release();
        rowLists->release();
    }
    // Side-by-side and stacked merged cells both occur.
    EXPECT_GT(merged, 100);
    EXPECT_GT(tall, 30);
}

// ----- Texts of a band and held objects -------------------------------------

TEST(WzDocxTableReference, BandsTakeTheTextsALookAtEveryTextTakes) {
    std::mt19937 random(58);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int round = 0; round < 200; ++round) {
        // Middles on a coarse lattice so that ties and middles on a band's
        // edge are common; some boxes without a middle, some turned over.
        std::vector<WzRect> rects;
        const int count = int(random() % 60);
        for (int i = 0; i < count; ++i) {
            float y = float(int(random() % 40)) * 2.5f;
            float h = float(int(random() % 5)) - 1.0f;
            if (random() % 17 == 0) y = nan;
            rects.push_back({{float(random() % 100), y}, {10, h}});
        }
        const WzDocxTextsByMiddle byMiddle(rects);
        for (int band = 0; band < 20; ++band) {
            float top = float(int(random() % 44)) * 2.5f - 5.0f;
            float bottom = top + float(int(random() % 20)) * 1.25f - 2.5f;
            if (random() % 23 == 0) bottom = nan;
            std::vector<size_t> want;
            for (size_t t = 0; t < rects.size(); ++t) {
                const float middle = WzRectGetMidY(rects[t]);
                if (bottom > top && middle > top && middle < bottom) want.push_back(t);
            }
            ASSERT_EQ(byMiddle.between(top, bottom), want) << "round " << round << " band " << band;
        }
    }
}

TEST(WzDocxTableReference, HeldObjectsAnswerAsAHashSet) {
    std::mt19937 random(58);
    std::vector<WzArray*> pool;
    for (int i = 0; i < 80; ++i) pool.push_back(new WzArray());
    for (int round = 0; round < 100; ++round) {
        // Few objects (the short list), and many (past it into the table).
        const size_t kinds = round % 2 ? 12 : pool.size();
        WzDocxHeldObjects held;
        std::unordered_set<WzObject*> plain;
        for (int step = 0; step < 150; ++step) {
            WzObject* object = pool[random() % kinds];
            ASSERT_EQ(held.contains(object), plain.count(object) > 0);
            ASSERT_EQ(held.insert(object), plain.insert(object).second) << "round " << round << " step " << step;
        }
    }
    for (WzArray* list : pool) list->release();
}

}  // namespace
