#ifndef XPDF_IMAGE_KIT_PATTERN_H
#define XPDF_IMAGE_KIT_PATTERN_H

// Tiling pictures of the image kit: a shape filled with a tiling pattern,
// its recorded cell (XPDFTilingCell) painted at every step over the part of
// the page the saved clip paths leave (the shape among them), written as an
// RGBA PNG "IMG_<key>_Pattern_<random>.PNG" (the export's file-name rule).
// The canvas works as the shading pictures' does (XPDFImageKitShading.h):
// PDF page coordinates, y upwards; the rectangle handed back is reflected
// within the page height into page space.

#include <cstddef>

#include "WzGeometry.h"
#include "WzTransform.h"

class WzArray;
class WzString;
struct XPDFTilingFill;

// Paths painted for one picture at most (tiles times the cell's paths): a
// pattern of steps far finer than its shape (a hostile step of a
// thousandth of a point) would take a painting per pixel. Past it the
// shape gets no picture.
constexpr size_t kMaxTilePaintings = 200000;

// Renders `fill` on a canvas of the page `contextSize` at `scale` (or
// lower, see kMaxShadingPixels): a pattern coordinate is mapped by
// `patternTransform`, then by the scale; each clip path by its own
// transform. Each of the cell's paths is painted in its own colours (an
// uncoloured cell's in the fill's colour) with its pen, no finer than a
// pixel; a path is not cut to the cell's box. Writes the frame of the
// picture in page space to `clipRect`. The new picture's path
// (autoreleased), or null for no cell, a transform without inverse, a page
// under one pixel or a canvas out of reach, clips that leave nothing, more
// than kMaxTilePaintings paintings, nothing painted, or a file that cannot
// be written.
WzString *DrawTilingFillInContextSize(WzSize contextSize, const XPDFTilingFill &fill, WzTransform patternTransform, WzTransform scale, WzArray *clipPaths, WzRect *clipRect,
                                      const char *key, WzString *folder);

#endif
