// The ordered objects a section writes: blank paragraphs above the columns,
// the columns' paragraphs with the tables placed in the flow between them,
// blank paragraphs for the distances between tables and text, the section
// breaks that change the column layout or begin a new page, and the tables
// that float, anchored to a paragraph.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxProperty.h"
#include "WzDocxTable.h"
#include "WzDocxUtilities.h"
#include "WzString.h"

namespace {

constexpr int32_t kSectTypeInside = 6;  // the content of a text box or cell
// A break paragraph's exact line (one twip) and its mark's font size.
constexpr float kBreakParagraphLine = 0.05f;
constexpr float kBreakParagraphFontSize = 1.0f;
// How close to the page's bottom edge a table may reach and still be set in
// the flow (the room the page's flow keeps spare below its last block).
constexpr float kFlowBottomRoom = 3.0f;

WzArray* arrayAt(WzArray* arrays, int64_t index) { return static_cast<WzArray*>(arrays->objects[index]); }
WzDocxParagraph* paragraphAt(WzArray* objects, int64_t index) {
    return WzCast<WzDocxParagraph>(objects->objects[index]);
}
WzDocxTable* tableAt(WzArray* tables, int64_t index) { return static_cast<WzDocxTable*>(tables->objects[index]); }

float bottomOf(WzRect r) { return r.origin.y + r.size.height; }
float rightOf(WzRect r) { return r.origin.x + r.size.width; }

bool endsSection(WzDocxParagraph* paragraph) { return paragraph->sectProperty.visible; }

WzDocxParagraph* firstOpenParagraph(WzArray* objects) {
    if (objects == nullptr) return nullptr;
    for (int64_t i = 0; i < objects->count; ++i) {
        WzDocxParagraph* paragraph = paragraphAt(objects, i);
        if (paragraph != nullptr && !endsSection(paragraph)) return paragraph;
    }
    return nullptr;
}

WzDocxParagraph* lastOpenParagraph(WzArray* objects) {
    if (objects == nullptr) return nullptr;
    for (int64_t i = objects->count - 1; i >= 0; --i) {
        WzDocxParagraph* paragraph = paragraphAt(objects, i);
        if (paragraph != nullptr && !endsSection(paragraph)) return paragraph;
    }
    return nullptr;
}

void appendAndRelease(WzArray* to, WzArray* from) {
    to->addObjectsFromArray(from);
    from->release();
}

}  // namespace

// Insertion sort: stable, and the order rule is not a strict weak order.
void WzDocxPageSection::SortTablesByXY(WzArray* tables) {
    if (tables == nullptr) return;
    std::vector<WzObject*> items(tables->objects, tables->objects + tables->count);
    for (size_t i = 1; i < items.size(); ++i) {
        WzObject* item = items[i];
        size_t j = i;
        while (j > 0 && Comparator_SortTableArraysByXY(&items[j - 1], &item) > 0) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = item;
    }
    for (size_t i = 0; i < items.size(); ++i) tables->objects[i] = items[i];
}


int WzDocxPageSection::Comparator_SortTableArraysByXY(const void* pa, const void* pb) {
    const WzRect a = (*static_cast<WzDocxTable* const*>(pa))->bounds;
    const WzRect b = (*static_cast<WzDocxTable* const*>(pb))->bounds;
    if (b.origin.y > bottomOf(a)) return -1;
    if (a.origin.y > bottomOf(b)) return 1;
    if (b.origin.x > rightOf(a)) return -1;
    if (a.origin.x > rightOf(b)) return 1;
    if (b.origin.y - 1 > a.origin.y) return -1;
    if (a.origin.y > b.origin.y + 1) return 1;
    return 0;
}

WzDocxParagraph* WzDocxPageSection::_newDefaultParagraph() {
    WzDocxParagraph* paragraph = new WzDocxParagraph();
    paragraph->pProperty = WzDocxUtilities::defaultPProperty();
    paragraph->rProperty = WzDocxUtilities::defaultRProperty();
    paragraph->sectProperty = _hiddenSectProperty();
    paragraph->columnFrame = sectionFrame;
    paragraph->contentFrame = {{sectionFrame.origin.x, sectionFrame.origin.y}, {1, paragraph->pProperty.spacing.line}};
    return paragraph;
}

WzDocx_PPr_SectType WzDocxPageSection::_breakType(bool pageBreakTest) {
    // Only a new PDF page begins a new page: the document's first page has
    // none to begin, and of a later page only its first break begins it.
    if (pageBreakTest && sectionArea == WzDocx_SectionArea_Page && page != nullptr && !isDocumentFirstPage &&
        !page->isPageBreakWritten) {
        page->isPageBreakWritten = true;
        return WzDocx_SectType_None;
    }
    return WzDocx_SectType_Continuous;
}

void WzDocxPageSection::_appendBreakParagraph(WzDocxParagraph* from, bool pageBreakTest, bool oneColumn) {
    // A section without a paragraph breaks with the default properties and
    // its own section property.
    WzDocxParagraph* fallback = from == nullptr ? _newDefaultParagraph() : nullptr;
    WzDocxParagraph* source = from != nullptr ? from : fallback;
    WzDocx_SectPr sectPr = source->sectProperty;
    sectPr.visible = true;
    if (oneColumn) sectPr.cols.num = 1;
    sectPr.type = _breakType(pageBreakTest);
    // The break paragraph shows nothing and must take no height: a word
    // processor that lays it out as a line would move everything below it
    // by the spacing and line of the paragraph it was made from.
    WzDocx_PPr pPr = source->pProperty;
    pPr.spacing.before = 0;
    pPr.spacing.after = 0;
    pPr.spacing.line = kBreakParagraphLine;
    // Nor indents: LibreOffice gives them to the first paragraph of the
    // next section, whose lines then wrap short of their room (a slide's
    // navigation bar ran onto a second line and pushed the titles below
    // it off their bands).
    pPr.ind = {};
    WzDocx_RPr rPr = source->rProperty;
    rPr.sz = kBreakParagraphFontSize;
    WzDocxProperty* property = WzDocxProperty::NewWrite1BlankParagraphWithProperty(pPr, rPr, sectPr);
    xmlObjectArray->addObject(property);
    property->release();
    if (fallback != nullptr) fallback->release();
}

void WzDocxPageSection::createXMLObjects() {
    if (xmlObjectArray == nullptr)
        xmlObjectArray = new WzArray();
    else
        xmlObjectArray->removeAllObjects();
    WzArray* tablesLeft = new WzArray(tableArray);
    for (int64_t t = 0; t < tablesLeft->count; ++t) {
        tableAt(tablesLeft, t)->sectProperty = sectProperty;
        tableAt(tablesLeft, t)->convertToXMLProperty();
    }
    // A table down to the page's bottom edge (a bar of shaded cells along
    // it) leaves the flow no room below it: set there, the text above it
    // would be pressed together to keep it on its page. It floats at its
    // place instead. Plain text has no page to keep it on, and reads it
    // in the flow; without text above, nothing is pressed.
    bool textAbove = false;
    for (int64_t c = 0; c < columParagraphArray->count && !textAbove; ++c) {
        WzArray* column = arrayAt(columParagraphArray, c);
        for (int64_t i = 0; i < column->count && !textAbove; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            textAbove = paragraph != nullptr && paragraph->paragraphText != nullptr &&
                        paragraph->paragraphText->byteLength() > 0;
        }
    }
    WzArray* atBottom = new WzArray();
    const bool paged =
        textAbove && sectionArea == WzDocx_SectionArea_Page && page != nullptr && !page->isWritingText;
    for (int64_t t = 0; paged && t < tablesLeft->count; ++t) {
        WzDocxTable* table = tableAt(tablesLeft, t);
        if (bottomOf(table->bounds) > sectProperty.pgSz.height - kFlowBottomRoom) atBottom->addObject(table);
    }
    tablesLeft->removeObjectsInArray(atBottom);
    bool footClosed = false;
    bool singleColumnFoot = true;
    const int64_t columnCount = columParagraphArray->count;
    auto pageHeadNotFirst = [this] { return isPageHeadSection && !isDocumentFirstPage; };

    // Head blank paragraphs.
    if (headBlankParagraphArray->count > 0) {
        WzDocx_PPr_JC jc = WzDocx_PPr_JC_Left;
        float indLeft = columGroupFrame.origin.x - sectionFrame.origin.x;
        float indRight = 0;
        if (columnCount == 1) {
            WzDocxParagraph* p = firstOpenParagraph(arrayAt(columParagraphArray, 0));
            if (p != nullptr) {
                jc = p->pProperty.jc;
                indLeft = p->pProperty.ind.left;
                if (jc == WzDocx_PPr_JC_Right)
                    indRight = std::round((rightOf(p->columnFrame) - rightOf(p->contentFrame) - 1) * 100) / 100;
            }
        }
        for (int64_t i = 0; i < headBlankParagraphArray->count; ++i) {
            WzDocxParagraph* blank = paragraphAt(headBlankParagraphArray, i);
            if (blank == nullptr) continue;
            blank->pProperty.jc = jc;
            blank->pProperty.ind.left = std::isfinite(indLeft) ? indLeft : 0;
            blank->pProperty.ind.right = std::isfinite(indRight) ? indRight : 0;
        }
        WzArray* found = nullptr;
        if (tablesLeft->count > 0)
            found = FindBlankParagraphArray(FrameOfParagraphArray(headBlankParagraphArray, true), tablesLeft);
        if (found == nullptr || found->count == 0) {
            xmlObjectArray->addObjectsFromArray(headBlankParagraphArray);
        } else {
            WzArray* result = InsertTables(found, headBlankParagraphArray, nullptr, columParagraphArray);
            tablesLeft->removeObjectsInArray(found);
            appendAndRelease(xmlObjectArray, result);
        }
        if (found != nullptr) found->release();
    }

    if (columnCount > 1) {
        if (headBlankParagraphArray->count > 0) {
            _appendBreakParagraph(lastOpenParagraph(headBlankParagraphArray), pageHeadNotFirst(), true);
        } else if (previousSection != nullptr && previousSection->columGroupArray->count == 1 &&
                   (previousSection->isDocumentFirstPage || !previousSection->isPageHeadSection)) {
            // Closes the one-column band above before the columns begin.
            _appendBreakParagraph(previousSection->lastParagraph(false), false, true);
        }
        // Foot spacing of the columns: the least space after goes to the foot.
        WzDocxParagraph* chosen = nullptr;
        std::vector<WzDocxParagraph*> lasts;
        for (int64_t c = 0; c < columnCount; ++c) {
            WzArray* column = arrayAt(columParagraphArray, c);
            if (column->count == 0) continue;
            WzDocxParagraph* last = paragraphAt(column, column->count - 1);
            if (last == nullptr) continue;
            lasts.push_back(last);
            if (chosen == nullptr || last->pProperty.spacing.after < chosen->pProperty.spacing.after) chosen = last;
        }
        if (chosen != nullptr) {
            footBlankHeight += chosen->pProperty.spacing.after;
            for (WzDocxParagraph* last : lasts) last->setSpaceLineAfter(0);
            if (footBlankHeight < 8) {
                chosen->setSpaceLineAfter(footBlankHeight);
                footBlankHeight = 0;
            }
        }
    }

    writeContentWithTableArray(tablesLeft);

    // Foot.
    if (footBlankHeight > 1 && (!isPageFootSection || verticalAlignment() == 2)) {
        createFootBlankParagraphArray();
        if (columnCount > 1) {
            _appendBreakParagraph(lastParagraph(false), pageHeadNotFirst() && headBlankParagraphArray->count == 0,
                                  false);
            singleColumnFoot = false;
        }
        footClosed = true;
    } else if (footBlankHeight > 1 && tablesLeft->count > 0) {
        WzDocxParagraph* last = lastParagraph(false);
        if (columnCount > 1) {
            _appendBreakParagraph(last, true, false);
            footClosed = true;
        }
        WzRect footArea = {{sectionFrame.origin.x, bottomOf(sectionFrame) - footBlankHeight},
                           {sectionFrame.size.width, footBlankHeight}};
        if (columnCount <= 1) {
            footArea.origin.x = -10;
            footArea.size.width = 2 * sectionFrame.origin.x + sectionFrame.size.width + 20;
        }
        WzArray* found = FindBlankParagraphArray(footArea, tablesLeft);
        if (found->count > 0) {
            WzDocxParagraph* fallback = last == nullptr ? _newDefaultParagraph() : nullptr;
            WzArray* result = CreateParagraphsAndTables(found, true, footArea, last != nullptr ? last : fallback,
                                                        columParagraphArray, nullptr);
            if (found->count == 0) {
                xmlObjectArray->addObjectsFromArray(result);
            } else {
                int64_t end = 0;
                for (int64_t i = 0; i < result->count; ++i)
                    if (found->indexOfObject(result->objects[i]) >= 0) end = i + 1;
                for (int64_t i = 0; i < end; ++i) xmlObjectArray->addObject(result->objects[i]);
                tablesLeft->removeObjectsInArray(found);
            }
            result->release();
            if (fallback != nullptr) fallback->release();
        }
        found->release();
    }

    // Section end.
    WzDocxParagraph* last = lastParagraph(false);
    if (static_cast<int32_t>(sectProperty.type) == kSectTypeInside) {
        // The content of a text box or cell: no break.
    } else if (isDocumentLastPage && isPageFootSection) {
        WzDocx_SectPr sectPr = sectProperty;
        sectPr.visible = true;
        sectPr.type = _breakType(!footClosed && pageHeadNotFirst());
        WzDocxProperty* property = WzDocxProperty::NewWriteSectProperty(sectPr);
        xmlObjectArray->addObject(property);
        property->release();
    } else if (!footClosed && columnCount > 1) {
        _appendBreakParagraph(last, pageHeadNotFirst() && headBlankParagraphArray->count == 0, false);
    } else if (pageHeadNotFirst()) {
        if (isPageFootSection || singleColumnFoot) _appendBreakParagraph(last, true, false);
    } else if (isPageFootSection) {
        _appendBreakParagraph(last, false, false);
    }

    // Floating tables.  A table with no paragraph to anchor it gets a blank
    // paragraph of its own at the head of the section, so it is not lost.
    tablesLeft->addObjectsFromArray(atBottom);
    atBottom->release();
    std::vector<std::pair<WzDocxParagraph*, WzDocxParagraph*>> holders;
    for (int64_t t = 0; t < tablesLeft->count; ++t) {
        WzDocxTable* table = tableAt(tablesLeft, t);
        table->changeXMLPropertyTextWrappingToFloatTextBox();
        WzDocxParagraph* anchor = paragraphForInsertPoint(table->bounds.origin, false);
        if (anchor == nullptr) anchor = firstParagraph(false);
        if (anchor == nullptr) {
            anchor = _newDefaultParagraph();
            xmlObjectArray->insertObjectAtIndex(0, anchor);
            anchor->release();
        }
        WzDocxParagraph* holder = _floatTableHolder(anchor, holders);
        if (holder != nullptr) {
            table->isPlacedOnPage = true;
            anchor = holder;
        }
        anchor->insertFloatTable(table);
    }
    tablesLeft->release();
}

WzDocxParagraph* WzDocxPageSection::_floatTableHolder(
    WzDocxParagraph* anchor, std::vector<std::pair<WzDocxParagraph*, WzDocxParagraph*>>& holders) {
    // A word processor lays out the paragraph after the one holding a box
    // with a table without its indents, at its column's left edge (a
    // legend's lines beside a table went to the margin, a caption and the
    // paragraph under it lost their indent), and the holding paragraph as
    // well when it has text. So the box goes into an empty paragraph of no
    // height after its anchor, and another such paragraph follows, where
    // nothing can move; the box stands at the page's coordinates, as the
    // holder has no line of its own to measure from. The tables of one
    // anchor share its holder, in their order. Plain text keeps the table
    // in its anchor.
    for (const auto& pair : holders)
        if (pair.first == anchor) return pair.second;
    const int64_t at = xmlObjectArray->indexOfObject(anchor);
    if (at < 0 || anchor->sectProperty.visible || page == nullptr || page->isWritingText) return nullptr;
    WzDocxParagraph* holder = _newDefaultParagraph();
    holder->pProperty.spacing.before = 0;
    holder->pProperty.spacing.after = 0;
    holder->pProperty.spacing.line = kBreakParagraphLine;
    std::snprintf(holder->pProperty.spacing.lineRule, sizeof holder->pProperty.spacing.lineRule, "%s", "exact");
    holder->rProperty.sz = kBreakParagraphFontSize;
    holder->columnFrame = anchor->columnFrame;
    holder->contentFrame = {{anchor->contentFrame.origin.x, bottomOf(anchor->contentFrame)},
                            {anchor->contentFrame.size.width, 0}};
    xmlObjectArray->insertObjectAtIndex(at + 1, holder);
    holder->release();
    WzDocxProperty* after =
        WzDocxProperty::NewWrite1BlankParagraphWithProperty(holder->pProperty, holder->rProperty, holder->sectProperty);
    xmlObjectArray->insertObjectAtIndex(at + 2, after);
    after->release();
    holders.emplace_back(anchor, holder);
    return holder;
}

WzArray* WzDocxPageSection::FindBlankParagraphArray(WzRect area, WzArray* tables) {
    WzArray* found = new WzArray();
    if (tables == nullptr) return found;
    for (int64_t t = 0; t < tables->count; ++t) {
        WzDocxTable* table = tableAt(tables, t);
        WzRect test = table->bounds;
        for (int inset = 20; inset >= 2; inset -= 2) {
            const WzRect r = WzRectInset(table->bounds, static_cast<float>(inset), static_cast<float>(inset));
            if (r.size.width > 1 && r.size.height > 1) {
                test = r;
                break;
            }
        }
        if (WzRectContainsRect(area, test)) found->addObject(table);
    }
    return found;
}

void WzDocxPageSection::writeContentWithTableArray(WzArray* tables) {
    const int64_t columnCount = columParagraphArray->count;
    if (columnCount == 0) return;
    if (tables != nullptr && tables->count > 0) {
        const WzRect grown = WzRectInset(columGroupFrame, -20, -20);
        WzArray* placed = new WzArray();
        for (int64_t t = 0; t < tables->count; ++t) {
            WzDocxTable* table = tableAt(tables, t);
            if (!WzRectContainsRect(grown, table->bounds)) continue;
            float x = sectProperty.pgMar.left;
            const bool several = sectProperty.cols.num > 1 && sectProperty.cols.colArray.size() >= size_t(columnCount);
            // Once placed, a table is not looked for in the other columns:
            // it would be written twice.
            for (int64_t c = 0; c < columnCount && placed->indexOfObject(table) < 0; ++c) {
                WzRect columnRect;
                columnRect.origin = {x, columGroupFrame.origin.y};
                columnRect.size.height = columGroupFrame.size.height;
                if (several) {
                    columnRect.size.width = sectProperty.cols.colArray[size_t(c)].width;
                    x += sectProperty.cols.colArray[size_t(c)].width + sectProperty.cols.colArray[size_t(c)].space;
                } else {
                    columnRect.origin.x = sectProperty.pgMar.left;
                    columnRect.size.width =
                        sectProperty.pgSz.width - sectProperty.pgMar.left - sectProperty.pgMar.right;
                }
                if (!WzRectContainsRect(WzRectInset(columnRect, -5, -5), table->bounds)) continue;
                table->columFrame = columnRect;
                WzArray* column = arrayAt(columParagraphArray, c);
                const WzRect reach = WzRectInset(table->bounds, -1000, -5);
                int64_t first = -1;
                int64_t lastIndex = -1;
                WzArray* collected = new WzArray();
                for (int64_t i = 0; i < column->count; ++i) {
                    WzDocxParagraph* paragraph = paragraphAt(column, i);
                    if (paragraph == nullptr || !WzRectContainsRect(reach, paragraph->contentFrame)) continue;
                    collected->addObject(paragraph);
                    if (first < 0) first = i;
                    lastIndex = i;
                }
                if (collected->count > 0) {
                    WzArray* before = new WzArray();
                    WzArray* between = new WzArray();
                    WzArray* after = new WzArray();
                    for (int64_t i = 0; i < column->count; ++i)
                        (i < first ? before : i > lastIndex ? after : between)->addObject(column->objects[i]);
                    WzArray* beforeGroup = WzArray::NewArrayWithObjects(before);
                    WzArray* afterGroup = WzArray::NewArrayWithObjects(after);
                    WzArray* one = WzArray::NewArrayWithObjects(table);
                    WzArray* replacement = InsertTables(one, collected, beforeGroup, afterGroup);
                    // What lay between the collected paragraphs that was not
                    // one of them stays after the replacement.
                    WzArray* rebuilt = new WzArray();
                    rebuilt->addObjectsFromArray(before);
                    rebuilt->addObjectsFromArray(replacement);
                    for (int64_t i = 0; i < between->count; ++i)
                        if (collected->indexOfObject(between->objects[i]) < 0) rebuilt->addObject(between->objects[i]);
                    rebuilt->addObjectsFromArray(after);
                    column->removeAllObjects();
                    column->addObjectsFromArray(rebuilt);
                    if (one->count > 0) placed->addObject(table);
                    rebuilt->release();
                    replacement->release();
                    one->release();
                    beforeGroup->release();
                    afterGroup->release();
                    before->release();
                    between->release();
                    after->release();
                }
                collected->release();
            }
        }
        tables->removeObjectsInArray(placed);
        placed->release();
    }
    // The space before the first column's first paragraph moves every
    // column of the section down in a word processor (the columns after a
    // break begin level with that paragraph), so a later column's first
    // paragraph keeps only what it lies lower than that.  Where a later
    // column begins higher than that paragraph, the space is written as
    // blank paragraphs of the first column instead, or that column would
    // stand as much lower as it has not to give.
    float lead = 0;
    const bool firstColumnHeadAsBlanks = columnCount > 1 && FirstColumnHeadSpaceAsBlanks(columParagraphArray);
    for (int64_t c = 0; c < columnCount; ++c) {
        WzArray* column = arrayAt(columParagraphArray, c);
        for (int64_t i = 0; i < column->count; ++i) {
            WzDocxParagraph* paragraph = paragraphAt(column, i);
            if (paragraph != nullptr && i == 0 && c > 0 && paragraph->isColumnBreakBefore && lead > 0)
                paragraph->setSpaceLineBefore(std::max(0.0f, paragraph->pProperty.spacing.before - lead));
            if (paragraph != nullptr && i == 0 && columnCount > 1 &&
                (paragraph->pProperty.spacing.before > paragraph->rProperty.sz ||
                 (c == 0 && firstColumnHeadAsBlanks))) {
                writeBeforeBlankParagraphs(paragraph);
                paragraph->isColumnBreakBefore = false;
                paragraph->setSpaceLineBefore(0);
            }
            if (paragraph != nullptr && i == 0 && c == 0 && std::isfinite(paragraph->pProperty.spacing.before))
                lead = paragraph->pProperty.spacing.before;
            xmlObjectArray->addObject(column->objects[i]);
        }
    }
}

WzArray* WzDocxPageSection::InsertTables(WzArray* tables, WzArray* paragraphs, WzArray* before, WzArray* after) {
    const WzRect area = FrameOfParagraphArray(paragraphs, true);
    WzDocxParagraph* p0 = WzDocxParagraph::FirstParagraph(paragraphs);
    WzDocxParagraph* pn = lastOpenParagraph(paragraphs);
    if (pn == nullptr) pn = p0;
    const bool blank = p0 != nullptr && pn != nullptr && p0->isParagraphBlankText() && pn->isParagraphBlankText();
    WzArray* result = p0 != nullptr ? CreateParagraphsAndTables(tables, blank, area, p0, before, after) : new WzArray();
    if (p0 == nullptr && tables != nullptr) tables->removeAllObjects();
    if (result->count == 0 || !blank) result->addObjectsFromArray(paragraphs);
    return result;
}

WzArray* WzDocxPageSection::CreateParagraphsAndTables(WzArray* tables, bool blank, WzRect area,
                                                      WzDocxParagraph* model, WzArray* before, WzArray* after) {
    WzArray* result = new WzArray();
    if (tables == nullptr || tables->count == 0 || model == nullptr) {
        if (tables != nullptr) tables->removeAllObjects();
        return result;
    }
    SortTablesByXY(tables);
    WzDocx_SectPr sectPr = model->sectProperty;
    sectPr.visible = false;
    sectPr.type = WzDocx_SectType_Continuous;
    sectPr.cols = WzDocxUtilities::defaultColsProperty();
    auto blanks = [&](float height, float top) {
        appendAndRelease(result, WzDocxParagraph::BlankParagraphs(height, model->pProperty.spacing.line,
                                                                  model->pProperty.ind.left, model->pProperty.ind.right,
                                                                  model->pProperty.jc, model->rProperty, sectPr, top,
                                                                  model->columnFrame));
    };
    auto overlaps = [](float gap) { return gap > -10 && gap < -0.1f; };
    const float areaBottom = bottomOf(area);
    float cursor = area.origin.y;
    bool anyPlaced = false;
    WzArray* setAside = new WzArray();
    const int64_t count = tables->count;
    for (int64_t t = 0; t < count; ++t) {
        WzDocxTable* T = tableAt(tables, t);
        WzDocxTable* N = t + 1 < count ? tableAt(tables, t + 1) : nullptr;
        const WzRect b = T->bounds;
        float gapBefore = b.origin.y - cursor;
        float gapAfter = areaBottom - bottomOf(b);
        if (N != nullptr) {
            const WzRect across = WzRectIntersection(WzRectInset(b, -3000, 0), WzRectInset(N->bounds, -3000, 0));
            if (across.size.height < 10) gapAfter = N->bounds.origin.y - bottomOf(b);
        }
        bool decided = false;
        bool inFlow = false;
        if (overlaps(gapBefore)) {
            if (BorrowParagraphArray0(before, gapBefore)) {
                gapBefore = 0.1f;
            } else if (gapAfter > -gapBefore) {
                gapAfter = gapAfter + gapBefore - 0.1f;
                gapBefore = 0.1f;
            }
        }
        if (overlaps(gapAfter)) {
            if (BorrowParagraphArrayN(after, gapAfter)) {
                gapAfter = 0.1f;
            } else if (gapBefore > -gapAfter) {
                gapBefore = gapBefore + gapAfter - 0.1f;
                gapAfter = 0.1f;
            }
        }
        if (overlaps(gapBefore)) {
            if (BorrowParagraphArrayN(after, gapBefore + gapAfter)) {
                gapBefore = 0.1f;
                decided = true;
                inFlow = blank;
            }
        }
        if (!decided && overlaps(gapAfter) && BorrowParagraphArray0(before, gapAfter + gapBefore)) {
            gapBefore = 0;
            decided = true;
            inFlow = blank;
        }
        if (!decided) {
            if (!blank) {
                inFlow = false;
            } else if (gapBefore > -0.1f && gapAfter > -0.1f) {
                inFlow = true;
            } else {
                WzDocxTable* neighbour = gapBefore < 0.1f ? (t > 0 ? tableAt(tables, t - 1) : nullptr) : N;
                inFlow = neighbour != nullptr && neighbour->bounds.origin.x > b.origin.x;
            }
        }
        if (!inFlow) {
            setAside->addObject(T);
            continue;
        }
        if (gapBefore > 3.1f) {
            if (!anyPlaced && model->rProperty.sz > gapBefore && GiveYSpaceByColumGroup(gapBefore, false, before))
                gapBefore = 0;
            if (gapBefore > 0) {
                blanks(gapBefore, cursor);
                gapBefore = 0;
            }
        }
        result->addObject(T);
        T->changeXMLPropertyTextWrappingToNone();
        anyPlaced = true;
        float gapLast = 0;
        if (t == count - 1) {
            cursor = areaBottom;
            gapLast = areaBottom - bottomOf(b);
            if (gapLast > 3.1f) {
                if (model->rProperty.sz > gapLast && GiveYSpaceByColumGroup(gapLast, true, after)) gapLast = 0;
                if (gapLast > 0) {
                    blanks(gapLast, bottomOf(b));
                    gapLast = 0;
                }
            }
        } else {
            cursor = std::max(cursor, bottomOf(b));
        }
        if (gapBefore > 0) T->spaceBefore = gapBefore;
        if (gapLast > 0) T->spaceAfter = gapLast;
    }
    if (setAside->count > 0 && blank && areaBottom - cursor > 5) blanks(areaBottom - cursor, cursor);
    tables->removeObjectsInArray(setAside);
    setAside->release();
    return result;
}
