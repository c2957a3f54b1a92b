#ifndef XPDF_SHADING_ACCESS_H
#define XPDF_SHADING_ACCESS_H

// Reads of the PDF core's axial and radial shadings. The core exports no
// type information for GfxAxialShading and GfxRadialShading, so the sanitizer's dynamic-type check of
// a downcast or member call on it cannot link; this file is built without
// that one check (see CMakeLists.txt) and is the only place that touches
// the class, after testing the kind the core itself records.

#include <GfxState.h>

#include <vector>

// The colours at the two ends of a shading's domain, in its colour space.
struct XPDFShadingEnds {
    GfxColor start = {};
    GfxColor end = {};
    GfxColorSpace *space = nullptr;
};

// What the image kit paints of an axial shading: its axis and its ends.
struct XPDFAxialShadingValues : XPDFShadingEnds {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// What the image kit paints of a radial shading: its two circles, its ends
// and how far it extends.
struct XPDFRadialShadingValues : XPDFShadingEnds {
    double x0 = 0;
    double y0 = 0;
    double r0 = 0;
    double x1 = 0;
    double y1 = 0;
    double r1 = 0;
    bool extendStart = false;  // Extend: paint on beyond the start circle
    bool extendEnd = false;    // and beyond the end circle
};

// The colours of an axial or radial shading at `count` points spread evenly
// over its domain, from its start to its end; false (and none) for another
// kind or fewer than two points.
bool XPDFSampleShading(GfxShading *shading, int count, std::vector<GfxColor> *colours);

// The shading as an axial one (type 2); null for another kind.
GfxAxialShading *XPDFAxialShading(GfxShading *shading);
// False for null.
bool XPDFReadAxialShading(GfxAxialShading *shading, XPDFAxialShadingValues *out);
// The shading as a radial one (type 3); null for another kind.
GfxRadialShading *XPDFRadialShading(GfxShading *shading);
// False for null.
bool XPDFReadRadialShading(GfxRadialShading *shading, XPDFRadialShadingValues *out);

#endif
