// Path runs made as page parsing makes them, for the path-run tests and the
// benchmark: record first, then the path, then the line points.
#ifndef PATH_RUN_TEST_SUPPORT_H
#define PATH_RUN_TEST_SUPPORT_H

#include <initializer_list>
#include <vector>

#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxRunPath.h"
#include "WzGeometryClass.h"
#include "WzPDFLineUtilities.h"
#include "WzPath.h"

namespace pathtest {

struct Paint {
    bool stroked = false;
    bool filled = false;
    float weight = 1.0f;
    int rgb = 0x000000;      // stroke and fill colour
    float fillAlpha = 1.0f;
    float strokeAlpha = 1.0f;
};

inline Paint stroke(float weight, int rgb = 0) { Paint p; p.stroked = true; p.weight = weight; p.rgb = rgb; return p; }
inline Paint fill(int rgb = 0) { Paint p; p.filled = true; p.rgb = rgb; return p; }

inline WzColor* newColor(int rgb)
{
    return new WzColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, 255);
}

// A new run (owned by the caller) drawing `points` (a move and lines, closed
// when `closed`), its record's display rectangle the path's frame.
inline WzDocxRunPath* newRun(std::vector<WzPoint> points, Paint paint, int scanIndex = 0, bool closed = false)
{
    WzPath* path = new WzPath();
    for (size_t i = 0; i < points.size(); i++)
        i == 0 ? path->moveTo(points[i]) : path->lineTo(points[i]);
    if (closed)
        path->close();
    WzDocxPathInfo* info = new WzDocxPathInfo();
    info->stroked = paint.stroked;
    info->filled = paint.filled;
    info->strokeweight = paint.weight;
    info->setFillAlpha(paint.fillAlpha);
    info->setStrokeAlpha(paint.strokeAlpha);
    WzColor* color = newColor(paint.rgb);
    info->setFillcolor(color);
    info->setStrokecolor(color);
    color->release();
    WzRect frame = path->boundingBox();
    info->displayX = frame.origin.x;
    info->displayY = frame.origin.y;
    info->displayWidth = frame.size.width;
    info->displayHeight = frame.size.height;

    WzDocxRunPath* run = new WzDocxRunPath();
    run->setPdfScanIndex(scanIndex);
    run->setPictInfo(info);
    info->release();
    run->setRunWzPath(path);
    WzArray* linePoints = WzPDFLineUtilities::WzPointArrayFromWzPath(path);
    run->setRunLinePointArray(linePoints);
    linePoints->release();
    path->release();
    return run;
}

// A closed axis-aligned rectangle of five points.
inline WzDocxRunPath* newRect(WzRect r, Paint paint, int scanIndex = 0)
{
    float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    return newRun({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}, paint, scanIndex, true);
}

// A new array that takes over the callers' references on `runs`.
inline WzArray* arrayOf(std::initializer_list<WzDocxRunPath*> runs)
{
    WzArray* array = new WzArray();
    for (WzDocxRunPath* run : runs) {
        array->addObject(run);
        run->release();
    }
    return array;
}

inline WzDocxRunPath* at(WzArray* array, int i) { return dynamic_cast<WzDocxRunPath*>(array->objectAtIndex(i)); }

}  // namespace pathtest

#endif
