// One edge of a grid cell: the segment between two grid points, the rules
// on it, and from them the border of that side of the cell (style, width in
// points and colour).
#ifndef WZ_DOCX_TABLE_BORDER_H
#define WZ_DOCX_TABLE_BORDER_H

#include "WzDocxPropertyRecords.h"
#include "WzGeometry.h"
#include "WzObject.h"

class WzArray;
class WzDocxTableLineIndex;
class WzDocxTablePoint;

class WzDocxTableBorder : public WzObject {
public:
    // No points, empty lists.
    WzDocxTableBorder();
    // The edge from `start` to `end` (left to right, or top to bottom;
    // both retained) with the rules through both points that run its way
    // and lie on it or up to 1 beyond it to the right (below).
    WzDocxTableBorder(WzDocxTablePoint* start, WzDocxTablePoint* end, bool horizontal);
    ~WzDocxTableBorder() override;

    // The same points and lists (shared), length and orientation.
    WzDocxTableBorder* copy() override;
    WzDocxTableBorder* retain() override;
    const char* idClassName() override;
    const char* className() override;

    // The rules that cover enough of the edge, their path runs, and those of
    // them that draw the edge visibly.  Nothing for an edge without rules.
    // With an index of the table's rules only the merged rules near the
    // edge are looked at (the same result).
    void initProcessTableLines(WzDocxTableLineIndex* index = nullptr);
    // The border of this side: nil (style 1, no border) without rules.
    WzDocx_Border borderProperty();
    // The darkest stroke colour of the style rules, else the darkest fill of
    // a thin filled one; black with alpha 1 when there is none.
    WzDocx_Color borderColor();
    // The heaviest stroke of the style rules stroked in `color`; 0 for none.
    float borderWidth(WzDocx_Color color);

    // The rules merged into each rule of `lines` (or the rule itself when it
    // merged none) that run the given way and are not shorter than
    // min(8.1, x), each once.  A new list owned by the caller.
    static WzArray* CreateAllChildTableLines(WzArray* lines, bool horizontal, float x);
    // Those of them that may overlap the segment a-b, in the same order: a
    // list FindTableLinesOverlap answers the same for as for all of them.
    static WzArray* CreateChildTableLinesNear(WzArray* lines, bool horizontal, float x, WzPoint a, WzPoint b,
                                              WzDocxTableLineIndex* index);
    // Every path run of the rules, once.  A new list owned by the caller.
    static WzArray* CreateAllRunPathArray(WzArray* lines);

    bool isHorizontalBorder;
    float borderLength;
    WzDocxTablePoint* startTablePoint;  // retained
    WzDocxTablePoint* endTablePoint;    // retained
    WzArray* tableLineArray;            // owned WzDocxTableLine
    WzArray* overlapTableLineArray;     // owned WzDocxTableLine
    WzArray* styleLineArray;            // owned WzDocxTableLine
    WzArray* runPathArray;              // owned WzDocxRunPath
};

#endif
