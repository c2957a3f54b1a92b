#ifndef WZ_BMP_BMPTOOLS_H
#define WZ_BMP_BMPTOOLS_H

#include <cstdint>

#include "bmp/Bmp.h"
#include "bmp/Point.h"

// Whole-bitmap and rectangle transforms and colour changes of a CBmp.  Pixel
// positions are unsigned 32-bit; a position past a bitmap's last column or row
// (a wrapped sum included) is skipped silently.  A bitmap without pixels is
// 0 x 0, so nothing of it is read or written.

// A new width x height bitmap holding the source's rectangle at `origin`;
// the part outside the source stays black.
CBmp BmpCopy(const CBmp& source, TagPoint origin, uint32_t width, uint32_t height);
// As BmpCopy; the copied source pixels take the fill colour.
CBmp BmpCut(CBmp& source, TagPoint origin, uint32_t width, uint32_t height, TagRGB fill);
// Writes the source over the destination at `origin`.
void BmpPaste(CBmp& target, const CBmp& source, TagPoint origin);
// Blends the source over the destination at `origin`: each byte becomes
// round(d x alpha + s x (1 - alpha)), so alpha is the source's transparency.
// False, and nothing changed, for an alpha outside 0 to 1.
bool BmpTransparent(CBmp& target, const CBmp& source, double alpha, TagPoint origin);
void BmpHorFlip(CBmp& bmp);
void BmpVerFlip(CBmp& bmp);
// Nearest-pixel resize with the corners aligned; a bitmap without pixels
// becomes a black one of the new size.
void BmpResize(CBmp& bmp, uint32_t width, uint32_t height);
// Turns the point about the centre by the angle (radians, clockwise as a
// bottom-up bitmap is displayed), rounded.  False, with `out` unchanged, when
// a coordinate would be negative or past the 32-bit range.
bool BmpRotatePoint(TagPoint centre, double angle, TagPoint point, TagPoint& out);
// Grey: each byte takes (b + g + r) / 3.
void BmpTransNoColor(CBmp& bmp);
// Black where (b + g + r) / 3 <= average grey x factor, white elsewhere.
void BmpTransBlackWhite(CBmp& bmp, double factor);
void BmpReverseColor(CBmp& bmp);
// Each byte becomes v x gain + offset, rounded and limited to 0 to 255.
void BmpAdjustBr(CBmp& bmp, double gain, double offset);
// Mean of all bytes, 0 for a bitmap without pixels.
uint32_t BmpCalcAvgColor(const CBmp& bmp);
// Turns the rectangle's content about the centre by the angle and draws it
// back; the rectangle's former area shows the background where the turned
// content does not reach.  A rectangle narrower or lower than 2 pixels changes
// nothing.
void BmpRotate(CBmp& bmp, TagPoint centre, double angle, TagPoint origin, uint32_t width,
               uint32_t height, TagRGB background);

#endif
