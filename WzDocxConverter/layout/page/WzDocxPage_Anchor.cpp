// Anchoring floating pictures (images, drawings, text boxes, text paths) to
// the paragraphs of the page's sections.
#include <algorithm>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunPict.h"

namespace {

WzDocxPageSection* sectionAt(WzArray* sections, int64_t i)
{
    return WzCast<WzDocxPageSection>(sections->objectAtIndex(static_cast<int>(i)));
}

}  // namespace

void WzDocxPage::insertRunPictArray(WzArray* picts)
{
    if (picts == nullptr || picts->count == 0 || pageSectionArray == nullptr) return;
    const int64_t sectionCount = pageSectionArray->count;

    // The paragraph that takes a picture no section places: the first
    // paragraph of the page.
    WzDocxParagraph* fallback = nullptr;
    for (int64_t s = 0; s < sectionCount && fallback == nullptr; ++s) {
        if (WzDocxPageSection* section = sectionAt(pageSectionArray, s)) fallback = section->firstParagraph(true);
    }

    std::vector<WzDocxParagraph*> targets;
    for (int64_t i = 0; i < picts->count; ++i) {
        auto* pict = WzCast<WzDocxRunPict>(picts->objectAtIndex(static_cast<int>(i)));
        if (pict == nullptr) continue;
        const WzRect rect = pict->displayRect();
        WzDocxParagraph* target = nullptr;
        for (int64_t s = sectionCount - 1; s >= 0 && target == nullptr; --s) {
            WzDocxPageSection* section = sectionAt(pageSectionArray, s);
            if (section != nullptr && section->sectionFrame.origin.y < rect.origin.y)
                target = section->paragraphForInsertPoint(rect.origin, true);
        }
        if (target == nullptr) {
            // A page without any paragraph (only pictures) still keeps its
            // pictures: they hang on a blank paragraph at the top of the
            // first section.
            if (fallback == nullptr) {
                for (int64_t s = 0; s < sectionCount && fallback == nullptr; ++s) {
                    if (WzDocxPageSection* section = sectionAt(pageSectionArray, s))
                        fallback = section->insertBlankAnchorParagraph();
                }
            }
            target = fallback;
        }
        if (target != nullptr) {
            target->insertRunPict(pict);
            if (targets.empty() || targets.back() != target) targets.push_back(target);
        }
    }
    // Each paragraph once; the order of paragraphs does not matter here.
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    for (WzDocxParagraph* target : targets) target->orderRightToLeftTextBoxes();
}
