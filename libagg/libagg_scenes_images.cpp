/*
 * Renders image test scenes: loaded PNGs resampled through affine or perspective maps inside
 * shapes, stroked and dashed outlines of transformed paths, and an off-screen picture shown
 * through a polygon intersection. It also provides a mask-applying helper and a frame drawer.
 * LoadedImage owns a PNG loaded into a rendering buffer and frees it when the scene ends.
 * PaintImage fills whatever coverage the canvas rasterizer already holds, so callers reset it and
 * add paths first. AddDashedBounds adds to the rasterizer without resetting it, which lets a
 * caller paint a shape and its dashed box together. Each scene builds its own Canvas and shares
 * only the file paths.
 */
#include "libagg_scenes.h"

#include <agg_bounding_rect.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_ellipse.h>
#include <agg_image_accessors.h>
#include <agg_rounded_rect.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgb.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_span_interpolator_persp.h>
#include <agg_trans_affine.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "WzClipperIntersection.h"
#include "libagg.h"
#include "libagg_scenes_frame.h"

using namespace libagg_scenes;

namespace {

typedef agg::span_interpolator_linear<> Interpolator;

const char* const kRgbImage = LIBAGG_SAMPLES_DIR "/png-rgb.png";
const char* const kRgbaImage = LIBAGG_SAMPLES_DIR "/png-rgba.png";
const char* const kImageCopy = LIBAGG_SAMPLES_DIR "/rbuf_img.png";

// An image read by one of the PNG loaders, released with the scene.  A file
// that does not load leaves it 0 x 0.
struct LoadedImage {
    // This points at memory the PNG loader hands over, and the destructor frees that memory.
    agg::rendering_buffer rbuf;
    LoadedImage(const char* path, bool rgba)
    {
        // The flag picks the 32-bit or 24-bit loader, and the pixel format a scene later reads the
        // buffer with has to match that size.
        if (rgba)
            agg_load_png_rgba32(path, &rbuf, 0);
        else
            agg_load_png_rgb24(path, &rbuf, 0);
    }
    ~LoadedImage() { free(rbuf.buf()); }
    // Copying is disabled because two copies would free the same pixel memory twice.
    LoadedImage(const LoadedImage&) = delete;
    LoadedImage& operator=(const LoadedImage&) = delete;

    // Writes the image as "rbuf_img.png"; an empty image writes nothing.
    void saveCopy() { agg_save_png(kImageCopy, &rbuf); }
};

// Paints what the rasterizer holds with a bilinear image whose points outside
// the image take `back`; `imageMtx` maps image to buffer coordinates.
template <class ImagePixFmt, class PixFmt>
void PaintImage(Canvas<PixFmt>& canvas, agg::rendering_buffer& image, agg::trans_affine imageMtx,
                const Color& back)
{
    // The choice is made at compile time: the RGBA bilinear filter for 4-byte pixel formats and
    // the RGB filter otherwise.
    typedef typename std::conditional<
        ImagePixFmt::pix_width == 4,
        agg::span_image_filter_rgba_bilinear_clip<ImagePixFmt, Interpolator>,
        agg::span_image_filter_rgb_bilinear_clip<ImagePixFmt, Interpolator>>::type Span;
    ImagePixFmt source(image);
    // The interpolator has to map buffer pixels to image points, so the matrix is inverted. With
    // scale 0.5 and offset (40, 40), buffer point (90, 90) reads image point (100, 100).
    imageMtx.invert();
    Interpolator inter(imageMtx);
    Span span(source, back, inter);
    agg::span_allocator<Color> alloc;
    agg::render_scanlines_aa(canvas.ras, canvas.sl, canvas.ren, alloc, span);
}

// The box of every vertex of the path as a rectangle, dashed 15, 15 and
// stroked 1 wide, added to the rasterizer.
template <class VertexSource, class PixFmt>
void AddDashedBounds(Canvas<PixFmt>& canvas, VertexSource& shape)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The box is taken over path 0 of the source, which the rewind walks to the end of its
    // vertices.
    agg::bounding_rect_single(shape, 0, &x1, &y1, &x2, &y2);
    // The corners are listed in order around the box, so closing the path gives a rectangle.
    agg::path_storage frame = PointPath({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, true);
    agg::conv_dash<agg::path_storage> dash(frame);
    // The dash pattern is 15 units drawn and then 15 units skipped, repeating along the frame.
    dash.add_dash(15, 15);
    agg::conv_stroke<agg::conv_dash<agg::path_storage>> stroke(dash);
    stroke.width(1);
    canvas.ras.add_path(stroke);
}

// The path stroked 1 wide, then moved by the matrix, painted in one colour.
template <class PixFmt>
void StrokeThenTransform(Canvas<PixFmt>& canvas, agg::path_storage& path, agg::trans_affine& mtx,
                         const Color& color)
{
    typedef agg::conv_stroke<agg::path_storage> Stroke;
    Stroke stroke(path);
    stroke.width(1);
    // The stroke is built before the transform, so the 1-wide line is turned and scaled along with
    // the path.
    agg::conv_transform<Stroke> placed(stroke, mtx);
    canvas.fill(placed, color);
}

agg::trans_affine Turn45(double tx, double ty)
{
    // The matrix is in the order sx, shy, shx, sy, tx, ty, and the translation comes from the
    // arguments.
    return agg::trans_affine(0.7071067811865476, 0.7071067811865475, -0.7071067811865475,
                             0.7071067811865476, tx, ty);
}

}  // namespace

void agg_testImageClip1(unsigned char* buffer, unsigned width, unsigned height, const char*)
{
    typedef agg::span_interpolator_persp_lerp<8> Persp;
    typedef agg::span_image_filter_rgb_bilinear_clip<PixRGB, Persp> Span;
    Canvas<PixRGB> canvas(buffer, width, height);
    LoadedImage image(kRgbImage, false);
    agg::ellipse ellipse(0, 50, 120, 190);
    agg::trans_affine move = agg::trans_affine_translation(150, 150);
    // The ellipse is centred on (150, 200) with radii 120 and 190 once it has been moved.
    agg::conv_transform<agg::ellipse> placed(ellipse, move);
    agg::conv_stroke<agg::conv_transform<agg::ellipse>> outline(placed);
    outline.width(1);
    const double iw = image.rbuf.width(), ih = image.rbuf.height();
    if (iw == 0 || ih == 0) {
        // Without an image the mapping has no extent to map from; every
        // point lies outside the image and takes the background.
        canvas.fill(placed, Rgba(255, 255, 255));
        canvas.fill(outline, Rgba(255, 255, 255));
        return;
    }
    const double W = width, H = height;
    // The perspective map takes the image's top-left tenth onto the whole buffer, shifted up by
    // 180. For a 400 x 300 image in an 800 x 600 buffer, image point (40, 30) lands on (800, 420).
    const double from[8] = {0, 0, 0.1 * iw, 0, 0.1 * iw, 0.1 * ih, 0, 0.1 * ih};
    const double to[8] = {0, -180, W, -180, W, H - 180, 0, H - 180};
    Persp inter(from, to);
    PixRGB source(image.rbuf);
    // Points that fall outside the image take white.
    Span span(source, Rgba(255, 255, 255), inter);
    agg::span_allocator<Color> alloc;
    canvas.ras.reset();
    canvas.ras.add_path(placed);
    agg::render_scanlines_aa(canvas.ras, canvas.sl, canvas.ren, alloc, span);

    // The outline is painted with the same image span as the fill, so the ring shows image pixels
    // and not a solid colour.
    canvas.ras.reset();
    canvas.ras.add_path(outline);
    agg::render_scanlines_aa(canvas.ras, canvas.sl, canvas.ren, alloc, span);
}

void agg_testImageClip(unsigned char* buffer, unsigned width, unsigned height, const char*)
{
    typedef agg::image_accessor_clone<PixRGB> Accessor;
    typedef agg::span_image_filter_rgb_nn<Accessor, Interpolator> Span;
    Canvas<PixRGB> canvas(buffer, width, height);
    LoadedImage image(kRgbImage, false);
    // Nearest-neighbour sampling reads the image wherever the shape lies:
    // without an image there is nothing to read.
    if (image.rbuf.width() == 0 || image.rbuf.height() == 0) return;
    const double iw = image.rbuf.width(), ih = image.rbuf.height();
    // The first translation puts the image centre at the origin, so the matrix turns the image
    // about its centre. The last translation then places that centre at (iw / 2 + 10, ih / 2 +
    // 50).
    agg::trans_affine mtx = agg::trans_affine_translation(-iw / 2, -ih / 2) *
                            agg::trans_affine(0.9396926207859084, 0.3420201433256687,
                                              -0.3420201433256687, 0.9396926207859084, 0, 0) *
                            agg::trans_affine_scaling(1) *
                            agg::trans_affine_translation(iw / 2 + 10, ih / 2 + 10 + 40);
    // The matrix is inverted so that each buffer pixel looks up its image source.
    mtx.invert();
    Interpolator inter(mtx);
    PixRGB source(image.rbuf);
    // The clone accessor repeats edge pixels for samples that fall outside the image.
    Accessor accessor(source);
    Span span(accessor, inter);
    agg::span_allocator<Color> alloc;
    // The clip is the image's unturned extent in buffer coordinates, so only the part of the
    // turned image inside (0, 0) to (iw, ih) shows.
    agg::path_storage rect = PointPath({{0, 0}, {iw, 0}, {iw, ih}, {0, ih}}, true);
    canvas.ras.reset();
    canvas.ras.add_path(rect);
    agg::render_scanlines_aa(canvas.ras, canvas.sl, canvas.ren, alloc, span);
}

void agg_testImageClip_rgb24(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    LoadedImage image(kRgbaImage, false);
    image.saveCopy();
    agg::ellipse circle(100, 100, 100, 100);
    canvas.ras.reset();
    canvas.ras.add_path(circle);
    // The image is drawn at half size, offset by (40, 40), inside the circle. The background has
    // alpha 0, so points outside the image leave the buffer as it was.
    PaintImage<PixRGB>(canvas, image.rbuf,
                       agg::trans_affine_scaling(0.5) * agg::trans_affine_translation(40, 40),
                       Rgba(0, 255, 0, 0));
}

void agg_testImageClip_rgba32(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    // Clearing to transparent black keeps everything outside the circle transparent.
    canvas.ren.clear(Rgba(0, 0, 0, 0));
    LoadedImage image(kRgbaImage, true);
    image.saveCopy();
    agg::ellipse circle(100, 100, 100, 100);
    canvas.ras.reset();
    canvas.ras.add_path(circle);
    PaintImage<PixRGBA>(canvas, image.rbuf, agg::trans_affine(0.5, 0, 0, 0.5, 40, 40),
                        Rgba(0, 255, 0, 0));
}

void agg_testDrawImage_rgba32(unsigned char* buffer, unsigned width, unsigned height)
{
    Canvas<PixRGBA> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));
    LoadedImage image(kRgbaImage, true);
    image.saveCopy();
    // The image is loaded only to write its copy. The scene itself strokes this rectangle after
    // turning it.
    agg::path_storage rect = PointPath({{100, 0}, {100, 200}, {300, 200}, {300, 0}}, true);
    agg::trans_affine mtx = Turn45(150, 50);
    StrokeThenTransform(canvas, rect, mtx, Rgba(255, 0, 0));
}

void agg_testImagePathClip_rgba32(unsigned char* buffer, unsigned width, unsigned height)
{
    typedef agg::conv_transform<agg::path_storage> Placed;
    Canvas<PixRGBA> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));
    // The matrix rotates and then translates by (150, 50), and both the outline and the image use
    // it.
    agg::trans_affine m =
        agg::trans_affine_rotation(0.7853981633974483) * agg::trans_affine_translation(150, 50);
    agg::path_storage shapes = PointPath({{100, 0}, {100, 200}, {300, 200}, {300, 0}}, true);
    agg::path_storage second = PointPath({{100, 100}, {100, 250}, {250, 250}, {250, 100}}, true);
    // The second square joins as another subpath, so both squares are stroked and filled together.
    shapes.concat_path(second);
    StrokeThenTransform(canvas, shapes, m, Rgba(0, 0, 255));

    // The rasterizer now holds the fill of both squares plus their dashed box, and all of it is
    // painted black in one pass.
    Placed placed(shapes, m);
    canvas.ras.reset();
    canvas.ras.add_path(placed);
    AddDashedBounds(canvas, placed);
    canvas.paint(Rgba(0, 0, 0));

    LoadedImage image(kRgbaImage, true);
    image.saveCopy();
    // The same coverage again, now with the image.
    PaintImage<PixRGBA>(canvas, image.rbuf, agg::trans_affine(0.5, 0, 0, 0.5, 40, 40) * m,
                        Rgba(0, 255, 0, 0));
}

void agg_testBitmapPathClip_rgba32(unsigned char* buffer, unsigned width, unsigned height)
{
    typedef agg::conv_transform<agg::path_storage> Placed;
    Canvas<PixRGBA> canvas(buffer, width, height);
    canvas.ren.clear(Rgba(255, 255, 255));
    agg::trans_affine m = Turn45(200, 50);

    agg::path_storage a = PointPath({{0, 0}, {0, 250}, {250, 250}, {250, 0}}, true);
    agg::path_storage b = PointPath({{100, 100}, {100, 300}, {300, 300}, {300, 100}}, true);
    // The result is the overlap of the two squares, (100, 100) to (250, 250), copied into r as a
    // plain path.
    WzClipperIntersection both(a, b, WzClipperIntersection::EvenOdd);
    agg::path_storage r;
    r.concat_path(both);
    StrokeThenTransform(canvas, r, m, Rgba(0, 0, 255));
    // This coverage is added and left in the rasterizer, so the image pass later in this function
    // fills it.
    Placed placed(r, m);
    canvas.ras.reset();
    canvas.ras.add_path(placed);

    // The off-screen picture has the same size as the target, at 4 bytes per pixel.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    Canvas<PixRGBA> offscreen(pixels.data(), width, height);
    // The clear is transparent white, so untouched off-screen pixels add nothing when they are
    // drawn onto the target.
    offscreen.ren.clear(Rgba(255, 255, 255, 0));
    LoadedImage image(kRgbaImage, true);
    image.saveCopy();
    agg::ellipse ellipse(100, 50, 150, 100);
    offscreen.ras.add_path(ellipse);
    // The image matrix applies m first, then halves the result and moves it by (40, 40).
    PaintImage<PixRGBA>(offscreen, image.rbuf, m * agg::trans_affine(0.5, 0, 0, 0.5, 40, 40),
                        Rgba(0, 255, 0, 0));
    agg::path_storage triangle = PointPath({{21, 34}, {298, 123}, {105, 202}}, true);
    // Alpha 100 makes the triangle and the rounded rectangle translucent over the image.
    offscreen.fill(triangle, Rgba(255, 255, 0, 100));
    agg::rounded_rect rounded(20, 200, 200, 280, 0);
    rounded.radius(5, 10, 15, 20);
    offscreen.fill(rounded, Rgba(0, 255, 0, 100));
    agg::ellipse ring(200, 100, 100, 100);
    agg::conv_stroke<agg::ellipse> ringStroke(ring);
    ringStroke.width(2);
    ringStroke.line_cap(agg::round_cap);
    offscreen.fill(ringStroke, Rgba(55, 155, 50));

    // The kept fill of the turned intersection shows the off-screen picture.
    PaintImage<PixRGBA>(canvas, offscreen.rbuf, m, Rgba(0, 255, 0));

    // The reset drops the intersection's coverage, so only the dashed box is painted black.
    canvas.ras.reset();
    AddDashedBounds(canvas, placed);
    canvas.paint(Rgba(0, 0, 0));
}

int agg_testImageMask(const char* sourcePath, const char* maskPath, const char* outputPath)
{
    LoadedImage source(sourcePath, true);
    LoadedImage mask(maskPath, true);
    const unsigned w = source.rbuf.width(), h = source.rbuf.height();
    // The output is sized from the source, and nothing is written when the source did not load.
    // The return value is 0 in that case and otherwise whatever the PNG save reports.
    if (w == 0 || h == 0) return 0;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    agg::rendering_buffer output(pixels.data(), w, h, static_cast<int>(w * 4));
    agg_apply_image_mask_buffer_rgba32(&source.rbuf, &mask.rbuf, &output);
    return png_utils_save_buffer_to_png(outputPath, pixels.data(), static_cast<int>(w),
                                        static_cast<int>(h), BMPColorSpaceRGBA);
}

void draw_black_frame(agg::rendering_buffer& rbuf)
{
    // The buffer is treated as 3 bytes per pixel. An empty buffer is left untouched.
    const unsigned w = rbuf.width(), h = rbuf.height();
    if (w == 0 || h == 0) return;
    for (unsigned y = 0; y < h; ++y) {
        unsigned char* row = rbuf.row_ptr(static_cast<int>(y));
        // This blacks the first and last pixel of each row, and both are the same pixel when the
        // width is 1.
        std::memset(row, 0, 3);
        std::memset(row + 3 * static_cast<size_t>(w - 1), 0, 3);
    }
    // Filling the top and bottom rows completes a 1-pixel black border.
    std::memset(rbuf.row_ptr(0), 0, 3 * static_cast<size_t>(w));
    std::memset(rbuf.row_ptr(static_cast<int>(h - 1)), 0, 3 * static_cast<size_t>(w));
}
