/*
 * Turns two AGG paths into Clipper's integer polygons and back. rewind flattens both operands
 * through PolygonSink, scaling each point by 100 and rounding it, then runs one Clipper
 * intersection under the chosen fill rule. vertex then walks the result polygon by polygon,
 * dividing by 100 again. A Clipper exception leaves an empty result, so the source then yields
 * only stop.
 */
#include "WzClipperIntersection.h"

#include <cmath>

namespace {

// Two decimal places of the operands' units survive the rounding: 12.347 becomes 1234.7, is
// rounded to 1235 and comes back as 12.35.
const double kScale = 100.0;
// Scaled coordinates stay well inside Clipper's range.
const double kLimit = 1e15;

}  // namespace

void WzClipperIntersection::PolygonSink::add(double x, double y, unsigned cmd)
{
    // An end-poly closes the current polygon, so the next line-to starts a new one.
    if (agg::is_end_poly(cmd)) {
        m_open = false;
        return;
    }
    if (!agg::is_vertex(cmd)) return;
    const double sx = x * kScale, sy = y * kScale;
    // A point that is not a finite number in range cannot be intersected.
    if (!(std::fabs(sx) < kLimit && std::fabs(sy) < kLimit)) return;
    const ClipperLib::IntPoint point(std::llround(sx), std::llround(sy));
    // A move-to always starts a new polygon and becomes the start point reused after a close.
    if (agg::is_move_to(cmd)) {
        m_paths.emplace_back();
        m_start = point;
        m_hasStart = true;
        m_open = true;
    } else if (!m_open) {
        m_paths.emplace_back();
        if (m_hasStart) m_paths.back().push_back(m_start);
        m_open = true;
    }
    m_paths.back().push_back(point);
}

void WzClipperIntersection::rewind(unsigned)
{
    ClipperLib::Paths a, b;
    PolygonSink sinkA(a), sinkB(b);
    m_readA(sinkA);
    m_readB(sinkB);
    // The read cursor is reset, so vertex starts again from the first result polygon.
    m_result.clear();
    m_polygon = 0;
    m_point = 0;
    const ClipperLib::PolyFillType fill =
        m_rule == EvenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(a, ClipperLib::ptSubject, true);
        clipper.AddPaths(b, ClipperLib::ptClip, true);
        // Both operand sets are treated as closed and read with the same fill rule.
        clipper.Execute(ClipperLib::ctIntersection, m_result, fill, fill);
    } catch (const ClipperLib::clipperException&) {
        m_result.clear();
    }
}

unsigned WzClipperIntersection::vertex(double* x, double* y)
{
    while (m_polygon < m_result.size()) {
        const ClipperLib::Path& polygon = m_result[m_polygon];
        if (m_point < polygon.size()) {
            *x = polygon[m_point].X / kScale;
            *y = polygon[m_point].Y / kScale;
            // The first point of each polygon is a move-to, and the rest are line-tos.
            return m_point++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
        }
        ++m_polygon;
        m_point = 0;
        // One close command with zero coordinates follows the last point of a non-empty polygon;
        // an empty polygon is skipped without one.
        if (!polygon.empty()) {
            *x = *y = 0;
            return agg::path_cmd_end_poly | agg::path_flags_close;
        }
    }
    return agg::path_cmd_stop;
}
