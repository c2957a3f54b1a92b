// The intersection of two shapes as an AGG vertex source, computed with
// Clipper: both operands are flattened, scaled by 100 to integers and
// intersected under one fill rule (non-zero, or even-odd as the General
// Polygon Clipper reads shapes); the result comes out as closed polygons in
// the operands' units.
#ifndef WZ_LIBAGG_WZCLIPPERINTERSECTION_H
#define WZ_LIBAGG_WZCLIPPERINTERSECTION_H

#include <clipper.hpp>

#include <agg_basics.h>
#include <agg_conv_curve.h>

#include <cstddef>
#include <functional>

class WzClipperIntersection {
public:
    enum FillRule { NonZero, EvenOdd };

    // Keeps references to both operands; they are read on each rewind.
    template <class SourceA, class SourceB>
    WzClipperIntersection(SourceA& a, SourceB& b, FillRule rule)
        : m_readA([&a](PolygonSink& sink) { Read(a, sink); }),
          m_readB([&b](PolygonSink& sink) { Read(b, sink); }),
          m_rule(rule)
    {
    }

    void rewind(unsigned pathId);
    unsigned vertex(double* x, double* y);

    // Collects flattened vertices as scaled integer polygons.  A line-to
    // after a close starts a new polygon at the closed one's first point,
    // as the rasterizer reads it.
    class PolygonSink {
    public:
        explicit PolygonSink(ClipperLib::Paths& paths) : m_paths(paths) {}
        void add(double x, double y, unsigned cmd);

    private:
        ClipperLib::Paths& m_paths;
        ClipperLib::IntPoint m_start;
        bool m_open = false;
        bool m_hasStart = false;
    };

private:
    template <class Source>
    static void Read(Source& source, PolygonSink& sink)
    {
        agg::conv_curve<Source> flat(source);
        flat.rewind(0);
        double x, y;
        unsigned cmd;
        while (!agg::is_stop(cmd = flat.vertex(&x, &y))) sink.add(x, y, cmd);
    }

    std::function<void(PolygonSink&)> m_readA;
    std::function<void(PolygonSink&)> m_readB;
    FillRule m_rule;
    ClipperLib::Paths m_result;
    size_t m_polygon = 0;
    size_t m_point = 0;
};

#endif
