#ifndef XPDF_TILING_CELL_H
#define XPDF_TILING_CELL_H

// The drawing of one cell of a tiling pattern, recorded once so that a
// picture of the filled shape can repeat it: the cell's content is run
// through our interpreter into a list of painted paths, each with its
// matrix, colours and pen, in the pattern's own space.  Images, text and
// shadings inside a cell, and clips within it, are not recorded (the
// patterns documents tile are hatches, dots and bricks of paths).

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class GfxPath;
class GfxPattern;
class PDFDoc;

class XPDFTilingCell {
public:
    // A cell with more painted paths than this is not recorded: a picture
    // repeats every path in every tile.
    static constexpr size_t kMaxOps = 4096;
    // Content a cell may run (its stream and what it calls).
    static constexpr size_t kMaxContentBytes = size_t(1) << 20;

    struct Op {
        std::shared_ptr<GfxPath> path;  // user space of the cell's content
        double ctm[6] = {1, 0, 0, 1, 0, 0};  // user space to pattern space
        bool fill = false;
        bool stroke = false;
        bool evenOdd = false;
        // Colours as 8-bit sRGB; an uncoloured pattern's are the fill's.
        std::array<unsigned char, 3> fillRGB{};
        std::array<unsigned char, 3> strokeRGB{};
        double fillOpacity = 1;
        double strokeOpacity = 1;
        double lineWidth = 1;
        int lineCap = 0;   // 0 butt, 1 round, 2 square
        int lineJoin = 0;  // 0 miter, 1 round, 2 bevel
        double miterLimit = 10;
    };

    // Records the cell of tiling `pattern` of page `pageNum` of `doc`; null
    // for another kind of pattern, a step of zero or past the page's reach,
    // a cell that paints nothing or more than kMaxOps paths, or when a cell
    // is being recorded already (a pattern whose cell fills with a pattern
    // is not followed).
    static std::shared_ptr<const XPDFTilingCell> Record(PDFDoc* doc, int pageNum, GfxPattern* pattern);

    // The cell's box and steps, in pattern space.
    std::array<double, 4> bbox{};  // x0, y0, x1, y1 with x0 < x1, y0 < y1
    double xStep = 0;
    double yStep = 0;
    // Uncoloured (paint type 2): the cell's own colours are not used.
    bool uncoloured = false;
    std::vector<Op> ops;
};

// A tiling fill as the interpreter reports it: the cell, and for an
// uncoloured one the colour it is painted in (8-bit sRGB).
struct XPDFTilingFill {
    const XPDFTilingCell* cell = nullptr;
    std::array<unsigned char, 3> colour{};
};

#endif
