// Agg2DCurve: one of AGG's curve flatteners (agg::curve3 or agg::curve4)
// with a bounded amount of work, for the canvas's curve converter.
//
// AGG subdivides a curve until each piece lies within 0.5 / scale of its
// chord, down to 32 levels; the number of points grows with the square root
// of the curve's size in device pixels, and a curve whose points are not
// finite (or so far apart that its arithmetic overflows) never meets the
// test and is split 2^32 times.  Paths come from documents, so a clip path
// drawn under an absurd transformation, or with absurd coordinates, must
// not stall the canvas:
// - a curve spanning more than kMaxDeviceSpan device units is flattened as
//   if it spanned kMaxDeviceSpan (far beyond any buffer, so the curves of
//   real pictures are flattened exactly as AGG does);
// - a curve with a coordinate that is not finite, or spanning more than
//   kMaxUserSpan user units, is taken as the straight line from its first
//   to its last point;
// - a scale that is not a positive finite number counts as 1.
#ifndef WZ_AGG2D_CURVE_H
#define WZ_AGG2D_CURVE_H

#include <algorithm>
#include <cmath>

#include "agg_basics.h"
#include "agg_curves.h"

template<class Curve>
class Agg2DCurve
{
public:
    // Scale times user span, about twice the device span, beyond which the
    // flattening is made coarser.
    static constexpr double kMaxDeviceSpan = double(1 << 23);
    static constexpr double kMaxUserSpan = 1e30;

    Agg2DCurve() : m_scale(1.0), m_lineState(kLineDone) {}

    void reset()
    {
        m_curve.reset();
        m_lineState = kLineDone;
    }

    void approximation_method(agg::curve_approximation_method_e v)
    {
        m_curve.approximation_method(v);
    }
    agg::curve_approximation_method_e approximation_method() const
    {
        return m_curve.approximation_method();
    }
    void approximation_scale(double s)
    {
        m_scale = s;
        m_curve.approximation_scale(usableScale(s));
    }
    double approximation_scale() const { return m_scale; }
    void angle_tolerance(double v) { m_curve.angle_tolerance(v); }
    double angle_tolerance() const { return m_curve.angle_tolerance(); }
    void cusp_limit(double v) { m_curve.cusp_limit(v); }
    double cusp_limit() const { return m_curve.cusp_limit(); }

    // The three points of a quadratic or the four of a cubic curve.
    template<class... Coordinates>
    void init(Coordinates... coordinates)
    {
        const double c[] = {double(coordinates)...};
        const unsigned n = sizeof...(coordinates);
        double x1 = c[0], y1 = c[1], x2 = c[0], y2 = c[1];
        bool finite = true;
        for (unsigned i = 0; i < n; i += 2)
        {
            finite = finite && std::isfinite(c[i]) && std::isfinite(c[i + 1]);
            x1 = std::min(x1, c[i]);
            x2 = std::max(x2, c[i]);
            y1 = std::min(y1, c[i + 1]);
            y2 = std::max(y2, c[i + 1]);
        }
        const double span = std::max(x2 - x1, y2 - y1);
        if (!finite || !(span <= kMaxUserSpan))
        {
            m_curve.reset();
            m_lineStart[0] = c[0];
            m_lineStart[1] = c[1];
            m_lineEnd[0] = c[n - 2];
            m_lineEnd[1] = c[n - 1];
            m_lineState = kLineMove;
            return;
        }
        m_lineState = kLineDone;
        const double scale = usableScale(m_scale);
        const bool coarser = span * scale > kMaxDeviceSpan;
        if (coarser)
            m_curve.approximation_scale(kMaxDeviceSpan / span);
        m_curve.init(coordinates...);
        if (coarser)
            m_curve.approximation_scale(scale);
    }

    void rewind(unsigned pathId)
    {
        if (m_lineState == kLineDone)
            m_curve.rewind(pathId);
        else
            m_lineState = kLineMove;
    }

    unsigned vertex(double* x, double* y)
    {
        switch (m_lineState)
        {
        case kLineMove:
            *x = m_lineStart[0];
            *y = m_lineStart[1];
            m_lineState = kLineTo;
            return agg::path_cmd_move_to;
        case kLineTo:
            *x = m_lineEnd[0];
            *y = m_lineEnd[1];
            m_lineState = kLineEnded;
            return agg::path_cmd_line_to;
        case kLineEnded:
            return agg::path_cmd_stop;
        default:
            return m_curve.vertex(x, y);
        }
    }

private:
    enum LineState
    {
        kLineDone,  // not a line: the AGG curve answers
        kLineMove,
        kLineTo,
        kLineEnded
    };

    static double usableScale(double s) { return std::isfinite(s) && s > 0.0 ? s : 1.0; }

    Curve m_curve;
    double m_scale;
    LineState m_lineState;
    double m_lineStart[2] = {0, 0};
    double m_lineEnd[2] = {0, 0};
};

#endif
