#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "WzDocxFigureLabels.h"
#include "WzDocxPage.h"
#include "WzPath.h"

namespace {

using Shape = WzDocxFigureLabels::Shape;
using Word = WzDocxFigureLabels::Word;

constexpr WzSize kPage = {612, 792};

WzRect rect(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

// A figure of five circles 18 across on a wire at (90..500, 600).
std::vector<Shape> symbolsOnAWire()
{
    std::vector<Shape> shapes = {{rect(90, 599.5f, 410, 1), false}};
    for (int i = 0; i < 5; ++i) shapes.push_back({rect(121.0f + 80 * i, 591, 18, 18), true});
    return shapes;
}

// A word of `text` at (x, top), its box `height` high, 0.6 of the height
// wide per character; a blank when the text is " ".
Word word(const std::string& text, float x, float top, float height)
{
    const bool blank = text == " ";
    return {rect(x, top, 0.6f * height * float(text.size()), height), blank ? 0 : text.size()};
}

// The words of a line, one word per blank-separated part, with blanks
// between them.
std::vector<Word> line(const std::string& text, float x, float top, float height)
{
    std::vector<Word> words;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        words.push_back(word(part, x, top, height));
        x += 0.6f * height * float(part.size());
        if (end < text.size()) {
            words.push_back(word(" ", x, top, height));
            x += 0.6f * height;
        }
        start = end + 1;
    }
    return words;
}

}  // namespace

TEST(WzDocxFigureLabels, FiguresAreClustersOfShapesOneDrawnFreely)
{
    struct Case {
        const char* name;
        std::vector<Shape> shapes;
        size_t figures;
    };
    std::vector<Shape> twoApart = symbolsOnAWire();
    for (const Shape& s : symbolsOnAWire()) twoApart.push_back({WzRectOffset(s.box, 0, -300), s.drawnFreely});
    std::vector<Shape> onABackground = symbolsOnAWire();
    onABackground.push_back({rect(20, 20, 572, 752), false});
    const std::vector<Case> cases = {
        {"five symbols on a wire", symbolsOnAWire(), 1},
        {"two such figures far apart", twoApart, 2},
        {"a page background joins nothing", onABackground, 1},
        // A ruled box round a paragraph: rules only, no figure.
        {"four rules of a box",
         {{rect(72, 100, 300, 1), false}, {rect(72, 200, 300, 1), false}, {rect(72, 100, 1, 100), false},
          {rect(372, 100, 1, 100), false}},
         0},
        {"two shapes are too few", {{rect(100, 100, 20, 20), true}, {rect(110, 110, 30, 30), true}}, 0},
        {"too small", {{rect(100, 100, 5, 5), true}, {rect(104, 100, 5, 5), true}, {rect(108, 100, 5, 5), true}}, 0},
        {"shapes more than a few points apart stay apart",
         {{rect(100, 100, 20, 20), true}, {rect(130, 100, 20, 20), true}, {rect(160, 100, 20, 20), true}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WzDocxFigureLabels::Figures(c.shapes, kPage).size(), c.figures);
    }
    const std::vector<WzRect> one = WzDocxFigureLabels::Figures(symbolsOnAWire(), kPage);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].origin.x, 90);
    EXPECT_FLOAT_EQ(one[0].origin.y, 591);
    EXPECT_FLOAT_EQ(one[0].size.width, 410);
    EXPECT_FLOAT_EQ(one[0].size.height, 18);
}

// The sweep joins exactly the boxes that testing every pair joins.
TEST(WzDocxFigureLabels, ClustersAreThoseOfEveryPair)
{
    std::mt19937 random(55);
    std::uniform_real_distribution<float> place(0, 400), side(0, 40);
    for (int round = 0; round < 50; ++round) {
        std::vector<WzRect> boxes;
        const int count = 1 + int(random() % 120);
        for (int i = 0; i < count; ++i) boxes.push_back(rect(place(random), place(random), side(random), side(random)));
        const float join = float(random() % 5);
        // Every pair, joined until nothing changes; each cluster named by
        // its smallest index.
        std::vector<size_t> name(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) name[i] = i;
        for (bool changed = true; changed;) {
            changed = false;
            for (size_t i = 0; i < boxes.size(); ++i)
                for (size_t j = 0; j < boxes.size(); ++j) {
                    const WzRect a = WzRectInset(boxes[i], -join, 0), b = boxes[j];
                    const bool near = WzRectGetMinX(b) <= WzRectGetMaxX(a) && WzRectGetMinX(a) <= WzRectGetMaxX(b) &&
                                      WzRectGetMinY(b) <= WzRectGetMaxY(boxes[i]) + join &&
                                      WzRectGetMinY(boxes[i]) <= WzRectGetMaxY(b) + join;
                    if (near && name[i] != name[j]) {
                        name[i] = name[j] = std::min(name[i], name[j]);
                        changed = true;
                    }
                }
        }
        EXPECT_EQ(WzDocxFigureLabels::Clusters(boxes, join), name) << "round " << round;
    }
}

TEST(WzDocxFigureLabels, ShortLinesNearAFigureLabelItRunningTextStays)
{
    const std::vector<WzRect> figures = WzDocxFigureLabels::Figures(symbolsOnAWire(), kPage);
    ASSERT_EQ(figures.size(), 1u);
    struct Case {
        const char* name;
        std::vector<Word> words;
        bool label;
    };
    const std::vector<Case> cases = {
        {"a name above a symbol", line("P1", 108, 580, 7), true},
        {"a name a point lower beside it", line("S1", 141, 581, 7), true},
        {"a value left of the figure", line("20.0", 74, 596, 7), true},
        {"two words inside the figure", line("In 1", 200, 602, 7), true},
        {"too far below", line("P1", 108, 625, 7), false},
        {"too far left", line("20.0", 60, 596, 7), false},
        {"a long line over the figure", line("A caption that runs on and on, far longer than a label", 90, 580, 7), false},
        {"wider than the figure", line("Wide words in a large font", 60, 560, 30), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<long> of = WzDocxFigureLabels::Labels(figures, c.words);
        for (long f : of) EXPECT_EQ(f, c.label ? 0 : -1);
    }
}

// Labels found make the figure grow: an axis title below the tick values
// labels it too; a caption a line below it does not.  A short line right
// under a line of running text is part of that text.
TEST(WzDocxFigureLabels, LabelsGrowTheFigureButNotIntoRunningText)
{
    const std::vector<WzRect> figures = WzDocxFigureLabels::Figures(symbolsOnAWire(), kPage);
    ASSERT_EQ(figures.size(), 1u);
    std::vector<Word> words;
    const auto add = [&](const std::vector<Word>& more) {
        const size_t first = words.size();
        words.insert(words.end(), more.begin(), more.end());
        return first;
    };
    const size_t ticks = add(line("38M", 120, 611, 7));
    const size_t title = add(line("Model parameters", 200, 618, 7));
    const size_t caption = add(line("Figure 1. Five symbols in a row, each named above and below.", 72, 640, 10));
    const size_t paragraph = add(line("Running text of the page above the figure, its last full line", 72, 562, 10));
    const size_t lastLine = add(line("ends here.", 72, 575, 10));
    const std::vector<long> of = WzDocxFigureLabels::Labels(figures, words);
    EXPECT_EQ(of[ticks], 0);
    EXPECT_EQ(of[title], 0);
    EXPECT_EQ(of[title + 1], 0);  // the blank between its words
    EXPECT_EQ(of[caption], -1);
    EXPECT_EQ(of[paragraph], -1);
    EXPECT_EQ(of[lastLine], -1);
}

TEST(WzDocxFigureLabels, APathIsDrawnFreelyWhenItHoldsACurveOrASlantedSegment)
{
    struct Case {
        const char* name;
        std::vector<WzPoint> points;  // a polyline, closed when `closed`
        bool closed;
        bool curve;
        bool free;
    };
    const std::vector<Case> cases = {
        {"a rule", {{0, 0}, {100, 0}}, false, false, false},
        {"a ruled box", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true, false, false},
        {"a rule a hair off level", {{0, 0}, {100, 0.3f}}, false, false, false},
        {"a slanted stroke", {{0, 0}, {100, 40}}, false, false, true},
        {"a triangle closed by its close", {{0, 0}, {100, 0}, {50, 0}, {50, 40}}, true, false, true},
        {"a curve", {{0, 0}, {10, 0}}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzPath* path = new WzPath();
        path->moveTo(c.points[0]);
        for (size_t i = 1; i < c.points.size(); ++i) path->lineTo(c.points[i]);
        if (c.curve) path->curveTo({20, 0}, {30, 0}, {40, 0});
        if (c.closed) path->close();
        EXPECT_EQ(WzDocxPage::IsDrawnFreely(path), c.free);
        path->release();
    }
    EXPECT_FALSE(WzDocxPage::IsDrawnFreely(nullptr));
}

// Small text set over larger text leaves the flow for a text box: in the
// larger text's line it could only follow it (a seal's upright character
// drawn over an invoice's 20-point title came out after the title, the
// title squeezed to make room for it). Only a run lying within one larger
// run across, its middle within its height, at most half as high, and
// alone in it.
TEST(WzDocxFigureLabels, TextSetOverLargerTextIsFoundAloneInIt)
{
    const WzRect title = rect(200, 30, 220, 20);
    struct Case {
        const char* what;
        std::vector<WzRect> frames;
        std::vector<bool> blank;
        std::vector<size_t> over;
    } cases[] = {
        {"a 7-point mark inside the title", {title, rect(306, 34, 7, 7)}, {false, false}, {1}},
        {"the mark is a blank", {title, rect(306, 34, 7, 7)}, {false, true}, {}},
        {"the title is blank", {title, rect(306, 34, 7, 7)}, {true, false}, {}},
        {"more than half as high", {title, rect(306, 32, 11, 11)}, {false, false}, {}},
        {"past the title's end", {title, rect(416, 34, 7, 7)}, {false, false}, {}},
        {"a superscript after the title", {title, rect(421, 28, 6, 6)}, {false, false}, {}},
        {"below the title, its middle under it", {title, rect(300, 47, 7, 7)}, {false, false}, {}},
        {"above the title, its middle over it", {title, rect(300, 24, 7, 7)}, {false, false}, {}},
        {"two words under large type laid over them",
         {rect(100, 100, 400, 60), rect(120, 120, 40, 10), rect(200, 120, 40, 10)},
         {false, false, false},
         {}},
        {"two headings with a mark each",
         {title, rect(306, 34, 7, 7), rect(200, 80, 220, 20), rect(250, 84, 7, 7)},
         {false, false, false, false},
         {1, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WzDocxPage::TextOverTextPositions(c.frames, c.blank), c.over) << c.what;
    }
    EXPECT_TRUE(WzDocxPage::TextOverTextPositions({title}, {false}).empty());
    EXPECT_TRUE(WzDocxPage::TextOverTextPositions({title, title}, {false}).empty()) << "flags not matching";
}

// The search keeps to runs that may hold or be held; on random pages of
// mixed sizes (many of one size, a few twice as high and more, blanks,
// empty and turned boxes) it finds what trying every pair finds.
TEST(WzDocxFigureLabels, TextSetOverLargerTextMatchesEveryPairTried)
{
    auto everyPair = [](const std::vector<WzRect>& frames, const std::vector<bool>& blank) {
        std::vector<size_t> over;
        if (frames.size() < 2 || blank.size() != frames.size()) return over;
        std::vector<std::pair<size_t, size_t>> within;
        for (size_t i = 0; i < frames.size(); ++i) {
            const WzRect small = frames[i];
            if (blank[i] || !(small.size.width > 0) || !(small.size.height > 0)) continue;
            const float middle = small.origin.y + small.size.height / 2;
            for (size_t j = 0; j < frames.size(); ++j) {
                const WzRect large = frames[j];
                if (j != i && !blank[j] && large.size.height >= 2 * small.size.height &&
                    WzRectGetMinX(large) <= WzRectGetMinX(small) && WzRectGetMaxX(small) <= WzRectGetMaxX(large) &&
                    middle > WzRectGetMinY(large) && middle < WzRectGetMaxY(large)) {
                    within.emplace_back(i, j);
                    break;
                }
            }
        }
        std::vector<size_t> held(frames.size(), 0);
        for (const auto& w : within) ++held[w.second];
        for (const auto& w : within)
            if (held[w.second] == 1) over.push_back(w.first);
        return over;
    };
    std::mt19937 random(58);
    std::uniform_real_distribution<float> place(0, 500), unit(0, 1);
    size_t found = 0;
    for (int page = 0; page < 200; ++page) {
        std::vector<WzRect> frames;
        std::vector<bool> blank;
        const int runs = 2 + int(unit(random) * 60);
        for (int r = 0; r < runs; ++r) {
            const float kind = unit(random);
            float h = kind < 0.7f ? 10 : kind < 0.85f ? 4 + 4 * unit(random) : 20 + 40 * unit(random);
            float w = 5 + 200 * unit(random);
            if (unit(random) < 0.03f) w = 0;
            if (unit(random) < 0.03f) h = -h;
            frames.push_back(rect(place(random), place(random) * 0.3f, w, h));
            blank.push_back(unit(random) < 0.1f);
        }
        const std::vector<size_t> expected = everyPair(frames, blank);
        found += expected.size();
        EXPECT_EQ(WzDocxPage::TextOverTextPositions(frames, blank), expected) << "page " << page;
    }
    EXPECT_GT(found, 20u);
}
