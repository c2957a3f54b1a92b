// Sample scenes of the imaging library: free functions that each render one
// fixed picture with AGG into the caller's buffer (width x height pixels,
// rows top row first and packed: 3 bytes a pixel for the 24-bit scenes,
// 4 for the 32-bit ones), and a few that read and write fixed files in
// LIBAGG_SAMPLES_DIR with fonts from LIBAGG_FONTS_DIR.  Nothing in the
// conversion calls them.
#ifndef WZ_LIBAGG_SCENES_H
#define WZ_LIBAGG_SCENES_H

#include <cstdint>
#include <string>
#include <vector>

#include <agg_path_storage.h>
#include <agg_rendering_buffer.h>

#include "bmp/Bmp.h"

// ---- Shapes, strokes and transforms.

// RGB: a triangle scaled, turned by 30 degrees and moved, in red.
void agg_testImageClip2(unsigned char* buffer, unsigned width, unsigned height,
                        const char* unused);
// BGR: a taiji disc of radius 100 about (400, 100) with a green rim.
void agg_testChinaCircle(unsigned char* buffer, unsigned width, unsigned height);
// BGR: red strokes, caps, shortened and dashed lines, curves and fills; from
// the third pass on without anti-aliasing.
void agg_testBlackBorden(unsigned char* buffer, unsigned width, unsigned height);
// RGBA, cleared to white: ellipse, rectangles, arcs, a pie and an arrow tail.
void agg_testMuitlGraph_rgba32(unsigned char* buffer, unsigned width, unsigned height);
// Empties the path and appends n circles of radius r (100 steps each) along
// each side of the quadrilateral x0, y0 .. x3, y3, from the side's first
// corner on.
void generate_circles(agg::path_storage& path, const double* corners, unsigned n, double r);
// BGR, cleared to white: five contours of one circle, each stroked.
void agg_drawColorCircles(unsigned char* buffer, unsigned width, unsigned height);
// BGR: five contours of a transformed circle, each stroked, and dashed too
// when `dashed` is set.
void agg_testTransform(unsigned char* buffer, unsigned width, unsigned height, bool dashed);
// RGBA: a 10-wide frame stroked before it is transformed; on 2048 x 1536 it
// runs along the buffer's edges.
void agg_testRectTransformCTM(unsigned char* buffer, unsigned width, unsigned height);

// ---- Colour, masks and gradients.

// RGB: every row becomes the visible spectrum.
void agg_testRainbow(unsigned char* buffer, unsigned width, unsigned height);
// Computes a spectrum row and discards it; the buffer is not touched.
void agg_testRenderBlend(unsigned char* buffer, unsigned width, unsigned height);
// RGB, filled white first: the spectrum fading in from the top row down
// through a vertical alpha mask.
void agg_testRenderMask(unsigned char* buffer, unsigned width, unsigned height);
// RGBA, cleared to white: a circle and a turned rounded rectangle painted
// with gradients.
void agg_testShading_rgba32_gradient_radial_focus(unsigned char* buffer, unsigned width,
                                                  unsigned height);
void agg_testShading_rgba32_gradient_x(unsigned char* buffer, unsigned width, unsigned height);
void agg_testShading_rgba32_gradient_linear(unsigned char* buffer, unsigned width,
                                            unsigned height);
void agg_testShading_rgba32_gradient_linear_clip(unsigned char* buffer, unsigned width,
                                                 unsigned height);
// Renders agg_testShading_rgba32_gradient_x into a white 2048 x 1536 RGBA
// buffer and writes it as "libagg.png" in the samples folder; returns 0.
int agg_run_tests_libagg();

// ---- Text (BGR).

// AGG's vector font, stroked: "Gsv" in red, then "gsv drawText" in blue.
void agg_drawText_Gsv(unsigned char* buffer, unsigned width, unsigned height);
// The same texts bent along a circle.
void agg_drawText_Gsv_outline(unsigned char* buffer, unsigned width, unsigned height);
// FreeType outlines from "SIMHEI.TTF", filled blue; nothing when the font
// does not load.
void agg_drawText_freeType(unsigned char* buffer, unsigned width, unsigned height);
// Cached FreeType outlines from "STSONG.TTF", widened and filled black, their
// bounds tinted blue, then a red cross about (50, 50).
void agg_drawText_freeType_cache(unsigned char* buffer, unsigned width, unsigned height);
// Cached FreeType outlines from "STSONG.TTF", turned by 4 degrees and
// stroked black; nothing when the font does not load.
void agg_drawText_freeType_cache_outline(unsigned char* buffer, unsigned width,
                                         unsigned height);

// ---- Clipping of shapes (RGBA unless noted).  The intersections of the
// two-operand scenes are computed with Clipper: even-odd for the scenes named
// after the General Polygon Clipper, non-zero for the others.

// RGB: a triangle through a polygon clipper left at its default box
// (0, 0)-(1, 1): nothing is painted.
void agg_testImageClip3(unsigned char* buffer, unsigned width, unsigned height);
// The same with a square.
void agg_test_conv_clip_polygon(unsigned char* buffer, unsigned width, unsigned height);
// A polygon cut to (0, 0)-(400, 400) as a polyline, dashed and stroked red.
void agg_test_conv_clip_polyline(unsigned char* buffer, unsigned width, unsigned height);
// Cleared to white: a green square outline, a dashed red triangle and its
// part inside the square filled yellow through the rasterizer's clip box.
void agg_testImageClipbox_rgba32(unsigned char* buffer, unsigned width, unsigned height);
// A stroked spiral, a glyph outline and their intersection.
void agg_test_conv_gpc_curve(unsigned char* buffer, unsigned width, unsigned height);
void agg_test_conv_clipper_curve(unsigned char* buffer, unsigned width, unsigned height);
// A rectangle, a balloon and a circle, and the intersection of all three.
void agg_test_conv_gpc_mul_clip(unsigned char* buffer, unsigned width, unsigned height);
// Two straight-line shapes and their intersection.
void agg_test_conv_clipper(unsigned char* buffer, unsigned width, unsigned height);

// ---- Images.  The scenes read "png-rgb.png" or "png-rgba.png" from the
// samples folder; those that read "png-rgba.png" also write it back as
// "rbuf_img.png" (an image that does not load writes nothing).

// RGB: the image through a perspective mapping inside a moved ellipse and
// along its outline; points outside the image are white.
void agg_testImageClip1(unsigned char* buffer, unsigned width, unsigned height,
                        const char* unused);
// RGB: the image turned by 20 degrees about its centre and moved, nearest
// pixel, inside the rectangle of the image's size; nothing without an image.
void agg_testImageClip(unsigned char* buffer, unsigned width, unsigned height,
                       const char* unused);
// RGBA: the image read as RGB, halved and moved, inside a circle; points
// outside the image leave the buffer as it was.
void agg_testImageClip_rgb24(unsigned char* buffer, unsigned width, unsigned height);
// RGBA, cleared to transparent black: the same from the image read as RGBA.
void agg_testImageClip_rgba32(unsigned char* buffer, unsigned width, unsigned height);
// RGBA, cleared to white: a rectangle stroked, then turned by 45 degrees.
void agg_testDrawImage_rgba32(unsigned char* buffer, unsigned width, unsigned height);
// RGBA, cleared to white: two turned rectangles outlined in blue, filled
// black with a dashed frame round them, then the image shown through the
// same coverage.
void agg_testImagePathClip_rgba32(unsigned char* buffer, unsigned width, unsigned height);
// RGBA, cleared to white: an off-screen picture shown turned through the
// intersection of two squares, with its outline and a dashed frame.
void agg_testBitmapPathClip_rgba32(unsigned char* buffer, unsigned width, unsigned height);
// Writes the source PNG with its alpha from the mask PNG's brightness as an
// RGBA PNG; the saver's result, 0 when the source does not load.
int agg_testImageMask(const char* sourcePath, const char* maskPath, const char* outputPath);
// A one-pixel black frame round a 3-byte-per-pixel buffer.
void draw_black_frame(agg::rendering_buffer& rbuf);

// ---- Bitmaps.

// Marks 10 x 10 cells of "raw.bmp" from the samples folder (red, green and
// blue bytes set to 143 in three corners of each cell) and writes "RGB.bmp".
void BmpRGBTest();
// Draws a smiley with the bitmap tools and writes "draw_smile.bmp" into the
// samples folder.
void BmpDrawSmile();
// Photo mosaic: the target turns grey at the target size, and each cell of
// the tile size takes the grey tile whose place among the tiles (in order of
// their average) matches the cell's average.  Tiles that do not load are
// left out; with no tile or an empty tile size the target is unchanged.
void BmpTransImg(CBmp& target, uint32_t targetWidth, uint32_t targetHeight, uint32_t tileWidth,
                 uint32_t tileHeight, const std::vector<std::string>& tilePaths);

#endif
