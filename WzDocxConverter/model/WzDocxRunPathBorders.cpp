// Border styles of a table-cell edge from the path runs drawn along it:
// single, double, triple, the thick-thin combinations with a gap, and the
// dashed and dotted styles of a dash pattern.
#include <algorithm>
#include <cmath>
#include <vector>

#include "WzArray.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableParser.h"
#include "WzDocxUtilities.h"
#include "WzPath.h"

namespace {

// Unchecked cast and index: the caller must keep i within 0..count-1 and the array holding only
// path runs.
WzDocxRunPath* runAt(WzArray* runs, int64_t i) { return static_cast<WzDocxRunPath*>(runs->objects[i]); }

// A run without picture info counts as weight 0, so it never widens MaxBorderWidthForRunPaths and
// pulls wmin to 0 in the pair tests.
float weightOf(WzDocxRunPath* run) { return run->pictInfo ? run->pictInfo->strokeweight : 0.0f; }

bool dashed(WzDocxRunPath* run)
{
    // A pattern counts as dashed only with at least one entry; an empty pattern draws solid.
    return run->pictInfo && run->pictInfo->strokeDashPattern && run->pictInfo->strokeDashPattern->count >= 1;
}

bool sameStrokeColour(WzDocxRunPath* a, WzDocxRunPath* b)
{
    // Two runs without info count as the same colour; one with info and one without never do.
    if (!a->pictInfo || !b->pictInfo)
        return a->pictInfo == b->pictInfo;
    return IsEqualColor(a->pictInfo->strokeColorValue, b->pictInfo->strokeColorValue);
}

// The gap between the frames of two parallel lines: across them, less
// half of both thicknesses; 0 for runs that are neither type 1 nor 2.
float frameGap(WzDocxRunPath* a, WzDocxRunPath* b, int type)
{
    // Example for horizontal lines: mid Y 10 and 13, heights 1 and 2, gives 3 - 1.5 = 1.5. Frames
    // that overlap give a negative gap.
    const WzRect fa = a->boundingBox, fb = b->boundingBox;
    if (type == WzDocxRunLine_Horizontal)
        return fabsf(WzRectGetMidY(fa) - WzRectGetMidY(fb)) - (fa.size.height + fb.size.height) * 0.5f;
    if (type == WzDocxRunLine_Vertical)
        return fabsf(WzRectGetMidX(fa) - WzRectGetMidX(fb)) - (fa.size.width + fb.size.width) * 0.5f;
    return 0.0f;
}

void setGap(float* gap, float value)
{
    if (gap)
        *gap = value;
}

// The style of two lines of weights wmin, wmax whose gap is `g`; the gap is
// reported for the large-gap style.
int styleOfGap(float g, float wmin, float wmax, float* gap)
{
    // The order of the tests matters. With wmin 0.5, wmax 2: g 0.1 is single; g 2 > 1.8 is large
    // gap (gap set to 2); g 1 > 0.8 is medium; g 0.5 is small. With weights 1 and 1.2, the half
    // difference 0.1 makes it double whatever the gap.
    if (g < 0.2f)
        return WzDocx_Border_Single;
    if (fabsf(wmin - wmax) * 0.5f < 0.2f)
        return WzDocx_Border_Double;
    if (g > wmax - 0.2f) {
        setGap(gap, g);
        return WzDocx_Border_ThickThinLargeGap;
    }
    if (g > wmax * 0.5f - 0.2f)
        return WzDocx_Border_ThickThinMediumGap;
    return WzDocx_Border_ThickThinSmallGap;
}

int pairStyle(WzDocxRunPath* a, WzDocxRunPath* b, WzPoint p1, WzPoint p2, WzDocx_Color background, float* gap)
{
    // The pair is wrapped in a temporary array for the two-run test. Distance 0 means its prior is
    // Single unless the weights are nearly equal.
    WzArray* pair = WzArray::NewArrayWithObjects(a, b);
    const int style = WzDocxRunPath::BorderStyleFor2RunPaths(pair, p1, p2, background, gap, 0);
    pair->release();
    return style;
}

}  // namespace

int WzDocxRunPath::RunPath(WzDocxRunPath* run, WzPoint p1, WzPoint p2, WzDocx_Color background)
{
    // A null run gives Nil and stores nothing.
    if (!run)
        return WzDocx_Border_Nil;
    // Starts from the style of the path info. It is raised to Single only when that style is below
    // Single and the run has at least two sub-paths.
    int style = WzDocxPathInfo::BorderStyleForPathInfo(run->pictInfo, background);
    if (style < WzDocx_Border_Single && run->subCGPaths() && run->subCGPaths()->count >= 2) {
        const bool stroked = run->pictInfo && run->pictInfo->stroked;
        const float half = weightOf(run) * 0.5f;
        const std::vector<WzDocxRunPath::SubPathBounds>& pieces = run->subPathBounds();
        // A piece runs along the edge only with an end within 15.1 of the
        // edge's across it (after widening by half its stroke): pieces
        // further from the edge's box need not be looked at.
        const WzRect edge = {{fminf(p1.x, p2.x), fminf(p1.y, p2.y)}, {fabsf(p2.x - p1.x), fabsf(p2.y - p1.y)}};
        // The search margin grows with half the stroke, so thick strokes are looked for further
        // out.
        for (int i : run->subPathsNear(edge, 16.0f + fabsf(half))) {
            const WzDocxRunPath::SubPathBounds& bounds = pieces[size_t(i)];
            if (!bounds.isPath)
                continue;
            WzRect r = bounds.rect;
            // Zero-width or zero-height pieces are widened by the stroke, so that the 4.0 test
            // below sees their drawn thickness and not their bare geometry.
            if (stroked && r.size.width < 0.01f) {
                r.origin.x -= half;
                r.size.width += 2 * half;
            }
            if (stroked && r.size.height < 0.01f) {
                r.origin.y -= half;
                r.size.height += 2 * half;
            }
            // Only the left edge of a line-like piece is measured, so only
            // upright pieces can run along the edge.
            if ((r.size.width < 4.0f) != (r.size.height < 4.0f) &&
                WzDocxTableParser::LineStartPoint(r.origin, {r.origin.x, r.origin.y + r.size.height}, p1, p2) > 12.0f) {
                // The first piece that passes decides; the rest are not looked at.
                style = WzDocx_Border_Single;
                break;
            }
        }
    }
    // The result is stored on the run as well as returned, overwriting any earlier value. Every
    // caller below that calls RunPath leaves this field set on each run it tests.
    run->borderStyle = style;
    return style;
}

WzArray* WzDocxRunPath::FilterStrokePaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background)
{
    // Null for a missing or empty input; otherwise a new array the caller must release.
    if (!runs || runs->count == 0)
        return nullptr;
    WzArray* kept = new WzArray();
    for (int64_t i = 0; i < runs->count; i++) {
        // Keeps runs whose style is above Nil. Dropped runs still get borderStyle set by RunPath.
        if (RunPath(runAt(runs, i), p1, p2, background) > WzDocx_Border_Nil)
            kept->addObject(runAt(runs, i));
    }
    return kept;
}

WzArray* WzDocxRunPath::FilterParallelPaths(WzArray* runs)
{
    if (!runs || runs->count == 0)
        return nullptr;
    // A run without info gets a zero rect. Its height of 0 makes it thin across, so it is compared
    // by its y.
    auto display = [](WzDocxRunPath* run) {
        return run->pictInfo ? WzRect{{run->pictInfo->displayX, run->pictInfo->displayY},
                                      {run->pictInfo->displayWidth, run->pictInfo->displayHeight}}
                             : WzRectZero;
    };
    WzArray* kept = new WzArray();
    // The first run is always kept; each later one is compared only with the runs kept so far.
    kept->addObject(runs->objects[0]);
    for (int64_t i = 1; i < runs->count; i++) {
        const WzRect r = display(runAt(runs, i));
        // Runs under 6 high are compared by origin y, others under 6 wide by origin x, each within
        // 1. Runs 6 or more in both directions skip the loop and are always kept. Example: heights
        // 1 at y 100.0 and 100.5 leave only the first.
        const bool thinAcross = r.size.height < 6.0f;
        const bool thinAlong = !thinAcross && r.size.width < 6.0f;
        bool repeated = false;
        for (int64_t k = 0; k < kept->count && (thinAcross || thinAlong); k++) {
            const WzRect o = display(runAt(kept, k));
            repeated = thinAcross ? fabsf(o.origin.y - r.origin.y) < 1.0f : fabsf(o.origin.x - r.origin.x) < 1.0f;
            if (repeated)
                break;
        }
        if (!repeated)
            kept->addObject(runs->objects[i]);
    }
    return kept;
}

WzArray* WzDocxRunPath::FindBorderRunPathArray(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background)
{
    // Hides invisible runs, then drops near-repeats. The intermediate array is released; the
    // result is null when nothing is visible, else owned by the caller.
    WzArray* visible = FilterStrokePaths(runs, p1, p2, background);
    WzArray* single = FilterParallelPaths(visible);
    if (visible)
        visible->release();
    return single;
}

float WzDocxRunPath::MaxBorderWidthForRunPaths(WzArray* runs)
{
    if (!runs || runs->count == 0)
        return 0.0f;
    // Seeded with the first run's weight even if it is 0. Only positive weights replace it, so
    // runs all of weight 0 give 0.
    float widest = weightOf(runAt(runs, 0));
    for (int64_t i = 0; i < runs->count; i++) {
        const float w = weightOf(runAt(runs, i));
        if (w > 0.0f && w > widest)
            widest = w;
    }
    return widest;
}

int WzDocxRunPath::BorderStyleForRunPaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background, float* gap)
{
    // Four or more runs are Triple without looking at them.
    const int64_t n = runs ? runs->count : 0;
    switch (n) {
    case 0:
        return WzDocx_Border_Nil;
    case 1:
        return RunPath(runAt(runs, 0), p1, p2, background);
    case 2:
        // The pair test is asked with distance 0, so the gap it uses comes from the frames.
        return BorderStyleFor2RunPaths(runs, p1, p2, background, gap, 0);
    case 3:
        return BorderStyleFor3RunPaths(runs, p1, p2, background, gap);
    default:
        return WzDocx_Border_Triple;
    }
}

int WzDocxRunPath::BorderStyleFor2RunPaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background, float* gap,
                                           float distance)
{
    // Anything but exactly two runs is Nil.
    if (!runs || runs->count != 2)
        return WzDocx_Border_Nil;
    WzDocxRunPath* a = runAt(runs, 0);
    WzDocxRunPath* b = runAt(runs, 1);
    const float wmin = fminf(weightOf(a), weightOf(b)), wmax = fmaxf(weightOf(a), weightOf(b));

    // The style the weights and the caller's distance suggest.
    int prior;
    // Example: weights 1 and 3 with distance 2. The half difference 1 is not small, 2 is not above
    // 2.8 but is above 1.3, so the prior is medium gap.
    if (fabsf(wmin - wmax) * 0.5f < 0.2f) {
        prior = WzDocx_Border_Double;
    } else if (distance < 0.2f) {
        prior = WzDocx_Border_Single;
    } else if (distance > wmax - 0.2f) {
        prior = WzDocx_Border_ThickThinLargeGap;
        setGap(gap, distance);
    } else if (distance > wmax * 0.5f - 0.2f) {
        prior = WzDocx_Border_ThickThinMediumGap;
    } else {
        prior = WzDocx_Border_ThickThinSmallGap;
    }

    const int type = a->runLineType;
    // Mixed or non-line types are judged by weights and distance only. With distance 0 and weights
    // of 0 or more, the test below always holds, giving Single with gap 0.
    if (type != b->runLineType || type == WzDocxRunLine_Other || type == WzDocxRunLine_SmallRect ||
        type == WzDocxRunLine_Rect) {
        if ((wmax + wmin) * 0.5f + 0.1f > distance) {
            setGap(gap, 0);
            return WzDocx_Border_Single;
        }
        return prior;
    }

    // Both are evaluated, so both runs get borderStyle set before either result is used.
    const int sa = RunPath(a, p1, p2, background);
    const int sb = RunPath(b, p1, p2, background);
    // When only one run is visible, its style is returned; when neither is, Nil.
    if (sb <= WzDocx_Border_Nil)
        return sa > WzDocx_Border_Nil ? sa : WzDocx_Border_Nil;
    if (sa <= WzDocx_Border_Nil)
        return sb;

    // One line drawn over the other: the later one decides.
    WzDocxRunPath* later = a->pdfScanIndex < b->pdfScanIndex ? b : a;
    WzDocxRunPath* earlier = later == a ? b : a;
    if (type == WzDocxRunLine_Horizontal || type == WzDocxRunLine_Vertical) {
        // The later box is grown by 1 along the line and 0.1 across it. An earlier line inside
        // that box is hidden, and the later line's own style stands.
        const WzRect grown = type == WzDocxRunLine_Horizontal ? WzRectInset(later->boundingBox, -1.0f, -0.1f)
                                                              : WzRectInset(later->boundingBox, -0.1f, -1.0f);
        if (WzRectContainsRect(grown, earlier->boundingBox))
            return later == a ? sa : sb;
    }
    // Different colours are not paired; a's style alone is used.
    if (!sameStrokeColour(a, b))
        return sa;
    // Any dash in either run gives DoubleWave before the gap is measured.
    if (dashed(a) || dashed(b))
        return WzDocx_Border_DoubleWave;
    // Any other shared line type keeps the prior from the weights and distance.
    if (type != WzDocxRunLine_Horizontal && type != WzDocxRunLine_Vertical)
        return prior;
    // Here the measured frame gap replaces the caller's distance.
    return styleOfGap(frameGap(a, b, type), wmin, wmax, gap);
}

int WzDocxRunPath::BorderStyleFor3RunPaths(WzArray* runs, WzPoint p1, WzPoint p2, WzDocx_Color background, float* gap)
{
    if (!runs || runs->count != 3)
        return WzDocx_Border_Nil;
    WzDocxRunPath* a = runAt(runs, 0);
    WzDocxRunPath* b = runAt(runs, 1);
    WzDocxRunPath* c = runAt(runs, 2);
    // Unlike the pair test, SmallRect runs are not sent to Triple here.
    const int type = a->runLineType;
    if (type != b->runLineType || type != c->runLineType || type == WzDocxRunLine_Other || type == WzDocxRunLine_Rect)
        return WzDocx_Border_Triple;
    const int sa = RunPath(a, p1, p2, background);
    const int sb = RunPath(b, p1, p2, background);
    const int sc = RunPath(c, p1, p2, background);
    const int nil = WzDocx_Border_Nil;
    // All three visible and in one colour: the style comes from the three gaps and weights
    // together.
    if (sa > nil && sb > nil && sc > nil && sameStrokeColour(a, b) && sameStrokeColour(a, c)) {
        const float gaps[3] = {frameGap(a, b, type), frameGap(a, c, type), frameGap(b, c, type)};
        const float gmin = *std::min_element(gaps, gaps + 3), gmax = *std::max_element(gaps, gaps + 3);
        const float weights[3] = {weightOf(a), weightOf(b), weightOf(c)};
        const float wmin = *std::min_element(weights, weights + 3), wmax = *std::max_element(weights, weights + 3);
        // All gaps under 0.2 means the lines touch, so Single. One touching pair gives Double,
        // nearly equal weights Triple. Otherwise the smallest gap is measured against the thickest
        // weight, as in styleOfGap.
        if (gmax < 0.2f)
            return WzDocx_Border_Single;
        if (gmin < 0.2f)
            return WzDocx_Border_Double;
        if (fabsf(wmin - wmax) * 0.5f < 0.2f)
            return WzDocx_Border_Triple;
        if (gmin > wmax - 0.2f) {
            setGap(gap, gmin);
            return WzDocx_Border_ThinThickThinLargeGap;
        }
        if (gmin > wmax * 0.5f - 0.2f)
            return WzDocx_Border_ThinThickThinMediumGap;
        return WzDocx_Border_ThinThickThinSmallGap;
    }
    // Pairs that make a double or wider style.
    struct Pair {
        WzDocxRunPath *x, *y;
        bool both;
    };
    // A pair is tried only when both of its runs are visible.
    const Pair pairs[] = {{a, b, sa > nil && sb > nil}, {a, c, sc > nil && sa > nil}, {b, c, sc > nil && sb > nil}};
    for (const Pair& p : pairs) {
        if (!p.both)
            continue;
        // A pair that is tried but not returned may still have written *gap.
        const int style = pairStyle(p.x, p.y, p1, p2, background, gap);
        if (style > 14)
            return style;
    }
    // Otherwise the first visible run's own style in the order a, b, c is used.
    for (int s : {sa, sb, sc}) {
        if (s > nil)
            return s;
    }
    // No run of the three is visible.
    return nil;
}
