#ifndef XPDF_IMAGE_KIT_H
#define XPDF_IMAGE_KIT_H

// The image kit: free functions that turn what the interpreter hands over
// into what later stages can use, namely path conversions between poppler,
// the foundation and AGG, and image files exported from image streams.

#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"

#endif
