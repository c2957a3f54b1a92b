#ifndef XPDF_IMAGE_KIT_PICTURE_H
#define XPDF_IMAGE_KIT_PICTURE_H

#include <cstddef>
#include <memory>

#include "agg2d.h"

#include "WzGeometry.h"
#include "WzTransform.h"
#include "XPDFImagePixelStore.h"

class WzString;

// An image file loaded as RGBA pixels, premultiplied as the canvas draws
// them; `flipRows` reverses the rows. The samples a `store` keeps for the
// path are taken instead of decoding the file (the same pixels). ok() is
// false when it cannot be read.
//
// `drawn` is the size in canvas pixels the picture will be drawn at (zero
// when not known, or not along the canvas axes). A picture at least twice
// as many pixels as that along a side is first averaged down by whole
// blocks of pixels along that side (kx = floor(width / drawn width) pixels,
// and ky the same of the rows; the last block takes what is left), so that
// the canvas's resampling filter reads a few pixels for each it paints
// instead of dozens: a 300 dpi scan merged onto a 144 dpi canvas spent most
// of its time there. Edges come out a little softer (the blocks widen the
// filter's reach by about a block); the tests state the tolerance.
//
// An opaque grey picture (a grey image kept by the store, a grey JPEG file)
// drawn at no more than kGreyMostPerPixel of its pixels to a canvas pixel
// along each side is kept at one byte a pixel (Agg2D::Image::grey), the
// store's own samples when it has them: a page image merged with its text
// masks is filtered bilinearly, to the same colours, in one channel instead
// of four, and takes a quarter of the memory or none of its own.
class XPDFImageKitPicture {
public:
    XPDFImageKitPicture(WzString *path, bool flipRows, XPDFImagePixelStore *store = nullptr, WzSize drawn = WzSizeZero);
    ~XPDFImageKitPicture();
    XPDFImageKitPicture(const XPDFImageKitPicture &) = delete;
    XPDFImageKitPicture &operator=(const XPDFImageKitPicture &) = delete;

    // The canvas pixels a picture is drawn over along its own width and
    // height when `unitToCanvas` takes the unit square onto the canvas: the
    // inverse of the resampling filter's scale, which reads along each side
    // the length of a row of the inverse transform. Zero for a transform
    // without an inverse.
    static WzSize DrawnSize(WzTransform unitToCanvas);
    // Below the 1.125 past which the canvas resamples instead of
    // interpolating, with room for the float sums of the transforms.
    static constexpr double kGreyMostPerPixel = 1.1;

    bool ok() const { return loaded_; }
    const Agg2D::Image &image() const { return image_; }

    // The blocks a picture of this one's file would be averaged by when
    // drawn at `drawn`.
    int blockWidthFor(WzSize drawn) const;
    int blockHeightFor(WzSize drawn) const;
    int blockWidth() const { return blockX_; }
    int blockHeight() const { return blockY_; }

    // Draws the picture over the rectangle (x1, y1)–(x2, y2) of the canvas's
    // current coordinates, its first row along y1, as Agg2D::drawImage does,
    // resampled where it was averaged or more than 1.125 of its pixels fall
    // on one (the canvas's image resampling is set so). Along the canvas's
    // axes only the bands of the picture (whole rows or columns of it, along
    // the canvas's scanlines) near pixels with alpha are drawn: the others
    // would leave the canvas as it is, and a 300 dpi text mask merged with
    // its page image is mostly blank.
    void draw(Agg2D &canvas, double x1, double y1, double x2, double y2) const;

private:
    bool takeFromStore(WzString *path, bool flipRows, XPDFImagePixelStore *store);
    // The samples of a picture as the store keeps them (a stencil's bits
    // read from its file too).
    bool takePicture(std::shared_ptr<const XPDFImagePixelStore::Picture> kept, bool flipRows);
    bool loadFile(WzString *path, bool flipRows);
    // Drawn at no more than kGreyMostPerPixel of its pixels to a canvas pixel.
    bool drawnNearlyOneToOne(int width, int height) const;
    bool averageLoaded();
    // Sets the canvas's path to the bands of the picture worth drawing when
    // that gives the pixels the whole rectangle (x1, y1)-(x2, y2) gives, the
    // picture laid over (x1, y1)-(farX, farY); false to draw the rectangle.
    bool addDrawnTiles(Agg2D &canvas, double x1, double y1, double x2, double y2, double farX, double farY) const;

    agg::rendering_buffer buffer_;
    Agg2D::Image image_;
    bool loaded_ = false;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    WzSize drawn_ = WzSizeZero;
    int blockX_ = 1;
    int blockY_ = 1;
    bool mayBeTransparent_ = true;  // false once known opaque
    bool grey_ = false;             // one byte a pixel, opaque
    bool greyColours_ = false;      // red, green and blue equal in every pixel
    bool stencil_ = false;          // a stencil mask: one colour, mostly transparent
    // The store's grey samples the buffer lies over (it owns no memory then).
    std::shared_ptr<const XPDFImagePixelStore::Picture> keptGrey_;
};

#endif
