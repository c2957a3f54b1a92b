// Labels of figures and flow charts, and small text set over larger text,
// become text boxes placed where the page has them: the labels with the
// figure's shapes, so that the figure takes its own height in the flow
// instead of a stack of one-word paragraphs.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxBidiText.h"
#include "WzDocxFigureLabels.h"
#include "WzDocxPage.h"
#include "WzDocxRectGrid.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzPath.h"
#include "WzString.h"

namespace {

// A segment leaning more than this in both directions is slanted.
constexpr float kLean = 0.5f;

size_t nonBlankCharacters(WzDocxRunText* run)
{
    if (run->isBankSpaceRunText()) return 0;
    size_t count = 0;
    const char* text = run->text->UTF8String();
    for (int64_t i = 0; text && i < run->text->byteLength(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes do not begin a character.
        if ((c & 0xC0) != 0x80 && c != ' ' && c != '\t' && c != '\n' && c != '\r') ++count;
    }
    return count;
}

// The room a reader may need right of a label box holding one line of
// right-to-left text: the height of its tallest run, or 0 for a box of
// several lines or of left-to-right text.  The page may draw such text in
// letter forms narrower than the joined forms a reader draws (an Urdu heh
// against the Arabic one), and a reader drops the letter spacing that made
// up for it: the line comes out wider than its box, wraps, and the box cuts
// its second line off.  A reader draws these lines against the box's left
// edge, so room on the right leaves the text where it stands.
float rightToLeftLineRoom(WzArray* runs)
{
    std::string text;
    float top = 0, bottom = 0, tallest = 0;
    bool any = false;
    for (int64_t i = 0; runs && i < runs->count; ++i) {
        auto* run = WzCast<WzDocxRunText>(runs->objects[i]);
        if (!run || run->isBankSpaceRunText() || !run->text) continue;
        const WzRect frame = run->displayRect();
        const float middle = frame.origin.y + frame.size.height / 2;
        if (any && !(middle > top && middle < bottom)) return 0;  // a second line
        if (!any) {
            top = WzRectGetMinY(frame);
            bottom = WzRectGetMaxY(frame);
        }
        any = true;
        tallest = std::max(tallest, frame.size.height);
        if (const char* bytes = run->text->UTF8String()) text += bytes;
    }
    if (!any || !WzDocxBidiText::IsMainlyRightToLeft(text.c_str())) return 0;
    return std::isfinite(tallest) && tallest > 0 ? tallest : 0;
}

}  // namespace

bool WzDocxPage::IsDrawnFreely(WzPath* path)
{
    if (!path) return false;
    WzPoint current = WzPointZero, start = WzPointZero;
    const auto slanted = [](WzPoint a, WzPoint b) {
        return std::fabs(b.x - a.x) > kLean && std::fabs(b.y - a.y) > kLean;
    };
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement& element = path->elements[i];
        switch (element.type) {
        case kWzPathElementTypeMoveToPoint:
            current = start = element.points[0];
            break;
        case kWzPathElementTypeAddLineToPoint:
            if (slanted(current, element.points[0])) return true;
            current = element.points[0];
            break;
        case kWzPathElementTypeAddQuadCurveToPoint:
        case kWzPathElementTypeAddCurveToPoint:
            return true;
        case kWzPathElementTypeCloseSubpath:
            if (slanted(current, start)) return true;
            current = start;
            break;
        default:
            break;
        }
    }
    return false;
}

void WzDocxPage::labelsToTextBoxes(WzArray* labels)
{
    if (!labels || labels->count == 0) return;
    std::stable_sort(labels->objects, labels->objects + labels->count, [](WzObject* x, WzObject* y) {
        return static_cast<WzDocxRun*>(x)->pdfScanIndex < static_cast<WzDocxRun*>(y)->pdfScanIndex;
    });
    // The grouping drops duplicates and blanks from the list it is given;
    // every label leaves the main text all the same.
    WzArray* grouped = new WzArray();
    grouped->addObjectsFromArray(labels);
    WzArray* groups = CreateTextboxArrayWithRunTextArray(grouped);
    for (int64_t g = 0; groups && g < groups->count; ++g) {
        auto* group = static_cast<WzArray*>(groups->objects[g]);
        WzDocxRunTextBox* box = NewTextBoxWithRunTextArray(group, this);
        if (box) {
            // Written wider once its text is laid out, so the layout is the
            // box's own; only the room past its right edge grows, and the
            // box stays on the page.
            WzDocxTextBoxInfo* info = box->getPictInfo();
            const float free = sectProperty.pgSz.width - (info->displayX + info->displayWidth);
            info->writtenRoomRight = std::max(0.0f, std::min(rightToLeftLineRoom(group), free));
            textBoxArray->addObject(box);
            box->release();
        }
    }
    if (groups) groups->release();
    grouped->release();
    runTextArray->removeObjectsInArray(labels);
}

void WzDocxPage::convertFigureLabels2TextBoxes()
{
    if (runTextArray->count == 0 || pathArray->count == 0) return;
    if (size_t(pathArray->count) > WzDocxFigureLabels::kMostShapes ||
        size_t(runTextArray->count) > WzDocxFigureLabels::kMostWords)
        return;
    std::vector<WzDocxFigureLabels::Shape> shapes;
    for (int64_t i = 0; i < pathArray->count; ++i) {
        auto* path = WzCast<WzDocxRunPath>(pathArray->objects[i]);
        // A letter drawn by its outline is text the page sets, in a line or
        // a table's cell; its curves make no figure of the rules about it
        // (a chart of a legacy font's letters became a figure whose row
        // names went into text boxes).
        if (!path || path->isAnnotation || path->isLetterGlyph || !path->pictInfo) continue;
        // A displayed formula's rules and glyph outlines are no figure's
        // shapes: taken for one, its delimiters left it as labels.
        if (isFormulaMark(path)) continue;
        shapes.push_back({path->boundingBox, IsDrawnFreely(path->runWzPath)});
    }
    const std::vector<WzRect> figures =
        WzDocxFigureLabels::Figures(shapes, WzSize{sectProperty.pgSz.width, sectProperty.pgSz.height});
    if (figures.empty()) return;

    std::vector<WzDocxFigureLabels::Word> words;
    std::vector<WzDocxRunText*> runs;
    for (int64_t i = 0; i < runTextArray->count; ++i) {
        auto* run = WzCast<WzDocxRunText>(runTextArray->objects[i]);
        if (!run) continue;
        runs.push_back(run);
        words.push_back({run->displayRect(), nonBlankCharacters(run)});
    }
    const std::vector<long> figureOf = WzDocxFigureLabels::Labels(figures, words);
    bool any = false;
    for (size_t f = 0; f < figures.size(); ++f) {
        WzArray* labels = new WzArray();
        for (size_t w = 0; w < runs.size(); ++w)
            if (figureOf[w] == long(f)) labels->addObject(runs[w]);
        // A figure whose words are all blanks keeps them where they are.
        bool hasWords = false;
        for (int64_t i = 0; i < labels->count && !hasWords; ++i)
            hasWords = !static_cast<WzDocxRunText*>(labels->objects[i])->isBankSpaceRunText();
        if (hasWords) {
            labelsToTextBoxes(labels);
            any = true;
        }
        labels->release();
    }
    if (any) updateAllPDFScanIndex();
}

std::vector<size_t> WzDocxPage::TextOverTextPositions(const std::vector<WzRect>& frames, const std::vector<bool>& blank)
{
    std::vector<size_t> over;
    if (frames.size() < 2 || blank.size() != frames.size()) return over;
    // A holder is at least twice as high as the run it holds, so only runs
    // that high above the lowest run can hold one, and only runs half as high
    // as the highest can be held: a page of text in one size (a long column
    // of lines) is settled without a grid.
    float lowest = 0, highest = 0;
    bool anyRun = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        const float h = frames[i].size.height;
        if (blank[i]) continue;
        if (h > highest) highest = h;
        if (!(frames[i].size.width > 0) || !(h > 0)) continue;
        lowest = anyRun ? std::min(lowest, h) : h;
        anyRun = true;
    }
    if (!anyRun || !(highest >= 2 * lowest)) return over;
    std::vector<WzRect> holders;
    std::vector<int> holderIds;
    for (size_t i = 0; i < frames.size(); ++i)
        if (!blank[i] && frames[i].size.height >= 2 * lowest) {
            holders.push_back(frames[i]);
            holderIds.push_back(int(i));
        }
    WzDocxRectGrid grid(holders);
    for (size_t k = 0; k < holders.size(); ++k) grid.insert(holderIds[k], holders[k]);
    // Each small run with the one larger run it lies within.
    std::vector<std::pair<size_t, size_t>> within;
    std::vector<int> near;
    for (size_t i = 0; i < frames.size(); ++i) {
        const WzRect small = frames[i];
        if (blank[i] || !(small.size.width > 0) || !(small.size.height > 0) || !(2 * small.size.height <= highest))
            continue;
        const float middle = small.origin.y + small.size.height / 2;
        near.clear();
        grid.query(small, 0, near);
        long holder = -1;
        for (int id : near) {
            const WzRect large = frames[size_t(id)];
            if (size_t(id) != i && !blank[size_t(id)] && large.size.height >= 2 * small.size.height &&
                WzRectGetMinX(large) <= WzRectGetMinX(small) && WzRectGetMaxX(small) <= WzRectGetMaxX(large) &&
                middle > WzRectGetMinY(large) && middle < WzRectGetMaxY(large)) {
                holder = id;
                break;
            }
        }
        if (holder >= 0) within.emplace_back(i, size_t(holder));
    }
    // A larger run holding several is large type laid over text (a
    // watermark over a paragraph), not a mark set on a heading: its text
    // stays in the flow.
    std::vector<size_t> held(frames.size(), 0);
    for (const auto& w : within) ++held[w.second];
    for (const auto& w : within)
        if (held[w.second] == 1) over.push_back(w.first);
    return over;
}

void WzDocxPage::convertTextOverText2TextBoxes()
{
    if (runTextArray->count < 2) return;
    std::vector<WzDocxRunText*> runs;
    std::vector<WzRect> frames;
    std::vector<bool> blank;
    for (int64_t i = 0; i < runTextArray->count; ++i) {
        auto* run = WzCast<WzDocxRunText>(runTextArray->objects[i]);
        if (!run) continue;
        runs.push_back(run);
        frames.push_back(run->displayRect());
        blank.push_back(run->isBankSpaceRunText());
    }
    const std::vector<size_t> over = TextOverTextPositions(frames, blank);
    if (over.empty()) return;
    WzArray* labels = new WzArray();
    for (size_t p : over) labels->addObject(runs[p]);
    labelsToTextBoxes(labels);
    labels->release();
    updateAllPDFScanIndex();
}
