// The text of a text box or a table cell laid out like a small page: the
// page driver's steps on the box's own runs, bands found without the page's
// band search, the content's vertical alignment, and one section per band
// that writes no section break.
#include "WzDocxPageSection.h"

#include <algorithm>
#include <cmath>

#include "WzArray.h"
#include "WzDocxManager.h"
#include "WzDocxPage.h"
#include "WzDocxRun.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextColum.h"
#include "WzDocxRunTextLine.h"
#include "WzPDFOptions.h"

namespace {

// Lays out the runs of a text box or table cell as page sections. CreatePageSection drops
// overprinted duplicates and, if the options ask, blank runs, and it renumbers the scan indices
// after each removal. It then builds lines, lets the page take drop capitals, groups the lines
// into blocks and the blocks into bands, using either the page's band search or mergedBands. For
// non-simple layouts the union of the bands sets a vertical alignment, and one section is made per
// band, each starting where the previous one ended. LayoutTextBoxSections wraps this and builds
// each section's XML objects.
bool removesBlankRuns()
{
    const WzPDFOptions* options = WzDocxManager::SharedInstance()->options;
    // A missing link anywhere in the options chain means blank runs are kept.
    return options && options->docxOptions && options->docxOptions->removeBlankSpaceRuns;
}

void renumber(WzArray* runs)
{
    // Both the run and the run-text scan indices are renewed from the array's current order, which
    // each removal changes.
    WzDocxRun::UpdateRunArrayPDFScanIndex(runs);
    WzDocxRunText::UpdateRunTextArrayPDFScanIndex(runs);
}

WzDocxRunTextColum* columAt(WzArray* array, int64_t i)
{
    return static_cast<WzDocxRunTextColum*>(array->objectAtIndex(static_cast<int>(i)));
}

// Bands of the blocks without the page's band search: each set of blocks
// that merge becomes one block of all their lines.
WzArray* mergedBands(WzArray* blocks)
{
    WzArray* bands = new WzArray();
    WzArray* rest = new WzArray(blocks);
    while (rest->count > 0) {
        WzArray* set = WzDocxRunTextColum::FindMergeRunTextColumArray(rest);
        if (set->count == 0) {
            set->addObject(rest->objectAtIndex(0));  // never stall
        }
        // A set of several blocks becomes one new column holding all their lines; a single block
        // is passed through as it is.
        if (set->count > 1) {
            WzArray* lines = new WzArray();
            for (int64_t i = 0; i < set->count; ++i) {
                lines->addObjectsFromArray(columAt(set, i)->lineArray);
            }
            WzDocxRunTextColum* band = WzDocxRunTextColum::CreateRunTextColum(lines, false);
            lines->release();
            bands->addObject(band);
            band->release();
        } else {
            bands->addObject(set->objectAtIndex(0));
        }
        rest->removeObjectsInArray(set);
        set->release();
    }
    rest->release();
    for (int64_t i = 0; i < bands->count; ++i) {
        // Column groups are built only once all bands exist, for merged and passed-through blocks
        // alike.
        columAt(bands, i)->createColumGroup();
    }
    // The caller releases the returned array.
    return bands;
}

}  // namespace

WzArray* WzDocxPageSection::LayoutTextBoxSections(WzArray* runTexts, WzDocx_SectPr sectPr, int area,
                                                  bool simpleColumns, WzDocxPage* page)
{
    // Area 2 selects a table cell; every other value selects a text box.
    const WzDocx_SectionArea where = area == 2 ? WzDocx_SectionArea_TableCell : WzDocx_SectionArea_TextBox;
    WzArray* sections = CreatePageSection(runTexts, sectPr, where, simpleColumns, page);
    for (int64_t i = 0; i < sections->count; ++i) {
        auto* section = static_cast<WzDocxPageSection*>(sections->objectAtIndex(static_cast<int>(i)));
        section->page = page;
        // Each section is linked to the page before its XML objects are built.
        section->createXMLObjects();
    }
    return sections;
}

int32_t WzDocxPageSection::VerticalAlignmentForContent(float above, float below)
{
    const float m = std::min(above, below);
    // The tolerance grows with the smaller margin: above 40 and below 44 give m = 40, tolerance 11
    // and a difference of 4, so the result is 1 because 40 is at least 6.
    const float tolerance = m > 0.1f ? 0.2f * m + 3 : 0;
    if (std::fabs(above - below) < tolerance) {
        return above >= 0.1f * m + 2 ? 1 : 0;
    }
    // Margins that differ by more than the tolerance give 2 only when the space above exceeds the
    // space below by more than 5, as with 60 above and 10 below. When m is 0.1 or less the
    // tolerance is 0, so this line always decides.
    return above > below + 5 ? 2 : 0;
}

float WzDocxPageSection::FirstSectionTop(float topMargin, float bandTop, float bottomNeedSpace, bool atTopInset)
{
    if (atTopInset) {
        return topMargin;
    }
    // The top rises above the band by half of bottomNeedSpace, at most 8, and never above the top
    // margin. A margin of 72, a band top of 100 and a need of 10 give 95; a band top of 70 stays
    // at 70.
    return bandTop - std::min(std::max(bandTop - topMargin, 0.0f), std::min(0.5f * bottomNeedSpace, 8.0f));
}

WzArray* WzDocxPageSection::CreatePageSection(WzArray* runTexts, WzDocx_SectPr sectPr, WzDocx_SectionArea area,
                                              bool simpleColumns, WzDocxPage* page)
{
    WzArray* result = new WzArray();
    // Null or empty input gives an empty array, never null.
    if (!runTexts || runTexts->count == 0) {
        return result;
    }
    // Overprinted copies: the last stays as it is.
    WzArray* duplicates = WzDocxPage::FindDuplicateRunTextsToRemove(runTexts, false);
    runTexts->removeObjectsInArray(duplicates);
    duplicates->release();
    renumber(runTexts);

    // Lines by base line; blank runs leave the text.
    WzArray* blankRuns = new WzArray();
    WzArray* lines = WzDocxPage::CollectRunTextLines(runTexts, removesBlankRuns(), blankRuns);
    // Blank runs collected while building lines are taken out of runTexts too, so the indices are
    // renewed a second time.
    runTexts->removeObjectsInArray(blankRuns);
    blankRuns->release();
    renumber(runTexts);
    for (int64_t i = 0; i < lines->count; ++i) {
        // Each line processes its runs before any grouping uses it.
        static_cast<WzDocxRunTextLine*>(lines->objectAtIndex(static_cast<int>(i)))->processRunTextArray();
    }

    // Large initial letters become text boxes of the page; a single line
    // has none, so a letter's own box does not look for one again.
    if (page && lines->count > 1 && page->_takeDropCapitals(lines)) {
        // Once drop capitals are taken, the lines are sorted by top again before grouping.
        WzArray* byTop = WzDocxRunTextLine::SortRunTextLineArrayByTopY(lines);
        lines->release();
        lines = byTop;
    }

    WzArray* groups = CreateLineArrayMerged(lines, simpleColumns, page);
    lines->release();
    WzArray* blocks = new WzArray();
    for (int64_t i = 0; i < groups->count; ++i) {
        WzDocxRunTextColum* block = WzDocxRunTextColum::CreateRunTextColum(
            static_cast<WzArray*>(groups->objectAtIndex(static_cast<int>(i))), simpleColumns);
        blocks->addObject(block);
        block->release();
    }
    groups->release();
    WzArray* bands;
    // Simple columns use the page's band search and band merge; otherwise mergedBands builds the
    // bands.
    if (simpleColumns) {
        WzArray* found = WzDocxRunTextColum::CreateBandArray(blocks);
        bands = WzDocxRunTextColum::MergeBandArray(found);
        found->release();
    } else {
        bands = mergedBands(blocks);
    }
    blocks->release();

    const float width = sectPr.pgSz.width;
    const float height = sectPr.pgSz.height;
    const WzDocx_PgMar mar = sectPr.pgMar;
    const int64_t n = bands->count;
    // The union of all band frames measures the space left above and below within the margins. The
    // vAlign found is stored in this function's own copy of sectPr, from which every section below
    // is built.
    if (!simpleColumns && n > 0) {
        WzRect u = columAt(bands, 0)->columGroupFrame;
        for (int64_t i = 1; i < n; ++i) {
            u = WzRectUnion(u, columAt(bands, i)->columGroupFrame);
        }
        const float above = u.origin.y - mar.top;
        const float below = (height - mar.bottom) - (u.origin.y + u.size.height);
        sectPr.vAlign = VerticalAlignmentForContent(above, below);
    }

    WzDocxPageSection* previous = nullptr;
    for (int64_t i = 0; i < n; ++i) {
        WzDocxRunTextColum* band = columAt(bands, i);
        const WzRect frame = band->columGroupFrame;
        const float bandBottom = frame.origin.y + frame.size.height;
        float top;
        if (i == 0) {
            // The first section starts at the top margin when columns are simple or vAlign is 0;
            // otherwise it starts just above its band.
            top = FirstSectionTop(mar.top, frame.origin.y, band->bottomNeedSpace(),
                                  simpleColumns || sectPr.vAlign == 0);
        } else {
            // Later sections start at the previous section's bottom, so the sections tile the
            // height without gaps.
            top = previous->sectionFrame.origin.y + previous->sectionFrame.size.height;
        }
        // The last section runs down to the bottom margin; earlier ones end at their band's
        // bottom.
        const float bottom = (n == 1 || i == n - 1) ? height - mar.bottom : bandBottom;
        WzDocxPageSection* section = new WzDocxPageSection(sectPr);
        // Every section spans the full text width between the side margins, whatever the band's
        // own width.
        section->sectionFrame = {{mar.left, top}, {width - mar.left - mar.right, bottom - top}};
        section->columGroupFrame = frame;
        section->sectionArea = area;
        if (previous) {
            section->previousSection = previous->retain();
        }
        section->isPageHeadSection = i == 0;
        section->isPageFootSection = i == n - 1;
        // Both flags are set on every section of the box.
        section->isDocumentFirstPage = true;
        section->isDocumentLastPage = true;
        section->setColumGroupArray(band->columGroupArray);
        section->optimizeParagraphs();
        result->addObject(section);
        section->release();
        previous = section;
    }
    bands->release();
    return result;
}
