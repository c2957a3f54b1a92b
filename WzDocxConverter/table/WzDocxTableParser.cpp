/*
 * Finds a page's table areas from the path runs offered to it. Runs made only of horizontal and
 * vertical segments become candidates. Each pass cuts them into rules, takes a page frame out,
 * then groups, merges and nests the rest into areas. The arrays and the candidate set belong to
 * one pass and are reset by begainPage and endPage, and textBoxes must be filled before
 * createAllTableAreas. clearTableLineInvalidRunPaths reads the invalid marks that pass leaves on
 * allTableLines, so it has to come after it.
 */
#include "WzDocxTableParser.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableGapText.h"
#include "WzDocxTableLine.h"
#include "WzDocxTablePoint.h"
#include "WzDocxUtilities.h"
#include "WzPDFGeometry.h"
#include "WzPath.h"

// The page size starts at zero, so removeFrameLines finds no page border until pageWidth and
// pageHeight are both set above 100.
WzDocxTableParser::WzDocxTableParser()
    : page(nullptr), pageWidth(0), pageHeight(0), tableLineTolerance(12.0f), runPathArray(new WzArray()),
      allTableLines(new WzArray()), pageBordersKind(0), pageBorders(WzDocxUtilities::defaultPageBordersNone()),
      pageBorderFrame(WzRectZero), pageBorderRunPaths(new WzArray())
{
}

WzDocxTableParser::~WzDocxTableParser()
{
    // The page is not owned, so it is only dropped; the three arrays are owned and released.
    page = nullptr;
    runPathArray->release();
    allTableLines->release();
    pageBorderRunPaths->release();
}

WzDocxTableParser* WzDocxTableParser::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxTableParser::idClassName() { return typeid(WzDocxTableParser*).name(); }

const char* WzDocxTableParser::className() { return "WzDocxTableParser"; }

void WzDocxTableParser::begainPage()
{
    // Each pass starts with no page border and empty lists. The candidate set is cleared, so a run
    // seen on an earlier page can be offered again. textBoxes is emptied, so the page has to set
    // it again for every pass.
    pageBordersKind = 0;
    pageBorders = WzDocxUtilities::defaultPageBordersNone();
    pageBorderFrame = WzRectZero;
    pageBorderRunPaths->release();
    pageBorderRunPaths = new WzArray();
    runPathArray->release();
    runPathArray = new WzArray();
    textBoxes.clear();
    allTableLines->release();
    allTableLines = new WzArray();
    _candidates.clear();
}

// Ending a page resets the same state, dropping that page's rules and candidates.
void WzDocxTableParser::endPage() { begainPage(); }

bool WzDocxTableParser::addRunPathIfNeed(WzDocxRunPath* path)
{
    if (!path)
        return false;
    // A run without picture info counts as weight 0 and passes the weight test.
    const float weight = path->pictInfo ? path->pictInfo->strokeweight : 0.0f;
    if (path->isHaveCurve || weight > 6.25f)
        return false;
    // The flag is set first because the detector only ever clears it, and it stops at the first
    // segment that fails.
    path->isTableLine = true;
    DetectPathIsTableLine(path);
    // The set keeps a run from entering runPathArray twice. True comes back for any run not
    // rejected above, even one the detector turned down.
    if (path->isTableLine && _candidates.insert(path).second)
        runPathArray->addObject(path);
    return true;
}

void WzDocxTableParser::DetectPathIsTableLine(WzDocxRunPath* path)
{
    WzPath* wzPath = path ? path->runWzPath : nullptr;
    if (!wzPath)
        return;
    // open stays false until a move, so a line drawn before any move clears the flag.
    bool open = false;
    WzPoint current = {0, 0};
    for (int i = 0; i < wzPath->count && path->isTableLine; i++) {
        const WzPathElement& e = wzPath->elements[i];
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            open = true;
            current = e.points[0];
            break;
        case kWzPathElementTypeAddLineToPoint:
            // Each drawn segment is tested from the current point; the closing segment back to the
            // sub-path start is never tested.
            if (open && isHVLine(current, e.points[0]))
                current = e.points[0];
            else
                path->isTableLine = false;
            break;
        case kWzPathElementTypeCloseSubpath:
            open = false;
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
        case kWzPathElementTypeAddCurveToPoint:
            path->isTableLine = false;
            break;
        default:
            break;
        }
    }
}

// The rules of one path: each drawn or closing segment longer than 1 whose
// ends are numbers, tagged with the index of its sub-path.
static void cutPath(WzDocxRunPath* path, WzArray* out)
{
    WzPath* wzPath = path->runWzPath;
    bool open = false;
    WzPoint current = {0, 0}, start = {0, 0};
    // Incremented at each move, so rules of the first sub-path carry index 0.
    int subPath = -1;
    auto emit = [&](WzPoint a, WzPoint b) {
        const float length = PointsDistance(a, b);
        // The negated test also drops a NaN length, and a close made at its own start point gives
        // length 0 and no rule.
        if (!WzDocxTableLine::IsFiniteSegment(a, b) || !std::isfinite(length) || !(length > 1.0f))
            return;
        WzDocxTableLine* line = new WzDocxTableLine(a, b, path, subPath);
        out->addObject(line);
        line->release();
    };
    for (int i = 0; wzPath && i < wzPath->count; i++) {
        const WzPathElement& e = wzPath->elements[i];
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            open = true;
            subPath++;
            current = start = e.points[0];
            break;
        case kWzPathElementTypeAddLineToPoint:
            if (open) {
                emit(current, e.points[0]);
                current = e.points[0];
            }
            break;
        case kWzPathElementTypeCloseSubpath:
            // Example: a move to (0,0), lines to (10,0), (10,5) and (0,5), then a close, give four
            // rules; the last one, (0,5)-(0,0), comes from the close.
            if (open)
                emit(current, start);
            open = false;
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
        case kWzPathElementTypeAddCurveToPoint:
            // After a curve the sub-path is no longer open, so line segments up to the next move
            // yield no rule.
            open = false;
            break;
        default:
            break;
        }
    }
}

void WzDocxTableParser::creatTableLines()
{
    // Rules are rebuilt from every candidate on each call.
    allTableLines->release();
    allTableLines = new WzArray();
    for (int64_t i = 0; i < runPathArray->count; i++) {
        WzDocxRunPath* path = static_cast<WzDocxRunPath*>(runPathArray->objects[i]);
        const int64_t before = allTableLines->count;
        cutPath(path, allTableLines);
        // A candidate whose segments were all too short, not finite or drawn outside an open
        // sub-path loses its table-line flag here.
        if (allTableLines->count == before)
            path->isTableLine = false;
    }
}

static bool strokedOnly(WzDocxTableLine* line)
{
    const WzDocxPathInfo* info = line->pathInfo();
    return info && info->stroked && !info->filled;
}

void WzDocxTableParser::removeFrameLines(WzArray* working)
{
    // A null result means no frame was found, and the working list is left as it is.
    WzArray* frame = WzDocxTableLine::FindRemoveFrameLinesIfNeed(working);
    if (!frame)
        return;
    bool plain = true;
    for (int64_t i = 0; i < frame->count; i++)
        plain = plain && strokedOnly(static_cast<WzDocxTableLine*>(frame->objects[i]));
    // A single filled or unstroked frame rule leaves the whole frame in the working list.
    if (!plain) {
        frame->release();
        return;
    }
    const WzRect b = WzDocxTableLine::BoundsOfTableLines(frame);
    const double frameArea = double(b.size.width) * double(b.size.height);
    const double pageArea = double(pageWidth) * double(pageHeight);
    // Worked numbers on a 612 by 792 page (area 484,704). A 500 by 700 frame covers 72% and is a
    // page border. A 600 by 780 frame covers about 97% and stays. A 610 by 790 frame covers about
    // 99% and is removed below without becoming a border.
    const bool border = pageWidth > 100 && pageHeight > 100 && frameArea > 0.5 * pageArea && frameArea < 0.9 * pageArea;
    if (border) {
        // Width, colour and spacing all come from the first frame rule: its min y is the top and
        // bottom space, and its min x is the left and right space.
        WzDocxTableLine* top = static_cast<WzDocxTableLine*>(frame->objects[0]);
        WzDocx_Border single = WzDocxUtilities::defaultBorder_SingleLine();
        single.width = top->strokeWeight();
        single.color = top->pathInfo()->strokeColorValue;
        pageBordersKind = 2;
        pageBorders.top = pageBorders.bottom = single;
        pageBorders.top.space = pageBorders.bottom.space = top->min_y();
        pageBorders.left = pageBorders.right = single;
        pageBorders.left.space = pageBorders.right.space = top->min_x();
    }
    // A frame covering nearly the whole page goes too.  Its rules are marked
    // invalid like a page border's, so it stays a drawing whether or not the
    // page has a table.
    if (border || frameArea > 0.98 * pageArea) {
        std::unordered_set<WzObject*> set(frame->objects, frame->objects + frame->count);
        for (int64_t i = 0; i < runPathArray->count; i++) {
            WzDocxRunPath* path = static_cast<WzDocxRunPath*>(runPathArray->objects[i]);
            // The first run whose box matches the frame within 3 adds every working rule it drew
            // to the set, so rules it draws besides the frame go too; later matching runs are not
            // looked at.
            if (!IsEqualRect(path->boundingBox, b, 3.0f))
                continue;
            for (int64_t j = 0; j < working->count; j++) {
                WzDocxTableLine* line = static_cast<WzDocxTableLine*>(working->objects[j]);
                if (line->runPaths && line->runPaths->containObject(path))
                    set.insert(line);
            }
            break;
        }
        WzArray* kept = new WzArray();
        for (int64_t j = 0; j < working->count; j++) {
            WzDocxTableLine* line = static_cast<WzDocxTableLine*>(working->objects[j]);
            // Removed rules are marked invalid rather than only dropped, so their runs lose the
            // table-line flag later unless a valid rule shares them.
            if (set.count(line))
                line->setIsInvalid(true);
            else
                kept->addObject(line);
        }
        working->removeAllObjects();
        working->addObjectsFromArray(kept);
        kept->release();
        // Only the frame's own rules are passed, not those added from the matching run.
        if (border)
            notePageBorderRunPaths(std::unordered_set<WzObject*>(frame->objects, frame->objects + frame->count), b);
    }
    frame->release();
}

void WzDocxTableParser::notePageBorderRunPaths(const std::unordered_set<WzObject*>& frame, WzRect bounds)
{
    // The bounds are kept even when the run list below stays empty.
    pageBorderFrame = bounds;
    std::vector<WzObject*> paths;
    std::unordered_set<WzObject*> seen;
    for (WzObject* object : frame) {
        // seen takes each run of the frame's rules once, and paths keeps them in first-seen order.
        WzArray* runs = static_cast<WzDocxTableLine*>(object)->runPaths;
        for (int64_t k = 0; runs && k < runs->count; k++)
            if (seen.insert(runs->objects[k]).second)
                paths.push_back(runs->objects[k]);
    }
    // A path that drew a rule besides the frame's (the frame's own path
    // may draw more) stays a drawing.
    for (int64_t i = 0; i < allTableLines->count; i++) {
        // allTableLines holds every rule cut this pass, not only the working ones, so any rule
        // outside the frame drawn by a frame run ends this with no runs noted.
        WzDocxTableLine* line = static_cast<WzDocxTableLine*>(allTableLines->objects[i]);
        if (frame.count(line))
            continue;
        for (int64_t k = 0; line->runPaths && k < line->runPaths->count; k++)
            if (seen.count(line->runPaths->objects[k]))
                return;
    }
    // Frame order is hash order: keep the paths in drawing order.
    std::stable_sort(paths.begin(), paths.end(), [](WzObject* a, WzObject* c) {
        return static_cast<WzDocxRunPath*>(a)->pdfScanIndex < static_cast<WzDocxRunPath*>(c)->pdfScanIndex;
    });
    for (WzObject* path : paths)
        pageBorderRunPaths->addObject(path);
}

WzArray* WzDocxTableParser::createAllTableAreas()
{
    // The result is a new list the caller owns; it stays empty when too few rules remain.
    WzArray* result = new WzArray();
    creatTableLines();
    // A working copy, so allTableLines keeps every rule for notePageBorderRunPaths and
    // clearTableLineInvalidRunPaths.
    WzArray* working = new WzArray(allTableLines);
    // A frame is looked for only when there are more than five rules; a lone four-sided box is
    // never taken out.
    if (working->count > 5)
        removeFrameLines(working);
    // Two rules or fewer make no table. They are marked invalid so their runs can lose the flag
    // later.
    if (working->count <= 2) {
        for (int64_t i = 0; i < working->count; i++)
            static_cast<WzDocxTableLine*>(working->objects[i])->setIsInvalid(true);
        working->release();
        return result;
    }

    WzArray* candidates = new WzArray();
    // The word boxes come from textBoxes and go to both the grouping and the merging.
    const WzDocxTableGapText words(textBoxes);
    WzArray* groups = WzDocxTableLine::FindIntersectLinesGroups(working, tableLineTolerance, &words);
    for (int64_t g = 0; g < groups->count; g++) {
        WzArray* merged = WzDocxTableLine::MergeParallelLinesIfNeed(static_cast<WzArray*>(groups->objects[g]), true,
                                                                   tableLineTolerance, &words);
        WzDocxTableArea* area = new WzDocxTableArea(merged);
        // An area that fails validation marks all its rules invalid and is dropped.
        if (area->isValidTableLines())
            candidates->addObject(area);
        else
            area->setAllTableLinesInvalid();
        area->release();
        merged->release();
    }
    groups->release();
    working->release();

    WzArray* nested = NestTableAreas(candidates);
    result->addObjectsFromArray(nested);
    nested->release();
    candidates->release();
    return result;
}

WzArray* WzDocxTableParser::NestTableAreas(WzArray* candidates)
{
    WzArray* result = new WzArray();
    if (!candidates)
        return result;
    // A copy sorted by descending area, so each area is met before any area it could contain.
    WzArray* sorted = new WzArray(candidates);
    sorted->sortUsingComparator(Comparator_SortWzDocxTableAreasByArea);
    const int64_t n = sorted->count;
    std::vector<bool> placed(size_t(n), false);
    for (int64_t i = 0; i < n; i++) {
        if (placed[size_t(i)])
            continue;
        placed[size_t(i)] = true;
        WzDocxTableArea* outer = static_cast<WzDocxTableArea*>(sorted->objects[i]);
        // An outer area takes every later unplaced area it contains, grandchildren included. If A
        // contains B and B contains C, both B and C become children of A, and B is not an outer
        // area.
        for (int64_t j = i + 1; j < n; j++) {
            WzDocxTableArea* inner = static_cast<WzDocxTableArea*>(sorted->objects[j]);
            if (!placed[size_t(j)] && WzRectContainsRect(outer->bounds, inner->bounds)) {
                placed[size_t(j)] = true;
                outer->childAreaArray->addObject(inner);
            }
        }
        result->addObject(outer);
    }
    sorted->release();
    // Sorting descending and then reversing leaves the outer areas smallest first.
    if (result->count > 1) {
        result->sortUsingComparator(Comparator_SortWzDocxTableAreasByArea);
        result->reverseOrder();
    }
    return result;
}

void WzDocxTableParser::clearTableLineInvalidRunPaths()
{
    std::unordered_set<WzObject*> valid;
    std::vector<WzDocxRunPath*> invalid;
    for (int64_t i = 0; i < allTableLines->count; i++) {
        WzDocxTableLine* line = static_cast<WzDocxTableLine*>(allTableLines->objects[i]);
        for (int64_t k = 0; line->runPaths && k < line->runPaths->count; k++) {
            WzObject* path = line->runPaths->objects[k];
            // A run keeps its flag when at least one valid rule uses it; used only by invalid
            // rules, it is cleared below. Entries that are not path runs are skipped.
            if (!line->isInvalid)
                valid.insert(path);
            else if (WzDocxRunPath* run = dynamic_cast<WzDocxRunPath*>(path))
                invalid.push_back(run);
        }
    }
    for (WzDocxRunPath* run : invalid) {
        if (!valid.count(run))
            run->isTableLine = false;
    }
}

WzArray* WzDocxTableParser::FindInterTableLines(WzArray* lines, WzPoint point)
{
    WzArray* through = new WzArray();
    for (int64_t i = 0; lines && i < lines->count; i++) {
        WzDocxTableLine* line = static_cast<WzDocxTableLine*>(lines->objects[i]);
        if (IsAlmostPointOnRange(point, line->startPoint, line->endPoint, 15.1f))
            through->addObject(line);
    }
    return through;
}

WzArray* WzDocxTableParser::FindTableLinesOverlap(WzArray* lines, WzPoint a, WzPoint b, float minOverlap)
{
    std::vector<std::pair<float, WzObject*>> kept;
    // The threshold is never below 2: with minOverlap 0, an overlap must exceed 2.
    const float least = fmaxf(2.0f, minOverlap);
    for (int64_t i = 0; lines && i < lines->count; i++) {
        WzDocxTableLine* line = static_cast<WzDocxTableLine*>(lines->objects[i]);
        const float overlap = ParallelLineOverlapLength(line->startPoint, line->endPoint, a, b, 15.1f);
        if (overlap > least)
            kept.push_back({overlap, line});
    }
    // The sort is stable, so rules with equal overlap keep their order in lines.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    WzArray* result = new WzArray();
    for (const auto& k : kept)
        result->addObject(k.second);
    return result;
}

WzArray* WzDocxTableParser::FindTableLinesOverlap(WzArray* lines, WzDocxTablePoint* a, WzDocxTablePoint* b,
                                                  float minOverlap)
{
    // A missing point gives an empty new list, still owned by the caller.
    if (!a || !b)
        return new WzArray();
    return FindTableLinesOverlap(lines, a->point, b->point, minOverlap);
}

float WzDocxTableParser::LineStartPoint(WzPoint a1, WzPoint a2, WzPoint b1, WzPoint b2)
{
    // Returns the overlap length of the two segments, with the same 15.1 tolerance
    // FindTableLinesOverlap uses.
    return ParallelLineOverlapLength(a1, a2, b1, b2, 15.1f);
}

bool WzDocxTableParser::JxIsCanMergeRects(WzArray*)
{
    // The union test never decided anything here: the answer was false for
    // every input, so the rectangles are not even built.
    return false;
}

static double boundsArea(const void* slot)
{
    // The comparator receives pointers to array slots, each slot holding an object pointer.
    const WzDocxTableArea* area = static_cast<const WzDocxTableArea*>(*static_cast<WzObject* const*>(slot));
    return double(area->bounds.size.width) * double(area->bounds.size.height);
}

int Comparator_SortWzDocxTableAreasByArea(const void* a, const void* b)
{
    const double x = boundsArea(a), y = boundsArea(b);
    // Larger area first: for areas 4 and 9 the result is 1, so the area of 4 sorts after the one
    // of 9. Equal areas give 0.
    return (x < y) - (x > y);
}
