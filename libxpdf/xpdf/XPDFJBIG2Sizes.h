#ifndef XPDF_JBIG2_SIZES_H
#define XPDF_JBIG2_SIZES_H

// What a JBIG2 image's data declares, read before the PDF core decodes it.
//
// The decoder makes a bitmap as large as each region and page of the data
// says, whatever the image's /Width and /Height: a few hundred bytes that
// declare a region 2^31 pixels wide cost gigabytes and minutes. The segment
// headers are read (as the decoder reads them) and every page and region
// size compared with the image's; an image whose data declares more is
// left out by the caller. Segments' contents are skipped, not decoded.

#include <string>

class Stream;

class XPDFJBIG2Sizes {
public:
    // Empty when `image` is no JBIG2 image or its data declares nothing
    // larger than `width` x `height`; otherwise what it declares, e.g.
    // "a region of 2147483648 x 2 pixels". The image's data has been read
    // from its start: a reader resets the image before it decodes it.
    static std::string exceeding(Stream* image, int width, int height);

    // Segments read at most: real images hold a few per page.
    static constexpr int kMaxSegments = 100000;

    XPDFJBIG2Sizes() = delete;
};

#endif
