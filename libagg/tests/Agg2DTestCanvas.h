// A small canvas over its own buffer, with pixel probes, shared by the
// canvas tests.
#ifndef WZ_AGG2D_TEST_CANVAS_H
#define WZ_AGG2D_TEST_CANVAS_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "agg2d.h"

namespace agg2d_test
{
    typedef std::array<int, 4> Px;

    inline void addRect(Agg2D& g, double x1, double y1, double x2, double y2)
    {
        g.moveTo(x1, y1);
        g.lineTo(x2, y1);
        g.lineTo(x2, y2);
        g.lineTo(x1, y2);
    }

    // A closed rectangle as an AGG path, the form in which clip paths are
    // handed to the canvas.
    inline agg::path_storage rectPath(double x1, double y1, double x2, double y2)
    {
        agg::path_storage p;
        p.move_to(x1, y1);
        p.line_to(x2, y1);
        p.line_to(x2, y2);
        p.line_to(x1, y2);
        p.close_polygon();
        return p;
    }

    // A canvas over its own buffer of w x h RGBA pixels, cleared to
    // transparent black.
    struct Canvas
    {
        int w, h;
        std::vector<uint8_t> buf;
        Agg2D g;

        Canvas(int width = 100, int height = 100, bool bottomUp = false)
            : w(width), h(height), buf(size_t(width) * height * 4, 0)
        {
            g.attach(buf.data(), unsigned(w), unsigned(h), bottomUp ? -w * 4 : w * 4);
            g.clearAll(0, 0, 0, 0);
        }

        // Pixel at canvas coordinates, for a top-down buffer.
        Px at(int x, int y) const
        {
            const uint8_t* p = &buf[(size_t(y) * w + x) * 4];
            return Px{p[0], p[1], p[2], p[3]};
        }

        // The rectangle of pixels that are not transparent black, as
        // {x1, y1, x2, y2} inclusive; {0, 0, -1, -1} when there is none.
        std::array<int, 4> painted() const
        {
            std::array<int, 4> box{w, h, -1, -1};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (at(x, y) != Px{0, 0, 0, 0})
                    {
                        box[0] = std::min(box[0], x);
                        box[1] = std::min(box[1], y);
                        box[2] = std::max(box[2], x);
                        box[3] = std::max(box[3], y);
                    }
            if (box[2] < 0)
                box = {0, 0, -1, -1};
            return box;
        }

        void fillRect(double x1, double y1, double x2, double y2)
        {
            g.resetPath();
            g.moveTo(x1, y1);
            g.lineTo(x2, y1);
            g.lineTo(x2, y2);
            g.lineTo(x1, y2);
            g.drawPath(Agg2D::FillOnly, false);
        }

        void clipRect(double x1, double y1, double x2, double y2, bool clockwise = true)
        {
            g.resetPath();
            g.moveTo(x1, y1);
            if (clockwise)
            {
                g.lineTo(x2, y1);
                g.lineTo(x2, y2);
                g.lineTo(x1, y2);
            }
            else
            {
                g.lineTo(x1, y2);
                g.lineTo(x2, y2);
                g.lineTo(x2, y1);
            }
        }
    };

    // An opaque w x h image of one colour, premultiplied layout.
    struct SolidImage
    {
        std::vector<uint8_t> px;
        Agg2D::Image img;
        SolidImage(int w, int h, Px c, int strideSign = 1) : px(size_t(w) * h * 4)
        {
            for (size_t i = 0; i < px.size(); i += 4)
                for (int k = 0; k < 4; ++k)
                    px[i + k] = uint8_t(c[k]);
            img.attach(px.data(), unsigned(w), unsigned(h), strideSign * w * 4);
        }
    };
}


#endif
