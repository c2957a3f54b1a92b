#ifndef XPDF_XOBJECT_IMAGE_H
#define XPDF_XOBJECT_IMAGE_H

// A scanned image: the XObject record plus the file the image kit wrote
// for it.

#include "WzGeometry.h"
#include "XPDFXObject.h"

class WzString;

class XPDFXObjectImage : public XPDFXObject {
public:
    // Null path, null extra pointer, zero size.
    XPDFXObjectImage();
    // Releases the path; the extra pointer is not owned and only cleared.
    ~XPDFXObjectImage() override;

    XPDFXObjectImage *retain() override;
    const char *idClassName() override;
    const char *className() override;

    // Retains `path` and releases the path held before.
    void setImagePath(WzString *path);

    // The image's pixel size; the scanner leaves it zero.
    WzSize imageSize;
    // Full path of the image file (retained), null until set.
    WzString *imagePath;
    // Not owned; nothing sets it.
    void *extraObject;
};

#endif
