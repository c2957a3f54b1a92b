#include "XPDFImageKitPicture.h"

#include <cstdlib>

#include "WzString.h"
#include "libagg.h"

XPDFImageKitPicture::XPDFImageKitPicture(WzString *path, bool flipRows)
{
    if (!path || path->byteLength() == 0 || agg_load_image_rgba32(path->UTF8String(), &buffer_, flipRows ? 1 : 0) != 1) {
        return;
    }
    // The buffer may run bottom-up (negative stride): the image keeps its rows.
    image_.attach(buffer_.buf(), buffer_.width(), buffer_.height(), buffer_.stride());
    image_.premultiply();
    loaded_ = true;
}

XPDFImageKitPicture::~XPDFImageKitPicture()
{
    if (loaded_) {
        free(buffer_.buf());
    }
}
