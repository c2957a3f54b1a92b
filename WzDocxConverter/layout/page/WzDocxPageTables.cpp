// The page side of table recognition: ruled paths to the recogniser,
// candidate areas through the gate, texts and images to the areas, and the
// page's drawings and texts tidied after it.
#include <algorithm>
#include <cmath>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxTable.h"
#include "WzDocxTableArea.h"
#include "WzDocxTableParser.h"
#include "WzDocxUtilities.h"
#include "WzDocxTableLine.h"
#include "WzPDFLineUtilities.h"
#include "WzPath.h"
#include "WzString.h"

namespace {

// More path runs than this is a drawing, not a page with tables.
constexpr int64_t kMostPathsForTables = 3000;

const WzDocx_Color kWhite = {255, 255, 255, 255};

// A page border lies at most this far from the page edge in a package.
constexpr float kMostPageBorderSpace = 31;

double areaOf(WzRect r)
{
    return (r.size.width > 0 && r.size.height > 0) ? double(r.size.width) * double(r.size.height) : 0.0;
}

// More than half of `rect` lies inside `bounds`; a rect without area (a
// combining mark drawn without an advance over its letter) when its middle
// does.
bool mostlyInside(WzRect bounds, WzRect rect)
{
    if (!(areaOf(rect) > 0))
        return WzRectContainsPoint(bounds, {rect.origin.x + 0.5f * rect.size.width, rect.origin.y + 0.5f * rect.size.height});
    return areaOf(WzRectIntersection(bounds, rect)) > 0.5 * areaOf(rect);
}

// A grid without text that shapes drawn after its rules lie over is the
// background of a figure (a chart's grid, a floor under a drawing), not a
// table: as a table it would stand in front of every drawing that cannot
// leave the text layer, and the figure over it would be drawn shape by shape.
bool isDrawnOver(WzDocxTableArea* area)
{
    for (int64_t i = 0; i < area->otherShapeArray->count; ++i) {
        auto* shape = dynamic_cast<WzDocxRunPath*>(area->otherShapeArray->objects[i]);
        if (shape && shape->pdfScanIndex > area->maxPathPDFScanIndex && mostlyInside(area->bounds, shape->boundingBox))
            return true;
    }
    return false;
}

WzDocxRunPath* pathAt(WzArray* runs, int64_t i) { return dynamic_cast<WzDocxRunPath*>(runs->objects[i]); }

WzDocxTableArea* areaAt(WzArray* areas, int64_t i) { return static_cast<WzDocxTableArea*>(areas->objects[i]); }

// A new list of the elements of `list` not in `drop`.
WzArray* without(WzArray* list, WzArray* drop)
{
    std::unordered_set<WzObject*> out;
    for (int64_t i = 0; drop && i < drop->count; ++i) out.insert(drop->objects[i]);
    WzArray* kept = new WzArray();
    for (int64_t i = 0; i < list->count; ++i)
        if (!out.count(list->objects[i])) kept->addObject(list->objects[i]);
    return kept;
}

// The child area of `area` that holds more than half of `rect`, else the
// area itself.
WzDocxTableArea* targetFor(WzDocxTableArea* area, WzRect rect)
{
    for (int64_t c = 0; c < area->childAreaArray->count; ++c)
        if (mostlyInside(areaAt(area->childAreaArray, c)->bounds, rect)) return areaAt(area->childAreaArray, c);
    return area;
}

// Gives each run of `runs` not given yet to the first accepted area that
// holds more than half of it: to its first child area that does so too, or
// else to the area itself.
template <typename Add>
void giveRunsToAreas(WzArray* runs, WzArray* areas, Add add, std::vector<char> given = {})
{
    given.resize(size_t(runs->count), 0);
    for (int64_t a = 0; a < areas->count; ++a) {
        WzDocxTableArea* area = areaAt(areas, a);
        for (int64_t i = 0; i < runs->count; ++i) {
            if (given[size_t(i)]) continue;
            WzDocxRun* run = static_cast<WzDocxRun*>(runs->objects[i]);
            WzRect rect = WzDocxPage::DrawingRect(run);
            if (!mostlyInside(area->bounds, rect)) continue;
            add(targetFor(area, rect), run);
            given[size_t(i)] = 1;
        }
    }
}

// The page's texts in drawing order, chained into words.
struct PageWords {
    std::vector<WzDocxRunText*> texts;
    std::vector<int64_t> at;     // each text's index in the page's list
    std::vector<WzRect> rects;   // the rectangle of each text's word
    std::vector<size_t> ends;    // past each word's last text, in order

    explicit PageWords(WzArray* runs)
    {
        for (int64_t i = 0; i < runs->count; ++i)
            if (auto* text = dynamic_cast<WzDocxRunText*>(runs->objects[i])) {
                texts.push_back(text);
                at.push_back(i);
            }
        rects = WzDocxTable::WordRects(texts, &ends);
    }
};

// The words, as [first, end) ranges of texts, that the edge of `bounds`
// parts: some of their glyphs lie mostly inside, the others not.
std::vector<std::pair<size_t, size_t>> wordsCutBy(WzRect bounds, const PageWords& words)
{
    std::vector<std::pair<size_t, size_t>> cut;
    size_t first = 0;
    for (size_t end : words.ends) {
        if (end - first > 1 && WzRectIntersectsRect(bounds, words.rects[first])) {
            size_t inside = 0;
            for (size_t t = first; t < end; ++t)
                if (mostlyInside(bounds, WzDocxPage::DrawingRect(words.texts[t]))) ++inside;
            if (inside > 0 && inside < end - first) cut.emplace_back(first, end);
        }
        first = end;
    }
    return cut;
}

bool isBlank(WzDocxRunText* text)
{
    const char* c = text->text ? text->text->UTF8String() : nullptr;
    for (; c && *c; ++c)
        if (*c != ' ' && *c != '\t') return false;
    return true;
}

// Whether an upright stroked rule of `area` runs through `word`, across its
// middle and clear of its ends by a quarter of its height. Where two filled
// boxes meet (a slide's footline) the page clips each box's text to it.
bool isRuleThrough(WzDocxTableArea* area, WzRect word)
{
    const float clear = 0.25f * word.size.height, middle = WzRectGetMidY(word);
    for (int64_t i = 0; i < area->tableLineArray->count; ++i) {
        auto* line = dynamic_cast<WzDocxTableLine*>(area->tableLineArray->objects[i]);
        if (!line || line->isHorizontalLine || !line->isStroked()) continue;
        const float x = line->startPoint.x;
        if (x > WzRectGetMinX(word) + clear && x < WzRectGetMaxX(word) - clear &&
            std::min(line->startPoint.y, line->endPoint.y) < middle && std::max(line->startPoint.y, line->endPoint.y) > middle)
            return true;
    }
    return false;
}

// Whether the area holds one line of text laid across its rules: its texts
// (those mostly inside it and the words its edge parts, `cut`) stand on one
// base line, and its edge parts one of those words or an upright rule of it
// runs through one. A table sets its texts within its cells, row by row:
// such a grid is a drawing under a label (a coordinate grid and its point's
// label).
bool isLabelOverGrid(WzDocxTableArea* area, const PageWords& words, const std::vector<std::pair<size_t, size_t>>& cut)
{
    bool crossed = !cut.empty();
    bool any = false;
    WzRect line = WzRectZero;
    size_t first = 0, next = 0;
    for (size_t end : words.ends) {
        while (next < cut.size() && cut[next].first < first) ++next;
        bool held = next < cut.size() && cut[next].first == first;
        for (size_t t = first; t < end && !held; ++t)
            held = !isBlank(words.texts[t]) && mostlyInside(area->bounds, WzDocxPage::DrawingRect(words.texts[t]));
        if (held) {
            const WzRect word = words.rects[first];
            if (!any) {
                line = word;
                any = true;
            } else {
                const float h = std::min(line.size.height, word.size.height);
                if (!(h > 0 && std::fabs(WzRectGetMaxY(word) - WzRectGetMaxY(line)) < 0.2f * h &&
                      std::fabs(WzRectGetMinY(word) - WzRectGetMinY(line)) < 0.2f * h))
                    return false;
            }
            crossed = crossed || (end - first > 1 && isRuleThrough(area, word));
        }
        first = end;
    }
    return any && crossed;
}

} // namespace

void WzDocxPage::convertPath2TableIfNeed()
{
    // 1. Nothing ruled, or too much to be tables.
    if (pathArray->count == 0) {
        tableArray->release();
        tableArray = new WzArray();
        return;
    }
    if (pathArray->count > kMostPathsForTables) return;

    // 2-4. Candidate paths and areas.
    tableParser->page = this;
    tableParser->pageWidth = sectProperty.pgSz.width;
    tableParser->pageHeight = sectProperty.pgSz.height;
    WzArray* candidates = new WzArray();
    candidates->addObjectsFromArray(pathArray);
    for (WzArray* (*find)(WzArray*) :
         {&WzDocxRunPath::FindAloneRects, &WzDocxRunPath::FindSmallRects, &WzDocxRunPath::FindAnnotionlPaths}) {
        WzArray* drop = find(candidates);
        WzArray* kept = without(candidates, drop);
        if (drop) drop->release();
        candidates->release();
        candidates = kept;
    }
    tableParser->begainPage();
    tableParser->textBoxes.reserve(size_t(runTextArray->count));
    for (int64_t i = 0; i < runTextArray->count; ++i)
        if (auto* text = dynamic_cast<WzDocxRunText*>(runTextArray->objects[i]))
            tableParser->textBoxes.push_back(DrawingRect(text));
    for (int64_t i = 0; i < candidates->count; ++i)
        if (WzDocxRunPath* path = pathAt(candidates, i)) tableParser->addRunPathIfNeed(path);
    candidates->release();
    WzArray* areas = tableParser->createAllTableAreas();
    if (!areas) areas = new WzArray();

    // 5. No area: no path is a table line.
    if (areas->count == 0) {
        for (int64_t i = 0; i < pathArray->count; ++i)
            if (WzDocxRunPath* path = pathAt(pathArray, i)) path->isTableLine = false;
    }

    // 6. The other shapes that meet an area, each given to one area.
    std::unordered_set<WzObject*> rulePaths;
    for (int64_t a = 0; a < areas->count; ++a) {
        WzArray* paths = areaAt(areas, a)->linePathArray;
        rulePaths.insert(paths->objects, paths->objects + paths->count);
    }
    std::vector<char> shapeGiven(size_t(pathArray->count), 0);
    for (int64_t a = 0; a < areas->count; ++a) {
        WzDocxTableArea* area = areaAt(areas, a);
        const WzRect grown = WzRectInset(area->bounds, -1, -1);
        for (int64_t i = 0; i < pathArray->count; ++i) {
            WzDocxRunPath* shape = pathAt(pathArray, i);
            if (!shape || shapeGiven[size_t(i)] || rulePaths.count(shape) || shape->isAnnotation) continue;
            WzRect meet = WzRectIntersection(shape->boundingBox, grown);
            if (meet.size.width > 1 && meet.size.height > 1) {
                area->otherShapeArray->addObject(shape);
                shapeGiven[size_t(i)] = 1;
            }
        }
    }

    // 7. The gate; an area as large as the page is never a table.
    const float width = sectProperty.pgSz.width, height = sectProperty.pgSz.height;
    WzArray* accepted = new WzArray();
    WzArray* rejected = new WzArray();
    for (int64_t a = 0; a < areas->count; ++a) {
        WzDocxTableArea* area = areaAt(areas, a);
        bool pageSized = area->bounds.size.width > width - 5 && area->bounds.size.height > height - 5;
        if (pageSized || !area->isValidTableArea()) {
            area->setAllTableLinesInvalid();
            rejected->addObject(area);
        } else {
            accepted->addObject(area);
        }
    }

    // 8. A grid under a label is a drawing.  A word the edge of a table
    //    parts goes wholly to it, where its glyphs inside the edge go: its
    //    overhang is not set apart below the table.
    const PageWords words(runTextArray);
    std::vector<char> textGiven(size_t(runTextArray->count), 0);
    auto addText = [](WzDocxTableArea* area, WzDocxRun* run) {
        if (WzDocxRunText* text = dynamic_cast<WzDocxRunText*>(run)) area->addRunText(text);
    };
    for (int64_t a = 0; a < accepted->count;) {
        WzDocxTableArea* area = areaAt(accepted, a);
        const std::vector<std::pair<size_t, size_t>> cut = wordsCutBy(area->bounds, words);
        if (isLabelOverGrid(area, words, cut)) {
            area->setAllTableLinesInvalid();
            rejected->addObject(area);
            accepted->removeObjectAtIndex(a);
            continue;
        }
        for (const auto& [first, end] : cut) {
            if (textGiven[size_t(words.at[first])]) continue;
            WzDocxTableArea* target = nullptr;
            for (size_t t = first; t < end && !target; ++t) {
                const WzRect r = DrawingRect(words.texts[t]);
                if (mostlyInside(area->bounds, r)) target = targetFor(area, r);
            }
            for (size_t t = first; t < end; ++t) {
                addText(target, words.texts[t]);
                textGiven[size_t(words.at[t])] = 1;
            }
        }
        ++a;
    }

    // 9. Texts and images to the accepted areas.
    giveRunsToAreas(runTextArray, accepted, addText, std::move(textGiven));
    giveRunsToAreas(imageArray, accepted, [](WzDocxTableArea* area, WzDocxRun* run) { area->addRunImage(run); });

    // 10. Tables.  A table without text must be big enough to be one, not
    // the background of a figure drawn over it, nor a figure's tiles.
    WzArray* tables = new WzArray();
    for (int64_t a = 0; a < accepted->count; ++a) {
        WzDocxTableArea* area = areaAt(accepted, a);
        WzDocxTable* table = WzDocxTable::CreateTableWithTableArea(area, this);
        bool keep = table != nullptr;
        if (keep && (!table->runTextArray || table->runTextArray->count == 0)) {
            const float w = table->bounds.size.width, h = table->bounds.size.height;
            keep = !(w < 32 || h < 32 || w * w < 3600) && !isDrawnOver(area) && !area->isDataTiles();
        }
        if (keep) {
            table->isWhiteBackground = isPageWhiteBackground(area);
            tables->addObject(table);
        } else {
            area->setAllTableLinesInvalid();
            rejected->addObject(area);
        }
        if (table) table->release();
    }

    // 11, 12.  A path that drew rules of a table and other things keeps
    // the other things as a drawing; the rules are gone once the page's
    // table pass ends.
    tableParser->clearTableLineInvalidRunPaths();
    WzArray* frameRuns = takePageBorder();
    std::unordered_set<WzObject*> frame;
    if (frameRuns) frame.insert(frameRuns->objects, frameRuns->objects + frameRuns->count);
    std::unordered_map<WzObject*, WzDocxRun*> remainders;
    const std::vector<WzDocxRun*> rests = RemainingDrawingsOfTablePaths(pathArray, tableParser->allTableLines);
    for (int64_t i = 0; i < pathArray->count; ++i)
        if (rests[size_t(i)]) remainders[pathArray->objects[i]] = rests[size_t(i)];
    tableParser->endPage();
    tableArray->release();
    tableArray = tables;

    // 13. Paths that drew table rules, or the page border, leave the
    //     drawings.
    WzArray* drawings = new WzArray();
    for (int64_t i = 0; i < pathArray->count; ++i) {
        WzDocxRunPath* path = pathAt(pathArray, i);
        if (frame.count(pathArray->objects[i])) continue;
        if (!path || !path->isTableLine) {
            drawings->addObject(pathArray->objects[i]);
        } else if (remainders.count(path)) {
            drawings->addObject(remainders[path]);
            remainders[path]->release();
        }
    }
    std::stable_sort(drawings->objects, drawings->objects + drawings->count, [](WzObject* a, WzObject* b) {
        return static_cast<WzDocxRun*>(a)->pdfScanIndex < static_cast<WzDocxRun*>(b)->pdfScanIndex;
    });
    pathArray->release();
    pathArray = drawings;

    // 14. The texts of the tables and of their nested tables leave the
    //     main text.
    for (int64_t t = 0; t < tableArray->count; ++t) {
        WzDocxTable* table = static_cast<WzDocxTable*>(tableArray->objects[t]);
        if (table->runTextArray) runTextArray->removeObjectsInArray(table->runTextArray);
        for (int64_t c = 0; table->childTableArray && c < table->childTableArray->count; ++c) {
            WzDocxTable* child = static_cast<WzDocxTable*>(table->childTableArray->objects[c]);
            if (child->runTextArray) runTextArray->removeObjectsInArray(child->runTextArray);
        }
    }

    // 15. White boxes that only hide the page behind dark text.
    bool darkText = runTextArray->count == 0;
    if (!darkText) {
        WzDocxRunText* first = dynamic_cast<WzDocxRunText*>(runTextArray->objects[0]);
        WzDocx_Color c = first ? first->rProperty.color : kWhite;
        darkText = c.red < 231 || c.green < 231 || c.blue < 231;
    }
    if (pathArray->count > 0 && darkText) {
        WzArray* covers = new WzArray();
        for (int64_t i = 0; i < pathArray->count; ++i) {
            WzDocxRunPath* box = pathAt(pathArray, i);
            if (!box || !box->pictInfo || !box->pictInfo->filled || box->pictInfo->stroked) continue;
            if (!box->isEqualColor(kWhite) || !box->runWzPath) continue;
            WzRect ignored;
            if (!box->runWzPath->isRect(&ignored)) continue;
            // A white box over an image, a coloured shape or a line drawn
            // before it shows on the page: it stays (an edge label's box
            // hides the connector under the label).
            bool overSomething = false;
            for (int64_t k = 0; k < imageArray->count && !overSomething; ++k) {
                WzDocxRun* image = static_cast<WzDocxRun*>(imageArray->objects[k]);
                overSomething = image->pdfScanIndex < box->pdfScanIndex &&
                                WzRectIntersectsRect(DrawingRect(image), box->boundingBox);
            }
            for (int64_t k = 0; k < pathArray->count && !overSomething; ++k) {
                WzDocxRunPath* under = pathAt(pathArray, k);
                if (!under || under->pdfScanIndex >= box->pdfScanIndex || !under->pictInfo ||
                    !(under->pictInfo->filled || under->pictInfo->stroked) || under->isEqualColor(kWhite))
                    continue;
                // A straight line's box has no height or width: its stroke's has.
                const float half = under->pictInfo->stroked ? std::max(0.5f * under->pictInfo->strokeweight, 0.1f) : 0.0f;
                overSomething = WzRectIntersectsRect(WzRectInset(under->boundingBox, -half, -half), box->boundingBox);
            }
            if (!overSomething) covers->addObject(box);
        }
        WzArray* kept = without(pathArray, covers);
        covers->release();
        pathArray->release();
        pathArray = kept;
    }

    // 16. The labels of flow charts and box diagrams become text boxes.
    for (int64_t a = 0; runTextArray->count > 0 && a < rejected->count; ++a) {
        WzDocxTableArea* area = areaAt(rejected, a);
        if (!area->isFlowChart() && !area->isBoxDiagram()) continue;
        WzArray* labels = new WzArray();
        for (int64_t i = 0; i < runTextArray->count; ++i) {
            WzDocxRun* text = static_cast<WzDocxRun*>(runTextArray->objects[i]);
            if (mostlyInside(area->bounds, text->displayRect())) labels->addObject(text);
        }
        labelsToTextBoxes(labels);
        labels->release();
    }

    if (frameRuns) frameRuns->release();

    accepted->release();
    rejected->release();
    areas->release();
    // 18.
    updateAllPDFScanIndex();
}

WzArray* WzDocxPage::takePageBorder()
{
    // 17, read before the recogniser is reset.  The frame becomes the page
    // border only where the border can stand where the frame was drawn, each
    // side at its own distance from the page edge, and when its paths drew
    // nothing else; otherwise it stays a drawing.
    if (tableParser->pageBordersKind <= 0 || tableParser->pageBorderRunPaths->count == 0) return nullptr;
    const WzRect frame = tableParser->pageBorderFrame;
    const float top = WzRectGetMinY(frame), left = WzRectGetMinX(frame);
    const float bottom = sectProperty.pgSz.height - WzRectGetMaxY(frame);
    const float right = sectProperty.pgSz.width - WzRectGetMaxX(frame);
    for (float space : {top, left, bottom, right})
        if (!(space >= 0 && space <= kMostPageBorderSpace)) return nullptr;
    pageBordersKind = tableParser->pageBordersKind;
    pageBorders = tableParser->pageBorders;
    pageBorders.top.space = top;
    pageBorders.left.space = left;
    pageBorders.bottom.space = bottom;
    pageBorders.right.space = right;
    return tableParser->pageBorderRunPaths->retain();
}

bool WzDocxPage::isPageWhiteBackground(WzDocxTableArea* area)
{
    if (!area) return true;
    std::unordered_set<WzObject*> rulePaths(area->linePathArray->objects,
                                            area->linePathArray->objects + area->linePathArray->count);
    const double whole = areaOf(area->bounds);
    WzDocxRunPath* last = nullptr;
    for (int64_t i = 0; i < pathArray->count; ++i) {
        WzDocxRunPath* path = pathAt(pathArray, i);
        if (!path || rulePaths.count(path) || path->pdfScanIndex >= area->minPathPDFScanIndex) continue;
        if (!path->pictInfo || !path->pictInfo->filled) continue;
        WzRect under = WzRectIntersection(path->boundingBox, area->bounds);
        if (!(under.size.width > 1 && under.size.height > 1) || !(areaOf(under) > 0.75 * whole)) continue;
        if (!last || path->pdfScanIndex >= last->pdfScanIndex) last = path;
    }
    return !last || IsEqualColor(last->pictInfo->fillColorValue, kWhite);
}

namespace {

// The path run drawing the sub-paths of `path` other than the `ruled` ones.
WzDocxRun* remainderWithout(WzDocxRunPath* path, const std::unordered_set<int>& ruled)
{
    WzPath* rest = new WzPath();
    bool any = false;
    WzArray* subPaths = path->subCGPaths();
    for (int64_t k = 0; k < subPaths->count; ++k) {
        if (ruled.count(int(k))) continue;
        if (WzPath* sub = dynamic_cast<WzPath*>(subPaths->objects[k])) {
            rest->append(sub);
            any = true;
        }
    }
    WzDocxRunPath* remainder = nullptr;
    if (any) {
        remainder = path->copy();
        remainder->setRunWzPath(rest);
        WzArray* points = WzPDFLineUtilities::WzPointArrayFromWzPath(rest);
        remainder->setRunLinePointArray(points);
        if (points) points->release();
        remainder->isTableLine = false;
        remainder->pdfScanIndex = path->pdfScanIndex;
        remainder->pdfScanIndexCount = path->pdfScanIndexCount;
        // The rest keeps the path's place in the stack: a sheet's fills,
        // drawn before its values, stay behind them.
        remainder->pictZIndex = path->pictZIndex;
    }
    rest->release();
    return remainder;
}

bool hasSubPaths(WzDocxRunPath* path)
{
    return path && path->runWzPath && path->subCGPaths() && path->subCGPaths()->count > 0;
}

}  // namespace

WzDocxRun* WzDocxPage::RemainingDrawingOfTablePath(WzDocxRun* run, WzArray* rules)
{
    WzDocxRunPath* path = dynamic_cast<WzDocxRunPath*>(run);
    if (!hasSubPaths(path)) return nullptr;
    std::unordered_set<int> ruled;
    for (int64_t i = 0; rules && i < rules->count; ++i) {
        WzDocxTableLine* line = dynamic_cast<WzDocxTableLine*>(rules->objects[i]);
        if (line && line->initRunPath == path && !line->isInvalid) ruled.insert(line->subPathIndex);
    }
    return remainderWithout(path, ruled);
}

std::vector<WzDocxRun*> WzDocxPage::RemainingDrawingsOfTablePaths(WzArray* paths, WzArray* rules)
{
    // Every rule names the path it came from: one pass gives each path its
    // ruled sub-paths, where asking the rules path by path read them all
    // for every path (a ruled page of thousands of cells).
    std::unordered_map<WzDocxRunPath*, std::unordered_set<int>> ruledOf;
    for (int64_t i = 0; rules && i < rules->count; ++i) {
        WzDocxTableLine* line = dynamic_cast<WzDocxTableLine*>(rules->objects[i]);
        if (line && line->initRunPath && !line->isInvalid) ruledOf[line->initRunPath].insert(line->subPathIndex);
    }
    const std::unordered_set<int> none;
    std::vector<WzDocxRun*> rests(size_t(paths ? paths->count : 0), nullptr);
    for (int64_t i = 0; paths && i < paths->count; ++i) {
        WzDocxRunPath* path = dynamic_cast<WzDocxRunPath*>(paths->objects[i]);
        if (!path || !path->isTableLine || !hasSubPaths(path)) continue;
        auto found = ruledOf.find(path);
        rests[size_t(i)] = remainderWithout(path, found != ruledOf.end() ? found->second : none);
    }
    return rests;
}
