// Columns of text lines to paragraphs: one paragraph per line with the
// blank space above and below it as spacing, blank paragraphs where a gap
// is too tall for spacing and for the space above the band's text, and the
// section's columns property.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxUtilities.h"

namespace {

using Line = WzDocxRunTextLine;

// The format holds at most 45 columns in a section.
constexpr int64_t kMaxColumns = 45;

// Unchecked casts: columns and paragraph-column arrays are expected to hold arrays, and column
// arrays to hold lines.
Line* lineAt(WzArray* lines, int64_t index) { return static_cast<Line*>(lines->objects[index]); }
WzArray* arrayAt(WzArray* arrays, int64_t index) { return static_cast<WzArray*>(arrays->objects[index]); }

// Page y grows downward here: a line's bottom is its top plus its height, and a gap between lines
// is the next top minus this bottom.
float topOf(const Line* line) { return line->lineFrame.origin.y; }
float heightOf(const Line* line) { return line->lineFrame.size.height; }
float bottomOf(const Line* line) { return line->lineFrame.origin.y + line->lineFrame.size.height; }
float bottomOf(WzRect r) { return r.origin.y + r.size.height; }

// Keeps NaN or infinite spacing out of paragraphs; for example a height of NaN falls back to the
// line's own height in addParagraph.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The caller must own a reference to from: its elements are copied into to, then that reference is
// dropped.
void appendAndRelease(WzArray* to, WzArray* from) {
    to->addObjectsFromArray(from);
    from->release();
}

// Columns past the format's limit join the last column it can hold, their
// lines by top.
void joinColumnsPastLimit(WzArray* columns) {
    // For example, with 47 columns, columns 44 to 46 (counting from 0) become one column, which
    // leaves 45.
    if (columns->count <= kMaxColumns) return;
    std::vector<Line*> lines;
    for (int64_t c = kMaxColumns - 1; c < columns->count; ++c) {
        WzArray* column = arrayAt(columns, c);
        for (int64_t i = 0; i < column->count; ++i) lines.push_back(lineAt(column, i));
    }
    // A stable sort keeps lines with equal tops in their column order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line* a, const Line* b) { return topOf(a) < topOf(b); });
    WzArray* joined = new WzArray();
    for (Line* line : lines) joined->addObject(line);
    while (columns->count > kMaxColumns - 1) columns->removeLastObject();
    columns->addObject(joined);
    joined->release();
}

}  // namespace

// All paragraphs this section builds carry this copy of the section properties with visible
// cleared, so the real sectProperty stays unchanged.
WzDocx_SectPr WzDocxPageSection::_hiddenSectProperty() {
    WzDocx_SectPr sectPr = sectProperty;
    sectPr.visible = false;
    return sectPr;
}

// With more than one column, the caller's array is rewritten in place: each column's merged line
// groups are flattened back into one column, and empty columns are dropped. Script lines lose
// their script, columns past the limit are joined, and the old columGroupArray is replaced. Then
// each column becomes paragraphs, and head blanks, the page-head spacing fix and the foot blank
// height are set.
void WzDocxPageSection::setColumGroupArray(WzArray* columns) {
    WzArray* input = columns;
    if (input != nullptr && input->count > 1) {
        WzArray* merged = new WzArray();
        for (int64_t c = 0; c < input->count; ++c) {
            WzArray* groups = CreateLineArrayMerged(arrayAt(input, c), false, page);
            WzArray* column = new WzArray();
            for (int64_t g = 0; g < groups->count; ++g) column->addObjectsFromArray(arrayAt(groups, g));
            groups->release();
            if (column->count > 0) merged->addObject(column);
            column->release();
        }
        input->removeAllObjects();
        input->addObjectsFromArray(merged);
        merged->release();
    }
    // When the input is null or empty, this empty array stays as the result, so columGroupArray
    // stays non-null and the count check below returns early.
    WzArray* result = new WzArray();
    if (input != nullptr && input->count > 0) {
        result->release();
        result = MergeRunTextLineWithColumGroupArray(input);
        for (int64_t c = 0; c < result->count; ++c) {
            WzArray* column = arrayAt(result, c);
            for (int64_t i = 0; i < column->count; ++i) {
                if (WzDocxRunTextLine::IsScriptLine(lineAt(column, i))) lineAt(column, i)->removeScript();
            }
        }
        joinColumnsPastLimit(result);
    }
    columGroupArray->release();
    columGroupArray = result;
    if (columGroupArray->count == 0) return;

    updateColumGroupFrame();
    createSectProperty_Cols();
    const WzDocx_SectPr sectPr = _hiddenSectProperty();
    const int64_t columnCount = columGroupArray->count;

    // Head space: the columns take a blank too small to be worth blank
    // paragraphs, else a reserve of their first line's height.
    float line0HeightMax = 0;
    // Only the tallest first line among the columns counts toward the reserve.
    for (int64_t c = 0; c < columnCount; ++c) {
        WzArray* column = arrayAt(columGroupArray, c);
        if (column->count > 0) line0HeightMax = std::max(line0HeightMax, heightOf(lineAt(column, 0)));
    }
    const float reserve = std::max(line0HeightMax, 5.0f);
    const float yBlackSpace0 = columGroupFrame.origin.y - sectionFrame.origin.y;
    float headBlankHeight = 0;
    // Example: first lines up to 12 high give a reserve of 12. With 15 of blank above, 12 + 8 >
    // 15, so the frame simply grows up by 15. With 50 of blank, it grows by 12 and 38 becomes head
    // blank paragraphs. A negative blank also takes the first branch and shrinks the frame.
    if (reserve + 8 > yBlackSpace0) {
        columGroupFrame.origin.y -= yBlackSpace0;
        columGroupFrame.size.height += yBlackSpace0;
    } else {
        columGroupFrame.origin.y -= reserve;
        columGroupFrame.size.height += reserve;
        headBlankHeight = yBlackSpace0 - reserve;
    }
    // Growing the frame upward leaves its bottom where it was, so this foot blank is measured from
    // the columns' original bottom.
    const float yBlackSpaceN = bottomOf(sectionFrame) - bottomOf(columGroupFrame);

    // Columns use the cols widths only if there is an entry for each column. Otherwise every
    // column spans the page width less both margins and starts at the left margin.
    const bool severalColumns = sectProperty.cols.num > 1 && sectProperty.cols.colArray.size() >= size_t(columnCount);
    float xColumnPosition = sectProperty.pgMar.left;
    for (int64_t c = 0; c < columnCount; ++c) {
        WzArray* column = arrayAt(columGroupArray, c);
        const WzRect columnContentFrame = WzDocxRunTextLine::FrameOfLineArray(column);
        WzRect columnFrame;
        columnFrame.origin = {xColumnPosition, columGroupFrame.origin.y};
        columnFrame.size.height = columGroupFrame.size.height;
        columnFrame.size.width = severalColumns
                                     ? sectProperty.cols.colArray[size_t(c)].width
                                     : sectProperty.pgSz.width - sectProperty.pgMar.left - sectProperty.pgMar.right;
        // One alignment trend per column guides how each of its lines is aligned.
        const WzDocx_PPr_JC trend = RecognizeTextAlignTrend(column, columnContentFrame, columnFrame);
        WzArray* paragraphs = new WzArray();
        if (column->count == 0) {
            appendAndRelease(paragraphs, WzDocxParagraph::BlankParagraphs(24, 24, 0, 0, trend,
                                                                          WzDocxUtilities::defaultRProperty(), sectPr,
                                                                          sectionFrame.origin.y, columnFrame));
        } else {
            _walkColumnLines(column, columnContentFrame, columnFrame, trend, sectPr, paragraphs);
        }
        // Every column except the last gets its own column spacing on all of its paragraphs;
        // objects that are not paragraphs are skipped.
        if (severalColumns && c + 1 < columnCount) {
            for (int64_t k = 0; k < paragraphs->count; ++k)
                if (auto* paragraph = WzCast<WzDocxParagraph>(paragraphs->objects[k]))
                    paragraph->columnSpaceAfter = sectProperty.cols.colArray[size_t(c)].space;
        }
        // Each column after the first begins with a column break on its first paragraph, when it
        // has one.
        if (c > 0) {
            WzDocxParagraph* first = WzDocxParagraph::FirstParagraph(paragraphs);
            if (first != nullptr) first->isColumnBreakBefore = true;
        }
        if (severalColumns)
            xColumnPosition += sectProperty.cols.colArray[size_t(c)].width + sectProperty.cols.colArray[size_t(c)].space;
        columParagraphArray->addObject(paragraphs);
        paragraphs->release();
    }

    // Head and foot blanks share this indent, from the section's left edge to the column group's
    // left edge.
    const float headIndent = columGroupFrame.origin.x - sectionFrame.origin.x;
    // Head blanks borrow the first paragraph's line spacing and run properties and span the whole
    // section frame.
    if (headBlankHeight > 0) {
        WzDocxParagraph* first = firstParagraph(false);
        if (first != nullptr)
            appendAndRelease(headBlankParagraphArray,
                             WzDocxParagraph::BlankParagraphs(headBlankHeight, first->pProperty.spacing.line,
                                                              headIndent, 0, WzDocx_PPr_JC_Left, first->rProperty,
                                                              sectPr, sectionFrame.origin.y, sectionFrame));
    }
    if (!isDocumentFirstPage && isPageHeadSection) {
        // The word processor drops the space before the first paragraph of
        // a page: a small one goes into the line, a larger one becomes
        // blank paragraphs.
        WzDocxParagraph* top = headBlankParagraphArray->count > 0
                                   ? WzCast<WzDocxParagraph>(headBlankParagraphArray->objects[0])
                                   : firstParagraph(false);
        // A null top gives zero here, so the branch below, which dereferences top, never runs.
        const float before = top != nullptr ? top->pProperty.spacing.before : 0;
        if (before > 0) {
            // Example: 3 before on a 12 line becomes a 15 line; 20 before becomes 20 of blank
            // paragraphs. In both cases the space before is then cleared.
            if (before < 5) {
                top->setSpaceLine(before + top->pProperty.spacing.line);
            } else {
                // The blank paragraphs stand above every column: the first
                // paragraph of each other column gives up as much of its
                // space before, or its column would stand that much lower.
                if (headBlankParagraphArray->count == 0) {
                    for (int64_t c = 0; c < columnCount; ++c) {
                        WzDocxParagraph* first = WzDocxParagraph::FirstParagraph(arrayAt(columParagraphArray, c));
                        if (first == nullptr || first == top) continue;
                        first->setSpaceLineBefore(std::max(0.0f, first->pProperty.spacing.before - before));
                        first->yBefore = std::max(0.0f, first->yBefore - before);
                    }
                }
                appendAndRelease(headBlankParagraphArray,
                                 WzDocxParagraph::BlankParagraphs(before, top->pProperty.spacing.line, headIndent, 0,
                                                                  WzDocx_PPr_JC_Left, top->rProperty, sectPr,
                                                                  sectionFrame.origin.y, sectionFrame));
                // Lines joined into one paragraph later take their space
                // before from the first line's place: it is in the blanks now.
                top->yBefore = std::max(0.0f, top->yBefore - before);
            }
            top->setSpaceLineBefore(0);
        }
    }
    // A zero or negative foot space leaves footBlankHeight as it was.
    if (yBlackSpaceN > 0) footBlankHeight = yBlackSpaceN;
}

// One paragraph per line, in column order. A run of lines that overlap vertically shares out the
// run's union height. A single line whose gap below is much taller than the line keeps part of the
// gap as space after, and blank paragraphs fill the rest.
void WzDocxPageSection::_walkColumnLines(WzArray* column, WzRect columnContentFrame, WzRect columnFrame,
                                         WzDocx_PPr_JC trend, const WzDocx_SectPr& sectPr, WzArray* paragraphs) {
    const bool several = columGroupArray->count > 1;
    // With several columns, alignment is judged against the text's own frame; with one column,
    // against the full column frame.
    const WzRect rect1 = several ? columnContentFrame : columnFrame;
    const WzRect rect2 = columnFrame;
    const int64_t n = column->count;
    const float frameTop = columGroupFrame.origin.y;
    const float frameBottom = bottomOf(columGroupFrame);
    // Blank from the bottom of line i to what follows it in the column.
    auto gapBelow = [&](int64_t i) {
        // Example: a line ending at 100 followed by one starting at 112 gives 12. The last line
        // measures down to the column group's bottom instead.
        return i + 1 < n ? topOf(lineAt(column, i + 1)) - bottomOf(lineAt(column, i)) : frameBottom - bottomOf(lineAt(column, i));
    };
    std::vector<AlignedLine> aligned;
    // Each paragraph wraps only its own line. It is recorded in aligned with the line's left x so
    // indents can be marked after the walk.
    auto addParagraph = [&](Line* line, float before, float height, float after, WzDocx_PPr_JC jc) {
        WzArray* one = WzArray::NewArrayWithObjects(line);
        WzDocxParagraph* paragraph = new WzDocxParagraph(one, finiteOr(before, 0), finiteOr(height, heightOf(line)),
                                                         finiteOr(after, 0), columnFrame, jc, sectPr);
        one->release();
        paragraphs->addObject(paragraph);
        paragraph->release();
        aligned.push_back({paragraph, line->lineFrame.origin.x, jc});
        return paragraph;
    };

    for (int64_t k = 0; k < n;) {
        Line* line = lineAt(column, k);
        Line* prev = k > 0 ? lineAt(column, k - 1) : nullptr;
        const WzDocx_PPr_JC alignment = RecognizeTextAlign(line, prev, WzDocx_PPr_JC_Left, trend, rect1, rect2);
        // Lines that overlap vertically, each top more than 1 above the
        // bottom of the line before.
        int64_t end = k + 1;
        while (end < n && topOf(lineAt(column, end)) - bottomOf(lineAt(column, end - 1)) < -1) ++end;
        if (end - k >= 2) {
            WzArray* group = new WzArray();
            for (int64_t j = k; j < end; ++j) group->addObject(lineAt(column, j));
            const float U = WzDocxRunTextLine::GetRunTextLineUnionFrame(group).size.height;
            // Lines evenly spaced in y split the union height equally; for example, a union of 30
            // over 2 lines gives 15 each.
            const bool same = WzDocxRunTextLine::IsRunTextLineSameDistanceY(group);
            group->release();
            const int64_t m = end - k;
            const float top0 = topOf(line);
            float cursor = top0;
            for (int64_t j = 0; j < m; ++j) {
                Line* g = lineAt(column, k + j);
                float yHeight;
                if (same) {
                    yHeight = U / m;
                } else {
                    // A line without height has its base line at its bottom.
                    const float h = heightOf(g);
                    // ascentFactor is the share of the line's height above its base line. Example:
                    // top 100, height 20, base 116 gives 0.8, and with the cursor at 100 the
                    // height is 1.2 × 16 = 19.2.
                    const float ascentFactor = h > 0 ? (g->yBase - topOf(g)) / h : 1;
                    yHeight = (2 - ascentFactor) * (g->yBase - cursor);
                    if (!std::isfinite(yHeight)) yHeight = h;
                }
                WzDocx_PPr_JC jc = alignment;
                float yBefore = 0;
                // Only the first line of a run reuses the alignment found above, and it takes
                // space before only when the run opens the column.
                if (j > 0)
                    jc = RecognizeTextAlign(g, lineAt(column, k + j - 1), WzDocx_PPr_JC_Left, trend, rect1, rect2);
                else if (k == 0)
                    yBefore = top0 - frameTop;
                float yAfter = 0;
                // The run's last paragraph settles the total to the union height plus the gap
                // below. Example: a union of 40 with 35 laid out adds 5 to the space after. With
                // 45 laid out, its height loses 5 instead.
                if (j == m - 1) {
                    const float gap = gapBelow(k + j);
                    const float excess = U - (cursor + yHeight - top0);
                    if (excess > 0) {
                        yAfter = excess + gap;
                    } else {
                        yHeight += excess;
                        yAfter = gap;
                    }
                }
                addParagraph(g, yBefore, yHeight, yAfter, jc);
                // Only the last line has space after, so cursor tracks the bottom of what has been
                // laid out so far.
                cursor += yHeight + yAfter;
            }
            k = end;
            continue;
        }
        const float h = heightOf(line);
        const float yBefore = k == 0 ? topOf(line) - frameTop : 0;
        const float gap = gapBelow(k);
        const bool blanks = gap - 8 > 2 * h;
        const float yAfter = blanks ? 2 * h : gap;
        WzDocxParagraph* paragraph = addParagraph(line, yBefore, h, yAfter, alignment);
        // With several columns, the gap under a column's last line gets no blanks, so it only
        // spaces down to the frame bottom. The blanks' right indent is the space from the line's
        // right end to the column's right edge.
        if (blanks && (!several || k + 1 < n)) {
            // The blanks start where the paragraph's space after ends.
            appendAndRelease(paragraphs,
                             WzDocxParagraph::BlankParagraphs(
                                 gap - 2 * h, h, paragraph->pProperty.ind.left,
                                 columnFrame.origin.x + columnFrame.size.width -
                                     (line->lineFrame.origin.x + line->lineFrame.size.width),
                                 trend, paragraph->rProperty, sectPr, bottomOf(line) + yAfter, columnFrame));
        }
        ++k;
    }
    // Start indents are marked only in columns trending left or justified.
    if (trend == WzDocx_PPr_JC_Left || trend == WzDocx_PPr_JC_Both) MarkLinesIndentedAtTheirStart(aligned);
}

void WzDocxPageSection::createFootBlankParagraphArray() {
    // The negated test also returns for a NaN height. Foot blanks need a paragraph to borrow line
    // spacing and run properties from, and they sit flush with the section's bottom.
    if (!(footBlankHeight > 1) || xmlObjectArray == nullptr) return;
    WzDocxParagraph* first = firstParagraph(false);
    if (first == nullptr) return;
    appendAndRelease(xmlObjectArray,
                     WzDocxParagraph::BlankParagraphs(footBlankHeight, first->pProperty.spacing.line,
                                                      columGroupFrame.origin.x - sectionFrame.origin.x, 0,
                                                      WzDocx_PPr_JC_Left, first->rProperty, _hiddenSectProperty(),
                                                      bottomOf(sectionFrame) - footBlankHeight, sectionFrame));
}

// Each column gives up to x of vertical space: first from its first paragraph's space before, then
// from its last paragraph's space after. Example: x 10, before 6, after 3 clears both and leaves
// 1. Only the last column's remainder is returned; a negative x returns 0 and changes nothing.
float WzDocxPageSection::moveUpParagraphIfNeed(float x) {
    if (x < 0) return 0;
    if (columParagraphArray->count == 0) return x;
    float r = x;
    for (int64_t c = 0; c < columParagraphArray->count; ++c) {
        WzArray* column = arrayAt(columParagraphArray, c);
        r = x;
        WzDocxParagraph* first = WzDocxParagraph::FirstParagraph(column);
        const float b = first != nullptr ? first->pProperty.spacing.before : 0;
        if (b > 0) {
            if (b > x) {
                first->setSpaceLineBefore(b - x);
                r = 0;
            } else {
                first->setSpaceLineBefore(0);
                r = x - b;
            }
        }
        if (r > 0) {
            WzDocxParagraph* last = nullptr;
            // Scans back past trailing objects that are not paragraphs to the last paragraph in
            // the column.
            for (int64_t i = column->count - 1; i >= 0 && last == nullptr; --i)
                last = WzCast<WzDocxParagraph>(column->objects[i]);
            const float a = last != nullptr ? last->pProperty.spacing.after : 0;
            if (a > 0) {
                if (a > r) {
                    last->setSpaceLineAfter(a - r);
                    r = 0;
                } else {
                    last->setSpaceLineAfter(0);
                    r -= a;
                }
            }
        }
    }
    return r;
}
