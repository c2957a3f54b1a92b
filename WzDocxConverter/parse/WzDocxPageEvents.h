// The decisions the page parser takes on scanner events, as plain functions
// of the values it reads from the graphics state: which glyphs are kept and
// where they go, the run properties of a glyph, how a path's frame and dash
// are made and when a white shape covers the text under it, and where an
// image lies on the page.  The parser's callbacks read the state and call
// these; keeping them apart lets them be checked without a PDF.
//
// Geometry is in the page's display space (points, origin at the top-left
// corner of the crop box, y downwards) unless a name says otherwise.  No
// value that is not a finite number is ever handed on: the tests below say
// when an event must be dropped for it.
#ifndef WZ_DOCX_PAGE_EVENTS_H
#define WZ_DOCX_PAGE_EVENTS_H

#include <string>
#include <vector>

#include "WzColor.h"
#include "WzDocxPropertyRecords.h"
#include "WzGeometry.h"
#include "WzPDFCTMInfo.h"
#include "WzTransform.h"

class WzPath;
class WzString;
class XPDFStateExtension;

// Where a glyph goes by the direction of its base line.
enum WzDocxGlyphRoute : int {
    WzDocxGlyphRoute_MainText = 0,
    WzDocxGlyphRoute_TextBox = 1,
    WzDocxGlyphRoute_TextPath = 2,
};

// Where an image's unit square lands on the page.
struct WzDocxImagePlacement {
    WzPoint corners[4];  // T(0, 0), T(1, 0), T(1, 1), T(0, 1)
    WzRect frame;        // unrotated size, centred on the image's centre
    float rotation;      // degrees, 0 up to 360
    bool flipV;          // mirrored images are flipped vertically
};

class WzDocxPageEvents {
public:
    // ----- Numbers ----------------------------------------------------------
    static bool IsFiniteTransform(WzTransform t);
    static bool IsFiniteRect(WzRect r);
    // Every coordinate of the record is a finite number.
    static bool IsFiniteCTMInfo(const WzPDFCTMInfo& info);
    // Every point of the path is a finite number (an empty path is).
    static bool IsFinitePath(WzPath* path);

    // ----- Glyphs -----------------------------------------------------------
    // The smallest em length (display points) a kept glyph may have.
    static constexpr float kMinGlyphSize = 3.0f;
    // Whether a glyph of em length `size` (display points, on a page shown
    // at `pageScale`) is kept.  A page scaled down to fit (a poster, a long
    // receipt) keeps the glyphs that are large enough in the PDF itself:
    // the scale must not make its body text vanish.  The length is measured
    // between two points of the page in single precision, so an em of
    // exactly the limit comes out up to a thousandth short, by where the
    // glyph stands; such a glyph is kept.
    static bool IsGlyphSizeKept(float size, float pageScale)
    {
        const float own = pageScale > 0 && pageScale < 1 ? size / pageScale : size;
        return own >= kMinGlyphSize - 1e-3f;
    }
    // Fill opacity below which text and images cannot be seen.
    static constexpr float kMinOpacity = 0.01f;

    // Text render mode 3 draws nothing.  The scanner hands the parser its own
    // mode, which is always 0, so this never drops a glyph it reports.
    static bool IsInvisibleRenderMode(int mode) { return mode == 3; }
    // Blanks and control bytes before the first main-text glyph of a page
    // carry nothing; after it only a lone control byte is dropped.  A null
    // text is kept.
    static bool IsGlyphTextDropped(WzString* glyph, bool beforeFirstGlyph);
    // Mirrored glyphs go to a text path; a base line within 5 degrees of
    // level is main text; one within 5 degrees of a quarter, half or three
    // quarter turn (bounds excluded) goes to a text box; any other to a text
    // path.
    static WzDocxGlyphRoute RouteForGlyph(bool flip, float rotation);
    // The line positions at which a glyph of a string may lie on a page of
    // `pageSize`: under the text matrix `textMatrix`, the CTM `ctm` (both
    // PDF matrices) and the page's display transform, on the line at
    // `lineY`, the glyph at line position x has the frame that
    // WzPDFTransformGetFontCTMFrame gives for the transform the parser
    // works out for it (in single precision).  A glyph at an x below
    // *from or above *to by more than a thousandth of |x| has a frame that
    // misses the page by far more than that precision's rounding; false
    // (and no bound) for numbers that are not finite.  *from > *to when no
    // glyph of the line can meet the page.
    static bool KeptTextLine(const double textMatrix[6], const double ctm[6], WzTransform page, double lineY,
                             float fontSize, float ascent, float descent, WzSize pageSize, double* from, double* to);
    // How a glyph's frame (an em tall) is shared above and below its base
    // line: the font's ascent and descent, except in a font of signs
    // (`symbolic`) whose descent is under a twentieth of their span. Such a
    // descriptor was written from the box of the glyphs a subset keeps
    // (operators and marks standing on the base line), not from the font's
    // em: its frames would stand wholly above the base line, a raised
    // script's above the top of the text it belongs to, and the script
    // made a line of its own. The usual 0.8 and -0.2 stand for it. Text
    // fonts keep theirs: their lines' room is measured by them.
    static void TextFrameSplit(float* ascent, float* descent, bool symbolic);
    // The main-text glyph lies on the page of `pageSize`: the middle of its
    // box (base line from xLeft to xRight, ascent to descent side) is on the
    // page, edges included.  A glyph that only crosses an edge stays.
    static bool IsMainTextGlyphOnPage(const WzPDFCTMInfo& info, WzSize pageSize);

    // The name without a subset prefix ("ABCDEF-" as some producers write
    // it, then the text after its last '+'); null for none.  The name itself
    // when there is no prefix, else an autoreleased string.
    static WzString* FontNameWithoutSubset(WzString* name);
    // Bold by the name, the font's bold flag, or the fill-then-stroke render
    // modes 2 and 6.
    static bool IsBoldGlyph(WzString* name, int fontFlags, int renderMode);
    // Italic by the name, the font's italic flag, or a slant of more than two
    // degrees off upright (shear in whole degrees, 90 for upright glyphs).
    static bool IsItalicGlyph(WzString* name, int fontFlags, float shear);
    // A 16.16 colour component as a byte.
    static int ColorByteFrom16_16(int value);
    // The run properties of a glyph: the default ones with the font name
    // used (the name without its subset prefix, else the replacement, else
    // "Arial") in every name field and the replacement, when there is one, in
    // the four further ones; size at least 3; style flags; the colour from
    // 16.16 components, opaque.
    static WzDocx_RPr RunPropertyForGlyph(WzString* name, WzString* replacement, int fontFlags, int renderMode,
                                          float size, float shear, const int rgb16[3]);

    // ----- Paths ------------------------------------------------------------
    // The entries of the state's saved clip paths that clip (W and W*); the
    // paths ended by n alone clip nothing.
    static int ClippingPathCount(const XPDFStateExtension& extension);
    // A stroked path without width (or height) gets the stroke's, centred on
    // the line.
    static WzRect StrokedFrame(WzRect frame, float strokeWidth);
    // The part of a filled rectangle that a clip leaves, when the clip cuts
    // into it: false when the frame is (nearly) the clip, the path is not a
    // rectangle, the clip holds it whole or the overlap is a sliver.
    static bool CutFilledRectToClip(WzRect frame, WzRect clip, bool isRect, WzRect* cut);
    // Whether a blend mode (the PDF core's GfxBlendMode) multiplies or
    // darkens what lies under the drawing: a highlighter's mark, which the
    // text under it shows through, and which covers nothing.
    static bool DarkensBelow(int blendMode);
    // Makes `mark` the colour a drawing of that colour under such a blend
    // mode shows over `backdrop`: their product (Multiply) or the darker of
    // each component (Darken); unchanged under any other mode, and its
    // alpha always.
    static void BlendOver(int blendMode, WzColor* mark, const WzColor& backdrop);
    // An opaque white filled (unstroked) shape drawn before any drawing of the
    // page covers the text under it.  A shape that lets the text show through
    // (fill opacity under 0.99) covers nothing.
    static bool IsWhiteCover(bool pageHasDrawings, bool fill, bool stroke, const float rgb[3], float fillOpacity);
    // The dash lengths a path run keeps: the first 20, negatives as 0.
    static std::vector<double> DashLengths(const double* lengths, int count);

    // ----- Images and shadings ----------------------------------------------
    // Scale at which a cut image is drawn for the conversion's resolution.
    static float ClipScaleForDpi(float dpi);
    // Where the unit square lands under T; false when T maps it to numbers
    // that are not finite.
    static bool PlaceImage(WzTransform t, WzDocxImagePlacement* placement);
    // Pixels per inch of `pixels` laid over `points`; 72 when the length is
    // not positive.
    static double ResolutionForPixels(double pixels, float points);
    // The pixel size written in a PNG file's header; false (and 0 × 0) for
    // a file that cannot be read or is no PNG file.
    static bool PNGPixelSize(const char* path, int* width, int* height);
    // A shading can be drawn under T only when T is finite and has an inverse.
    static bool IsUsableShadingTransform(WzTransform t);
    // The name as it may appear in a file name: [A-Za-z0-9_-] kept, other
    // bytes as '_', at most 64 bytes (the scanner's rule for image files).
    static std::string FileSafeName(const char* name);
};

#endif
