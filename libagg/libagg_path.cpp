/*
 * Walks the vertices of agg path_storage objects to measure a bounding box, to copy one path onto
 * the end of another and to join several paths into a new one. PathReader adds one vertex of
 * look-ahead. Curve vertices are taken in groups of 2 (curve3) or 3 (curve4). A group that is cut
 * short is dropped, and the vertex that cut it off is handled next. The copy and merge functions
 * rewind each source first. The bounds function reads from wherever the iterator already stands.
 */
#include "libagg.h"

#include <algorithm>
#include <cstdio>

namespace {

struct PathVertex {
    double x = 0;
    double y = 0;
    // A default vertex reads as stop, so an unset pending slot never looks like a real command.
    unsigned cmd = agg::path_cmd_stop;
};

// Reads a path through its own iterator, with room to hand one vertex back so
// that the vertex that cuts a curve group short is walked next.
class PathReader {
public:
    explicit PathReader(agg::path_storage& path) : m_path(path) {}

    PathVertex next()
    {
        // A handed-back vertex is returned before the path's iterator is advanced again.
        if (m_hasPending) {
            m_hasPending = false;
            return m_pending;
        }
        PathVertex v;
        v.cmd = m_path.vertex(&v.x, &v.y);
        return v;
    }

    // The single slot holds one vertex only. readGroup pushes at most one and then returns, so a
    // slot is never overwritten before next empties it.
    void pushBack(const PathVertex& v)
    {
        m_pending = v;
        m_hasPending = true;
    }

    // Reads the `count` vertices of a curve group that starts with `first`
    // into `group`.  False when a vertex of another command (a stop or the
    // end included) comes first; that vertex is handed back.
    bool readGroup(const PathVertex& first, unsigned count, PathVertex* group)
    {
        // Commands are compared after masking, so flag bits alone never split a group. For
        // example, curve4 then line_to: the line_to is handed back, the function returns false,
        // and the curve4 vertex already read is dropped.
        const unsigned kind = first.cmd & agg::path_cmd_mask;
        group[0] = first;
        for (unsigned i = 1; i < count; ++i) {
            group[i] = next();
            if ((group[i].cmd & agg::path_cmd_mask) != kind) {
                pushBack(group[i]);
                return false;
            }
        }
        return true;
    }

private:
    agg::path_storage& m_path;
    PathVertex m_pending;
    bool m_hasPending = false;
};

// Appends the path's vertices from its current position to the target.
void AppendPath(agg::path_storage& source, agg::path_storage& target, bool warn)
{
    PathReader reader(source);
    for (;;) {
        const PathVertex v = reader.next();
        const unsigned cmd = v.cmd & agg::path_cmd_mask;
        // A stop ends the walk. This includes the stop a drained pending slot or the iterator's
        // end produces.
        if (cmd == agg::path_cmd_stop) return;
        PathVertex group[3];
        switch (cmd) {
        case agg::path_cmd_move_to:
        case agg::path_cmd_line_to:
            // move_to and line_to keep their full command, flags included.
            target.vertices().add_vertex(v.x, v.y, v.cmd);
            break;
        case agg::path_cmd_curve3:
            if (reader.readGroup(v, 2, group))
                target.curve3(group[0].x, group[0].y, group[1].x, group[1].y);
            break;
        case agg::path_cmd_curve4:
            if (reader.readGroup(v, 3, group))
                target.curve4(group[0].x, group[0].y, group[1].x, group[1].y, group[2].x,
                              group[2].y);
            break;
        case agg::path_cmd_end_poly:
            // Each end_poly is added as closed, whatever flags the source vertex carried.
            target.end_poly(agg::path_flags_close);
            break;
        default:
            // Other commands are skipped. Only the single-path copy prints the warning; the merges
            // pass false.
            if (warn) std::fputs("Warning: Unsupported path command encountered.\n", stderr);
            break;
        }
    }
}

}  // namespace

agg::rect_d agg_path_storage_bounds(agg::path_storage& path)
{
    // The box starts inverted so that the first vertex sets all four edges. A path with no
    // move_to, line_to or curve vertex returns it as is, with x1 = 1e300 and x2 = -1e300.
    agg::rect_d box(1e300, 1e300, -1e300, -1e300);
    auto widen = [&box](const PathVertex& v) {
        box.x1 = std::min(box.x1, v.x);
        box.y1 = std::min(box.y1, v.y);
        box.x2 = std::max(box.x2, v.x);
        box.y2 = std::max(box.y2, v.y);
    };
    PathReader reader(path);
    for (;;) {
        const PathVertex v = reader.next();
        const unsigned cmd = v.cmd & agg::path_cmd_mask;
        // The path is not rewound here. The box covers only the vertices from the iterator's
        // current position.
        if (cmd == agg::path_cmd_stop) break;
        if (cmd == agg::path_cmd_move_to || cmd == agg::path_cmd_line_to) {
            widen(v);
        } else if (cmd == agg::path_cmd_curve3 || cmd == agg::path_cmd_curve4) {
            PathVertex group[3];
            const unsigned count = cmd == agg::path_cmd_curve3 ? 2 : 3;
            if (reader.readGroup(v, count, group))
                for (unsigned i = 0; i < count; ++i) widen(group[i]);
        }
    }
    return box;
}

void agg_copy_path_storage(agg::path_storage& source, agg::path_storage& target)
{
    // The target is appended to, never cleared.
    source.rewind(0);
    AppendPath(source, target, true);
}

agg::path_storage agg_merge_path_storages(std::vector<agg::path_storage>& paths)
{
    agg::path_storage merged;
    for (agg::path_storage& path : paths) {
        // Each source is rewound and read to its end, which moves its iterator.
        path.rewind(0);
        AppendPath(path, merged, false);
    }
    return merged;
}

agg::path_storage agg_merge_path_storages(agg::path_storage* paths, int count)
{
    agg::path_storage merged;
    // A null array or a count of zero or less gives an empty path.
    for (int i = 0; paths != nullptr && i < count; ++i) {
        paths[i].rewind(0);
        AppendPath(paths[i], merged, false);
    }
    return merged;
}
