// The columns property of a section: equal columns with one spacing where
// the gaps between the columns' text sit where equal columns would put
// them, else columns of their own widths; and the growth of the columns'
// frame by the last line gap before the paragraphs are made.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WzArray.h"
#include "WzDocxPageSection.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxTable.h"

namespace {

// Derives a section's column settings from its laid-out columns. minSeparatedColumSpace proposes a
// spacing from the narrowest gap between neighbouring columns. isPageSectionEquallySeparatedColums
// checks that equal columns with that spacing place each boundary inside the real gaps, and it
// refines the spacing. createSectProperty_Cols then writes either equal columns or per-column
// widths and spacings, and it falls back to equal ones when the widths are unusable.
// updateColumGroupFrame separately grows the columns' frame by the last line gap when the section
// has room below.
constexpr float kMinColumnSpace = 0.2836f;
constexpr float kMaxColumnSpace = 35.45f;

float bottomOf(WzRect r) { return r.origin.y + r.size.height; }

WzArray* columnAt(WzArray* columns, int64_t index) { return static_cast<WzArray*>(columns->objects[index]); }

// Rounds down to hundredths: 3.149 gives 3.14.
float floorHundredths(float v) { return std::floor(v * 100) / 100; }

}  // namespace

int32_t WzDocxPageSection::verticalAlignment() { return sectProperty.vAlign; }

void WzDocxPageSection::updateColumGroupFrame() {
    const WzRect saved = columGroupFrame;
    // This is the space between the columns' bottom and the section's bottom; with none, the frame
    // is left alone.
    const float room = bottomOf(sectionFrame) - bottomOf(columGroupFrame);
    if (room <= 0) return;
    int64_t lineCount = 0;
    for (int64_t c = 0; c < columGroupArray->count; ++c) lineCount += columnAt(columGroupArray, c)->count;
    // A line gap needs at least two lines.
    if (lineCount < 2) return;
    WzArray* all = new WzArray();
    for (int64_t c = 0; c < columGroupArray->count; ++c) all->addObjectsFromArray(columnAt(columGroupArray, c));
    WzDocxRunTextLine* lowest = WzDocxRunTextLine::FindBottomRunTextLine(all);
    all->release();
    WzDocxRunTextLine* above = nullptr;
    // The line above is the lowest line's predecessor in the first column that holds it; when the
    // lowest line heads its column, there is no gap and nothing changes.
    for (int64_t c = 0; c < columGroupArray->count && above == nullptr; ++c) {
        WzArray* column = columnAt(columGroupArray, c);
        const int64_t at = column->indexOfObject(lowest);
        if (at > 0) above = static_cast<WzDocxRunTextLine*>(column->objects[at - 1]);
        if (at >= 0) break;
    }
    if (above == nullptr) return;
    const float gap = lowest->lineFrame.origin.y - bottomOf(above->lineFrame);
    // The gap is added only when it is positive, lies between lines whose heights differ by less
    // than 2, and fits in the room less 1.
    if (!(std::fabs(lowest->lineFrame.size.height - above->lineFrame.size.height) < 2) || !(gap > 0) ||
        !(room > gap - 1))
        return;
    // A non-zero vAlign grows the frame by the gap both above and below, while vAlign 0 grows it
    // downward only. Example: a lowest line at 500 under a line ending at 494 gives a gap of 6.
    if (verticalAlignment() != 0) {
        columGroupFrame.origin.y -= gap;
        columGroupFrame.size.height += 2 * gap;
    } else {
        columGroupFrame.size.height += gap;
    }
    // Growth that meets any table's bounds is undone entirely.
    for (int64_t t = 0; t < tableArray->count; ++t) {
        WzDocxTable* table = static_cast<WzDocxTable*>(tableArray->objects[t]);
        if (WzRectMeetsRect(table->bounds, columGroupFrame)) {
            columGroupFrame = saved;
            break;
        }
    }
}

float WzDocxPageSection::minSeparatedColumSpace() {
    // A single column gets the least spacing.
    if (columGroupArray->count <= 1) return kMinColumnSpace;
    float g = 0;
    bool found = false;
    for (int64_t c = 0; c + 1 < columGroupArray->count; ++c) {
        // The +1 widens each gap slightly, and the smallest positive gap wins; with none, g stays
        // 0 and the result is the least spacing.
        const float gap = _minLeftXOfLineArrayA(columnAt(columGroupArray, c + 1)) + 1 -
                          _maxRightXOfLineArrayA_SpaceBehind(columnAt(columGroupArray, c));
        if (gap > 0 && (!found || gap < g)) {
            g = gap;
            found = true;
        }
    }
    // Example: a smallest gap of 20 gives 17.164, floored to 17.16; values above the cap are
    // returned before flooring.
    float v = g - 2.836f;
    if (v > kMaxColumnSpace) return kMaxColumnSpace;
    v = floorHundredths(v);
    return v < kMinColumnSpace ? kMinColumnSpace : v;
}

bool WzDocxPageSection::isPageSectionEquallySeparatedColums(float* space) {
    const int64_t n = columGroupArray->count;
    // One column counts as equal and leaves *space unchanged.
    if (n <= 1) return true;
    const float s = *space;
    const float textWidth = sectProperty.pgSz.width - sectProperty.pgMar.left - sectProperty.pgMar.right;
    // Text width 468, two columns and s = 18 give W = 225.
    const float W = (textWidth - (n - 1) * s) / n;
    float slack = s;
    for (int64_t c = 0; c + 1 < n; ++c) {
        // For two columns this is 72 + 225 + 9 = 306, which must lie strictly between column 0's
        // right edge (with space behind) and column 1's left edge.
        const float edge = sectProperty.pgMar.left + (c + 1) * W + 0.5f * s;
        const float right = _maxRightXOfLineArrayA_SpaceBehind(columnAt(columGroupArray, c));
        const float left = _minLeftXOfLineArrayA(columnAt(columGroupArray, c + 1));
        if (!(edge > right) || !(left > edge)) return false;
        // slack is the smallest clearance on either side of any edge, capped at s; clearance below
        // the least spacing means the columns are not equal.
        slack = std::min(slack, std::min(edge - right, left - edge));
        if (slack < kMinColumnSpace) return false;
    }
    float refined;
    // The spacing written is a little narrower than the slack: 5 gives 4, 10 gives 8, and anything
    // from 2.836 up to 4 gives 2.836.
    if (slack <= 1)
        refined = slack;
    else if (slack < 2.836f)
        refined = floorHundredths(slack);
    else if (slack < 4)
        refined = 2.836f;
    else if (slack < 6)
        refined = floorHundredths(slack - 1);
    else if (slack < kMaxColumnSpace)
        refined = floorHundredths(slack - 2);
    else
        refined = kMaxColumnSpace;
    *space = refined;
    return true;
}

void WzDocxPageSection::createSectProperty_Cols() {
    const int64_t n = columGroupArray->count;
    if (n <= 1) return;
    const float textWidth = sectProperty.pgSz.width - sectProperty.pgMar.left - sectProperty.pgMar.right;
    std::vector<WzDocx_Col> pairs(static_cast<size_t>(n));
    // The spacing is proposed first, and the equality test may replace it with a refined value
    // through the pointer.
    float s = minSeparatedColumSpace();
    bool equal = isPageSectionEquallySeparatedColums(&s);
    if (!equal) {
        float x = sectProperty.pgMar.left;
        bool valid = true;
        for (int64_t c = 0; c + 1 < n; ++c) {
            const float left = _minLeftXOfLineArrayA(columnAt(columGroupArray, c + 1));
            float space = left - _maxRightXOfLineArrayA_SpaceBehind(columnAt(columGroupArray, c));
            space = std::min(std::max(space, kMinColumnSpace), kMaxColumnSpace);
            // Each width runs from the running start x to the next column's left less the clamped
            // spacing, rounded up. Example: x = 72, next left 320 and right 296 give spacing 24
            // and width 224, and x moves to 320.
            const float width = std::ceil(left - space - x);
            pairs[c] = {width, space};
            valid = valid && width >= 1;
            x += width + space;
        }
        // The last column takes what remains up to the right margin and has no spacing after it.
        pairs[n - 1] = {sectProperty.pgSz.width - sectProperty.pgMar.right - x, 0};
        valid = valid && pairs[n - 1].width >= 1 && std::isfinite(x);
        // Column edges that regress give widths the format cannot hold: the
        // columns are then written as equal columns with the least spacing.
        if (!valid) {
            equal = true;
            s = kMinColumnSpace;
        }
    }
    WzDocx_Cols& cols = sectProperty.cols;
    cols.num = static_cast<uint64_t>(n);
    // A separator is set whenever there are two or more columns.
    cols.sep = true;
    if (equal) {
        const float W = (textWidth - (n - 1) * s) / n;
        for (WzDocx_Col& pair : pairs) pair = {W, s};
        cols.space = s;
        // A positive width is what marks the columns as equal.
        cols.width = W >= 1 ? W : 1;
    } else {
        // Zero space and width mark the columns as described by colArray alone.
        cols.space = 0;
        cols.width = 0;
    }
    cols.colArray = std::move(pairs);
}
