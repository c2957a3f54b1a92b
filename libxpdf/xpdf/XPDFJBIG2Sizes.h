#ifndef XPDF_JBIG2_SIZES_H
#define XPDF_JBIG2_SIZES_H

// What a JBIG2 image's data and its globals declare, read before the PDF
// core decodes them.
//
// The decoder makes a bitmap as large as each region and page of the data
// says, whatever the image's /Width and /Height, and keeps every dictionary
// and code table as large as its segment says: a few hundred bytes that
// declare a region 2^31 pixels wide, a million patterns or a code table of a
// billion entries cost gigabytes and minutes. The segment headers of the
// globals and of the image's data are read (as the decoder reads them), each
// page and region size compared with the image's, and what the symbol and
// pattern dictionaries, code tables and halftone grids ask together with a
// memory bound; an image whose data declares more is left out by the caller.
// Segments' contents past their headers are skipped, not decoded.

#include <cstdint>
#include <string>

class Stream;

class XPDFJBIG2Sizes {
public:
    // Empty when `image` is no JBIG2 image or neither its globals nor its
    // data declare more than `width` x `height` and the memory bound;
    // otherwise what they declare, e.g. "its JBIG2 data declares a region of
    // 2147483648 x 2 pixels, more than its 64 x 48". The image's data and globals have been read
    // from their start: a reader resets the image before it decodes it.
    static std::string exceeding(Stream* image, int width, int height);

    // Segments read at most: real images hold a few per page.
    static constexpr int kMaxSegments = 100000;
    // What the dictionaries, code tables and halftone grids of an image and
    // its globals may ask together, as the decoder keeps them: far above a
    // real image's (a page's symbols or a halftone's patterns take a few
    // megabytes at most).
    static constexpr uint64_t kMaxDictionaryBytes = uint64_t(16) << 20;

    XPDFJBIG2Sizes() = delete;
};

#endif
