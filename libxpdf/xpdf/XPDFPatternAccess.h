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
struct GfxColor;
class Dict;
class Object;

// The pattern's type (1 tiling, 2 shading); 0 for none.
int XPDFPatternType(const GfxPattern* pattern);
// The object number the pattern was read from; -1 for none.
int XPDFPatternRefNum(const GfxPattern* pattern);
// The underlying space of a pattern colour space; null for another space or
// a pattern space without one.
GfxColorSpace* XPDFPatternUnderSpace(GfxColorSpace* space);
// The shading of a shading pattern (type 2); null for another pattern.
GfxShading* XPDFPatternShading(GfxPattern* pattern);
// The colour halfway along the domain of an axial or radial shading (in
// its own colour space); false for another kind.
bool XPDFShadingMiddleColour(GfxShading* shading, GfxColor* colour);
// The matrix of a tiling (type 1) or shading (type 2) pattern; null for
// another pattern.
const double* XPDFPatternMatrix(GfxPattern* pattern);

// What a tiling pattern (type 1) holds: its content stream and resources
// (the pattern's own, valid while it lives; resources may be null), box,
// steps and paint type (1 coloured, 2 uncoloured).
struct XPDFTilingPatternValues {
    Object* content = nullptr;
    Dict* resources = nullptr;
    double bbox[4] = {0, 0, 0, 0};
    double xStep = 0;
    double yStep = 0;
    int paintType = 0;
};
// False for another pattern.
bool XPDFReadTilingPattern(GfxPattern* pattern, XPDFTilingPatternValues* values);

#endif
