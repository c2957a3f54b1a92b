// The rules merged into each rule of one table, indexed by where they lie,
// so that a cell edge looks only at the merged rules near it instead of at
// every rule merged into the long rules it lies on (a rule across a
// spreadsheet merges a segment per column from the cells above and below).
//
// A rule's merged rules are indexed on the first question about the rule;
// the rules must not change while the index is in use.  A rule that merged
// none stands for itself.
#ifndef WZ_DOCX_TABLE_LINE_INDEX_H
#define WZ_DOCX_TABLE_LINE_INDEX_H

#include <memory>
#include <unordered_map>
#include <vector>

#include "WzDocxRectGrid.h"
#include "WzGeometry.h"

class WzDocxTableLine;

class WzDocxTableLineIndex {
public:
    WzDocxTableLineIndex();
    ~WzDocxTableLineIndex();
    WzDocxTableLineIndex(const WzDocxTableLineIndex&) = delete;
    WzDocxTableLineIndex& operator=(const WzDocxTableLineIndex&) = delete;

    // The merged rules of `line` (the line itself when it merged none) whose
    // end points may come within `margin` of the box of the segment a-b, in
    // the order of line->tableLines; every one that does is among them.
    const std::vector<WzDocxTableLine*>& childrenNear(WzDocxTableLine* line, WzPoint a, WzPoint b, float margin);

private:
    struct Entry {
        std::vector<WzDocxTableLine*> children;
        std::unique_ptr<WzDocxRectGrid> grid;
    };
    Entry& entryFor(WzDocxTableLine* line);

    std::unordered_map<WzDocxTableLine*, Entry> _entries;
    std::vector<int> _ids;
    std::vector<WzDocxTableLine*> _near;
};

#endif
