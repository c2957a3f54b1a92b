#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "PathRunTestSupport.h"
#include "RunTextLayoutTestSupport.h"
#include "TableLineTestSupport.h"
#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunPictInfo.h"
#include "WzDocxRunText.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableLine.h"
#include "WzPath.h"

namespace {

// A drawing standing for an image: its info rectangle is its place.
class PictureRun : public WzDocxRunPict {
public:
    PictureRun(WzRect rect, int scanIndex) : info(new WzDocxRunPictInfo())
    {
        info->displayX = rect.origin.x;
        info->displayY = rect.origin.y;
        info->displayWidth = rect.size.width;
        info->displayHeight = rect.size.height;
        pdfScanIndex = scanIndex;
    }
    ~PictureRun() override { info->release(); }
    WzDocxRunPictInfo* getPictInfo() override { return info; }
    WzDocxRunPictInfo* info;
};

template <typename T>
T* add(WzArray* list, T* run)
{
    list->addObject(run);
    run->release();
    return run;
}

WzDocxPage* newPage() { return new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true); }

// The rules of a 3 x 3 grid of 60 x 20 cells at (100, 100), one path run
// per rule, scan indexes from `first`.
std::vector<WzDocxRunPath*> gridRuns(WzArray* paths, int first)
{
    std::vector<WzDocxRunPath*> runs;
    for (int i = 0; i <= 3; ++i) {
        runs.push_back(add(paths, pathtest::newRun({{100, 100.0f + 20 * i}, {280, 100.0f + 20 * i}},
                                                   pathtest::stroke(1), first + int(runs.size()))));
        runs.push_back(add(paths, pathtest::newRun({{100.0f + 60 * i, 100}, {100.0f + 60 * i, 160}},
                                                   pathtest::stroke(1), first + int(runs.size()))));
    }
    return runs;
}

// A box w x h at (100, 100) split by an upright rule, one path run per rule.
void addSplitBox(WzDocxPage* page, float w, float h)
{
    int index = int(page->pathArray->count);
    auto rule = [&](WzPoint a, WzPoint b) { add(page->pathArray, pathtest::newRun({a, b}, pathtest::stroke(1), index++)); };
    rule({100, 100}, {100 + w, 100});
    rule({100, 100 + h}, {100 + w, 100 + h});
    rule({100, 100}, {100, 100 + h});
    rule({100 + w, 100}, {100 + w, 100 + h});
    rule({100 + w / 2, 100}, {100 + w / 2, 100 + h});
}

// The word "cell", 25 wide, its base line at (x, baseY), added to the page's text.
WzDocxRunText* addCellText(WzDocxPage* page, float x, float baseY, int scanIndex)
{
    layouttest::RunSpec spec;
    spec.text = "cell";
    spec.xLeft = x;
    spec.xRight = x + 25;
    spec.yBase = baseY;
    spec.pdfScanIndex = scanIndex;
    return add(page->runTextArray, layouttest::newRun(spec));
}

bool holds(WzArray* list, WzObject* object)
{
    for (int64_t i = 0; i < list->count; ++i)
        if (list->objects[i] == object) return true;
    return false;
}

} // namespace

TEST(WzDocxPageTables, RuledGridsBecomeTablesAndTheirRulesLeaveTheDrawings)
{
    WzDocxPage* page = newPage();
    WzArray* old = page->tableArray;
    page->convertPath2TableIfNeed();
    EXPECT_NE(page->tableArray, old);  // no paths: a new empty table list
    EXPECT_EQ(page->tableArray->count, 0);

    gridRuns(page->pathArray, 0);
    page->convertPath2TableIfNeed();
    EXPECT_EQ(page->tableArray->count, 1);
    EXPECT_EQ(page->pathArray->count, 0);
    page->release();
}

TEST(WzDocxPageTables, ATextlessTableMustBeBigEnough)
{
    struct Case {
        float w, h;
        bool withText, table;
    };
    const Case cases[] = {
        {100, 31, false, false},  // lower than 32
        {59, 200, false, false},  // 59 x 59 = 3481 < 3600
        {60, 40, false, true},
        {100, 31, true, true},    // a table with text whatever its size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.withText ? " with text" : ""));
        WzDocxPage* page = newPage();
        addSplitBox(page, c.w, c.h);
        WzDocxRunText* text = c.withText ? addCellText(page, 105, 120, 10) : nullptr;
        page->convertPath2TableIfNeed();
        EXPECT_EQ(page->tableArray->count, c.table ? 1 : 0);
        EXPECT_EQ(page->pathArray->count, c.table ? 0 : 5);  // a rejected box stays drawings
        if (text) {
            EXPECT_FALSE(holds(page->runTextArray, text));  // the table's text leaves the main text
        }
        page->release();
    }
}

// A row of an association plot: a base line through two cells and, on it,
// two boxes of different sizes, each one filled rectangle (outlined unless
// `outlined` is false). Their sides and the base line meet in a grid.
void addPlotRow(WzDocxPage* page, bool outlined)
{
    int index = int(page->pathArray->count);
    add(page->pathArray, pathtest::newRun({{90, 200}, {250, 200}}, pathtest::stroke(0.5f), index++));
    pathtest::Paint tile = pathtest::fill(0xCCCCCC);
    tile.stroked = outlined;
    add(page->pathArray, pathtest::newRect({{100, 160}, {60, 40}}, tile, index++));
    add(page->pathArray, pathtest::newRect({{180, 200}, {40, 35}}, tile, index++));
}

// Boxes of a plot that meet its base lines make a grid without text: it is
// the plot, drawn; as a table its cells took the boxes' places and sizes
// (a box shrank to a line, another was lost). With text in its cells the
// same grid is a shaded table.
TEST(WzDocxPageTables, AGridOfTilesWithoutTextIsAFigure)
{
    const struct {
        const char* name;
        bool outlined, withText, table;
    } cases[] = {
        {"outlined boxes", true, false, false},
        {"filled tiles", false, false, false},
        {"outlined boxes with a value", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        addPlotRow(page, c.outlined);
        if (c.withText) addCellText(page, 110, 185, 10);
        page->convertPath2TableIfNeed();
        EXPECT_EQ(page->tableArray->count, c.table ? 1 : 0);
        EXPECT_EQ(page->pathArray->count, c.table ? 0 : 3);
        page->release();
    }
}

// A diagram's stage: one filled panel and, on it, labelled boxes of another
// fill, each within the panel and clear of its sides. `gap` sets the boxes
// apart: two columns of two, each box 60 x 10, `gap` between them across
// and down (0: they meet, as a table's shaded cells do).
void addPanelOfBoxes(WzDocxPage* page, float gap)
{
    int index = int(page->pathArray->count);
    add(page->pathArray, pathtest::newRect({{100, 100}, {140, 120}}, pathtest::fill(0xFCBB75), index++));
    for (int column = 0; column < 2; ++column) {
        for (int row = 0; row < 2; ++row) {
            const float x = 105 + column * (60 + gap), y = 110 + row * (10 + gap);
            add(page->pathArray, pathtest::newRect({{x, y}, {60, 10}}, pathtest::fill(0xE6E7E8), index++));
            addCellText(page, x + 5, y + 8, index++);
        }
    }
}

// Labelled boxes set apart on a filled panel (a diagram of a system's
// layers: "PAGE CACHE", "RAW DEVICE" on an orange stage) are a drawing:
// read as a table, each box widened to its cell and the boxes a cell
// shared were lost under the panel's shading. Shaded cells that meet are a
// table's, as before.
TEST(WzDocxPageTables, BoxesSetApartOnAPanelAreADrawing)
{
    const struct {
        const char* name;
        float gap;
        bool table;
    } cases[] = {
        {"boxes apart", 12, false},
        {"shaded cells that meet", 0, true},
        {"cells a cell spacing apart", 1.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        addPanelOfBoxes(page, c.gap);
        page->convertPath2TableIfNeed();
        EXPECT_EQ(page->tableArray->count, c.table ? 1 : 0);
        EXPECT_EQ(page->pathArray->count, c.table ? 0 : 5);
        page->release();
    }
}

// A glyph drawn without an advance (a combining mark set over its letter)
// has no area: it goes with the table whose grid holds its middle, as its
// letter does, and not into the main text apart from that letter.
TEST(WzDocxPageTables, AGlyphWithoutWidthGoesWhereItsMiddleLies)
{
    const struct {
        float x;
        bool inTable;
    } cases[] = {{120, true}, {100, true}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mark at x " << c.x);
        WzDocxPage* page = newPage();
        gridRuns(page->pathArray, 0);
        WzDocxRunText* letter = addCellText(page, 105, 115, 10);
        layouttest::RunSpec spec;
        spec.text = "\u0670";
        spec.xLeft = spec.xRight = c.x;
        spec.yBase = 112;
        spec.pdfScanIndex = 20;
        WzDocxRunText* mark = add(page->runTextArray, layouttest::newRun(spec));
        page->convertPath2TableIfNeed();
        ASSERT_EQ(page->tableArray->count, 1);
        EXPECT_FALSE(holds(page->runTextArray, letter));
        EXPECT_EQ(holds(page->runTextArray, mark), !c.inTable);
        page->release();
    }
}

TEST(WzDocxPageTables, ATextlessGridThatAFigureIsDrawnOverIsItsBackground)
{
    // The 3 x 3 grid of 180 x 60 at (100, 100) and a face of a figure
    // (a slanted quadrilateral, small enough not to make the grid a chart).
    struct Case {
        const char* name;
        int faceScanIndex;  // the grid's rules are 1 to 8
        WzPoint faceAt;
        bool withText, table;
    };
    const Case cases[] = {
        {"a face drawn over the empty grid", 20, {140, 110}, false, false},
        {"the face drawn first, under the grid", 0, {140, 110}, false, true},
        {"the face over the grid's edge, mostly outside", 20, {265, 110}, false, true},
        {"the face over a grid with text", 20, {140, 110}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        gridRuns(page->pathArray, 1);
        const float x = c.faceAt.x, y = c.faceAt.y;
        add(page->pathArray, pathtest::newRun({{x, y}, {x + 24, y + 4}, {x + 30, y + 24}, {x + 6, y + 20}, {x, y}},
                                              pathtest::fill(0xCC0000), c.faceScanIndex, true));
        if (c.withText)
            addCellText(page, 225, 155, 30);
        page->convertPath2TableIfNeed();
        EXPECT_EQ(page->tableArray->count, c.table ? 1 : 0);
        EXPECT_EQ(page->pathArray->count, c.table ? 1 : 9);  // a figure's background stays drawings
        page->release();
    }
}

TEST(WzDocxPageTables, APathOfATableKeepsItsOtherRule)
{
    // One path draws the grid of a table and, far below, a rule of its own.
    WzDocxPage* page = newPage();
    WzPath* drawn = new WzPath();
    for (int i = 0; i <= 3; ++i) {
        drawn->moveTo({100, 100.0f + 20 * i});
        drawn->lineTo({280, 100.0f + 20 * i});
        drawn->moveTo({100.0f + 60 * i, 100});
        drawn->lineTo({100.0f + 60 * i, 160});
    }
    drawn->moveTo({100, 500});
    drawn->lineTo({400, 500});
    WzDocxRunPath* path = add(page->pathArray, pathtest::newRun({{0, 0}, {1, 0}}, pathtest::stroke(1), 0));
    path->setRunWzPath(drawn);
    drawn->release();
    page->convertPath2TableIfNeed();
    EXPECT_EQ(page->tableArray->count, 1);
    ASSERT_EQ(page->pathArray->count, 1);
    WzDocxRunPath* rest = dynamic_cast<WzDocxRunPath*>(page->pathArray->objects[0]);
    ASSERT_NE(rest, nullptr);
    EXPECT_NE(rest, path);
    EXPECT_EQ(rest->pictInfo, path->pictInfo);
    EXPECT_NEAR(rest->boundingBox.origin.y, 500, 1);
    page->release();
}

TEST(WzDocxPageTables, WhiteCoverBoxesGoOnlyWhereTheyHideNothing)
{
    struct Case {
        const char* name;
        int textRGB;        // -1: no text
        bool imageBefore, greyBoxBefore;
        float lineBeforeAt;  // where a slanting black line drawn before starts, at x 0, rising to x 200; 0: none
        bool kept;
    };
    const Case cases[] = {
        {"under dark text", 0x000000, false, false, 0, false},
        {"no text", -1, false, false, 0, false},
        {"over an earlier image", 0x000000, true, false, 0, true},
        {"over an earlier grey box", 0x000000, false, true, 0, true},
        {"first text white", 0xF0F0F0, false, false, 0, true},
        // An edge label's white box over the connector it sits on.
        {"over an earlier line", 0x000000, false, false, 80, true},
        {"beside an earlier line", 0x000000, false, false, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        if (c.textRGB >= 0) {
            WzDocxRunText* text = add(page->runTextArray, new WzDocxRunText());
            text->rProperty.color = {(c.textRGB >> 16) & 255, (c.textRGB >> 8) & 255, c.textRGB & 255, 255};
        }
        if (c.imageBefore) add(page->imageArray, new PictureRun({{50, 50}, {100, 100}}, 0));
        if (c.greyBoxBefore) add(page->pathArray, pathtest::newRect({{50, 50}, {100, 100}}, pathtest::fill(0x808080), 1));
        if (c.lineBeforeAt > 0)
            add(page->pathArray, pathtest::newRun({{0, c.lineBeforeAt}, {200, c.lineBeforeAt + 20}}, pathtest::stroke(1), 1));
        WzDocxRunPath* box = add(page->pathArray, pathtest::newRect({{60, 60}, {40, 40}}, pathtest::fill(0xFFFFFF), 2));
        page->convertPath2TableIfNeed();
        bool kept = false;
        for (int64_t i = 0; i < page->pathArray->count; ++i) kept = kept || page->pathArray->objects[i] == box;
        EXPECT_EQ(kept, c.kept);
        page->release();
    }
}

TEST(WzDocxPageTables, BackgroundOfAnArea)
{
    struct Case {
        const char* name;
        WzRect under;
        int rgb;
        bool white;
    };
    const Case cases[] = {
        {"nothing under it", {{0, 0}, {0, 0}}, -1, true},
        {"a grey sheet under it", {{90, 90}, {200, 80}}, 0x808080, false},
        {"a white sheet under it", {{90, 90}, {200, 80}}, 0xFFFFFF, true},
        {"a grey strip touching it", {{90, 150}, {200, 30}}, 0x808080, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        if (c.rgb >= 0) add(page->pathArray, pathtest::newRect(c.under, pathtest::fill(c.rgb), 0));
        std::vector<WzDocxRunPath*> runs = gridRuns(page->pathArray, 5);
        tabletest::Rules r;
        WzArray* lines = r.list({});
        for (WzDocxRunPath* run : runs) {
            WzRect f = run->boundingBox;
            bool horizontal = f.size.width > f.size.height;
            WzPoint a = {f.origin.x + (horizontal ? 0 : f.size.width / 2), f.origin.y + (horizontal ? f.size.height / 2 : 0)};
            WzPoint b = {horizontal ? f.origin.x + f.size.width : a.x, horizontal ? a.y : f.origin.y + f.size.height};
            lines->addObject(r.cut(a, b, tabletest::stroke(1), run));
        }
        WzDocxTableArea* area = r.keep(new WzDocxTableArea(lines));
        ASSERT_EQ(area->minPathPDFScanIndex, 5);
        EXPECT_EQ(page->isPageWhiteBackground(area), c.white);
        page->release();
    }
}

TEST(WzDocxPageTables, APathKeepsTheSubPathsThatDrewNoTableRule)
{
    // One path: a rule of a table (sub-path 0) and a separate stroke
    // (sub-path 1) that belongs to no table.
    WzPath* drawn = new WzPath();
    drawn->moveTo({0, 0});
    drawn->lineTo({100, 0});
    drawn->moveTo({300, 300});
    drawn->lineTo({300, 400});
    WzDocxRunPath* path = pathtest::newRun({{0, 0}, {1, 1}}, pathtest::stroke(1), 7);
    path->setRunWzPath(drawn);
    path->pictZIndex = WzDocxPage::kFirstPictZIndex + 7;
    drawn->release();
    WzArray* rules = new WzArray();
    WzDocxTableLine* tableRule = new WzDocxTableLine({0, 0}, {100, 0}, path, 0);
    WzDocxTableLine* otherRule = new WzDocxTableLine({300, 300}, {300, 400}, path, 1);
    otherRule->setIsInvalid(true);
    rules->addObject(tableRule);
    rules->addObject(otherRule);

    WzDocxRunPath* rest = dynamic_cast<WzDocxRunPath*>(WzDocxPage::RemainingDrawingOfTablePath(path, rules));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->pdfScanIndex, 7);
    // Drawn before the text, the rest stays behind it.
    EXPECT_EQ(rest->pictZIndex, path->pictZIndex);
    EXPECT_EQ(rest->pictInfo, path->pictInfo);
    EXPECT_FALSE(rest->isTableLine);
    EXPECT_NEAR(rest->boundingBox.origin.x, 300, 1);  // the stroke widens the frame
    EXPECT_NEAR(rest->boundingBox.origin.y, 300, 1);
    rest->release();

    // Every sub-path drew a rule of the table: nothing remains.
    otherRule->setIsInvalid(false);
    EXPECT_EQ(WzDocxPage::RemainingDrawingOfTablePath(path, rules), nullptr);
    tableRule->release();
    otherRule->release();
    rules->release();
    path->release();
}

// The remainders of a page's table paths found with one pass over the rules
// against asking the rules path by path, on random pages: paths of one to
// five sub-paths, some not table paths, rules of those paths and of others,
// valid and invalid, with sub-path numbers in and out of range.
TEST(WzDocxPageTables, RemaindersOfAllPathsMatchAskingPathByPath)
{
    std::mt19937 random(44);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto elementsOf = [](WzDocxRun* run) {
        std::vector<float> values;
        auto* path = dynamic_cast<WzDocxRunPath*>(run);
        if (!path) return values;
        values.push_back(float(path->pdfScanIndex));
        for (int e = 0; e < path->runWzPath->count; ++e)
            for (WzPoint p : path->runWzPath->elements[e].points) values.insert(values.end(), {p.x, p.y});
        return values;
    };
    for (int round = 0; round < 60; ++round) {
        WzArray* paths = new WzArray();
        WzArray* rules = new WzArray();
        for (int i = pick(0, 12); i > 0; --i) {
            WzPath* drawn = new WzPath();
            const int subPaths = pick(1, 5);
            for (int k = 0; k < subPaths; ++k) {
                drawn->moveTo({float(pick(0, 500)), float(pick(0, 500))});
                drawn->lineTo({float(pick(0, 500)), float(pick(0, 500))});
            }
            WzDocxRunPath* path = pathtest::newRun({{0, 0}, {1, 1}}, pathtest::stroke(1), pick(0, 40));
            path->setRunWzPath(drawn);
            drawn->release();
            path->isTableLine = pick(0, 4) != 0;
            paths->addObject(path);
            for (int r = pick(0, 4); r > 0; --r) {
                WzDocxTableLine* rule = new WzDocxTableLine({0, 0}, {100, 0}, path, pick(-1, subPaths));
                rule->setIsInvalid(pick(0, 3) == 0);
                rules->addObject(rule);
                rule->release();
            }
            path->release();
        }
        // Rules listed in no particular order.
        std::shuffle(rules->objects, rules->objects + rules->count, random);
        std::vector<WzDocxRun*> all = WzDocxPage::RemainingDrawingsOfTablePaths(paths, rules);
        ASSERT_EQ(all.size(), size_t(paths->count));
        for (int64_t i = 0; i < paths->count; ++i) {
            auto* path = static_cast<WzDocxRunPath*>(paths->objects[i]);
            WzDocxRun* one = path->isTableLine ? WzDocxPage::RemainingDrawingOfTablePath(path, rules) : nullptr;
            EXPECT_EQ(one == nullptr, all[size_t(i)] == nullptr) << round << " " << i;
            EXPECT_EQ(elementsOf(one), elementsOf(all[size_t(i)])) << round << " " << i;
            if (one) one->release();
            if (all[size_t(i)]) all[size_t(i)]->release();
        }
        rules->release();
        paths->release();
    }
}

TEST(WzDocxPageTables, TheLabelsOfAFlowChartBecomeTextBoxes)
{
    WzDocxPage* page = newPage();
    gridRuns(page->pathArray, 0);
    add(page->pathArray, pathtest::newRun({{110, 105}, {140, 105}, {125, 125}, {110, 105}}, pathtest::stroke(1), 8, true));
    auto text = [&](const char* chars, float x, float y, int index) {
        layouttest::RunSpec spec;
        spec.text = chars;
        spec.xLeft = x;
        spec.xRight = x + 30;
        spec.yBase = y;
        spec.pdfScanIndex = index;
        spec.textScanIndex = index;
        return add(page->runTextArray, layouttest::newRun(spec));
    };
    text("Start", 160, 115, 9);
    text("End", 220, 155, 10);
    WzDocxRunText* outside = text("Outside", 400, 400, 11);
    page->convertPath2TableIfNeed();
    ASSERT_EQ(page->runTextArray->count, 1);
    EXPECT_EQ(page->runTextArray->objects[0], outside);
    EXPECT_GE(page->textBoxArray->count, 1);
    EXPECT_EQ(page->pathArray->count, 9);  // the chart stays drawings
    page->release();
}

// A frame round the page becomes the page border where a border can stand
// where the frame is drawn (each side at most 31 from the page edge, at its
// own distance); its paths then leave the drawings, so it is drawn once.
// Otherwise, or when a path of the frame drew something else too, the frame
// stays a drawing and the page has no border.
TEST(WzDocxPageTables, AFrameRoundThePageIsDrawnOnceAsBorderOrAsDrawing)
{
    struct Case {
        const char* name;
        float top, left, bottom, right;  // the frame's distances from the page edges
        bool sides;                      // one path per side, else one rectangle
        bool extraRule;                  // the rectangle's path draws a rule elsewhere too
        bool border;
    };
    const Case cases[] = {
        {"a rectangle 25 in", 25, 25, 25, 25, false, false, true},
        {"four sides at their own distances", 20, 30, 28, 22, true, false, true},
        {"too far in for a border", 60, 60, 60, 60, false, false, false},
        {"one side too far in", 25, 25, 40, 25, false, false, false},
        {"a path that draws more than the frame", 25, 25, 25, 25, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WzDocxPage* page = newPage();
        const float x0 = c.left, y0 = c.top, x1 = 612 - c.right, y1 = 792 - c.bottom;
        std::vector<WzDocxRunPath*> frame;
        if (c.sides) {
            const WzPoint corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int i = 0; i < 4; ++i)
                frame.push_back(add(page->pathArray, pathtest::newRun({corners[i], corners[(i + 1) % 4]}, pathtest::stroke(1), i)));
        } else {
            frame.push_back(add(page->pathArray, pathtest::newRect({{x0, y0}, {x1 - x0, y1 - y0}}, pathtest::stroke(1), 0)));
            if (c.extraRule) {
                WzPath* drawn = frame[0]->runWzPath->copy();
                drawn->moveTo({300, 600});
                drawn->lineTo({500, 600});
                frame[0]->setRunWzPath(drawn);
                drawn->release();
            }
        }
        gridRuns(page->pathArray, 10);
        page->convertPath2TableIfNeed();
        EXPECT_EQ(page->tableArray->count, 1);
        EXPECT_EQ(page->pageBordersKind, c.border ? 2 : 0);
        for (WzDocxRunPath* side : frame) EXPECT_EQ(holds(page->pathArray, side), !c.border);
        if (c.border) {
            EXPECT_NEAR(page->pageBorders.top.space, c.top, 1);
            EXPECT_NEAR(page->pageBorders.left.space, c.left, 1);
            EXPECT_NEAR(page->pageBorders.bottom.space, c.bottom, 1);
            EXPECT_NEAR(page->pageBorders.right.space, c.right, 1);
            EXPECT_EQ(page->pageBorders.top.style, WzDocx_Border_Single);
        }
        page->release();
    }
}

// A column of four outlined, filled boxes 130 x 17 at (100, 100), `gap`
// apart, each with a label, a connector from the middle of its right side
// and an upright line joining the connectors: a diagram of levels when the
// boxes stand apart, a shaded ruled table when they meet or all but meet.
// A box is one path, or (`split`) its fill and then its outline started
// halfway along its lower side, as a PostScript converter writes it.
TEST(WzDocxPageTables, BoxesSetApartStayDrawingsWithTheirLabels)
{
    struct Case {
        float gap;
        bool filled;
        bool table;
        bool split = false;
    };
    const Case cases[] = {
        {5.2f, true, false}, // blocks of a diagram
        {10, true, false},
        {0, true, true},     // shaded cells sharing their rules
        {1.5f, true, true},  // cells drawn with separate borders
        {5.2f, true, false, true},
        {10, true, false, true},
        {0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << (c.split ? " split" : ""));
        WzDocxPage* page = newPage();
        pathtest::Paint box = pathtest::stroke(0.4f, 0x5582B4);
        box.filled = c.filled;
        int index = 0;
        const float h = 17, right = 230, join = 260;
        for (int i = 0; i < 4; ++i) {
            const float y = 100 + i * (h + c.gap);
            if (c.split) {
                add(page->pathArray, pathtest::newRect({{100, y}, {130, h}}, pathtest::fill(0x5582B4), index++));
                add(page->pathArray, pathtest::newRun({{165, y + h}, {100, y + h}, {100, y}, {230, y}, {230, y + h}, {165, y + h}},
                                                      pathtest::stroke(0.4f), index++, true));
            } else {
                add(page->pathArray, pathtest::newRect({{100, y}, {130, h}}, box, index++));
            }
            layouttest::RunSpec spec;
            spec.text = "Level";
            spec.xLeft = 150;
            spec.xRight = 180;
            spec.yBase = y + 12;
            spec.pdfScanIndex = spec.textScanIndex = index++;
            add(page->runTextArray, layouttest::newRun(spec));
            add(page->pathArray, pathtest::newRun({{right, y + h / 2}, {join, y + h / 2}}, pathtest::stroke(0.4f), index++));
        }
        add(page->pathArray, pathtest::newRun({{join, 100 + h / 2}, {join, 100 + 3 * (h + c.gap) + h / 2}},
                                              pathtest::stroke(0.4f), index++));
        page->convertPath2TableIfNeed();
        EXPECT_EQ(page->tableArray->count, c.table ? 1 : 0);
        if (!c.table) {
            EXPECT_EQ(page->pathArray->count, c.split ? 13 : 9); // boxes, connectors and their joint
            EXPECT_EQ(page->runTextArray->count, 0);
            EXPECT_GE(page->textBoxArray->count, 1);
        }
        page->release();
    }
}

// Labels of different lengths, each followed by a connector to a bar that
// groups them: the connectors end in the open at the labels, each at its
// own place, so the drawing makes no cells and every label keeps its words
// (a word reaching past a connector's open end was cut off into a cell).
// Rules closed by a second bar are a table's as before.
TEST(WzDocxPageTables, ConnectorsToABracketMakeNoTable)
{
    struct Case {
        const char* what;
        float ends[4]; // where each connector leaves its label
        bool leftBar;  // a second bar closing the rows there
        bool table;
    };
    const Case cases[] = {
        {"ragged open ends", {232, 214, 200, 209}, false, false},
        {"rows closed by a second bar", {200, 200, 200, 200}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxPage* page = newPage();
        int index = 0;
        const float bar = 260, pitch = 17;
        for (int i = 0; i < 4; ++i) {
            const float y = 100 + i * pitch;
            layouttest::RunSpec spec;
            spec.text = "Synthesis";
            spec.xLeft = 150;
            spec.xRight = c.ends[i] - 3;
            spec.yBase = y + 3;
            spec.pdfScanIndex = spec.textScanIndex = index++;
            add(page->runTextArray, layouttest::newRun(spec));
            add(page->pathArray, pathtest::newRun({{c.ends[i], y}, {bar, y}}, pathtest::stroke(0.4f), index++));
        }
        add(page->pathArray, pathtest::newRun({{bar, 100}, {bar, 100 + 3 * pitch}}, pathtest::stroke(0.8f), index++));
        if (c.leftBar)
            add(page->pathArray, pathtest::newRun({{200, 100}, {200, 100 + 3 * pitch}}, pathtest::stroke(0.8f), index++));
        page->convertPath2TableIfNeed();
        EXPECT_EQ(page->tableArray->count, c.table ? 1 : 0);
        if (!c.table) {
            EXPECT_EQ(page->runTextArray->count, 4);
            EXPECT_EQ(page->pathArray->count, 5);
        }
        page->release();
    }
}
