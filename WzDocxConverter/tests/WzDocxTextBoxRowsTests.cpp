/*
 * Checks how WzDocxTextBoxRows::RowsOf groups boxes into the rows of a grid, case by case against
 * an expected list of rows. Per these cases, rows come back top first whatever order they were
 * drawn in, and a taller box starting within the first box's height joins that row in drawn order.
 * No grid, an empty result, is expected for fewer than four boxes, a box at NaN, a single column,
 * scattered labels, or two rows sharing only one left edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WzDocxTextBoxRows.h"

namespace {

using Rows = std::vector<std::vector<size_t>>;

// One case: `what` names it in failure messages, and `rows` holds indices into `boxes`, top row
// first.
struct RowsCase {
    const char* what;
    std::vector<WzRect> boxes;
    Rows rows;
};

// Cells of a table drawn as boxes: a header of three cells (the third
// two lines high) and rows below sharing their left edges.
TEST(WzDocxTextBoxRows, BoxesStandingInRowsOfAGrid) {
    // A NaN y gives the last box of one case no place on the page.
    const float nan = std::nanf("");
    const std::vector<RowsCase> cases = {
        {"a header over a row, one left edge in from the header's",
         {{{58, 60}, {64, 13}}, {{171, 60}, {48, 13}}, {{222, 60}, {110, 23}},
          {{93, 137}, {64, 13}}, {{171, 137}, {21, 14}}, {{222, 137}, {102, 13}}},
         {{0, 1, 2}, {3, 4, 5}}},
        {"a taller box starting within the first box's height joins its row, in the order drawn",
         {{{58, 60}, {64, 13}}, {{171, 60}, {48, 13}}, {{58, 93}, {47, 13}}, {{599, 101}, {38, 26}},
          {{559, 101}, {38, 26}}, {{171, 93}, {28, 13}}},
         {{0, 1}, {2, 3, 4, 5}}},
        {"a box under another of the row starts the next row",
         {{{58, 60}, {64, 13}}, {{222, 60}, {100, 13}}, {{222, 70}, {98, 10}}, {{58, 90}, {64, 13}},
          {{222, 90}, {100, 13}}},
         {{0, 1}, {2}, {3, 4}}},
        {"rows drawn bottom first are read top first",
         {{{58, 90}, {64, 13}}, {{222, 90}, {100, 13}}, {{58, 60}, {64, 13}}, {{222, 60}, {100, 13}}},
         {{2, 3}, {0, 1}}},
        {"two rows with one left edge in common are no grid",
         {{{58, 60}, {64, 13}}, {{171, 60}, {48, 13}}, {{58, 90}, {64, 13}}, {{300, 90}, {48, 13}}},
         {}},
        {"labels scattered over a drawing are no grid",
         {{{10, 10}, {30, 12}}, {{200, 14}, {30, 12}}, {{90, 80}, {30, 12}}, {{300, 84}, {30, 12}}},
         {}},
        {"boxes one under another are no grid",
         {{{58, 60}, {64, 13}}, {{58, 80}, {64, 13}}, {{58, 100}, {64, 13}}, {{58, 120}, {64, 13}}},
         {}},
        {"fewer than four boxes are no grid",
         {{{58, 60}, {64, 13}}, {{171, 60}, {48, 13}}, {{58, 90}, {64, 13}}},
         {}},
        {"a box without a place is no grid",
         {{{58, 60}, {64, 13}}, {{171, 60}, {48, 13}}, {{58, 90}, {64, 13}}, {{171, nan}, {48, 13}}},
         {}},
    };
    // The nested vectors are compared whole, so both row order and order within a row must match.
    for (const RowsCase& c : cases) EXPECT_EQ(WzDocxTextBoxRows::RowsOf(c.boxes), c.rows) << c.what;
}

}  // namespace
