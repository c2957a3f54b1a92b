// Alignment of the lines of a column: the column's trend from how many of
// its lines share an edge or a centre, then each line against the column's
// content frame, the trend deciding doubtful cases.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WzArray.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunTextLine.h"
#include "WzPDFConverterUtilities.h"

namespace {

using Line = WzDocxRunTextLine;

// Decides how each line of a column is aligned. A column-wide trend comes first from countAligned,
// which finds, for every line, how many lines share its left edge, right edge, centre or both
// edges within 3. The best count of each kind is taken as a share of the lines after the first.
// RecognizeTextAlign then settles one line: it keeps the previous line's alignment when a matching
// edge agrees with it within 1. Otherwise it measures the line against the frame A and lets the
// trend decide close calls. MarkLinesIndentedAtTheirStart works on lines already aligned, and the
// left and right extremes at the end feed the column spacing code.
Line* lineAt(WzArray* lines, int64_t index) { return static_cast<Line*>(lines->objects[index]); }

float leftOf(const Line* line) { return line->lineFrame.origin.x; }
float rightOf(const Line* line) { return line->lineFrame.origin.x + line->lineFrame.size.width; }
// Centres are formed in double precision and compared as floats.
float centreOf(WzRect r) { return static_cast<float>(static_cast<double>(r.origin.x) + r.size.width * 0.5); }

// The test is strict, so edges exactly 3 apart do not count as aligned.
bool near3(float a, float b) { return std::fabs(a - b) < 3; }

// The largest number of lines (from `first` on) aligned with one of them.
int countAligned(WzArray* lines, int64_t first, WzDocx_PPr_JC jc) {
    // Each line counts itself, so any non-empty range gives at least 1; a `first` at or past the
    // end gives 0.
    if (lines == nullptr) return 0;
    int best = 0;
    for (int64_t j = first; j < lines->count; ++j) {
        Line* a = lineAt(lines, j);
        int count = 0;
        for (int64_t k = first; k < lines->count; ++k) {
            Line* b = lineAt(lines, k);
            bool aligned;
            switch (jc) {
            case WzDocx_PPr_JC_Left: aligned = near3(leftOf(a), leftOf(b)); break;
            case WzDocx_PPr_JC_Right: aligned = near3(rightOf(a), rightOf(b)); break;
            case WzDocx_PPr_JC_Center: aligned = near3(centreOf(a->lineFrame), centreOf(b->lineFrame)); break;
            // Both, and any other value, needs the two edges to match at the same time.
            default: aligned = near3(leftOf(a), leftOf(b)) && near3(rightOf(a), rightOf(b)); break;
            }
            if (aligned) ++count;
        }
        // Only the best anchor line is kept, so a result of 7 means one line has 6 others within 3
        // of it, not a chain of 7.
        best = std::max(best, count);
    }
    return best;
}

}  // namespace

int WzDocxPageSection::NumberOf(WzArray* lines, WzDocx_PPr_JC jc) { return countAligned(lines, 0, jc); }

WzDocx_PPr_JC WzDocxPageSection::RecognizeTextAlignTrend(WzArray* lines, WzRect contentFrame, WzRect columnFrame) {
    // The first line of a column is often indented or a heading: it is left
    // out of the count.
    if (lines == nullptr || lines->count <= 1) return WzDocx_PPr_JC_Left;
    // n leaves out the first line, and count is above 1 here, so each ratio lies in (0, 1]: with
    // 11 lines, 10 are counted, and L is 1 when all 10 share a left edge.
    const float n = static_cast<float>(lines->count - 1);
    const float L = countAligned(lines, 1, WzDocx_PPr_JC_Left) / n;
    const float R = countAligned(lines, 1, WzDocx_PPr_JC_Right) / n;
    const float C = countAligned(lines, 1, WzDocx_PPr_JC_Center) / n;
    const float B = countAligned(lines, 1, WzDocx_PPr_JC_Both) / n;
    // Only the short-column case below uses this gap between the two frames' centres.
    const float errorCenter = std::fabs(centreOf(contentFrame) - centreOf(columnFrame));
    // With one or two counted lines the ratios say little: Center only when the content is centred
    // in the column within 3 and centres agree at least as often as left edges, else Left.
    if (lines->count - 1 <= 2) return (errorCenter < 3 && L <= C) ? WzDocx_PPr_JC_Center : WzDocx_PPr_JC_Left;
    // Example: L = 1, R = 0.3, C = 0.2 and B = 0.6 give L >= R, C not above L and B at least 0.5,
    // so Both.
    if (L >= R) {
        if (C > L) return WzDocx_PPr_JC_Center;
        return B >= 0.5f ? WzDocx_PPr_JC_Both : WzDocx_PPr_JC_Left;
    }
    if (C > R) return WzDocx_PPr_JC_Center;
    // Right edges outnumber left ones here; L still above C then reads as Both rather than Right.
    return L > C ? WzDocx_PPr_JC_Both : WzDocx_PPr_JC_Right;
}

WzDocx_PPr_JC WzDocxPageSection::RecognizeTextAlign(WzDocxRunTextLine* line, WzDocxRunTextLine* prevLine,
                                                    WzDocx_PPr_JC prevAlign, WzDocx_PPr_JC trend, WzRect A,
                                                    WzRect B) {
    // A missing line carries no edge evidence, so the column trend stands.
    if (line == nullptr) return trend;
    const WzRect frame = line->lineFrame;
    if (frame.size.width <= 2) return trend;
    const float x = leftOf(line);
    const float right = rightOf(line);
    const float centre = centreOf(frame);
    // Only the first of left, right and centre that matches within 1 is tried, and it keeps
    // prevAlign only when that alignment agrees with the matched edge; otherwise the line is
    // judged afresh below.
    if (prevLine != nullptr) {
        if (std::fabs(x - leftOf(prevLine)) < 1) {
            if (prevAlign == WzDocx_PPr_JC_Left || prevAlign == WzDocx_PPr_JC_Both) return prevAlign;
        } else if (std::fabs(right - rightOf(prevLine)) < 1) {
            if (prevAlign == WzDocx_PPr_JC_Right) return prevAlign;
        } else if (std::fabs(centre - centreOf(prevLine->lineFrame)) < 1) {
            if (prevAlign == WzDocx_PPr_JC_Center) return prevAlign;
        }
    }
    const float free = WzPDFConverterUtilities::WidthOfNoneIntersectRect(B, frame);
    // When the value returned for B and the line is smaller than the line's height (taken as at
    // least 10), the line is not measured and the trend stands.
    if (std::max(frame.size.height, 10.0f) > free) return trend;
    const float bCentre = centreOf(B);
    // B's centre beyond A's right edge gives Left, and A starting right of B's centre gives Right,
    // both before any edge distance is looked at.
    if (bCentre > A.origin.x + A.size.width) return WzDocx_PPr_JC_Left;
    if (A.origin.x > bCentre) return WzDocx_PPr_JC_Right;

    const float eL = std::fabs(x - A.origin.x);
    const float eR = std::fabs(right - (A.origin.x + A.size.width));
    const float eC = std::fabs(centre - centreOf(A));
    // At one tolerance the left test comes before the right one.
    auto ladder = [eL, eR](int from, WzDocx_PPr_JC* result) {
        // The tolerance grows by 5 from `from` up to 1023, and the centre is never tried here.
        // Example from 8: eL = 10 and eR = 12 both fail at 8 and pass at 13, giving Both. False
        // means both edges are at least 1023 away.
        for (int t = from; t <= 1023; t += 5) {
            if (eL < t) {
                *result = eR < t ? WzDocx_PPr_JC_Both : WzDocx_PPr_JC_Left;
                return true;
            }
            if (eR < t) {
                *result = WzDocx_PPr_JC_Right;
                return true;
            }
        }
        return false;
    };
    WzDocx_PPr_JC result = trend;
    switch (trend) {
    case WzDocx_PPr_JC_Left:
    case WzDocx_PPr_JC_Both:
        // Under a left or full trend, edges within 3 are tried left, right, then centre before the
        // ladder; a ladder failure keeps the trend.
        if (eL < 3) return eR < 3 ? WzDocx_PPr_JC_Both : WzDocx_PPr_JC_Left;
        if (eR < 3) return WzDocx_PPr_JC_Right;
        if (eC < 3) return WzDocx_PPr_JC_Center;
        return ladder(8, &result) ? result : trend;
    case WzDocx_PPr_JC_Right:
        // Under a right trend the right edge is tried first, and the fallback is Right.
        if (eR < 3) return eL < 3 ? WzDocx_PPr_JC_Both : WzDocx_PPr_JC_Right;
        if (eL < 3) return WzDocx_PPr_JC_Left;
        if (eC < 3) return WzDocx_PPr_JC_Center;
        return ladder(8, &result) ? result : WzDocx_PPr_JC_Right;
    case WzDocx_PPr_JC_Center:
        // A centred trend yields Both only when the centre and both edges match. Otherwise the
        // ladder starts at 3, so a left edge within 3 already gives Left.
        if (eC < 3) return (eL < 3 && eR < 3) ? WzDocx_PPr_JC_Both : WzDocx_PPr_JC_Center;
        return ladder(3, &result) ? result : WzDocx_PPr_JC_Center;
    // Any other trend is returned unchanged.
    default: return trend;
    }
}

void WzDocxPageSection::MarkLinesIndentedAtTheirStart(const std::vector<AlignedLine>& lines) {
    // Two lines set flush left starting there make the place an indent of
    // the column (an index's sub-entries); one alone may meet a centred
    // heading's start by chance.
    const auto flush = [](WzDocx_PPr_JC jc) { return jc == WzDocx_PPr_JC_Left || jc == WzDocx_PPr_JC_Both; };
    // Sorting the starts of all flush lines lets each other line count the starts near its own by
    // binary search.
    std::vector<float> starts;
    for (const AlignedLine& line : lines)
        if (flush(line.jc) && std::isfinite(line.left)) starts.push_back(line.left);
    std::sort(starts.begin(), starts.end());
    for (const AlignedLine& line : lines) {
        // Flush lines are never marked themselves, and lines without a paragraph or with a
        // non-finite left are skipped.
        if (flush(line.jc) || line.paragraph == nullptr || !std::isfinite(line.left)) continue;
        // The flush starts less than a point away either side.
        const auto from = std::upper_bound(starts.begin(), starts.end(), line.left - 1);
        // upper_bound above left - 1 and lower_bound at left + 1 bound an open range, so starts
        // exactly one point away are excluded.
        const auto to = std::lower_bound(from, starts.end(), line.left + 1);
        // Example: starts 50, 72.4, 72.8 and 90 with a centred line at 72.5 leave 72.4 and 72.8 in
        // 71.5 to 73.5, so its paragraph is marked; one match is not enough.
        if (to - from >= 2) line.paragraph->indentsAtItsStart = true;
    }
}

float WzDocxPageSection::_minLeftXOfLineArrayA(WzArray* lines) {
    // Null or empty input gives 0, which a caller cannot tell from a real left edge at 0.
    if (lines == nullptr || lines->count == 0) return 0;
    float value = leftOf(lineAt(lines, 0));
    for (int64_t i = 1; i < lines->count; ++i) value = std::min(value, leftOf(lineAt(lines, i)));
    return value;
}

float WzDocxPageSection::_maxRightXOfLineArrayA(WzArray* lines) {
    if (lines == nullptr || lines->count == 0) return 0;
    float value = rightOf(lineAt(lines, 0));
    for (int64_t i = 1; i < lines->count; ++i) value = std::max(value, rightOf(lineAt(lines, i)));
    return value;
}

float WzDocxPageSection::_maxRightXOfLineArrayA_SpaceBehind(WzArray* lines) {
    if (lines == nullptr || lines->count == 0) return 0;
    float value = 0;
    for (int64_t i = 0; i < lines->count; ++i) {
        Line* line = lineAt(lines, i);
        // Each right edge is extended by its line's behindTextSpaceWidth before the maximum is
        // taken.
        const float right = rightOf(line) + line->behindTextSpaceWidth();
        // The first line seeds the maximum rather than the initial 0, so results below 0 are kept
        // as they are.
        value = i == 0 ? right : std::max(value, right);
    }
    return value;
}
