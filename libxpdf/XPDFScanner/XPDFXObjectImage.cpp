/*
 * Adds a retained image path to the XObject record; the path is released on destruction, while the
 * extra pointer is only cleared.
 */
#include "XPDFXObjectImage.h"

#include "WzString.h"

XPDFXObjectImage::XPDFXObjectImage()
    : imageSize { 0.0f, 0.0f }, imagePath(nullptr), extraObject(nullptr)
{
}

XPDFXObjectImage::~XPDFXObjectImage()
{
    if (imagePath) {
        imagePath->release();
        imagePath = nullptr;
    }
    extraObject = nullptr;
}

XPDFXObjectImage *XPDFXObjectImage::retain()
{
    WzObject::retain();
    return this;
}

const char *XPDFXObjectImage::idClassName()
{
    return "P16XPDFXObjectImage";
}

const char *XPDFXObjectImage::className()
{
    return "XPDFXObjectImage";
}

void XPDFXObjectImage::setImagePath(WzString *path)
{
    // For the path already held nothing changes, and its retain count stays as it was.
    if (path == imagePath) {
        return;
    }
    if (path) {
        path->retain();
    }
    if (imagePath) {
        imagePath->release();
    }
    imagePath = path;
}
