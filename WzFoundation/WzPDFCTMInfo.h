// The geometry of one shown glyph string, as page parsing measures it from
// the text matrix: a plain value record, copied by value.  Every run of the
// document model carries one; page parsing fills it for text runs only.
// Points of the page's display space.
//
// Beside the record, the pure functions that turn text matrices into page
// geometry.  A transform T handed to them maps text space to display space
// without the font size: T(u, v) = (u·a + v·c + tx, u·b + v·d + ty).  The
// font size s, the font's ascent A (positive) and descent D (negative) are
// separate arguments.  Display space has y growing downwards, so angles
// (degrees) grow clockwise on the page and lie in 0 up to 360.
//
// Where an ascent and descent are normalised, both are divided by A − D so
// that they are one unit apart; when A − D is 0 or not a finite number
// (a font that reports no usable metrics) the usual 0.8 and −0.2 stand in.
#ifndef WZ_PDF_CTM_INFO_H
#define WZ_PDF_CTM_INFO_H

#include "WzGeometry.h"
#include "WzTransform.h"

struct WzPDFCTMInfo {
    bool flip = false;       // mirrored glyphs
    float rotation = 0;      // direction of the base line in degrees, 0 up to 360
    // The glyph box's side at the string's origin: the ascent point twice,
    // the base-line point, the descent point twice.
    float outlineY[5] = {0, 0, 0, 0, 0};
    float outlineX[5] = {0, 0, 0, 0, 0};
    float xLeft = 0;         // where the string starts on its base line
    float xRight = 0;        // where it ends
    float yLeft = 0;
    float yRight = 0;
    WzRect frame = WzRectZero;  // the glyph box, from the ascent to the descent line
    WzPoint nextTopLeft = {0, 0};
    WzPoint bottomLeft = {0, 0};
    WzSize fontSize = {0, 0};   // the font size seen on the page
};

// The transform from a page's own space (crop box at the origin, y upwards)
// to display space for a page displayed at `size` (after rotation) turned by
// `rotation` degrees (any integer; brought into 0..359).  90: (x, y) → (y, x);
// 180: (w − x, y); 270: (w − y, h − x); any other angle: (x, h − y).
WzTransform WzPDFTransformGetTransfromForRotatedPage(WzSize size, int rotation);

// The record of a glyph string shown under T: with the normalised A and D,
// the box from T(0, A·s) down to T(0, D·s), the base line from T(0, 0) to
// T(1, 0), its rotation (not rounded) and the size seen on the page (each
// side at least 3).  `flip` is always false: mirrored strings are not told
// apart.
WzPDFCTMInfo WzPDFTransformGetFontCTMInfo(WzTransform t, float fontSize, float ascent, float descent);
// The `frame` of that record alone, the very same numbers, without the
// rest's trigonometry: whether a glyph lies on the page at all is told from
// it (a string of millions of glyphs runs far off the page).
WzRect WzPDFTransformGetFontCTMFrame(WzTransform t, float fontSize, float ascent, float descent);
// The size seen on the page: width along the base line (T(0, D·s) to
// T(s, D·s)), height across it (T(s, A·s) to T(s, D·s)); A and D as given,
// not normalised, and no lower bound.
WzSize WzPDFTransformGetFontSize(WzTransform t, float fontSize, float ascent, float descent);
// The display frame of an advance: t1 before it, t2 after it.  With s above
// 0: origin t1(0, A·s), width |x of t2(0, 0) − x of t1(0, A·s)|, height
// |y of t1(0, D·s) − y of t1(0, A·s)|; otherwise t1 and t2 swap roles.
WzRect WzPDFTransformGetFontFrame(WzTransform t1, WzTransform t2, float fontSize, float ascent,
                                  float descent);
// The slant of the glyphs in whole degrees: the direction from T(1, 1) to
// T(1, 0) minus `rotation`; 90 for upright glyphs.  The float is not used.
float WzPDFTransformGetShear(WzTransform t, float unused, float rotation);
// The base-line direction of T in degrees, not rounded.
float WzPDFTransformGetRotation(WzTransform t, float unused1, float unused2, float unused3);
// Always false, as the record's flag.
bool WzPDFTransformGetFlip(WzTransform t, float fontSize, float ascent, float descent);
// T unchanged.
WzTransform _WzPDFTransformGetFontTransform(WzTransform t, float unused);
// The direction from p to q in whole degrees (halves away from zero), so a
// direction just under 360 gives 360.
float WzPDFTwoPointDirectionAngle(WzPoint p, WzPoint q);
// Where p lies from q: 0 above-left (edges included), 1 below-left,
// 2 below-right, 3 above-right.
int RectPointIndex(WzPoint p, WzPoint q);

// The string with its front moved so that its frame is `newWidth` wide; its
// end stays where it is.
WzPDFCTMInfo WzPDFCTMInfo_UpdateWithNewTextWidthFront(WzPDFCTMInfo info, float newWidth);
// The string grown at its end by `blankWidth`; xRight becomes xLeft plus the
// new frame width.
WzPDFCTMInfo WzPDFCTMInfo_AddSpaceBehind(WzPDFCTMInfo info, float blankWidth);

#endif
