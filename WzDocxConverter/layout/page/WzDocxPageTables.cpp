// The page side of table recognition: ruled paths to the recogniser,
// candidate areas through the gate, texts and images to the areas, and the
// page's drawings and texts tidied after it.
#include <algorithm>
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

// Gives each run of `runs` not given yet to the first accepted area that
// holds more than half of it: to its first child area that does so too, or
// else to the area itself.
template <typename Add>
void giveRunsToAreas(WzArray* runs, WzArray* areas, Add add)
{
    std::vector<char> given(size_t(runs->count), 0);
    for (int64_t a = 0; a < areas->count; ++a) {
        WzDocxTableArea* area = areaAt(areas, a);
        for (int64_t i = 0; i < runs->count; ++i) {
            if (given[size_t(i)]) continue;
            WzDocxRun* run = static_cast<WzDocxRun*>(runs->objects[i]);
            WzRect rect = WzDocxPage::DrawingRect(run);
            if (!mostlyInside(area->bounds, rect)) continue;
            WzDocxTableArea* target = area;
            for (int64_t c = 0; c < area->childAreaArray->count; ++c) {
                if (mostlyInside(areaAt(area->childAreaArray, c)->bounds, rect)) {
                    target = areaAt(area->childAreaArray, c);
                    break;
                }
            }
            add(target, run);
            given[size_t(i)] = 1;
        }
    }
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

    // 8, 9. Texts and images to the accepted areas.
    giveRunsToAreas(runTextArray, accepted, [](WzDocxTableArea* area, WzDocxRun* run) {
        if (WzDocxRunText* text = dynamic_cast<WzDocxRunText*>(run)) area->addRunText(text);
    });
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
            // A white box over an image or over a coloured shape drawn
            // before it shows on the page: it stays.
            bool overSomething = false;
            for (int64_t k = 0; k < imageArray->count && !overSomething; ++k) {
                WzDocxRun* image = static_cast<WzDocxRun*>(imageArray->objects[k]);
                overSomething = image->pdfScanIndex < box->pdfScanIndex &&
                                WzRectIntersectsRect(DrawingRect(image), box->boundingBox);
            }
            for (int64_t k = 0; k < pathArray->count && !overSomething; ++k) {
                WzDocxRunPath* under = pathAt(pathArray, k);
                overSomething = under && under->pdfScanIndex < box->pdfScanIndex && under->pictInfo &&
                                under->pictInfo->filled && !under->isEqualColor(kWhite) &&
                                WzRectIntersectsRect(under->boundingBox, box->boundingBox);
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
