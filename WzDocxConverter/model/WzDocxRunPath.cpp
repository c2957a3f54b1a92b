/*
 * Holds a path run's path, record and line points, and derives its frame and line type from them.
 * Per-sub-path data is built lazily and cached: subCGPaths feeds subPathBounds, which feeds
 * subPathsNear and areaIntersectionRect. setRunWzPath and keepRunWzPath clear every one of these
 * caches and the upright-rectangle answer, so later queries see the new path. The frame depends on
 * both path and record, so both setters recompute it. setRunLinePointArray reads the frame, so the
 * path must be set before the line points.
 */
#include "WzDocxRunPath.h"

#include <cmath>
#include <typeinfo>

#include "WzArray.h"
#include "WzDocxRectGrid.h"
#include "WzDocxUtilities.h"
#include "WzGeometryClass.h"
#include "WzPDFGeometry.h"
#include "WzPDFLineUtilities.h"
#include "WzPath.h"

// Delegates with nulls, so the run gets a fresh empty path and no record.
WzDocxRunPath::WzDocxRunPath() : WzDocxRunPath(nullptr, nullptr) {}

WzDocxRunPath::WzDocxRunPath(WzPath* path, WzDocxPathInfo* info)
    : pictInfo(info ? info->retain() : nullptr), runWzPath(path ? path->retain() : new WzPath()),
      runLinePointArray(nullptr), boundingBox(WzRectZero), runLineType(WzDocxRunLine_Other), isTableLine(false),
      isLetterGlyph(false), borderStyle(0), isHaveCurve(false), pathPointCount(0)
{
    // Runs after every member is initialised, including the in-class defaults of the private
    // caches, because updateBoundingBox reads the path and the record.
    updateBoundingBox();
}

WzDocxRunPath::~WzDocxRunPath()
{
    if (pictInfo)
        pictInfo->release();
    if (runWzPath)
        runWzPath->release();
    if (runLinePointArray)
        runLinePointArray->release();
    if (_subCGPaths)
        _subCGPaths->release();
}

// The path is copied, so the new run can be changed on its own, while the record is retained and
// shared. runLineType is copied after setRunLinePointArray, which had reclassified the points
// against a frame not yet widened by the record, so the copy ends with this run's type.
WzDocxRunPath* WzDocxRunPath::copy()
{
    WzDocxRunPath* run = new WzDocxRunPath();
    run->rProperty = rProperty;
    run->setRunWzPath(runWzPath);
    run->setRunLinePointArray(runLinePointArray);
    run->setPictInfo(pictInfo);
    run->runLineType = runLineType;
    run->isHaveCurve = isHaveCurve;
    run->pathPointCount = pathPointCount;
    run->isTableLine = isTableLine;
    run->isDelimiterOutline = isDelimiterOutline;
    run->isLetterGlyph = isLetterGlyph;
    run->isTextlessGlyph = isTextlessGlyph;
    return run;
}

WzDocxRunPath* WzDocxRunPath::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxRunPath::idClassName() { return typeid(WzDocxRunPath*).name(); }

const char* WzDocxRunPath::className() { return "WzDocxRunPath"; }

WzRect WzDocxRunPath::displayRect() { return pictInfo ? pictInfo->displayRectangle() : WzRectZero; }

WzDocxPathInfo* WzDocxRunPath::getPictInfo() { return pictInfo; }

// Retaining before releasing keeps the record alive when the same record is passed in again.
void WzDocxRunPath::setPictInfo(WzDocxPathInfo* info)
{
    if (info)
        info->retain();
    if (pictInfo)
        pictInfo->release();
    pictInfo = info;
    updateBoundingBox();
}

void WzDocxRunPath::setRunWzPath(WzPath* path)
{
    // The copy starts with one reference, keepRunWzPath adds the run's own, and the release below
    // leaves the run holding the only one.
    WzPath* copy = new WzPath(path);
    keepRunWzPath(copy);
    copy->release();
}

void WzDocxRunPath::keepRunWzPath(WzPath* path)
{
    // The new path is retained before the old one is released, so passing the current path back in
    // does not free it.
    WzPath* kept = path ? path->retain() : new WzPath();
    if (runWzPath)
        runWzPath->release();
    runWzPath = kept;
    updateBoundingBox();
    isHaveCurve = false;
    pathPointCount = 0;
    if (_subCGPaths)
        _subCGPaths->release();
    _subCGPaths = nullptr;
    _subPathBoundsKnown = false;
    _subPathBounds.clear();
    _subPathGrid.reset();
    _uprightRectangles = -1;
}

// Built on first use and kept until the path changes; a null result is asked for again on the next
// call.
WzArray* WzDocxRunPath::subCGPaths()
{
    if (!_subCGPaths && runWzPath)
        _subCGPaths = runWzPath->getSubCGPaths();
    return _subCGPaths;
}

const std::vector<WzDocxRunPath::SubPathBounds>& WzDocxRunPath::subPathBounds()
{
    if (!_subPathBoundsKnown) {
        WzArray* subCGPaths = this->subCGPaths();
        _subPathBounds.clear();
        for (int64_t i = 0; subCGPaths && i < subCGPaths->count; i++) {
            WzPath* sub = dynamic_cast<WzPath*>(subCGPaths->objects[i]);
            // A non-path element still gets an entry, with isPath false and a zero rectangle, so
            // indices stay aligned with subCGPaths.
            _subPathBounds.push_back({sub != nullptr, sub ? sub->boundingBox() : WzRectZero});
        }
        _subPathBoundsKnown = true;
    }
    return _subPathBounds;
}

namespace {

// Below this many sub-paths a scan costs less than building the index.
const size_t kLeastSubPathsIndexed = 32;

}  // namespace

// The returned vector is reused, so a reference from an earlier call changes on the next one. A
// small path, or a margin that is not finite, gets every index in order. Larger paths build the
// grid once from the cached bounds.
const std::vector<int>& WzDocxRunPath::subPathsNear(WzRect rect, float margin)
{
    const std::vector<SubPathBounds>& bounds = subPathBounds();
    _nearSubPaths.clear();
    if (bounds.size() < kLeastSubPathsIndexed || !std::isfinite(margin)) {
        for (size_t i = 0; i < bounds.size(); i++)
            _nearSubPaths.push_back(int(i));
        return _nearSubPaths;
    }
    if (!_subPathGrid) {
        std::vector<WzRect> rects;
        rects.reserve(bounds.size());
        for (const SubPathBounds& b : bounds)
            rects.push_back(b.rect);
        _subPathGrid = std::make_unique<WzDocxRectGrid>(rects);
        for (size_t i = 0; i < rects.size(); i++)
            _subPathGrid->insert(int(i), rects[i]);
    }
    _subPathGrid->query(rect, margin, _nearSubPaths);
    return _nearSubPaths;
}

// The run's type is always reset, then chosen from the first two points. For example, with points
// (0,0), (100,0) and (100,30), if IsHorizontalLine holds for the first two, the third point lies
// 30 off their y, so the run stays Other.
void WzDocxRunPath::setRunLinePointArray(WzArray* points)
{
    WzArray* copy = points ? new WzArray(points) : new WzArray();
    if (runLinePointArray)
        runLinePointArray->release();
    runLinePointArray = copy;

    runLineType = WzDocxRunLine_Other;
    int64_t n = copy->count;
    if (n >= 2 && n <= 3) {
        WzPoint p[3];
        for (int i = 0; i < n; i++) {
            WzPointClass* boxed = dynamic_cast<WzPointClass*>(copy->objectAtIndex(i));
            // An entry that is not a WzPointClass counts as the origin.
            p[i] = boxed ? WzPoint{float(boxed->x), float(boxed->y)} : WzPointZero;
        }
        // A third point off the first two's rule bends the path: a
        // connector drawn as an L is no line, and read as one its box's
        // width became the pen of a thick bar.
        if (WzPDFLineUtilities::IsHorizontalLine(p[0], p[1]))
            runLineType = n == 3 && !(std::fabs(p[2].y - p[0].y) < 1.0f) ? WzDocxRunLine_Other
                                                                          : WzDocxRunLine_Horizontal;
        else if (WzPDFLineUtilities::IsVerticalLine(p[0], p[1]))
            runLineType = n == 3 && !(std::fabs(p[2].x - p[0].x) < 1.0f) ? WzDocxRunLine_Other
                                                                          : WzDocxRunLine_Vertical;
        else
            runLineType = WzDocxRunLine_Slanted;
    } else if (n >= 4 && n <= 6 && WzPDFLineUtilities::IsHorizontalRectange(copy)) {
        // The larger side of the frame decides. A 50 by 6 frame gives 50 and Rect, a 5 by 8 frame
        // gives 8 and SmallRect, and a collapsed frame gives Other.
        float m = boundingBox.size.width > boundingBox.size.height ? boundingBox.size.width : boundingBox.size.height;
        if (m < 0.0001f)
            runLineType = WzDocxRunLine_Other;
        else if (m < 8.1f)
            runLineType = WzDocxRunLine_SmallRect;
        else
            runLineType = WzDocxRunLine_Rect;
    }
}

void WzDocxRunPath::updateBoundingBox()
{
    if (!runWzPath || runWzPath->count == 0) {
        boundingBox = WzRectZero;
        return;
    }
    boundingBox = runWzPath->boundingBox();
    // A stroked line with no width is widened by half the stroke on each side. A vertical rule of
    // width 0 with strokeweight 2 becomes 2 wide.
    if (pictInfo && pictInfo->stroked) {
        float half = pictInfo->strokeweight / 2.0f;
        if (boundingBox.size.width < 0.01f)
            boundingBox = WzRectInset(boundingBox, -half, 0);
        if (boundingBox.size.height < 0.01f)
            boundingBox = WzRectInset(boundingBox, 0, -half);
    }
}

float WzDocxRunPath::areaIntersectionRect(WzRect rect)
{
    if (!runWzPath || runWzPath->count == 0)
        return 0.0f;
    auto overlapArea = [rect](WzRect box) {
        WzRect i = WzRectIntersection(rect, box);
        // Overlaps no wider or taller than 1 count as zero, so runs that merely touch add no area.
        return i.size.width > 1.0f && i.size.height > 1.0f ? i.size.width * i.size.height : 0.0f;
    };
    const std::vector<SubPathBounds>& bounds = subPathBounds();
    if (bounds.empty())
        return overlapArea(runWzPath->boundingBox());
    // Sub-paths away from `rect` would add nothing; the rest are added in
    // their order, so the sum is the same to the last bit.
    float area = 0.0f;
    // A margin of 0 asks only for sub-paths whose bounds may reach `rect`.
    for (int i : subPathsNear(rect, 0.0f)) {
        if (bounds[size_t(i)].isPath)
            area += overlapArea(bounds[size_t(i)].rect);
    }
    return area;
}

bool WzDocxRunPath::isUprightRectangles()
{
    // The answer is cached as 0 or 1 until the path is replaced.
    if (_uprightRectangles < 0)
        _uprightRectangles = ComputeUprightRectangles(runWzPath) ? 1 : 0;
    return _uprightRectangles == 1;
}

bool WzDocxRunPath::ComputeUprightRectangles(WzPath* path)
{
    if (path == nullptr || path->count == 0)
        return false;
    WzPoint corners[5];
    int count = 0;
    // Counts one sub-path's corners. A last corner drawn back to within 1 of the first is dropped,
    // so a move and four lines back to the start gives four corners, as a move, three lines and a
    // close does.
    auto closeRectangle = [&]() {
        if (count > 0 && count < 5 && PointsDistance(corners[count - 1], corners[0]) < 1.0f)
            --count;  // drawn back to its start before the close
        if (count == 5 && PointsDistance(corners[4], corners[0]) < 1.0f)
            count = 4;
        if (count != 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            // Each side, the closing one included, must satisfy isHVLine.
            if (!isHVLine(corners[i], corners[(i + 1) % 4]))
                return false;
        }
        return true;
    };
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement& e = path->elements[i];
        switch (e.type) {
        case kWzPathElementTypeMoveToPoint:
            if (count > 0 && !closeRectangle())
                return false;
            count = 0;
            corners[count++] = e.points[0];
            break;
        case kWzPathElementTypeAddLineToPoint:
            // A line with no move before it, or a sixth point, cannot be a rectangle.
            if (count == 0 || count == 5)
                return false;
            corners[count++] = e.points[0];
            break;
        case kWzPathElementTypeCloseSubpath:
            if (!closeRectangle())
                return false;
            count = 0;
            break;
        default:
            // Any curve or other element rejects the whole path.
            return false;
        }
    }
    // A trailing sub-path left without a close is still checked.
    return count == 0 || closeRectangle();
}

bool WzDocxRunPath::isEqualColor(WzDocx_Color color)
{
    // With no record there is no paint to differ, so any colour matches. A record that is neither
    // filled nor stroked also matches.
    if (!pictInfo)
        return true;
    if (pictInfo->filled && !IsEqualColor(pictInfo->fillColorValue, color))
        return false;
    if (pictInfo->stroked)
        return IsEqualColor(pictInfo->strokeColorValue, color);
    return true;
}
