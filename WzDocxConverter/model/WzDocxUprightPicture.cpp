#include "WzDocxUprightPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "WzDocxImageInfo.h"
#include "WzDocxRunImage.h"
#include "WzDocxVMLText.h"
#include "WzString.h"
#include "libagg.h"

using WzDocxVMLText::number;

namespace {

// Clockwise quarter turns of a rotation of 90, 180 or 270 degrees; 0 else.
int quarterTurns(double degrees)
{
    for (int quarter = 1; quarter <= 3; ++quarter)
        if (std::fabs(degrees - 90.0 * quarter) < 0.01)
            return quarter;
    return 0;
}

// The pixels along one side that `points` of the page need (at least 1), to
// the nearest pixel: the page's sizes are rounded, and a side a hair over a
// whole number of pixels must not take the next larger eighth.
unsigned pixelsFor(double points)
{
    const double pixels =
        std::floor(std::max(0.0, number(points)) / 72.0 * WzDocxUprightPicture::kLeastPixelsPerInch + 0.5);
    return unsigned(std::clamp(pixels, 1.0, 65535.0));
}

}  // namespace

bool WzDocxUprightPicture::MakeUpright(WzDocxRunImage* image)
{
    WzDocxImageInfo* info = image ? image->pictInfo : nullptr;
    if (!info || !image->imagePath || info->flipH || info->flipV)
        return false;
    const int quarter = quarterTurns(number(info->rotation));
    const char* path = image->imagePath->UTF8String();
    if (quarter == 0 || !path || agg_detectFileType(path) != agg_file_type_jpeg)
        return false;
    // The header's size spares a decode of the pictures that are small anyway.
    unsigned fullWidth = 0, fullHeight = 0;
    if (agg_read_jpeg_size(path, &fullWidth, &fullHeight) != 1 || size_t(fullWidth) * fullHeight <= kFewestPixels)
        return false;
    // The box before the turn holds the picture's own width and height.  The
    // library gives ceil(size x eighths / 8) pixels along a side; a picture
    // that only its full size gives enough pixels is left as it is.
    const unsigned leastWidth = pixelsFor(info->displayWidth), leastHeight = pixelsFor(info->displayHeight);
    const auto scaled = [](unsigned full, unsigned eighths) { return unsigned((size_t(full) * eighths + 7) / 8); };
    unsigned eighths = 1;
    while (eighths < 8 && (scaled(fullWidth, eighths) < leastWidth || scaled(fullHeight, eighths) < leastHeight))
        ++eighths;
    if (eighths == 8)
        return false;
    const unsigned w = scaled(fullWidth, eighths), h = scaled(fullHeight, eighths);
    const unsigned ow = quarter % 2 ? h : w, oh = quarter % 2 ? w : h;
    const std::string uprightPath = std::string(path) + "-turned" + std::to_string(quarter) + "-" +
                                    std::to_string(ow) + "x" + std::to_string(oh) + ".jpeg";
    // A picture the page draws again (the same file, turn and size) was
    // written the first time: files are made afresh for each conversion.
    struct stat status;
    if (stat(uprightPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        unsigned writtenWidth = 0, writtenHeight = 0;
        // The turned rows of one stretch of kMostStretches, and room for its
        // rounding to whole groups of 16 rows of samples padded to 16.
        const size_t stripBytes =
            std::max(kStripBytes, (size_t(oh) / kMostStretches + 32) * (size_t(ow) + 16) * 3 / 2);
        if (agg_save_jpeg_turned(path, uprightPath.c_str(), w, h, quarter, kQuality, stripBytes, &writtenWidth,
                                 &writtenHeight) != 1)
            return false;
        if (writtenWidth != ow || writtenHeight != oh) {
            std::remove(uprightPath.c_str());
            return false;
        }
    }

    WzString* newPath = WzString::InitWithChars(uprightPath.c_str());
    image->imagePath->release();
    image->imagePath = newPath;
    if (quarter % 2) {
        // The same centre, the sides exchanged.
        const float cx = info->displayX + info->displayWidth / 2, cy = info->displayY + info->displayHeight / 2;
        std::swap(info->displayWidth, info->displayHeight);
        info->displayX = cx - info->displayWidth / 2;
        info->displayY = cy - info->displayHeight / 2;
    }
    info->rotation = 0;
    info->pixelWidth = int(ow);
    info->pixelHeight = int(oh);
    return true;
}
