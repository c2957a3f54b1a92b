// The info record of an image run: pixel size, resolution, alpha, rotation,
// flips and the corners of the image on the page.
#ifndef WZ_DOCX_IMAGE_INFO_H
#define WZ_DOCX_IMAGE_INFO_H

#include "WzDocxRunPictInfo.h"

class WzString;

class WzDocxImageInfo : public WzDocxRunPictInfo {
public:
    WzDocxImageInfo();
    ~WzDocxImageInfo() override;

    // A new record with the same values; title and file name copied (none
    // stays none).
    WzDocxImageInfo* copy() override;
    WzDocxImageInfo* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // Whether p lies inside the quadrilateral of `corners` (crossing-number
    // test over the closed outline).
    bool isPointInImage(WzPoint p);

    WzString* title;     // owned: the image's name in the page resources
    WzString* fileName;  // owned: last path component of the image file
    int pixelWidth;
    int pixelHeight;
    float alpha;     // 0 to 1
    float rotation;  // degrees
    bool flipH;
    bool flipV;
    double resolutionX;  // pixels per inch
    double resolutionY;
    WzPoint corners[4];  // in order around the quadrilateral
};

#endif
