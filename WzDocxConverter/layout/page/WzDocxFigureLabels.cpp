// Figures and their labels: clusters of shapes, lines of words, and the
// lines that label a figure.
#include "WzDocxFigureLabels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Shapes that frame or fill the page are no part of a figure.
constexpr float kMostPageShare = 0.9f;
constexpr float kMostPageArea = 0.4f;

// Words of one line: their middles within this share of the taller one's
// height, and the gap between them within this share of it.
constexpr float kSameLine = 0.35f;
constexpr float kWordGap = 0.8f;
constexpr float kTallestWord = 100.0f;

// A label stands beside its figure (or the labels found before it) within
// this many times its height, tick values left of an axis, and never
// farther than kFarthestBeside points; above or below it, closer: a
// caption or a header's page number stands a line's spacing away.
constexpr float kBeside = 1.5f;
constexpr float kFarthestBeside = 12.0f;
constexpr float kAbove = 1.0f;
constexpr float kFarthestAbove = 8.0f;

// Lines closer than this share of the taller one's height, one above the
// other, are lines of one block of text.
constexpr float kLineSpacing = 0.7f;
// Boxes of lines one under another may overlap by this share of the
// smaller one's height (ascenders and descenders).
constexpr float kOverlap = 0.3f;
// This many lines one under another are running text.
constexpr size_t kFewestBlockLines = 3;

double areaOf(WzRect r)
{
    return (r.size.width > 0 && r.size.height > 0) ? double(r.size.width) * double(r.size.height) : 0.0;
}

bool mostlyInside(WzRect bounds, WzRect rect)
{
    const double area = areaOf(rect);
    if (area <= 0) {
        // A box without area (a blank of no height): by its middle.
        const WzPoint middle{WzRectGetMidX(rect), WzRectGetMidY(rect)};
        return WzRectContainsPoint(bounds, middle);
    }
    return areaOf(WzRectIntersection(bounds, rect)) > 0.5 * area;
}

size_t root(std::vector<size_t>& parent, size_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

bool near(WzRect a, WzRect b, float join)
{
    return WzRectGetMinX(b) <= WzRectGetMaxX(a) + join && WzRectGetMinX(a) <= WzRectGetMaxX(b) + join &&
           WzRectGetMinY(b) <= WzRectGetMaxY(a) + join && WzRectGetMinY(a) <= WzRectGetMaxY(b) + join;
}

struct Line {
    WzRect box;
    float height = 0;
    size_t characters = 0;
    std::vector<size_t> words;
    long figure = -1;
};

std::vector<Line> linesOf(const std::vector<WzDocxFigureLabels::Word>& words)
{
    std::vector<size_t> order(words.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return WzRectGetMinX(words[a].box) < WzRectGetMinX(words[b].box);
    });
    // The tallest word bounds how far right of a line a word may join it
    // (a glyph of absurd size no more than kTallestWord).
    float tallest = 1.0f;
    for (const WzDocxFigureLabels::Word& word : words) tallest = std::max(tallest, word.box.size.height);
    tallest = std::min(tallest, kTallestWord);
    std::vector<Line> lines;
    // Lines a later word may still join (words come from left to right).
    std::vector<size_t> open;
    for (size_t w : order) {
        const WzRect box = words[w].box;
        const float height = box.size.height, middle = WzRectGetMidY(box), left = WzRectGetMinX(box);
        long best = -1;
        float bestOffset = 0;
        size_t kept = 0;
        for (size_t k = 0; k < open.size(); ++k) {
            Line& line = lines[open[k]];
            const float tall = std::max(line.height, height);
            const float gap = left - WzRectGetMaxX(line.box);
            if (gap > kWordGap * tallest) continue;  // no later word joins it either
            open[kept++] = open[k];
            if (gap > kWordGap * tall) continue;
            const float offset = std::fabs(WzRectGetMidY(line.box) - middle);
            if (offset < kSameLine * tall && (best < 0 || offset < bestOffset)) {
                best = long(open[kept - 1]);
                bestOffset = offset;
            }
        }
        open.resize(kept);
        if (best < 0) {
            Line line;
            line.box = box;
            line.height = height;
            lines.push_back(line);
            best = long(lines.size() - 1);
            open.push_back(size_t(best));
        }
        Line& line = lines[size_t(best)];
        if (!line.words.empty()) {
            line.box = WzRectUnion(line.box, box);
            line.height = std::max(line.height, height);
        }
        line.words.push_back(w);
        line.characters += words[w].characters;
    }
    return lines;
}

// Whether `line` stands near enough `figure` to label it.
bool reaches(WzRect figure, WzRect line, float height)
{
    const float across = std::max({0.0f, WzRectGetMinX(line) - WzRectGetMaxX(figure),
                                   WzRectGetMinX(figure) - WzRectGetMaxX(line)});
    const float down = std::max({0.0f, WzRectGetMinY(line) - WzRectGetMaxY(figure),
                                 WzRectGetMinY(figure) - WzRectGetMaxY(line)});
    return across <= std::min(kBeside * height, kFarthestBeside) && down <= std::min(kAbove * height, kFarthestAbove);
}

}  // namespace

std::vector<size_t> WzDocxFigureLabels::Clusters(const std::vector<WzRect>& boxes, float join)
{
    const size_t count = boxes.size();
    std::vector<size_t> parent(count);
    std::iota(parent.begin(), parent.end(), size_t(0));
    std::vector<size_t> order(parent);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return WzRectGetMinX(boxes[a]) < WzRectGetMinX(boxes[b]); });
    // Sweep from left to right: a box whose right side lies farther than
    // `join` left of the sweep meets no later box.
    std::vector<size_t> open;
    for (size_t i : order) {
        size_t kept = 0;
        for (size_t k = 0; k < open.size(); ++k) {
            const size_t j = open[k];
            if (WzRectGetMaxX(boxes[j]) + join < WzRectGetMinX(boxes[i])) continue;
            open[kept++] = j;
            if (near(boxes[i], boxes[j], join)) {
                const size_t a = root(parent, i), b = root(parent, j);
                if (a != b) parent[std::max(a, b)] = std::min(a, b);
            }
        }
        open.resize(kept);
        open.push_back(i);
    }
    std::vector<size_t> cluster(count);
    for (size_t i = 0; i < count; ++i) cluster[i] = root(parent, i);
    // The smallest index of each cluster names it.
    std::vector<size_t> smallest(count, count);
    for (size_t i = 0; i < count; ++i) smallest[cluster[i]] = std::min(smallest[cluster[i]], i);
    for (size_t i = 0; i < count; ++i) cluster[i] = smallest[cluster[i]];
    return cluster;
}

std::vector<WzRect> WzDocxFigureLabels::Figures(const std::vector<Shape>& shapes, WzSize page)
{
    std::vector<WzRect> figures;
    if (shapes.size() > kMostShapes) return figures;
    std::vector<WzRect> boxes;
    std::vector<bool> freely;
    const double pageArea = double(page.width) * double(page.height);
    for (const Shape& shape : shapes) {
        const WzRect box = shape.box;
        if (!(box.size.width >= 0 && box.size.height >= 0)) continue;
        if (box.size.width > kMostPageShare * page.width || box.size.height > kMostPageShare * page.height) continue;
        if (areaOf(box) > kMostPageArea * pageArea) continue;
        boxes.push_back(box);
        freely.push_back(shape.drawnFreely);
    }
    const std::vector<size_t> cluster = Clusters(boxes, kJoin);
    std::vector<size_t> members(boxes.size(), 0);
    std::vector<bool> anyFree(boxes.size(), false);
    std::vector<WzRect> extent(boxes.size(), WzRectZero);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const size_t c = cluster[i];
        extent[c] = members[c] == 0 ? boxes[i] : WzRectUnion(extent[c], boxes[i]);
        ++members[c];
        anyFree[c] = anyFree[c] || freely[i];
    }
    for (size_t c = 0; c < boxes.size(); ++c) {
        if (members[c] < kFewestShapes || !anyFree[c]) continue;
        if (extent[c].size.width < kSmallestSide || extent[c].size.height < kSmallestSide) continue;
        figures.push_back(extent[c]);
    }
    return figures;
}

std::vector<long> WzDocxFigureLabels::Labels(const std::vector<WzRect>& figures, const std::vector<Word>& words)
{
    std::vector<long> result(words.size(), -1);
    if (figures.empty() || words.size() > kMostWords) return result;
    std::vector<Line> lines = linesOf(words);

    // Short lines near a figure, the figure growing by its labels pass by
    // pass.
    std::vector<WzRect> reach(figures);
    for (int pass = 0; pass <= kGrowthPasses; ++pass) {
        bool added = false;
        for (size_t f = 0; f < figures.size(); ++f) {
            for (Line& line : lines) {
                if (line.figure >= 0 || line.characters == 0 || line.characters > kMostCharacters) continue;
                if (line.box.size.width > figures[f].size.width) continue;
                if (!reaches(reach[f], line.box, line.height)) continue;
                line.figure = long(f);
                added = true;
            }
        }
        if (!added) break;
        for (const Line& line : lines)
            if (line.figure >= 0) reach[size_t(line.figure)] = WzRectUnion(reach[size_t(line.figure)], line.box);
    }

    // Lines of text set one under another at a line's spacing make a block:
    // a paragraph, a column of a table.  A label standing right above or
    // below a line of running text is a line of that text, and lines of a
    // block of kFewestBlockLines or more are running text all: a table's
    // cells, not a legend of two entries or a two-line name.  Lines sorted
    // by top: the lines near one lie in a window of the list.
    std::vector<size_t> byTop(lines.size());
    std::iota(byTop.begin(), byTop.end(), size_t(0));
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return WzRectGetMinY(lines[a].box) < WzRectGetMinY(lines[b].box); });
    float tallest = 0;
    for (const Line& line : lines) tallest = std::max(tallest, line.height);
    std::vector<size_t> block(lines.size());
    std::iota(block.begin(), block.end(), size_t(0));
    std::vector<bool> besideText(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& upper = lines[i];
        if (upper.characters == 0) continue;
        const float to = WzRectGetMaxY(upper.box) + tallest * kLineSpacing;
        auto first = std::lower_bound(byTop.begin(), byTop.end(), WzRectGetMaxY(upper.box) - kOverlap * tallest,
                                      [&](size_t k, float y) { return WzRectGetMinY(lines[k].box) < y; });
        for (auto it = first; it != byTop.end() && WzRectGetMinY(lines[*it].box) <= to; ++it) {
            const Line& lower = lines[*it];
            if (*it == i || lower.characters == 0) continue;
            const float overlap = std::min(WzRectGetMaxX(upper.box), WzRectGetMaxX(lower.box)) -
                                  std::max(WzRectGetMinX(upper.box), WzRectGetMinX(lower.box));
            const float gap = WzRectGetMinY(lower.box) - WzRectGetMaxY(upper.box);
            const float low = std::min(upper.height, lower.height), high = std::max(upper.height, lower.height);
            if (overlap <= 0 || gap < -kOverlap * low || gap >= kLineSpacing * high) continue;
            if (WzRectGetMidY(lower.box) <= WzRectGetMidY(upper.box)) continue;  // beside, not below
            const size_t a = root(block, i), b = root(block, *it);
            if (a != b) block[std::max(a, b)] = std::min(a, b);
            if (upper.figure < 0) besideText[*it] = true;
            if (lower.figure < 0) besideText[i] = true;
        }
    }
    std::vector<size_t> blockSize(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i) ++blockSize[root(block, i)];
    for (size_t i = 0; i < lines.size(); ++i)
        if (besideText[i] || blockSize[root(block, i)] >= kFewestBlockLines) lines[i].figure = -1;

    // Blanks alone in a line go with the figure they stand in.
    for (Line& line : lines) {
        if (line.characters != 0) continue;
        for (size_t f = 0; f < figures.size() && line.figure < 0; ++f)
            if (mostlyInside(reach[f], line.box)) line.figure = long(f);
    }
    for (const Line& line : lines)
        for (size_t w : line.words) result[w] = line.figure;
    return result;
}
