/*
 * Models one table cell: its corner points, the four edges built from them, and the text runs,
 * shading runs and nested tables assigned to it. It writes the cell as a Word cell or as plain
 * text. createXMLProperty needs initProcessBorders to have processed the edges.
 * createParagraphArrayIfNeed insets the text by the border widths that createXMLProperty stores
 * and sets the vertical alignment the XML writer uses. A cell inside a display cell group hands
 * its content, sample paragraph and writing to the group.
 */
#include "WzDocxTableCell.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxPathInfo.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxTable.h"
#include "WzDocxTableBorder.h"
#include "WzDocxTableCellGroup.h"
#include "WzDocxTableRow.h"
#include "WzDocxUtilities.h"
#include "WzPDFConverterUtilities.h"
#include "WzPDFGeometry.h"
#include "WzPath.h"
#include "WzPDFOpenXMLNameSpace.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace {

const WzDocx_Color kWhite = {255, 255, 255, 255};

WzDocxRunPath* pathAt(WzArray* runs, int64_t i) { return static_cast<WzDocxRunPath*>(runs->objects[i]); }

WzDocxPageSection* sectionAt(WzArray* sections, int64_t i) {
    return static_cast<WzDocxPageSection*>(sections->objects[i]);
}

// The block the sections write last is a paragraph: the last object each
// section writes (paragraphs that show nothing are skipped), the latest
// section that writes anything deciding.  Nothing written answers false.
bool endsWithParagraph(WzArray* sections) {
    // Scans back from the last section, and within each section back from its last object,
    // stepping over objects that are not WzDocxObject.
    for (int64_t s = sections ? sections->count - 1 : -1; s >= 0; --s) {
        WzArray* objects = sectionAt(sections, s)->xmlObjectArray;
        for (int64_t i = objects ? objects->count - 1 : -1; i >= 0; --i) {
            auto* object = dynamic_cast<WzDocxObject*>(objects->objects[i]);
            if (object == nullptr)
                continue;
            auto* paragraph = dynamic_cast<WzDocxParagraph*>(object);
            if (paragraph && paragraph->isCanIgnore())
                continue;
            // The first remaining object decides, so a table or any other non-paragraph block
            // gives false.
            return paragraph != nullptr;
        }
    }
    return false;
}

void appendOnce(WzArray*& list, WzObject* object) {
    if (object == nullptr)
        return;
    // The list is created on first use.
    if (list == nullptr)
        list = new WzArray();
    if (!list->containObject(object))
        list->addObject(object);
}

void releaseList(WzArray*& list) {
    if (list)
        list->release();
    list = nullptr;
}

WzArray* shared(WzArray* list) { return list ? list->retain() : nullptr; }

// The lines of `edge` without those `later` holds: a rule collected by two
// parallel edges stays on the later one.
void dropShared(WzDocxTableBorder* edge, WzDocxTableBorder* later) {
    // Nothing is removed when the later edge has no rules. The removal edits the edge's list in
    // place.
    if (edge && later && later->tableLineArray->count > 0)
        edge->tableLineArray->removeObjectsInArray(later->tableLineArray);
}

WzDocxTableBorder* copyEdge(WzDocxTableBorder* edge) { return edge ? edge->copy() : nullptr; }

bool isFilledCandidate(WzDocxRunPath* run, WzRect cell) {
    WzDocxPathInfo* info = run->getPictInfo();
    if (info == nullptr || !info->filled)
        return false;
    // A fill with no stroke, or with a stroke in the fill's own colour, counts outright.
    if (!info->stroked || IsEqualColor(info->strokeColorValue, info->fillColorValue))
        return true;
    // A run stroked in another colour counts only with runLineType 6 and a
    // PecentAreaOfIntersectRect result above 0.65 for the cell and its box.
    return run->runLineType == 6 &&
           WzPDFConverterUtilities::PecentAreaOfIntersectRect(cell, run->boundingBox) > 0.65f;
}

// A rule of the edge drawn in white after the cell's fill (`fillIndex`)
// shows on the fill: the border becomes a single white rule of its weight.
// A rule is a white stroke, or a white fill thinner than 3 across the edge.
void whiteRuleOverFill(WzArray* edgeRuns, int fillIndex, WzDocx_Border* border) {
    for (int64_t i = 0; edgeRuns && i < edgeRuns->count; ++i) {
        WzDocxRunPath* run = pathAt(edgeRuns, i);
        WzDocxPathInfo* info = run->getPictInfo();
        if (info == nullptr || run->pdfScanIndex <= fillIndex)
            continue;
        float weight = 0;
        if (info->stroked && IsEqualColor(info->strokeColorValue, kWhite) && info->strokeAlpha > 0.45f)
            weight = info->strokeweight;
        else if (info->filled && IsEqualColor(info->fillColorValue, kWhite) && info->fillAlpha > 0.45f)
            weight = std::min(run->boundingBox.size.width, run->boundingBox.size.height);
        // Both kinds need alpha above 0.45. The weight of a fill is its smaller box side: a white
        // 120 × 0.75 fill gives 0.75 and replaces the border, while a 120 × 4 fill is skipped.
        if (!(weight > 0 && weight < 3))
            continue;
        WzDocx_Border white = WzDocxUtilities::defaultBorder_SingleLine();
        white.color = kWhite;
        white.width = weight;
        *border = white;
        // The first qualifying run decides, and later runs are not examined.
        return;
    }
}

}  // namespace

WzDocxTableCell::WzDocxTableCell()
    : superRow(nullptr),
      displayTableCellGroup(nullptr),
      childTableArray(new WzArray()),
      tcProperty(WzDocxUtilities::defaultTcProperty()),
      tableShadingRunPathArray(new WzArray()),
      runTextArray(new WzArray()),
      pageSectionArray(nullptr),
      sampleParagraph(nullptr),
      topBorder(nullptr),
      bottomBorder(nullptr),
      leftBorder(nullptr),
      rightBorder(nullptr),
      columnIndex({0, 0}),
      rowIndex({0, 0}) {}

WzDocxTableCell::WzDocxTableCell(WzDocxTablePoint* topLeft, WzDocxTablePoint* topRight,
                                 WzDocxTablePoint* bottomLeft, WzDocxTablePoint* bottomRight)
    : WzDocxTableCell() {
    setPoints(topLeft, topRight, bottomLeft, bottomRight);
    // The edges run left to right and top to bottom, the point order WzDocxTableBorder expects.
    topBorder = new WzDocxTableBorder(topLeft, topRight, true);
    bottomBorder = new WzDocxTableBorder(bottomLeft, bottomRight, true);
    leftBorder = new WzDocxTableBorder(topLeft, bottomLeft, false);
    rightBorder = new WzDocxTableBorder(topRight, bottomRight, false);
    // Each edge is pruned only against its opposite edge, once both exist.
    dropShared(topBorder, bottomBorder);
    dropShared(leftBorder, rightBorder);
}

WzDocxTableCell::~WzDocxTableCell() {
    releaseList(runTextArray);
    releaseList(pageSectionArray);
    if (sampleParagraph)
        sampleParagraph->release();
    sampleParagraph = nullptr;
    releaseList(tableShadingRunPathArray);
    releaseList(childTableArray);
    for (WzDocxTableBorder** edge : {&topBorder, &bottomBorder, &leftBorder, &rightBorder}) {
        if (*edge)
            (*edge)->release();
        *edge = nullptr;
    }
    // superRow and displayTableCellGroup are only cleared, never released; the cell does not
    // retain them.
    superRow = nullptr;
    displayTableCellGroup = nullptr;
}

WzDocxTableCell* WzDocxTableCell::copy() {
    WzDocxTableCell* cell = new WzDocxTableCell();
    cell->setPoints(topLeftPoint, topRightPoint, bottomLeftPoint, bottomRightPoint);
    cell->superRow = superRow;
    cell->displayTableCellGroup = displayTableCellGroup;
    cell->tcProperty = tcProperty;
    // Releases the fresh lists the default constructor made before sharing the source's.
    // pageSectionArray is null there and needs no release.
    for (WzArray** list : {&cell->childTableArray, &cell->tableShadingRunPathArray, &cell->runTextArray})
        releaseList(*list);
    cell->childTableArray = shared(childTableArray);
    cell->tableShadingRunPathArray = shared(tableShadingRunPathArray);
    cell->runTextArray = shared(runTextArray);
    cell->pageSectionArray = shared(pageSectionArray);
    if (sampleParagraph)
        cell->sampleParagraph = sampleParagraph->retain();
    // Edges are copied rather than shared, but each copied edge still shares its rule lists with
    // this cell's edge.
    cell->topBorder = copyEdge(topBorder);
    cell->bottomBorder = copyEdge(bottomBorder);
    cell->leftBorder = copyEdge(leftBorder);
    cell->rightBorder = copyEdge(rightBorder);
    cell->columnIndex = columnIndex;
    cell->rowIndex = rowIndex;
    cell->isTextRowCut = isTextRowCut;
    return cell;
}

WzDocxTableCell* WzDocxTableCell::retain() {
    WzObject::retain();
    return this;
}

const char* WzDocxTableCell::idClassName() { return typeid(WzDocxTableCell*).name(); }

const char* WzDocxTableCell::className() { return "WzDocxTableCell"; }

void WzDocxTableCell::addRunTextIfNeed(WzDocxRunText* run) { appendOnce(runTextArray, run); }

void WzDocxTableCell::addTableShadingRunPathIfNeed(WzDocxRunPath* run) {
    appendOnce(tableShadingRunPathArray, run);
}

void WzDocxTableCell::addChildTableIfNeed(WzDocxTable* table) { appendOnce(childTableArray, table); }

// All four edges use the same index. This must run before createXMLProperty reads the borders.
void WzDocxTableCell::initProcessBorders(WzDocxTableLineIndex* index) {
    for (WzDocxTableBorder* edge : {topBorder, bottomBorder, leftBorder, rightBorder}) {
        if (edge)
            edge->initProcessTableLines(index);
    }
}

WzDocxTable* WzDocxTableCell::table() { return superRow ? superRow->superTable : nullptr; }

void WzDocxTableCell::UniteTextBounds(WzArray* texts, WzRect* bounds, bool* started) {
    if (texts == nullptr)
        return;
    for (int64_t i = 0; i < texts->count; ++i) {
        WzRect r = static_cast<WzDocxRunText*>(texts->objects[i])->displayRect();
        // Bounds of zero or negative width are replaced rather than united, so the WzRectZero
        // start never pulls the union to the origin. Texts at (50,60,20,10) and (80,60,10,10) give
        // (50,60,40,10).
        if (!*started || bounds->size.width <= 0)
            *bounds = r;
        else
            *bounds = WzRectUnion(*bounds, r);
        *started = true;
    }
}

WzRect WzDocxTableCell::allRunTextBounds() {
    WzRect result = WzRectZero;
    bool started = false;
    UniteTextBounds(runTextArray, &result, &started);
    return result;
}

WzDocxParagraph* WzDocxTableCell::getSampleParagraph() {
    if (sampleParagraph)
        return sampleParagraph;
    // A grouped cell defers to its group only when nothing is cached, and the group's answer is
    // not cached here.
    if (displayTableCellGroup)
        return displayTableCellGroup->getSampleParagraph();
    for (int64_t i = 0; pageSectionArray && i < pageSectionArray->count; ++i) {
        if (WzDocxParagraph* first = sectionAt(pageSectionArray, i)->firstParagraph(false)) {
            // Retained into the cache; it is released when the paragraphs are rebuilt or the cell
            // is destroyed.
            sampleParagraph = first->retain();
            break;
        }
    }
    return sampleParagraph;
}

void WzDocxTableCell::createParagraphArrayIfNeed() {
    // Grouped cells build no sections of their own.
    if (displayTableCellGroup)
        return;
    // Earlier sections and the cached sample are dropped first, so a repeat call rebuilds from the
    // current runs.
    releaseList(pageSectionArray);
    if (sampleParagraph)
        sampleParagraph->release();
    sampleParagraph = nullptr;
    // With no text, pageSectionArray stays null, and the XML writer adds an empty paragraph while
    // the text writer writes a space.
    if (runTextArray == nullptr || runTextArray->count == 0)
        return;
    WzDocxTable* owner = table();
    WzDocxPage* page = owner ? owner->superPage : nullptr;
    // The box inside the borders, never negative.
    const WzDocx_Borders& b = tcProperty.tcBorders;
    // Reads tcProperty.tcBorders, so the inset reflects the borders only after createXMLProperty
    // has set them.
    float top = DisplayBoarderSize(b.top), bottom = DisplayBoarderSize(b.bottom);
    float left = DisplayBoarderSize(b.left), right = DisplayBoarderSize(b.right);
    WzRect inner = {{bounds.origin.x + left, bounds.origin.y + top},
                    {std::max(0.0f, bounds.size.width - left - right),
                     std::max(0.0f, bounds.size.height - top - bottom)}};
    // The cell is laid out as a small page of the page's size whose margins
    // leave the inner box; type 6 writes no section break.
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    // The page size comes from the page, else from the table when both its sides are positive,
    // else from the hidden default.
    if (page)
        sectPr.pgSz = page->sectProperty.pgSz;
    else if (owner && owner->sectProperty.pgSz.width > 0 && owner->sectProperty.pgSz.height > 0)
        sectPr.pgSz = owner->sectProperty.pgSz;
    sectPr.type = WzDocx_PPr_SectType(6);
    sectPr.pgMar = WzDocxUtilities::defaultPageMarginProperty();
    sectPr.pgMar.top = inner.origin.y;
    sectPr.pgMar.left = inner.origin.x;
    sectPr.pgMar.right = sectPr.pgSz.width - (inner.origin.x + inner.size.width);
    // The margins leave exactly the inner box, with one more point taken at the bottom. A page
    // height of 792, an inner top of 100 and an inner height of 50 give a bottom margin of 792 −
    // 150 − 1 = 641.
    sectPr.pgMar.bottom = sectPr.pgSz.height - (inner.origin.y + inner.size.height) - 1;

    WzArray* sections =
        WzDocxPageSection::CreatePageSection(runTextArray, sectPr, WzDocx_SectionArea_TableCell, false, page);
    // With no section, the list is released and pageSectionArray stays null.
    if (sections->count == 0) {
        sections->release();
        return;
    }
    WzDocxPageSection* first = sectionAt(sections, 0);
    // The cell's vertical alignment is taken from the first section.
    tcProperty.vAlign = WzDocx_VerticalAlignment_Type(first->sectProperty.vAlign);
    for (int64_t i = 0; i < sections->count; ++i)
        sectionAt(sections, i)->page = page;
    pageSectionArray = sections;
    WzRect texts = allRunTextBounds();
    // Text reaching below the inner box is moved up within the first section before any XML
    // objects are built. A text bottom of 155 against an inner bottom of 150 moves it by 5.
    float overflow = WzRectGetMaxY(texts) - (inner.origin.y + inner.size.height);
    if (overflow > 0)
        first->moveUpParagraphIfNeed(overflow);
    for (int64_t i = 0; i < sections->count; ++i)
        sectionAt(sections, i)->createXMLObjects();
}

void WzDocxTableCell::createXMLProperty() {
    // The width in dxa is the cell's bounds width as it stands.
    tcProperty.tcW = {bounds.size.width, WzDocx_Width_Dxa};
    if (topBorder)
        tcProperty.tcBorders.top = topBorder->borderProperty();
    if (leftBorder)
        tcProperty.tcBorders.left = leftBorder->borderProperty();
    if (bottomBorder)
        tcProperty.tcBorders.bottom = bottomBorder->borderProperty();
    if (rightBorder)
        tcProperty.tcBorders.right = rightBorder->borderProperty();
    // cellShading also sets shadingRunPath, which the white-rule check below reads.
    tcProperty.shd = cellShading();
    tcProperty.gridSpan = 0;
    if (shadingRunPath && !IsEqualColor(tcProperty.shd.fill, kWhite)) {
        WzDocx_Borders& b = tcProperty.tcBorders;
        for (auto [edge, border] : {std::pair{topBorder, &b.top}, std::pair{bottomBorder, &b.bottom},
                                    std::pair{leftBorder, &b.left}, std::pair{rightBorder, &b.right}}) {
            // Only edges whose style is at most 1 (1 being nil) are checked, so a border that
            // already has a visible style is kept.
            if (edge && border->style <= 1)
                whiteRuleOverFill(edge->runPathArray, shadingRunPath->pdfScanIndex, border);
        }
    }
}

WzArray* WzDocxTableCell::allBorderRunPaths() {
    WzArray* result = new WzArray();
    std::unordered_set<WzObject*> held;
    // Keeps a run only when both opposite edges collected it, each run once and in the order of
    // a's list.
    auto both = [&](WzDocxTableBorder* a, WzDocxTableBorder* b) {
        if (!a || !b)
            return;
        std::unordered_set<WzObject*> inB(b->runPathArray->objects,
                                         b->runPathArray->objects + b->runPathArray->count);
        for (int64_t i = 0; i < a->runPathArray->count; ++i) {
            WzObject* run = a->runPathArray->objects[i];
            if (inB.count(run) && held.insert(run).second)
                result->addObject(run);
        }
    };
    both(topBorder, bottomBorder);
    both(leftBorder, rightBorder);
    return result;
}

WzDocx_Shading WzDocxTableCell::cellShading() {
    WzDocx_Shading shading = WzDocxUtilities::defaultShading();
    WzArray* paths = allBorderRunPaths();
    // The cell's shading candidates are added to the two-edge runs without repeats.
    for (int64_t i = 0; tableShadingRunPathArray && i < tableShadingRunPathArray->count; ++i) {
        if (!paths->containObject(tableShadingRunPathArray->objects[i]))
            paths->addObject(tableShadingRunPathArray->objects[i]);
    }
    std::vector<WzDocxRunPath*> filled;
    for (int64_t i = 0; i < paths->count; ++i) {
        if (isFilledCandidate(pathAt(paths, i), bounds))
            filled.push_back(pathAt(paths, i));
    }
    paths->release();

    // Half the cell area, computed in double. A run must cover more than this: a 100 × 20 cell
    // needs over 1000.
    const double half = 0.5 * double(bounds.size.width) * double(bounds.size.height);
    WzDocxRunPath* best = nullptr;
    bool anyStroked = false;
    bool anyColoured = false;
    for (WzDocxRunPath* run : filled) {
        WzDocxPathInfo* info = run->getPictInfo();
        anyStroked = anyStroked || info->stroked;
        anyColoured = anyColoured || !WzColorEqual(info->fillColorValue, kWhite.red, kWhite.green,
                                                   kWhite.blue, kWhite.alpha);
        // Among the runs covering more than half the cell, the one with the highest pdfScanIndex
        // wins.
        if (run->areaIntersectionRect(bounds) > half && (best == nullptr || run->pdfScanIndex > best->pdfScanIndex))
            best = run;
    }
    // Cleared before any early return, so a cell that ends up unshaded keeps no earlier run.
    shadingRunPath = nullptr;
    if (best == nullptr)
        return shading;
    // If no filled candidate is stroked, the winner must be a rectangle-type run or upright
    // rectangles.
    if (!anyStroked && best->runLineType != WzDocxRunLine_Rect && !best->isUprightRectangles())
        return shading;
    WzDocxPathInfo* info = best->getPictInfo();
    bool hasCandidates = tableShadingRunPathArray && tableShadingRunPathArray->count > 0;
    // Unless there are shading candidates and some filled run is non-white, a white fill gives no
    // shading when the table has a white background or there is no table.
    if (!(hasCandidates && anyColoured)) {
        WzDocxTable* owner = table();
        bool whitePage = owner == nullptr || owner->isWhiteBackground;
        if (whitePage && IsEqualColor(info->fillColorValue, kWhite))
            return shading;
    }
    float alpha = info->fillAlpha;
    // Alpha must be above 0.45; a NaN alpha fails this test too.
    if (!(alpha > 0.45f))
        return shading;
    shadingRunPath = best;
    shading.fill = info->fillColorValue;
    shading.style = WzDocx_Shading_Clear;
    // Alpha is scaled to 0..255 and truncated: 0.5 gives 127, and anything above 1 gives 255.
    shading.value = static_cast<int32_t>(255 * std::min(alpha, 1.0f));
    return shading;
}

void WzDocxTableCell::writeEmptyParagraph(WzXMLFileWriter* writer) {
    WzDocx_PPr pPr = WzDocxUtilities::defaultPProperty();
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    // Paragraph and run properties come from the row's default paragraph, else the table's, else
    // the library defaults.
    WzDocxParagraph* sample = superRow ? superRow->getDefaultParagraph() : nullptr;
    if (sample == nullptr && table())
        sample = table()->getDefaultParagraph();
    if (sample) {
        pPr = sample->pProperty;
        rPr = sample->rProperty;
    }
    // With jc 2, all three indents are zeroed.
    if (pPr.jc == 2)
        pPr.ind.firstLine = pPr.ind.left = pPr.ind.right = 0;
    rPr.spacing = 0;
    rPr.underline = WzDocx_RPr_UnderlineStyle(0);
    rPr.strikethrough = 0;
    float rowHeight = superRow ? superRow->bounds.size.height : bounds.size.height;
    float borders = tcProperty.tcBorders.top.width + tcProperty.tcBorders.bottom.width;
    // A row lower than its borders would ask for a line of no height, which
    // Word cannot write: a line keeps at least one point.
    float limit = std::max(1.0f, rowHeight - std::max(2.0f, 1.2f * borders));
    // A row 12 high with borders 1 + 1 gives limit = max(1, 12 − max(2, 2.4)) = 9.6, so a 12-point
    // line becomes 9.6 and the font size follows. The sum with spacing before and after can also
    // trigger the cut, yet only the line and size are changed.
    if (pPr.spacing.line > limit || pPr.spacing.line + pPr.spacing.before + pPr.spacing.after > limit) {
        pPr.spacing.line = limit;
        rPr.sz = limit;
    }
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
    WzDocxUtilities::WritePProperty(pPr, rPr, WzDocxUtilities::defaultSectPropertyHiden(),
                                    WzDocxUtilities::defaultTabsProperty(), 0, writer);
    writer->writeEndElement();
}

void WzDocxTableCell::writeWithXMLWriter(WzXMLFileWriter* writer) {
    if (writer == nullptr)
        return;
    if (WzDocxTableCellGroup* group = displayTableCellGroup) {
        // Only the cell in the group's first column writes anything; the other columns the group
        // spans write nothing.
        if (columnIndex.location != group->columnIndex.location)
            return;
        // In the group's first row the whole group is written; in lower rows only the
        // vertical-merge continuation is written.
        if (rowIndex.location == group->rowIndex.location)
            group->writeWithXMLWriter(writer);
        else
            group->writeRowMergeEndWithXMLWriter(writer);
        return;
    }
    WzDocxTable* owner = table();
    writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "tc");
    // An empty cell beside a merged cell sits as that cell's text does.
    WzDocx_TcPr property = tcProperty;
    if ((pageSectionArray == nullptr || pageSectionArray->count == 0) && superRow) {
        if (WzDocxTableCellGroup* sample = superRow->sampleDisplayTableCell(this))
            property.vAlign = sample->tcProperty.vAlign;
    }
    WzDocxUtilities::WriteTcProperty(property, columnIndex, rowIndex,
                                     owner ? owner->tblProperty : WzDocxUtilities::defaultTblProperty(),
                                     writer);
    for (int64_t i = 0; childTableArray && i < childTableArray->count; ++i) {
        WzDocxTable* child = static_cast<WzDocxTable*>(childTableArray->objects[i]);
        // Each nested table gets the owning table's section properties, with margins that leave
        // exactly the cell's bounds. It is then converted and written before the cell's own text.
        child->sectProperty = owner ? owner->sectProperty : WzDocxUtilities::defaultSectPropertyHiden();
        WzDocx_PgMar& margin = child->sectProperty.pgMar;
        margin.top = bounds.origin.y;
        margin.left = bounds.origin.x;
        margin.right = child->sectProperty.pgSz.width - (bounds.origin.x + bounds.size.width);
        margin.bottom = child->sectProperty.pgSz.height - (bounds.origin.y + bounds.size.height);
        child->convertToXMLProperty();
        child->writeWithXMLWriter(writer);
    }
    for (int64_t i = 0; pageSectionArray && i < pageSectionArray->count; ++i)
        sectionAt(pageSectionArray, i)->writeWithXMLWriter(writer);
    // Word requires a cell to end with a paragraph: after a nested table, or
    // when the sections write nothing or end with a table, an empty one.
    if (!endsWithParagraph(pageSectionArray))
        writeEmptyParagraph(writer);
    writer->writeEndElement();
}

void WzDocxTableCell::writeWithTextWriter(WzTextFileWriter* writer, bool inTableLine) {
    if (writer == nullptr)
        return;
    if (WzDocxTableCellGroup* group = displayTableCellGroup) {
        if (columnIndex.location != group->columnIndex.location)
            return;
        // In table-line mode the group may write this row's lines itself, and a true answer ends
        // the call.
        if (inTableLine && group->writeLinesOfRowWithTextWriter(writer, rowIndex.location))
            return;
        if (rowIndex.location == group->rowIndex.location) {
            int64_t rowCells = superRow ? superRow->tableCellArray->count : 0;
            // The group keeps table-line mode only when it does not cover the whole row, that is,
            // when it starts after column 0 or spans a different count than the row's cells.
            group->writeWithTextWriter(writer, inTableLine && (group->columnIndex.location != 0 ||
                                                               rowCells != group->columnIndex.length));
        } else {
            group->writeRowMergeEndWithTextWriter(writer);
        }
        return;
    }
    // Columns are separated by tabs: every column after the first starts with one.
    if (columnIndex.location > 0)
        writer->writeCharacters("\t");
    for (int64_t i = 0; childTableArray && i < childTableArray->count; ++i) {
        WzDocxTable* child = static_cast<WzDocxTable*>(childTableArray->objects[i]);
        child->convertToXMLProperty();
        child->writeWithTextWriter(writer, true);
    }
    WzArray* content = pageSectionArray;
    if (content == nullptr || content->count == 0) {
        // An empty cell writes a single space.
        writer->writeCharacters(" ");
    } else {
        // Sections are written in joined mode only inside a table line whose row has more than one
        // cell.
        bool joined = inTableLine && superRow && superRow->tableCellArray->count > 1;
        for (int64_t i = 0; i < content->count; ++i)
            static_cast<WzDocxObject*>(content->objects[i])->writeWithTextWriter(writer, joined);
    }
    // A cell spanning several columns pads each extra column with a tab and a space, so a span of
    // 3 writes two pads.
    for (int64_t i = 1; i < columnIndex.length; ++i)
        writer->writeCharacters("\t ");
}
