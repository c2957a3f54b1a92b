#ifndef XPDF_IMAGE_KIT_H
#define XPDF_IMAGE_KIT_H

// The image kit: free functions that turn what the interpreter hands over
// into what later stages can use, namely path conversions between poppler,
// the foundation and AGG, image files exported from image streams, and pictures
// rendered from them.

#include "XPDFImageKitExport.h"
#include "XPDFImageKitPaths.h"

// Pictures: clipped images and the clip test, composed (merged) image files,
// shading pictures.
#include "XPDFImageFile.h"
#include "XPDFImageKitClip.h"
#include "XPDFImageKitMerge.h"
#include "XPDFImageKitPattern.h"
#include "XPDFImageKitShading.h"
#include "XPDFItem.h"

#endif
