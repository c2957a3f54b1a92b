#ifndef XPDF_IMAGE_FILE_H
#define XPDF_IMAGE_FILE_H

// An image file to compose into a merged picture (MergeImageFiles), with
// what the image run knows of how the page draws it.

#include "XPDFItem.h"

class WzString;

class XPDFImageFile : public XPDFItem {
public:
    XPDFImageFile();
    // Keeps its own copy of `path` (null leaves the item without a file).
    explicit XPDFImageFile(WzString *path);
    // Releases the path and both attached objects.
    ~XPDFImageFile() override;

    // Every value; the path and the attached objects as copies of their own.
    XPDFImageFile *copy() override;
    XPDFImageFile *retain() override;
    const char *idClassName() override;
    const char *className() override;

    WzString *path;
    // Objects the image run hands over with one reference each (its title
    // and its relationship id); released with the item, not read when
    // composing.
    WzObject *title;
    WzObject *relationshipId;
    // Any value but 0 draws the file through `transform` instead of its frame.
    float rotation;
    // Carried, not applied when composing.
    bool flipH;
    // Reads the file with its rows in reverse order when drawn in its frame
    // (a rotated item's transform holds its mirroring).
    bool flipV;
    // Carried, not used when composing.
    double resolutionX;
    double resolutionY;
};

#endif
