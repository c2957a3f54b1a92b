#ifndef XPDF_PATTERN_ACCESS_H
#define XPDF_PATTERN_ACCESS_H

// Reads of the core's pattern classes through their base pointers.  The
// core exports no type information for these classes, so the sanitizer's
// dynamic-type check of a member call or downcast cannot link; this file is
// built without that one check (see CMakeLists.txt) and is the only place
// that touches them, after testing the kind the core itself records.

class GfxColorSpace;
class GfxPattern;
class GfxShading;

// The pattern's type (1 tiling, 2 shading); 0 for none.
int XPDFPatternType(const GfxPattern* pattern);
// The underlying space of a pattern colour space; null for another space or
// a pattern space without one.
GfxColorSpace* XPDFPatternUnderSpace(GfxColorSpace* space);
// The shading of a shading pattern (type 2); null for another pattern.
GfxShading* XPDFPatternShading(GfxPattern* pattern);
// The matrix of a tiling (type 1) or shading (type 2) pattern; null for
// another pattern.
const double* XPDFPatternMatrix(GfxPattern* pattern);

#endif
