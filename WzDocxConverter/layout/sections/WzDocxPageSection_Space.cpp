// Moving vertical space between paragraphs where a table meets the text
// flow: an overlap is taken out of a neighbour's spacing or line (borrow),
// a gap is added to a neighbour's spacing (give), a paragraph's space
// before becomes blank paragraphs, and the area a run of paragraphs covers.
#include <cmath>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzString.h"

namespace {

WzDocxParagraph* paragraphAt(WzArray* objects, int64_t index) {
    return WzCast<WzDocxParagraph>(objects->objects[index]);
}

bool isEmptyGroup(WzArray* columns) { return columns == nullptr || columns->count == 0; }

WzArray* columnAt(WzArray* columns, int64_t index) { return static_cast<WzArray*>(columns->objects[index]); }

// The first paragraph of the column that can take `d` at its start.
WzDocxParagraph* firstBorrower(WzArray* column, float d) {
    if (column == nullptr) return nullptr;
    for (int64_t i = 0; i < column->count; ++i) {
        WzDocxParagraph* paragraph = paragraphAt(column, i);
        // A dry run only (apply false), so an applying call with the same d later finds this same
        // paragraph again.
        if (paragraph != nullptr && WzDocxPageSection::BorrowParagraph(paragraph, d, false, false)) return paragraph;
    }
    return nullptr;
}

}  // namespace

// Takes an overlap of -d from the first place able to hold it: the preferred side's spacing, both
// spacings together, the line of a paragraph without text, or spacing and lines down to nine
// tenths of the run size per line. With apply false it only answers.
bool WzDocxPageSection::BorrowParagraph(WzDocxParagraph* p, float d, bool fromAfter, bool apply) {
    if (p == nullptr) return false;
    // The overlap and a tenth of a point more.
    const double need = 0.1 - static_cast<double>(d);
    WzDocx_PPr_Spacing& spacing = p->pProperty.spacing;
    float& preferred = fromAfter ? spacing.after : spacing.before;
    float& other = fromAfter ? spacing.before : spacing.after;
    if (static_cast<double>(preferred) >= need) {
        if (apply) preferred = static_cast<float>(preferred - need);
        return true;
    }
    // Example: need 3.1 with before 2 and after 1.5 gives 3.5; the preferred side becomes 0 and
    // the other keeps 0.4.
    const float sides = spacing.before + spacing.after;
    if (static_cast<double>(sides) >= need) {
        if (apply) {
            preferred = 0;
            other = static_cast<float>(sides - need);
        }
        return true;
    }
    const bool noText = p->paragraphText == nullptr || p->paragraphText->byteLength() == 0;
    if (noText && static_cast<double>(spacing.line) >= need) {
        if (apply) spacing.line = static_cast<float>(spacing.line - need);
        return true;
    }
    float n = p->lineArray != nullptr ? static_cast<float>(p->lineArray->count) : 0;
    // A paragraph without lines counts as one, so the share per line below never divides by zero.
    if (!(n > 0)) n = 1;
    const float room = (spacing.before + spacing.line + spacing.after - 0.9f * p->rProperty.sz) * n;
    if (static_cast<double>(room) >= need) {
        if (apply) {
            const float before = spacing.before;
            const float after = spacing.after;
            spacing.before = 0;
            spacing.after = 0;
            spacing.line = static_cast<float>(spacing.line - (need - before - after) / n);
        }
        return true;
    }
    return false;
}

// Only the first paragraph able to take d gives it, searched from the column's foot when
// fromAfter, else from its top.
bool WzDocxPageSection::BorrowParagraphColum(WzArray* column, float d, bool fromAfter, bool apply) {
    if (column == nullptr) return false;
    for (int64_t k = 0; k < column->count; ++k) {
        WzDocxParagraph* paragraph = paragraphAt(column, fromAfter ? column->count - 1 - k : k);
        if (paragraph != nullptr && BorrowParagraph(paragraph, d, fromAfter, apply)) return true;
    }
    return false;
}

// All or nothing: every column is tried without change first, and only when each can give is the
// overlap taken from each column's lowest paragraph that can.
bool WzDocxPageSection::BorrowParagraphArray0(WzArray* columns, float d) {
    if (isEmptyGroup(columns)) return false;
    for (int64_t c = 0; c < columns->count; ++c)
        if (!BorrowParagraphColum(columnAt(columns, c), d, true, false)) return false;
    for (int64_t c = 0; c < columns->count; ++c) BorrowParagraphColum(columnAt(columns, c), d, true, true);
    return true;
}

// All or nothing as above, but from the spacing before of each column's first paragraph that can
// give, found the same way in both passes.
bool WzDocxPageSection::BorrowParagraphArrayN(WzArray* columns, float d) {
    if (isEmptyGroup(columns)) return false;
    for (int64_t c = 0; c < columns->count; ++c)
        if (firstBorrower(columnAt(columns, c), d) == nullptr) return false;
    for (int64_t c = 0; c < columns->count; ++c) BorrowParagraph(firstBorrower(columnAt(columns, c), d), d, false, true);
    return true;
}

// Adds to the spacing before of the column's first paragraph, or after of its last; objects that
// are not paragraphs are passed over.
bool WzDocxPageSection::GiveYSpaceByColum(float amount, bool atStart, WzArray* column) {
    if (amount < 0 || column == nullptr) return false;
    for (int64_t k = 0; k < column->count; ++k) {
        WzDocxParagraph* paragraph = paragraphAt(column, atStart ? k : column->count - 1 - k);
        if (paragraph == nullptr) continue;
        if (atStart)
            paragraph->setSpaceLineBefore(paragraph->pProperty.spacing.before + amount);
        else
            paragraph->setSpaceLineAfter(paragraph->pProperty.spacing.after + amount);
        return true;
    }
    return false;
}

bool WzDocxPageSection::GiveYSpaceByColumGroup(float amount, bool atStart, WzArray* columns) {
    if (amount < 0 || isEmptyGroup(columns)) return false;
    bool given = false;
    // The call stands before || so every column gets the space even after one has taken it.
    for (int64_t c = 0; c < columns->count; ++c) given = GiveYSpaceByColum(amount, atStart, columnAt(columns, c)) || given;
    return given;
}

// With lead 30, a later column opened by a column break whose first paragraph has 10 before makes
// this true; one with 29.5 does not.
bool WzDocxPageSection::FirstColumnHeadSpaceAsBlanks(WzArray* columns) {
    if (columns == nullptr || columns->count < 2) return false;
    auto firstOf = [columns](int64_t c) {
        auto* column = WzCast<WzArray>(columns->objects[c]);
        return column != nullptr && column->count > 0 ? paragraphAt(column, 0) : nullptr;
    };
    const WzDocxParagraph* first = firstOf(0);
    if (first == nullptr) return false;
    const float lead = first->pProperty.spacing.before;
    // A column standing up to a point lower than the page has it is let be
    // (columns level but for rounding; a blank paragraph of a point or less
    // is not written at all).
    constexpr float kLeastLower = 1.0f;
    if (!std::isfinite(lead) || !(lead > kLeastLower)) return false;
    for (int64_t c = 1; c < columns->count; ++c) {
        const WzDocxParagraph* other = firstOf(c);
        if (other != nullptr && other->isColumnBreakBefore && other->pProperty.spacing.before + kLeastLower < lead)
            return true;
    }
    return false;
}

// The blanks fill p's space before, starting where that space starts above p's content.
void WzDocxPageSection::writeBeforeBlankParagraphs(WzDocxParagraph* p) {
    if (p == nullptr || xmlObjectArray == nullptr) return;
    WzDocx_SectPr sectPr = p->sectProperty;
    sectPr.visible = false;
    WzArray* blanks = WzDocxParagraph::BlankParagraphs(
        p->pProperty.spacing.before, p->pProperty.spacing.line, p->pProperty.ind.left, p->pProperty.ind.right,
        p->pProperty.jc, p->rProperty, sectPr, p->contentFrame.origin.y - p->pProperty.spacing.before, p->columnFrame);
    for (int64_t i = 0; i < blanks->count; ++i) {
        WzDocxParagraph* blank = paragraphAt(blanks, i);
        // The first blank takes over p's column break, so the new column opens with the blanks.
        if (i == 0 && blank != nullptr && p->isColumnBreakBefore) blank->isColumnBreakBefore = true;
        xmlObjectArray->addObject(blanks->objects[i]);
    }
    blanks->release();
}

WzRect WzDocxPageSection::FrameOfParagraphArray(WzArray* paragraphs, bool useColumnFrame) {
    WzRect area = WzRectZero;
    if (paragraphs == nullptr) return area;
    for (int64_t i = 0; i < paragraphs->count; ++i) {
        WzDocxParagraph* paragraph = paragraphAt(paragraphs, i);
        if (paragraph == nullptr) continue;
        const WzRect content = paragraph->contentFrame;
        if (!(content.size.width > 0.5f) || !(content.size.height > 0.5f)) continue;
        // A zero height means nothing is taken yet; the first paragraph over half a point each way
        // sets the area, across its column frame when asked, and later ones only widen it by their
        // content frames.
        if (!(area.size.height > 0)) {
            const WzRect across = useColumnFrame ? paragraph->columnFrame : content;
            area = {{across.origin.x, content.origin.y}, {across.size.width, content.size.height}};
        } else {
            area = WzRectUnion(area, content);
        }
    }
    return area;
}
