#ifndef XPDF_IMAGE_KIT_PICTURE_H
#define XPDF_IMAGE_KIT_PICTURE_H

#include "agg2d.h"

class WzString;
class XPDFImagePixelStore;

// An image file loaded as RGBA pixels, premultiplied as the canvas draws
// them; `flipRows` reverses the rows. The samples a `store` keeps for the
// path are taken instead of decoding the file (the same pixels). ok() is
// false when it cannot be read.
class XPDFImageKitPicture {
public:
    XPDFImageKitPicture(WzString *path, bool flipRows, XPDFImagePixelStore *store = nullptr);
    ~XPDFImageKitPicture();
    XPDFImageKitPicture(const XPDFImageKitPicture &) = delete;
    XPDFImageKitPicture &operator=(const XPDFImageKitPicture &) = delete;

    bool ok() const { return loaded_; }
    const Agg2D::Image &image() const { return image_; }

private:
    bool takeFromStore(WzString *path, bool flipRows, XPDFImagePixelStore *store);

    agg::rendering_buffer buffer_;
    Agg2D::Image image_;
    bool loaded_ = false;
};

#endif
