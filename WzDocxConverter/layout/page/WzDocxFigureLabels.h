// Figures and their labels.  A diagram or a plot carries dozens of short
// words (pin names, tick values, a legend) scattered round its shapes, often
// a point apart in height.  Laid out as lines of the page's text, each
// becomes a paragraph of its own in a column section, the shapes hang on
// those paragraphs, and the stack, taller than the figure, stretches it and
// pushes the page over.  Such words belong to the figure: they are placed
// with its shapes, and the figure takes its own height in the flow.
//
// A figure is a cluster of shapes (boxes within kJoin of one another) of at
// least kFewestShapes, one of them drawn freely (a curve or a slanted
// stroke: ruled boxes and rules alone are frames and tables, whose text is
// running text), at least kSmallestSide on each side and no part of the
// page's frame or background.  A label is a short line of text (at most
// kMostCharacters, no wider than the figure) that meets the figure's box
// or stands within about its own height of it (tick values beside an axis,
// names above symbols), and, the figure grown by the labels already found,
// again up to kGrowthPasses times (an axis title below the tick values).
// Running text stays text: a line that is long, wider than the figure,
// that stands within line spacing of a line of running text above or below
// it (the first or last line of a paragraph beside the figure, a caption's
// last line), or that is one of three or more lines set one under another
// at a line's spacing (the cells of a table drawn as a figure, a column of
// values) is no label.
#ifndef WZ_DOCX_FIGURE_LABELS_H
#define WZ_DOCX_FIGURE_LABELS_H

#include <cstddef>
#include <vector>

#include "WzGeometry.h"

class WzDocxFigureLabels {
public:
    static constexpr size_t kFewestShapes = 3;
    static constexpr float kJoin = 3.0f;
    static constexpr float kSmallestSide = 12.0f;
    static constexpr size_t kMostCharacters = 40;
    static constexpr int kGrowthPasses = 3;
    // Shapes and words beyond these counts: the page is left as it is (a
    // map or a chart of thousands of marks).  Clusters and lines are found
    // by sweeps along x, quadratic only where many boxes overlap along x,
    // so the counts bound the work.
    static constexpr size_t kMostShapes = 2000;
    static constexpr size_t kMostWords = 10000;

    struct Shape {
        WzRect box;
        bool drawnFreely;  // holds a curve or a slanted segment
    };
    struct Word {
        WzRect box;
        size_t characters;  // 0 for a blank
    };

    // The boxes of the figures among `shapes` on a page of `page` size.
    static std::vector<WzRect> Figures(const std::vector<Shape>& shapes, WzSize page);
    // For each word, the index in `figures` of the figure it labels, or -1.
    // Words go by their lines (a blank goes with the line it stands in).
    static std::vector<long> Labels(const std::vector<WzRect>& figures, const std::vector<Word>& words);

    // The clusters of `boxes`: for each box, the smallest index of the boxes
    // it is joined with through boxes within `join` of one another.
    static std::vector<size_t> Clusters(const std::vector<WzRect>& boxes, float join);
};

#endif
