#ifndef XPDF_VALUE_CONVERTERS_H
#define XPDF_VALUE_CONVERTERS_H

// Conversions from PDF-core values to foundation objects, used by the page
// scanner and the page parser. Results are autoreleased.

struct GfxRGB;
class GooString;
class WzColor;
class WzString;

// Each 16.16 component c becomes the 8-bit value (c * 255 + 0x8000) >> 16,
// clamped to 0..255; alpha is 255. Null for null.
WzColor *WzColorFromGfxRGB(const GfxRGB *rgb);
// The same colour as a value, for a caller that only copies it (no object
// to allocate and pool per painted path).
WzColor WzColorValueFromGfxRGB(const GfxRGB &rgb);

// The string's text when it is valid UTF-8, an empty string when it is not,
// null for a null or empty string. The text ends at a zero byte inside the
// string, as every C-string consumer of it would read it.
WzString *WzStringFromGString(const GooString *string);

#endif
