/*
 * Builds, the first time a rule is asked about, a grid over the boxes of the rules merged into it,
 * then answers which of those merged rules lie near a segment. The child list and grid are cached
 * per rule pointer. Every query reuses the same two member vectors, so the next call overwrites a
 * result.
 */
#include "WzDocxTableLineIndex.h"

#include <cmath>

#include "WzArray.h"
#include "WzDocxTableLine.h"

namespace {

// The box of a segment's end points.
WzRect segmentBox(WzPoint a, WzPoint b)
{
    // A horizontal or vertical segment gives a zero-height or zero-width box, e.g. (5,2)-(1,2)
    // gives origin (1,2) and size (4,0).
    const float x = fminf(a.x, b.x), y = fminf(a.y, b.y);
    return {{x, y}, {fmaxf(a.x, b.x) - x, fmaxf(a.y, b.y) - y}};
}

}  // namespace

WzDocxTableLineIndex::WzDocxTableLineIndex() = default;

WzDocxTableLineIndex::~WzDocxTableLineIndex() = default;

WzDocxTableLineIndex::Entry& WzDocxTableLineIndex::entryFor(WzDocxTableLine* line)
{
    auto found = _entries.find(line);
    if (found != _entries.end())
        return found->second;
    // Built once per pointer, so later changes to line->tableLines are not seen.
    Entry& entry = _entries[line];
    WzArray* merged = line->tableLines;
    if (merged && merged->count > 0) {
        for (int64_t i = 0; i < merged->count; i++)
            entry.children.push_back(static_cast<WzDocxTableLine*>(merged->objects[i]));
    } else {
        entry.children.push_back(line);
    }
    std::vector<WzRect> boxes;
    boxes.reserve(entry.children.size());
    for (WzDocxTableLine* child : entry.children)
        boxes.push_back(segmentBox(child->startPoint, child->endPoint));
    entry.grid.reset(new WzDocxRectGrid(boxes));
    // Grid ids are positions in children, which lets a query map them back directly.
    for (size_t i = 0; i < boxes.size(); i++)
        entry.grid->insert(int(i), boxes[i]);
    return entry;
}

const std::vector<WzDocxTableLine*>& WzDocxTableLineIndex::childrenNear(WzDocxTableLine* line, WzPoint a, WzPoint b,
                                                                        float margin)
{
    Entry& entry = entryFor(line);
    entry.grid->query(segmentBox(a, b), margin, _ids);
    _near.clear();
    for (int id : _ids)
        _near.push_back(entry.children[size_t(id)]);
    return _near;
}
