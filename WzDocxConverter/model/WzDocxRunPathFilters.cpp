// Static filters of path runs: small shapes, the background rectangle,
// invisible duplicates, stand-alone framed rectangles, small boxes and
// annotation shapes.  Each returns the runs it picks in a new array; none
// changes a run or its input.
#include <vector>

#include "WzArray.h"
#include "WzDocxRectGrid.h"
#include "WzDocxRunPath.h"
#include "WzDocxUtilities.h"
#include "WzPath.h"

namespace {

WzDocxRunPath* pathAt(WzArray* runs, int i) { return dynamic_cast<WzDocxRunPath*>(runs->objectAtIndex(i)); }

// An overlap counts when it is more than 1 wide and 1 high.
bool overlapCounts(WzRect a, WzRect b)
{
    WzRect i = WzRectIntersection(a, b);
    return i.size.width > 1.0f && i.size.height > 1.0f;
}

// Whether `under` is a line no more than 1 thick that runs under `box`
// across its whole thickness for more than 1 (a connector passing under a
// label's white box, which hides it there). A rule that only meets the
// box's edge lies partly outside it.
bool lineRunsUnder(WzRect under, WzRect box)
{
    const WzRect i = WzRectIntersection(under, box);
    const float slack = 0.01f;
    if (under.size.width <= 1.0f)
        return i.size.width >= under.size.width - slack && i.size.height > 1.0f;
    if (under.size.height <= 1.0f)
        return i.size.height >= under.size.height - slack && i.size.width > 1.0f;
    return false;
}

float area(WzRect r) { return r.size.width * r.size.height; }

// Whether `box` is a filled rectangle and one of `labels` drawn after it
// stands in its middle.
bool holdsLabel(WzDocxRunPath* box, WzArray* labels)
{
    const bool rect = box->runLineType == WzDocxRunLine_Rect || box->runLineType == WzDocxRunLine_SmallRect;
    if (!rect || !box->pictInfo || !box->pictInfo->filled)
        return false;
    for (int i = 0; labels && i < labels->count; i++) {
        auto* label = dynamic_cast<WzDocxRun*>(labels->objectAtIndex(i));
        if (!label || label->pdfScanIndex < box->pdfScanIndex)
            continue;
        const WzRect r = label->displayRect();
        if (WzRectContainsPoint(box->boundingBox, {WzRectGetMidX(r), WzRectGetMidY(r)}))
            return true;
    }
    return false;
}

// The path runs of `runs` in order (other objects are left out).
std::vector<WzDocxRunPath*> pathRuns(WzArray* runs)
{
    std::vector<WzDocxRunPath*> paths;
    for (int i = 0; runs && i < runs->count; i++)
        if (WzDocxRunPath* run = pathAt(runs, i))
            paths.push_back(run);
    return paths;
}

// Whether `run` is a dotted stroke under round ends: wherever its pattern
// sets a dot the page draws a disc as wide as the pen, so a short piece of
// it (a dotted arrow's head) shows although its path is a speck.
bool drawsRoundDots(WzDocxRunPath* run)
{
    const WzDocxPathInfo* info = run->pictInfo;
    return info && info->stroked && info->strokeRoundCap && info->strokeweight > 0 &&
           ((info->strokeDashPattern && info->strokeDashPattern->count > 0) || info->strokeDrawnDashes);
}

const WzDocx_Color kOpaqueWhite = {255, 255, 255, 255};

}  // namespace

WzArray* WzDocxRunPath::FindSmallShapes(WzArray* runs, WzSize size)
{
    WzArray* picked = new WzArray();
    float wl = size.width > 0.01f ? size.width : 0.01f;
    float hl = size.height > 0.01f ? size.height : 0.01f;
    for (WzDocxRunPath* run : pathRuns(runs)) {
        WzRect r = run->displayRect();
        float w = r.size.width, h = r.size.height;
        if (w < 0.0001f || h < 0.0001f || (w < wl && h < hl && !drawsRoundDots(run)))
            picked->addObject(run);
    }
    return picked;
}

WzDocxRunPath* WzDocxRunPath::FindBigRectangeRunPath(WzArray* runs)
{
    if (!runs || runs->count < 2)
        return nullptr;
    WzDocxRunPath* best = nullptr;
    float bestArea = 0;
    for (WzDocxRunPath* run : pathRuns(runs)) {
        WzDocxPathInfo* info = run->pictInfo;
        if (run->runLineType != WzDocxRunLine_Rect || !info || !info->filled)
            continue;
        if (info->stroked && !IsEqualColor(info->strokeColorValue, info->fillColorValue))
            continue;
        float a = area(run->boundingBox);
        if (!best || a > bestArea) {
            best = run;
            bestArea = a;
        }
    }
    return best ? best->retain() : nullptr;
}

WzArray* WzDocxRunPath::FindDuplicateRunPath(WzDocxRunPath* background, WzArray* runs, WzArray* labels)
{
    if (!runs || runs->count == 0)
        return nullptr;
    if (background && background->runLineType != WzDocxRunLine_SmallRect &&
        background->runLineType != WzDocxRunLine_Rect)
        return nullptr;
    if (background && !(background->pictInfo && background->pictInfo->filled))
        background = nullptr;
    WzDocx_Color paint = kOpaqueWhite;
    if (background) {
        paint = background->pictInfo->fillColorValue;
        if (IsEqualColor(paint, kOpaqueWhite)) {
            paint = kOpaqueWhite;
            background = nullptr;
        }
    }

    std::vector<WzDocxRunPath*> paths = pathRuns(runs);
    std::vector<char> candidate(paths.size(), 0);
    for (size_t i = 0; i < paths.size(); i++) {
        WzDocxRunPath* run = paths[i];
        if (background && (run->pdfScanIndex < background->pdfScanIndex ||
                           !WzRectContainsRect(background->boundingBox, run->boundingBox)))
            continue;
        WzDocxPathInfo* info = run->pictInfo;
        bool matches = true;
        if (info && info->filled)
            matches = IsEqualColor(info->fillColorValue, paint);
        if (matches && info && info->stroked)
            matches = IsEqualColor(info->strokeColorValue, paint);
        candidate[i] = matches;
    }

    // Each candidate is compared with the non-candidates near it only: an
    // overlap that counts needs the two frames to meet.
    std::vector<WzRect> frames;
    for (WzDocxRunPath* run : paths)
        frames.push_back(run->boundingBox);
    WzDocxRectGrid grid(frames);
    for (size_t i = 0; i < paths.size(); i++)
        if (!candidate[i])
            grid.insert(int(i), frames[i]);

    WzArray* picked = new WzArray();
    std::vector<int> near;
    for (size_t i = 0; i < paths.size(); i++) {
        if (!candidate[i])
            continue;
        bool covers = false;
        int lineUnder = -1;  // holdsLabel() is asked once, and only where a line runs under
        grid.query(frames[i], 0, near);
        for (int j : near) {
            if (!(paths[size_t(j)]->pdfScanIndex < paths[i]->pdfScanIndex))
                continue;
            if (overlapCounts(frames[size_t(j)], frames[i])) {
                covers = true;
                break;
            }
            if (lineUnder < 0 && lineRunsUnder(frames[size_t(j)], frames[i]))
                lineUnder = holdsLabel(paths[i], labels) ? 1 : 0;
            if (lineUnder == 1) {
                covers = true;
                break;
            }
        }
        if (!covers)
            picked->addObject(paths[i]);
    }
    return picked;
}

WzDocxRun* WzDocxRunPath::findHideRunImages(WzArray* images)
{
    for (int i = 0; images && i < images->count; i++) {
        WzDocxRun* image = dynamic_cast<WzDocxRun*>(images->objectAtIndex(i));
        if (image && image->pdfScanIndex < pdfScanIndex && overlapCounts(image->displayRect(), boundingBox))
            return image;
    }
    return nullptr;
}

// Whether `other` spoils the solitude of the rectangle `frame` with its
// margin `grown`: it touches either without enclosing both.
static bool spoilsAloneRect(WzRect frame, WzRect grown, WzRect other)
{
    if (WzRectContainsRect(other, frame) && WzRectContainsRect(other, grown))
        return false;
    return WzRectIntersectsRect(other, frame) || WzRectIntersectsRect(other, grown);
}

static bool isAloneCandidate(WzDocxRunPath* run)
{
    return run->runLineType == WzDocxRunLine_Rect && run->pictInfo && run->pictInfo->stroked;
}

bool WzDocxRunPath::isAloneRectWithRunPaths(WzArray* others)
{
    if (!isAloneCandidate(this))
        return false;
    WzRect grown = WzRectInset(boundingBox, -1.1f, -1.1f);
    for (WzDocxRunPath* other : pathRuns(others))
        if (spoilsAloneRect(boundingBox, grown, other->boundingBox))
            return false;
    return true;
}

WzArray* WzDocxRunPath::FindAloneRects(WzArray* runs)
{
    WzArray* picked = new WzArray();
    std::vector<WzDocxRunPath*> paths = pathRuns(runs);
    std::vector<WzRect> frames;
    for (WzDocxRunPath* run : paths)
        frames.push_back(run->boundingBox);
    WzDocxRectGrid grid(frames);
    for (size_t i = 0; i < paths.size(); i++)
        grid.insert(int(i), frames[i]);

    // A run that neither meets the rectangle nor its margin cannot spoil it,
    // so only the runs near it are looked at; runs already picked no longer
    // count as others.
    std::vector<char> taken(paths.size(), 0);
    std::vector<int> near;
    for (size_t i = 0; i < paths.size(); i++) {
        WzDocxRunPath* run = paths[i];
        if (!isAloneCandidate(run))
            continue;
        WzRect grown = WzRectInset(frames[i], -1.1f, -1.1f);
        grid.query(WzRectUnion(frames[i], grown), 0, near);
        bool alone = true;
        for (int j : near) {
            if (paths[size_t(j)] == run || taken[size_t(j)])
                continue;
            if (spoilsAloneRect(frames[i], grown, frames[size_t(j)])) {
                alone = false;
                break;
            }
        }
        if (alone) {
            taken[i] = 1;
            picked->addObject(run);
        }
    }
    return picked;
}

WzArray* WzDocxRunPath::FindSmallRects(WzArray* runs)
{
    WzArray* picked = new WzArray();
    for (WzDocxRunPath* run : pathRuns(runs)) {
        WzRect r = run->displayRect();
        float mx = r.size.width > r.size.height ? r.size.width : r.size.height;
        float mn = r.size.width > r.size.height ? r.size.height : r.size.width;
        if ((mx < 8.1f && mn > 4.05f) || (mx >= 8.1f && mx < 15.1f && mn > 8.1f))
            picked->addObject(run);
    }
    return picked;
}

WzArray* WzDocxRunPath::FindAnnotionlPaths(WzArray* runs)
{
    WzArray* picked = new WzArray();
    for (WzDocxRunPath* run : pathRuns(runs))
        if (run->isAnnotation)
            picked->addObject(run);
    return picked;
}
