#ifndef XPDF_IMAGE_KIT_PICTURE_H
#define XPDF_IMAGE_KIT_PICTURE_H

#include "agg2d.h"

class WzString;

// An image file loaded as RGBA pixels, premultiplied as the canvas draws
// them; `flipRows` reverses the rows. ok() is false when it cannot be read.
class XPDFImageKitPicture {
public:
    XPDFImageKitPicture(WzString *path, bool flipRows);
    ~XPDFImageKitPicture();
    XPDFImageKitPicture(const XPDFImageKitPicture &) = delete;
    XPDFImageKitPicture &operator=(const XPDFImageKitPicture &) = delete;

    bool ok() const { return loaded_; }
    const Agg2D::Image &image() const { return image_; }

private:
    agg::rendering_buffer buffer_;
    Agg2D::Image image_;
    bool loaded_ = false;
};

#endif
