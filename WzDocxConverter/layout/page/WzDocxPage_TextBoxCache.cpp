// The text box and text path the page parser is collecting, kept on the page
// until the parser closes them into runs.
#include <algorithm>

#include "WzArray.h"
#include "WzDocxPage.h"
#include "WzDocxParagraph.h"
#include "WzDocxTextBoxInfo.h"
#include "WzDocxTextPathInfo.h"
#include "WzString.h"

namespace {

// Unchecked cast of the object at index i; callers keep i below the array's count.
WzDocxParagraph* ParagraphAt(WzArray* paragraphs, int64_t i)
{
    return static_cast<WzDocxParagraph*>(paragraphs->objectAtIndex(static_cast<int>(i)));
}

}  // namespace

// Appends a paragraph for the box's next line that takes the run and paragraph properties of the
// one before, so every line of a box shares its formatting. The caller gets the pointer without a
// reference of its own.
WzDocxParagraph* WzDocxPage::cachedTextBoxNewParagraph()
{
    WzDocxParagraph* last = cachedTextBoxLastParagraph();
    WzDocxParagraph* paragraph = new WzDocxParagraph();
    if (last) {
        // Resolving first turns the last paragraph's measured extents into its spacing, so the new
        // paragraph copies that spacing rather than the defaults.
        last->resolvePProperty();
        paragraph->pProperty = last->pProperty;
        paragraph->rProperty = last->rProperty;
    }
    cachedTextBoxParagraphArray->addObject(paragraph);
    paragraph->release();
    return paragraph;
}

// Creates the array on first use so that cachedTextBoxNewParagraph has somewhere to add; returns
// null while the array is empty.
WzDocxParagraph* WzDocxPage::cachedTextBoxLastParagraph()
{
    if (!cachedTextBoxParagraphArray) {
        cachedTextBoxParagraphArray = new WzArray();
    }
    const int64_t n = cachedTextBoxParagraphArray->count;
    return n > 0 ? ParagraphAt(cachedTextBoxParagraphArray, n - 1) : nullptr;
}

// Adds up each paragraph's line spacing, and is 0 with no array; three lines of 14 give 42.
float WzDocxPage::cachedTextBoxHeight()
{
    float height = 0;
    const int64_t n = cachedTextBoxParagraphArray ? cachedTextBoxParagraphArray->count : 0;
    for (int64_t i = 0; i < n; ++i) {
        height += ParagraphAt(cachedTextBoxParagraphArray, i)->pProperty.spacing.line;
    }
    return height;
}

// Only each paragraph's first line counts; with no paragraphs the result is 0.
float WzDocxPage::cachedTextBoxWidthMax()
{
    float width = 0;
    const int64_t n = cachedTextBoxParagraphArray ? cachedTextBoxParagraphArray->count : 0;
    for (int64_t i = 0; i < n; ++i) {
        width = std::max(width, ParagraphAt(cachedTextBoxParagraphArray, i)->allTextWidth_FirstLine());
    }
    return width;
}

// Each pointer is nulled after release, so this may run twice, and the next box starts from a
// fresh array.
void WzDocxPage::_releaseTextBoxCache()
{
    if (cachedTextBoxParagraphArray) {
        cachedTextBoxParagraphArray->release();
        cachedTextBoxParagraphArray = nullptr;
    }
    if (cachedTextBoxInfo) {
        cachedTextBoxInfo->release();
        cachedTextBoxInfo = nullptr;
    }
    if (cachedTextPathInfo) {
        cachedTextPathInfo->release();
        cachedTextPathInfo = nullptr;
    }
    if (cachedTextPathText) {
        cachedTextPathText->release();
        cachedTextPathText = nullptr;
    }
}
