// The rendering objects every sample scene makes afresh over the caller's
// buffer: a row accessor (top row first, rows packed), a pixel format with
// plain alpha blending of linear 8-bit colours, a base renderer clipped to
// the buffer, one rasterizer and one scanline.
#ifndef WZ_LIBAGG_SCENES_FRAME_H
#define WZ_LIBAGG_SCENES_FRAME_H

#include <initializer_list>
#include <utility>

#include <agg_color_rgba.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgb.h>
#include <agg_pixfmt_rgba.h>
// GCC reports the rasterizer's vertex as maybe used uninitialized once a
// scene's path is inlined into it (an ellipse's vertices are always set),
// although the header is a system header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <agg_rasterizer_scanline_aa.h>
#pragma GCC diagnostic pop
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

namespace libagg_scenes {

typedef agg::rgba8T<agg::linear> Color;
typedef agg::pixfmt_alpha_blend_rgb<agg::blender_rgb<Color, agg::order_rgb>,
                                    agg::rendering_buffer, 3>
    PixRGB;
typedef agg::pixfmt_alpha_blend_rgb<agg::blender_rgb<Color, agg::order_bgr>,
                                    agg::rendering_buffer, 3>
    PixBGR;
typedef agg::pixfmt_alpha_blend_rgba<agg::blender_rgba<Color, agg::order_rgba>,
                                     agg::rendering_buffer>
    PixRGBA;

inline Color Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return Color(r, g, b, a);
}

// A path through the points, closed when `close` is set.
inline agg::path_storage PointPath(std::initializer_list<std::pair<double, double>> points,
                                   bool close)
{
    agg::path_storage path;
    bool first = true;
    for (const auto& p : points) {
        if (first)
            path.move_to(p.first, p.second);
        else
            path.line_to(p.first, p.second);
        first = false;
    }
    if (close) path.close_polygon();
    return path;
}

template <class PixFmt>
struct Canvas {
    agg::rendering_buffer rbuf;
    PixFmt pixf;
    agg::renderer_base<PixFmt> ren;
    agg::rasterizer_scanline_aa<> ras;
    agg::scanline_u8 sl;

    Canvas(unsigned char* buffer, unsigned width, unsigned height)
        : rbuf(buffer, width, height, static_cast<int>(width * PixFmt::pix_width)),
          pixf(rbuf),
          ren(pixf)
    {
    }

    // One pass: the shape alone, painted in one colour.
    template <class VertexSource>
    void fill(VertexSource& shape, const Color& color)
    {
        ras.reset();
        ras.add_path(shape);
        paint(color);
    }

    // Paints what the rasterizer holds.
    void paint(const Color& color) { agg::render_scanlines_aa_solid(ras, sl, ren, color); }
};

}  // namespace libagg_scenes

#endif
