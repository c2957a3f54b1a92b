// Drawn decorations of text turned into run properties: thin lines under or
// through text become underline and strike-through, filled boxes around text
// become highlight; text drawn before an opaque picture that covers it
// leaves the page; annotation text and other run groups become text boxes.
//
// Lines and boxes are matched against the run texts through a rectangle grid
// that only narrows the candidates: every candidate gets the exact test, in
// page order, so the results are those of testing every pair.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxImageInfo.h"
#include "WzDocxManager.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxRectGrid.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextLine.h"
#include "WzDocxTableLine.h"
#include "WzDocxTextBoxRunsParagraph.h"
#include "WzDocxUtilities.h"
#include "WzPDFOptions.h"
#include "WzString.h"

WzDocxPage::TextBoxSectionLayout WzDocxPage::textBoxSectionLayout = &WzDocxPageSection::LayoutTextBoxSections;

namespace {

WzDocxRunText* TextAt(WzArray* runs, int i)
{
    return WzCast<WzDocxRunText>(runs->objectAtIndex(i));
}

WzDocxRunPath* PathAt(WzArray* runs, int i)
{
    return WzCast<WzDocxRunPath>(runs->objectAtIndex(i));
}

bool SameColor(const WzDocx_Color& a, const WzDocx_Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// The run texts of an array with their display rectangles, and a grid over
// the rectangles.
struct TextIndex {
    std::vector<WzDocxRunText*> runs;
    std::vector<WzRect> rects;
    WzDocxRectGrid grid;
    std::vector<int> ids;

    TextIndex(WzArray* array, WzRect (*rectOf)(WzDocxRunText*))
        : runs(Runs(array)), rects(Rects(runs, rectOf)), grid(rects)
    {
        for (size_t i = 0; i < rects.size(); ++i) {
            grid.insert(static_cast<int>(i), rects[i]);
        }
    }
    // The candidates for `rect`, ascending (page order).
    const std::vector<int>& near(WzRect rect)
    {
        grid.query(rect, 1.0f, ids);
        return ids;
    }

    static std::vector<WzDocxRunText*> Runs(WzArray* array)
    {
        std::vector<WzDocxRunText*> out;
        out.reserve(array->count);
        for (int i = 0; i < array->count; ++i) {
            if (WzDocxRunText* run = TextAt(array, i)) {
                out.push_back(run);
            }
        }
        return out;
    }
    static std::vector<WzRect> Rects(const std::vector<WzDocxRunText*>& runs, WzRect (*rectOf)(WzDocxRunText*))
    {
        std::vector<WzRect> out;
        out.reserve(runs.size());
        for (WzDocxRunText* run : runs) {
            out.push_back(rectOf(run));
        }
        return out;
    }
};

WzRect DisplayRectOf(WzDocxRunText* run) { return run->displayRect(); }

// The glyph box from the ascent line down to the descent line.
WzRect GlyphBoxOf(WzDocxRunText* run)
{
    const WzPDFCTMInfo& c = run->ctmInfo;
    return {{c.xLeft, c.outlineY[0]}, {c.xRight - c.xLeft, c.outlineY[4] - c.outlineY[0]}};
}

// The runs of one kind that a line matched, with their extent.
struct LineCandidates {
    std::vector<WzDocxRunText*> runs;
    float minX = 0, maxX = 0, maxHeight = 0;

    void add(WzDocxRunText* run, WzRect rect)
    {
        if (runs.empty()) {
            minX = run->ctmInfo.xLeft;
            maxX = run->ctmInfo.xRight;
            maxHeight = rect.size.height;
        } else {
            minX = std::min(minX, run->ctmInfo.xLeft);
            maxX = std::max(maxX, run->ctmInfo.xRight);
            maxHeight = std::max(maxHeight, rect.size.height);
        }
        runs.push_back(run);
    }
};

// Edge coordinates of the stroked, unfilled horizontal and vertical lines of
// a page, sorted, for the border test of filled rectangles.
class StrokedEdges {
public:
    explicit StrokedEdges(WzArray* paths)
    {
        for (int i = 0; i < paths->count; ++i) {
            WzDocxRunPath* line = PathAt(paths, i);
            WzDocxPathInfo* info = line ? line->getPictInfo() : nullptr;
            if (!info || !info->stroked || info->filled) {
                continue;
            }
            const WzRect f = line->boundingBox;
            if (line->runLineType == WzDocxRunLine_Horizontal) {
                add(tops_, f.origin.y);
                add(bottoms_, f.origin.y + f.size.height);
            } else if (line->runLineType == WzDocxRunLine_Vertical) {
                add(lefts_, f.origin.x);
                add(rights_, f.origin.x + f.size.width);
            } else if (f.size.width > 0 && f.size.height > 0 && !std::isnan(f.origin.x)) {
                outlines_.push_back(f);
            }
        }
        for (auto* values : {&tops_, &bottoms_, &lefts_, &rights_}) {
            std::sort(values->begin(), values->end());
            values->erase(std::unique(values->begin(), values->end()), values->end());
        }
        std::sort(outlines_.begin(), outlines_.end(),
                  [](const WzRect& a, const WzRect& b) { return a.origin.x < b.origin.x; });
    }

    bool hasBorder(WzDocxRunPath* rect) const
    {
        const WzRect f = rect->boundingBox;
        return Near(tops_, f.origin.y) || Near(bottoms_, f.origin.y + f.size.height) || Near(lefts_, f.origin.x) ||
               Near(rights_, f.origin.x + f.size.width) || hasOutline(f);
    }

private:
    // A closed outline stroked on its own over the box's four edges (a
    // diagram's labelled box, filled and then framed as two paths): the
    // box is a drawing, its fill as large as the frame, not a mark
    // behind the words it holds.
    bool hasOutline(WzRect f) const
    {
        if (std::isnan(f.origin.x)) {
            return false;
        }
        auto same = [](float a, float b) { return WzDocxTableLine::isAlmostEqual(a, b, 1.0f); };
        auto first = std::lower_bound(outlines_.begin(), outlines_.end(), f.origin.x - 2.0f,
                                      [](const WzRect& o, float x) { return o.origin.x < x; });
        for (auto it = first; it != outlines_.end() && it->origin.x <= f.origin.x + 2.0f; ++it) {
            if (same(it->origin.x, f.origin.x) && same(it->origin.y, f.origin.y) &&
                same(it->origin.x + it->size.width, f.origin.x + f.size.width) &&
                same(it->origin.y + it->size.height, f.origin.y + f.size.height)) {
                return true;
            }
        }
        return false;
    }

    static void add(std::vector<float>& values, float v)
    {
        if (!std::isnan(v)) {
            values.push_back(v);
        }
    }
    // Some value within 1 of v by the table lines' test.  Every such value
    // lies within [v − 2, v + 2] as floats compute it; the window is then
    // tested value by value.
    static bool Near(const std::vector<float>& values, float v)
    {
        if (std::isnan(v)) {
            return false;
        }
        const float high = v + 2.0f;
        for (auto it = std::lower_bound(values.begin(), values.end(), v - 2.0f); it != values.end() && *it <= high;
             ++it) {
            if (WzDocxTableLine::isAlmostEqual(*it, v, 1.0f)) {
                return true;
            }
        }
        return false;
    }

    std::vector<float> tops_, bottoms_, lefts_, rights_;
    std::vector<WzRect> outlines_;
};

// The upright lines of a page, to tell the rules of a ruled frame from
// decorations of text: a horizontal line that an upright line meets is an
// edge of a table or box (LaTeX puts a table's top rule within the
// descenders of the line of text just above it), never an underline or a
// strike-through.
class UprightLines {
public:
    explicit UprightLines(WzArray* paths) : frames_(Frames(paths)), grid_(frames_)
    {
        for (size_t i = 0; i < frames_.size(); ++i) {
            grid_.insert(static_cast<int>(i), frames_[i]);
        }
    }

    // Some upright line comes within 1 point of `f` across and along.
    bool meet(WzRect f)
    {
        if (frames_.empty()) {
            return false;
        }
        return grid_.anyNear(f, kReach, [&](int id) {
            const WzRect u = frames_[static_cast<size_t>(id)];
            return u.origin.x - kReach <= f.origin.x + f.size.width &&
                   f.origin.x <= u.origin.x + u.size.width + kReach &&
                   u.origin.y - kReach <= f.origin.y + f.size.height &&
                   f.origin.y <= u.origin.y + u.size.height + kReach;
        });
    }

private:
    static constexpr float kReach = 1.0f;

    static std::vector<WzRect> Frames(WzArray* paths)
    {
        std::vector<WzRect> out;
        for (int i = 0; i < paths->count; ++i) {
            WzDocxRunPath* line = PathAt(paths, i);
            if (line && line->runLineType == WzDocxRunLine_Vertical) {
                out.push_back(line->boundingBox);
            }
        }
        return out;
    }

    std::vector<WzRect> frames_;
    WzDocxRectGrid grid_;
};

// Removes the runs flagged in `gone` (one flag per element) in one pass.
void RemoveFlagged(WzArray* array, const std::vector<bool>& gone)
{
    WzArray* kept = new WzArray();
    for (int i = 0; i < array->count; ++i) {
        if (!gone[i]) {
            kept->addObject(array->objectAtIndex(i));
        }
    }
    if (kept->count != array->count) {
        array->removeAllObjects();
        array->addObjectsFromArray(kept);
    }
    kept->release();
}

// The group `find` takes from the front of `work` (a new array owned by the
// caller), which leaves `work`; null when it finds none, and the first
// element then leaves `work` alone, so the loops over `work` end.
WzArray* TakeGroup(WzArray* work, WzArray* (*find)(WzArray*))
{
    WzArray* group = find(work);
    if (!group || group->count == 0) {
        work->removeObjectAtIndex(0);
        if (group) {
            group->release();
        }
        return nullptr;
    }
    work->removeObjectsInArray(group);
    return group;
}

}  // namespace

// ---------------------------------------------------------------------------
// Underline and strike-through

void WzDocxPage::convertPathsForUnderLineIfNeed()
{
    if (pathArray->count == 0 || runTextArray->count == 0) {
        return;
    }
    // The texts' index is built for the first line that may decorate text:
    // on a ruled page (a spreadsheet's cell borders) every line meets an
    // upright one and none needs it.
    std::optional<TextIndex> index;
    UprightLines uprights(pathArray);
    std::vector<bool> used(pathArray->count, false);
    bool any = false;
    for (int p = 0; p < pathArray->count; ++p) {
        WzDocxRunPath* path = PathAt(pathArray, p);
        WzDocxPathInfo* info = path ? path->getPictInfo() : nullptr;
        if (!info || path->runLineType != WzDocxRunLine_Horizontal || info->displayHeight > 10 ||
            uprights.meet(path->boundingBox) ||
            std::binary_search(displayRules.begin(), displayRules.end(), path)) {
            continue;
        }
        // The line is drawn a little below the glyph box: look one point up.
        const WzRect r = WzRectOffset(path->displayRect(), 0, -1);
        const float y = info->displayY;
        LineCandidates under, strike;
        TextIndex& texts = index ? *index : index.emplace(runTextArray, DisplayRectOf);
        float coveredWidth = 0;
        for (int id : texts.near(r)) {
            WzDocxRunText* run = texts.runs[id];
            if (!SameColor(run->rProperty.color, info->strokeColorValue)) {
                continue;
            }
            const WzRect rect = texts.rects[id];
            const WzRect overlap = WzRectIntersection(r, rect);
            if (!(overlap.size.width > 0 && overlap.size.height > 0 && overlap.size.width > 0.5f * run->textWidth)) {
                continue;
            }
            if (run->ctmInfo.outlineY[2] > y) {
                strike.add(run, rect);
            } else if (run->ctmInfo.outlineY[4] + 1 > y) {
                under.add(run, rect);
            } else {
                continue;
            }
            coveredWidth += rect.size.width;
        }
        if (!under.runs.empty()) {
            const float span = under.maxX - under.minX;
            if (span > 1 && under.maxHeight > std::fabs(info->displayWidth - span) &&
                0.2f * span > info->displayWidth - coveredWidth) {
                for (WzDocxRunText* run : under.runs) {
                    run->rProperty.underline = WzDocx_Underline_Single;
                }
                used[p] = any = true;
            }
        }
        if (!strike.runs.empty()) {
            const float span = strike.maxX - strike.minX;
            if (span > 1 && strike.maxHeight > std::fabs(info->displayWidth - span)) {
                for (WzDocxRunText* run : strike.runs) {
                    run->rProperty.strikethrough = 1;
                }
                used[p] = any = true;
            }
        }
    }
    if (any) {
        RemoveFlagged(pathArray, used);
    }
}

// ---------------------------------------------------------------------------
// Highlight

bool WzDocxPage::isFilledRectangeFindStrokedBoarder(WzDocxRunPath* rect)
{
    if (!rect || rect->runLineType != WzDocxRunLine_Rect) {
        return false;
    }
    WzDocxPathInfo* own = rect->getPictInfo();
    if (own && own->stroked) {
        return true;
    }
    const WzRect f = rect->boundingBox;
    for (int i = 0; i < pathArray->count; ++i) {
        WzDocxRunPath* line = PathAt(pathArray, i);
        WzDocxPathInfo* info = line ? line->getPictInfo() : nullptr;
        if (!info || !info->stroked || info->filled) {
            continue;
        }
        const WzRect l = line->boundingBox;
        if (line->runLineType == WzDocxRunLine_Horizontal) {
            if (WzDocxTableLine::isAlmostEqual(l.origin.y, f.origin.y, 1.0f) ||
                WzDocxTableLine::isAlmostEqual(l.origin.y + l.size.height, f.origin.y + f.size.height, 1.0f)) {
                return true;
            }
        } else if (line->runLineType == WzDocxRunLine_Vertical) {
            if (WzDocxTableLine::isAlmostEqual(l.origin.x, f.origin.x, 1.0f) ||
                WzDocxTableLine::isAlmostEqual(l.origin.x + l.size.width, f.origin.x + f.size.width, 1.0f)) {
                return true;
            }
        }
    }
    return false;
}

namespace {

// The opaque boxes of a page: rectangles filled in one colour that hide
// what lies under them (no partial opacity, no blend that lets it show).
bool IsOpaqueBox(WzDocxRunPath* path)
{
    WzDocxPathInfo* info = path ? path->getPictInfo() : nullptr;
    return info && path->runLineType == WzDocxRunLine_Rect && info->filled && info->fillAlpha >= 0.99f &&
           !info->darkensBelow && !path->isAnnotation;
}

// The filled rectangles of a page beside one another: a box whose left or
// right edge another filled box of the same height touches is a cell of a
// bar of boxes (a slide's footer of shaded cells), not a mark behind words.
class TouchingBoxes {
public:
    explicit TouchingBoxes(WzArray* paths)
    {
        for (int i = 0; i < paths->count; ++i) {
            WzDocxRunPath* path = PathAt(paths, i);
            WzDocxPathInfo* info = path ? path->getPictInfo() : nullptr;
            if (info && path->runLineType == WzDocxRunLine_Rect && info->filled) {
                boxes_.push_back(info->displayRectangle());
            }
        }
        grid_.emplace(boxes_);
        for (size_t i = 0; i < boxes_.size(); ++i) {
            grid_->insert(static_cast<int>(i), boxes_[i]);
        }
    }

    bool hasNeighbour(WzRect box)
    {
        constexpr float kTouch = 0.5f;
        const float top = WzRectGetMinY(box), bottom = WzRectGetMaxY(box);
        const float left = WzRectGetMinX(box), right = WzRectGetMaxX(box);
        return grid_->anyNear(box, kTouch, [&](int id) {
            const WzRect other = boxes_[id];
            const bool level = std::fabs(WzRectGetMinY(other) - top) <= kTouch &&
                               std::fabs(WzRectGetMaxY(other) - bottom) <= kTouch;
            return level && (std::fabs(WzRectGetMaxX(other) - left) <= kTouch ||
                             std::fabs(WzRectGetMinX(other) - right) <= kTouch);
        });
    }

private:
    std::vector<WzRect> boxes_;
    std::optional<WzDocxRectGrid> grid_;
};

}  // namespace

void WzDocxPage::hideTextUnderLaterBoxes()
{
    if (pathArray->count == 0 || runTextArray->count == 0) {
        return;
    }
    // A glyph the page paints an opaque box over after it is hidden there
    // (a cell's text running on under the next cell's fill). Written hidden
    // it keeps its words and reading, and takes no room from the words it
    // would otherwise show among.
    std::vector<WzRect> rects;
    std::vector<int> scanIndex;
    for (int p = 0; p < pathArray->count; ++p) {
        WzDocxRunPath* path = PathAt(pathArray, p);
        if (IsOpaqueBox(path)) {
            rects.push_back(path->getPictInfo()->displayRectangle());
            scanIndex.push_back(path->pdfScanIndex);
        }
    }
    if (rects.empty()) {
        return;
    }
    WzDocxRectGrid grid(rects);
    for (size_t i = 0; i < rects.size(); ++i) {
        grid.insert(static_cast<int>(i), rects[i]);
    }
    for (int t = 0; t < runTextArray->count; ++t) {
        WzDocxRunText* run = TextAt(runTextArray, t);
        if (!run || run->rProperty.vanish) {
            continue;
        }
        const WzRect frame = run->ctmInfo.frame;
        if (grid.anyNear(frame, 0, [&](int id) {
                return run->pdfScanIndex < scanIndex[id] && WzRectContainsRect(rects[id], frame);
            })) {
            run->rProperty.vanish = true;
        }
    }
}

void WzDocxPage::convertPathsForHighLightIfNeed()
{
    if (pathArray->count == 0) {
        return;
    }
    // Built for the first filled rectangle that may mark text: a
    // spreadsheet's cells all have borders and none needs it.
    std::optional<TextIndex> index;
    std::optional<TouchingBoxes> touching;
    const StrokedEdges edges(pathArray);
    std::vector<bool> used(pathArray->count, false);
    bool any = false;
    std::vector<WzDocxRunText*> inside;
    for (int p = 0; p < pathArray->count; ++p) {
        WzDocxRunPath* path = PathAt(pathArray, p);
        WzDocxPathInfo* info = path ? path->getPictInfo() : nullptr;
        if (!info || path->runLineType != WzDocxRunLine_Rect || !info->filled || info->stroked ||
            info->displayHeight > 100 || edges.hasBorder(path)) {
            continue;
        }
        const WzRect r = WzRectInset(info->displayRectangle(), -2, -2);
        inside.clear();
        TextIndex& texts = index ? *index : index.emplace(runTextArray, GlyphBoxOf);
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int id : texts.near(r)) {
            WzDocxRunText* run = texts.runs[id];
            if (!WzRectContainsRect(r, texts.rects[id])) {
                continue;
            }
            const WzPDFCTMInfo& c = run->ctmInfo;
            if (inside.empty()) {
                minX = c.xLeft, maxX = c.xRight, minY = c.outlineY[0], maxY = c.outlineY[4];
            } else {
                minX = std::min(minX, c.xLeft), maxX = std::max(maxX, c.xRight);
                minY = std::min(minY, c.outlineY[0]), maxY = std::max(maxY, c.outlineY[4]);
            }
            inside.push_back(run);
        }
        const float spanX = maxX - minX, spanY = maxY - minY;
        if (inside.empty() || !(spanX > 0) || !(std::fabs(info->displayWidth - spanX) < 3) || !(spanY > 0) ||
            !(2 * spanY > std::fabs(info->displayHeight - spanY))) {
            continue;
        }
        if ((touching ? *touching : touching.emplace(pathArray)).hasNeighbour(info->displayRectangle())) {
            continue;
        }
        for (WzDocxRunText* run : inside) {
            run->rProperty.highlight = true;
            run->rProperty.highlightColor = info->fillColorValue;
        }
        used[p] = any = true;
    }
    if (any) {
        RemoveFlagged(pathArray, used);
    }
}

// ---------------------------------------------------------------------------
// Hidden text and annotations

void WzDocxPage::filterAllRunTextArray()
{
    if (runTextArray->count == 0) {
        return;
    }
    // The pictures that hide what lies under them: opaque, and no PNG (whose
    // transparent parts may show the text).
    struct Cover {
        WzRect rect;
        int scanIndex;
        WzDocxImageInfo* info;  // rotated pictures only
    };
    std::vector<Cover> covers;
    std::vector<WzRect> coverRects;
    for (int i = 0; i < imageArray->count; ++i) {
        WzDocxRunImage* image = WzCast<WzDocxRunImage>(imageArray->objectAtIndex(i));
        if (!image) {
            continue;
        }
        WzDocxImageInfo* info = image->getPictInfo();
        if (info && info->alpha <= 0.6f) {
            continue;
        }
        if (image->imagePath && image->imagePath->lowercaseString()->hasSuffix("png")) {
            continue;
        }
        const bool rotated = info && info->rotation != 0;
        covers.push_back({DrawingRect(image), image->pdfScanIndex, rotated ? info : nullptr});
        coverRects.push_back(covers.back().rect);
    }
    if (covers.empty()) {
        updateAllPDFScanIndex();
        return;
    }
    WzDocxRectGrid grid(coverRects);
    for (size_t i = 0; i < coverRects.size(); ++i) {
        grid.insert(static_cast<int>(i), coverRects[i]);
    }
    std::vector<int> ids;
    std::vector<bool> hidden(runTextArray->count, false);
    for (int t = 0; t < runTextArray->count; ++t) {
        WzDocxRunText* run = TextAt(runTextArray, t);
        // Text the page never draws is no text a picture hides: it is the
        // picture's text layer (a scanned page's recognised words).
        if (!run || run->rProperty.vanish) {
            continue;
        }
        const WzRect frame = run->ctmInfo.frame;
        grid.query(frame, 1.0f, ids);
        for (int id : ids) {
            const Cover& cover = covers[id];
            if (run->pdfScanIndex < cover.scanIndex && CoversFrame(cover.rect, cover.info, frame)) {
                hidden[t] = true;
                break;
            }
        }
    }
    RemoveFlagged(runTextArray, hidden);
    updateAllPDFScanIndex();
}

bool WzDocxPage::CoversFrame(WzRect pictureRect, WzDocxImageInfo* rotated, WzRect frame)
{
    if (!WzRectContainsRect(pictureRect, frame)) {
        return false;
    }
    if (!rotated) {
        return true;
    }
    // A turned picture's rectangle is its unturned frame about its centre;
    // the text must lie inside the picture's own outline as well.
    const float x0 = WzRectGetMinX(frame), x1 = WzRectGetMaxX(frame);
    const float y0 = WzRectGetMinY(frame), y1 = WzRectGetMaxY(frame);
    for (WzPoint corner : {WzPoint{x0, y0}, WzPoint{x1, y0}, WzPoint{x1, y1}, WzPoint{x0, y1}}) {
        if (!rotated->isPointInImage(corner)) {
            return false;
        }
    }
    return true;
}

void WzDocxPage::convertAnnotion2TextBox()
{
    WzArray* annotations = new WzArray();
    std::vector<bool> taken(runTextArray->count, false);
    for (int i = 0; i < runTextArray->count; ++i) {
        WzDocxRunText* run = TextAt(runTextArray, i);
        if (run && run->isAnnotation) {
            annotations->addObject(run);
            taken[i] = true;
        }
    }
    if (annotations->count > 0) {
        RemoveFlagged(runTextArray, taken);
        WzArray* groups = WzDocxRunText::FindGroupSameAnnotionRunText(annotations);
        for (int i = 0; groups && i < groups->count; ++i) {
            WzDocxRunTextBox* box = NewTextBoxWithRunTextArray(static_cast<WzArray*>(groups->objectAtIndex(i)), this);
            if (box) {
                textBoxArray->addObject(box);
                box->release();
            }
        }
        if (groups) {
            groups->release();
        }
    }
    annotations->release();
}

// ---------------------------------------------------------------------------
// Text boxes from run texts

WzDocxRunTextBox* WzDocxPage::NewTextBoxWithRunTextArray(WzArray* runs, WzDocxPage* page, float roomRight)
{
    if (!runs || runs->count == 0 || !page) {
        return nullptr;
    }
    WzDocxRun* first = static_cast<WzDocxRun*>(runs->firstObject());
    WzRect f = WzRectInset(WzDocxRunText::FrameOfRunTextArray(runs), -2, -2);
    if (roomRight > 0 && std::isfinite(roomRight)) f.size.width += roomRight;

    WzDocxRunTextBox* box = new WzDocxRunTextBox();
    WzDocxTextBoxInfo* info = box->getPictInfo();
    info->displayX = f.origin.x;
    info->displayY = f.origin.y;
    info->displayWidth = f.size.width;
    info->displayHeight = f.size.height;
    info->opacity = 1.0f;
    info->rotation = 0;
    box->isAnnotation = first->isAnnotation;
    box->pdfAnnotionIndex = first->pdfAnnotionIndex;
    box->pdfScanIndex = first->pdfScanIndex;
    box->secondScanIndex = first->secondScanIndex;

    // The box's content: sections without breaks whose margins put the text
    // where it stands on the page.
    WzDocx_SectPr sect = WzDocxUtilities::defaultSectPropertyHiden();
    const float width = page->sectProperty.pgSz.width;
    const float height = page->sectProperty.pgSz.height;
    sect.pgSz = {width, height};
    sect.type = static_cast<WzDocx_PPr_SectType>(6);
    sect.pgMar.top = f.origin.y;
    sect.pgMar.left = f.origin.x;
    sect.pgMar.right = width - (f.origin.x + f.size.width);
    sect.pgMar.bottom = height - (f.origin.y + f.size.height);
    sect.pgMar.header = sect.pgMar.footer = sect.pgMar.gutter = 0;
    if (textBoxSectionLayout) {
        if (WzArray* sections = textBoxSectionLayout(runs, sect, 1, false, page)) {
            box->pageSections->addObjectsFromArray(sections);
            sections->release();
        }
    } else {
        WzDocxTextBoxRunsParagraph* paragraph = new WzDocxTextBoxRunsParagraph(runs);
        box->paragraphs->addObject(paragraph);
        paragraph->release();
    }
    box->pictZIndex = page->nextTextBoxZIndex++;
    return box;
}

WzArray* WzDocxPage::CreateTextboxArrayWithRunTextArray(WzArray* runs)
{
    WzArray* result = new WzArray();
    if (!runs || runs->count == 0) {
        return result;
    }
    // Overprinted copies: the last of each group stays, made bold.
    WzArray* work = new WzArray(runs);
    WzArray* removed = new WzArray();
    WzArray* survivors = new WzArray();
    while (work->count > 0) {
        WzArray* group = TakeGroup(work, WzDocxRunTextLine::FindDuplicateRunTexts);
        if (!group) {
            continue;
        }
        WzDocxRunText* last = static_cast<WzDocxRunText*>(group->lastObject());
        if (group->count > 1) {
            last->rProperty.bold = true;
        }
        for (int i = 0; i < group->count - 1; ++i) {
            removed->addObject(group->objectAtIndex(i));
        }
        survivors->addObject(last);
        group->release();
    }
    work->release();
    runs->removeObjectsInArray(removed);
    removed->release();

    WzDocxRun::SortRunArrayByPDFScanIndex(survivors);
    const WzPDFOptions* options = WzDocxManager::SharedInstance()->options;
    const bool removeBlanks = options && options->docxOptions && options->docxOptions->removeBlankSpaceRuns;
    WzArray* blanks = new WzArray();
    while (survivors->count > 0) {
        WzArray* group = TakeGroup(survivors, WzDocxRunText::CollectTextBoxRunTexts);
        if (!group) {
            continue;
        }
        if (WzDocxRunTextLine::IsBankSpaceRunTextArray(group)) {
            blanks->addObjectsFromArray(group);
        } else {
            if (removeBlanks) {
                WzArray* groupBlanks = WzDocxRunTextLine::FindBankSpaceRunTextArray(group);
                blanks->addObjectsFromArray(groupBlanks);
                group->removeObjectsInArray(groupBlanks);
                groupBlanks->release();
            }
            if (group->count > 0) {
                result->addObject(group);
            }
        }
        group->release();
    }
    survivors->release();
    runs->removeObjectsInArray(blanks);
    blanks->release();
    WzDocxRun::UpdateRunArrayPDFScanIndex(runs);
    WzDocxRunText::UpdateRunTextArrayPDFScanIndex(runs);
    return result;
}
