#include "WzDocxRunPath.h"

#include <typeinfo>

#include "WzArray.h"
#include "WzDocxUtilities.h"
#include "WzGeometryClass.h"
#include "WzPDFLineUtilities.h"
#include "WzPath.h"

WzDocxRunPath::WzDocxRunPath() : WzDocxRunPath(nullptr, nullptr) {}

WzDocxRunPath::WzDocxRunPath(WzPath* path, WzDocxPathInfo* info)
    : pictInfo(info ? info->retain() : nullptr), runWzPath(path ? path->retain() : new WzPath()),
      runLinePointArray(nullptr), boundingBox(WzRectZero), runLineType(WzDocxRunLine_Other), isTableLine(false),
      borderStyle(0), isHaveCurve(false), pathPointCount(0)
{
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
    WzPath* copy = new WzPath(path);
    keepRunWzPath(copy);
    copy->release();
}

void WzDocxRunPath::keepRunWzPath(WzPath* path)
{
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
}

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
            _subPathBounds.push_back({sub != nullptr, sub ? sub->boundingBox() : WzRectZero});
        }
        _subPathBoundsKnown = true;
    }
    return _subPathBounds;
}

void WzDocxRunPath::setRunLinePointArray(WzArray* points)
{
    WzArray* copy = points ? new WzArray(points) : new WzArray();
    if (runLinePointArray)
        runLinePointArray->release();
    runLinePointArray = copy;

    runLineType = WzDocxRunLine_Other;
    int64_t n = copy->count;
    if (n >= 2 && n <= 3) {
        WzPoint p[2];
        for (int i = 0; i < 2; i++) {
            WzPointClass* boxed = dynamic_cast<WzPointClass*>(copy->objectAtIndex(i));
            p[i] = boxed ? WzPoint{float(boxed->x), float(boxed->y)} : WzPointZero;
        }
        if (WzPDFLineUtilities::IsHorizontalLine(p[0], p[1]))
            runLineType = WzDocxRunLine_Horizontal;
        else if (WzPDFLineUtilities::IsVerticalLine(p[0], p[1]))
            runLineType = WzDocxRunLine_Vertical;
        else
            runLineType = WzDocxRunLine_Slanted;
    } else if (n >= 4 && n <= 6 && WzPDFLineUtilities::IsHorizontalRectange(copy)) {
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
        return i.size.width > 1.0f && i.size.height > 1.0f ? i.size.width * i.size.height : 0.0f;
    };
    WzArray* subCGPaths = this->subCGPaths();
    if (!subCGPaths || subCGPaths->count == 0)
        return overlapArea(runWzPath->boundingBox());
    float area = 0.0f;
    for (int i = 0; i < subCGPaths->count; i++) {
        WzPath* sub = dynamic_cast<WzPath*>(subCGPaths->objectAtIndex(i));
        if (sub)
            area += overlapArea(sub->boundingBox());
    }
    return area;
}

bool WzDocxRunPath::isEqualColor(WzDocx_Color color)
{
    if (!pictInfo)
        return true;
    if (pictInfo->filled && !IsEqualColor(pictInfo->fillColorValue, color))
        return false;
    if (pictInfo->stroked)
        return IsEqualColor(pictInfo->strokeColorValue, color);
    return true;
}
