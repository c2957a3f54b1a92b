// A stencil mask over a page image (a scanned page's text) written as the
// bands of it that hold ink, each a bilevel picture of its own at the mask's
// resolution, in its place.
//
// A word processor turns every pixel of a picture into colour and
// transparency each time it lays out or prints the page, however few of
// them paint: a 300 dpi page-sized mask took LibreOffice about 0.6 s (five
// of them 3 s, where the page image alone took 0.1 s), as much as a picture
// of four-byte pixels of that size. A text mask paints a few percent of its
// pixels, in lines with blank rows between them and blank margins round
// them; its lines alone are a third of its pixels or less. The bands run
// along the page's horizontal: rows of the mask's pixels, or columns when it
// is shown at a quarter turn. Lines of ink closer than kLeastGap are one
// band, so that a line of text is not cut between its letters' parts; a
// mask of more than kMostBands bands takes the gap doubled until it has no
// more. Each band is cut to its ink across too, and written upright: a
// picture shown turned cost LibreOffice several times its upright self (the
// bands of a quarter-turned mask, turned, 5 s; upright, 1 s).
#ifndef WZ_DOCX_STENCIL_BANDS_H
#define WZ_DOCX_STENCIL_BANDS_H

#include <cstddef>
#include <vector>

class WzArray;
class WzDocxRunImage;
class XPDFImagePixelStore;

class WzDocxStencilBands {
public:
    static constexpr int kLeastGap = 8;
    static constexpr int kMostBands = 64;

    // A rectangle of pixels, rows top first.
    struct Band {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Band& o) const
        {
            return x == o.x && y == o.y && width == o.width && height == o.height;
        }
    };

    // The bands of ink of a bilevel picture (`height` rows of `width` bits,
    // `rowBytes` apart, the first pixel in a byte's highest bit, bits past
    // the width ignored), in order along it: runs of rows holding ink, or of
    // columns with `alongColumns`, joined over fewer than `gap` blank lines,
    // each cut to the ink across. None for a picture without ink.
    static std::vector<Band> FindBands(const unsigned char* bits, size_t rowBytes, int width, int height,
                                       bool alongColumns, int gap = kLeastGap);

    // Appends to `out` the runs that show `image`, a stencil's bilevel
    // picture (its bits from `store` when it keeps them, else from the
    // file), as its bands: each a copy of the run naming its band's file
    // ("<file>-band<n>" before the extension, written unless there), its
    // pixels turned upright, in the place the whole shows them, mirrored as
    // the whole where it is not turned. A mask
    // without ink gives none. False, and nothing appended, when the picture
    // cannot be read, is shown turned other than by quarter turns or both
    // turned and mirrored, when the bands would spare less than a quarter of
    // its pixels, or when a band's file cannot be written.
    static bool AppendBands(WzDocxRunImage* image, XPDFImagePixelStore* store, WzArray* out);
};

#endif
