#include "XPDFImageKitPicture.h"

#include <cstdlib>
#include <memory>

#include "WzString.h"
#include "XPDFImagePixelStore.h"
#include "libagg.h"

XPDFImageKitPicture::XPDFImageKitPicture(WzString *path, bool flipRows, XPDFImagePixelStore *store)
{
    if (!path || path->byteLength() == 0) {
        return;
    }
    if (!takeFromStore(path, flipRows, store) && agg_load_image_rgba32(path->UTF8String(), &buffer_, flipRows ? 1 : 0) != 1) {
        return;
    }
    // The buffer may run bottom-up (negative stride): the image keeps its rows.
    image_.attach(buffer_.buf(), buffer_.width(), buffer_.height(), buffer_.stride());
    image_.premultiply();
    loaded_ = true;
}

bool XPDFImageKitPicture::takeFromStore(WzString *path, bool flipRows, XPDFImagePixelStore *store)
{
    std::shared_ptr<const XPDFImagePixelStore::Picture> kept = store ? store->find(path) : nullptr;
    if (!kept) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(kept->width) * 4;
    auto *pixels = static_cast<unsigned char *>(std::malloc(rowBytes * static_cast<size_t>(kept->height)));
    if (!pixels) {
        return false;
    }
    kept->toRGBA(pixels, flipRows);
    buffer_.attach(pixels, static_cast<unsigned>(kept->width), static_cast<unsigned>(kept->height), static_cast<int>(rowBytes));
    return true;
}

XPDFImageKitPicture::~XPDFImageKitPicture()
{
    if (loaded_) {
        std::free(buffer_.buf());
    }
}
