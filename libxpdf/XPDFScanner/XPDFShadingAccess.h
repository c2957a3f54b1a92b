#ifndef XPDF_SHADING_ACCESS_H
#define XPDF_SHADING_ACCESS_H

// Reads of the PDF core's axial shadings. The core exports no type
// information for GfxAxialShading, so the sanitizer's dynamic-type check of
// a downcast or member call on it cannot link; this file is built without
// that one check (see CMakeLists.txt) and is the only place that touches
// the class, after testing the kind the core itself records.

#include <GfxState.h>

// What the image kit paints of an axial shading: its axis, and the colours
// at the two ends of its domain in its colour space.
struct XPDFAxialShadingValues {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    GfxColor start = {};
    GfxColor end = {};
    GfxColorSpace *space = nullptr;
};

// The shading as an axial one (type 2); null for another kind.
GfxAxialShading *XPDFAxialShading(GfxShading *shading);
// False for null.
bool XPDFReadAxialShading(GfxAxialShading *shading, XPDFAxialShadingValues *out);

#endif
