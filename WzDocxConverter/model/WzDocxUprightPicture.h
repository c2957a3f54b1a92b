// A large JPEG picture shown turned by a quarter or half turn, written turned
// upright at the size the page needs.
//
// A word processor decodes, scales and turns every pixel of a picture each
// time it lays the page out or prints it: a 4680 x 3310 scan (400 ppi)
// shown at a quarter turn took LibreOffice 1.4 to 2 s to render, the same
// picture turned upright at 200 ppi 0.2 to 0.3 s.  The picture is decoded
// at the smallest eighth of its size that still holds kLeastPixelsPerInch
// of its size on the page (the JPEG library scales while it decodes, at a
// fraction of a full decode's cost), turned and encoded again; a picture
// that has no more pixels than that is left as it is, since turning alone
// does not spare the word processor its work.  The new file lies beside the
// old one (which other runs may show); the run names it, with no rotation
// and its box turned about its centre, so that the page shows the same
// picture in the same place.
#ifndef WZ_DOCX_UPRIGHT_PICTURE_H
#define WZ_DOCX_UPRIGHT_PICTURE_H

#include <cstddef>

class WzDocxRunImage;

class WzDocxUprightPicture {
public:
    // The least pixels per inch of its size on the page that a picture
    // written again keeps.
    static constexpr double kLeastPixelsPerInch = 200.0;
    // Pictures of no more than this many pixels are left as they are: they
    // cost a word processor little.
    static constexpr size_t kFewestPixels = size_t(1) << 20;
    // The quality the picture is encoded with again.
    static constexpr int kQuality = 90;
    // The memory the turned picture's samples (1.5 bytes a pixel) may take
    // while it is made: a larger picture is made a stretch of rows at a
    // time, each stretch decoding the file again (about 80 million
    // instructions for a 4680 x 3310 scan), so that a huge picture does not
    // take memory without bound; at most kMostStretches stretches, so that
    // it does not take time without bound either.
    static constexpr size_t kStripBytes = size_t(16) << 20;
    static constexpr size_t kMostStretches = 4;

    // Writes `image`'s picture turned upright when its file is a JPEG of
    // more than kFewestPixels pixels, shown at 90, 180 or 270 degrees
    // without a flip, that decodes at a smaller eighth of its size with
    // kLeastPixelsPerInch: "<file>-turned<quarters>-<w>x<h>.jpeg" beside its
    // file; the run names it and its rotation is cleared.  False, and the
    // run unchanged, otherwise or when a file cannot be read or written.
    static bool MakeUpright(WzDocxRunImage* image);
};

#endif
