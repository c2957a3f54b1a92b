/*
 * Holds the record of one image run and owns its two strings: the destructor releases them, and
 * copy gives the new record its own copies. isPointInImage tests a page point against the four
 * corners, so a rotated or skewed image is hit-tested by its real outline rather than by a
 * bounding box.
 */
#include "WzDocxImageInfo.h"

#include "WzString.h"

WzDocxImageInfo::WzDocxImageInfo()
    : title(nullptr), fileName(nullptr), pixelWidth(0), pixelHeight(0), alpha(1.0f), rotation(0), flipH(false),
      flipV(false), resolutionX(72.0), resolutionY(72.0), corners{}
{
}

WzDocxImageInfo::~WzDocxImageInfo()
{
    if (title)
        title->release();
    if (fileName)
        fileName->release();
}

WzDocxImageInfo* WzDocxImageInfo::copy()
{
    WzDocxImageInfo* info = new WzDocxImageInfo();
    copyFrameTo(info);
    // A null title or file name stays null in the copy, so the new record's destructor releases
    // only what it owns.
    info->title = title ? title->copy() : nullptr;
    info->fileName = fileName ? fileName->copy() : nullptr;
    info->pixelWidth = pixelWidth;
    info->pixelHeight = pixelHeight;
    info->alpha = alpha;
    info->rotation = rotation;
    info->flipH = flipH;
    info->flipV = flipV;
    info->resolutionX = resolutionX;
    info->resolutionY = resolutionY;
    for (int i = 0; i < 4; i++)
        info->corners[i] = corners[i];
    return info;
}

WzDocxImageInfo* WzDocxImageInfo::retain()
{
    WzObject::retain();
    return this;
}

const char* WzDocxImageInfo::idClassName() { return "P15WzDocxImageInfo"; }

const char* WzDocxImageInfo::className() { return "WzDocxImageInfo"; }

bool WzDocxImageInfo::isPointInImage(WzPoint p)
{
    bool inside = false;
    // j trails i by one corner and starts at 3, so the closing edge from corner 3 to corner 0 is
    // tested too.
    for (int i = 0, j = 3; i < 4; j = i++) {
        WzPoint a = corners[i], b = corners[j];
        // Only edges that straddle the point's horizontal line are used, so b.y never equals a.y
        // in the division. For the square (0,0),(10,0),(10,10),(0,10) and p = (5,5), the crossings
        // are at x = 10 and x = 0, and only x = 10 lies right of p, so inside flips once and ends
        // true.
        if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside;
}
