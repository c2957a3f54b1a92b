// Displayed formulas keep the page's geometry: their glyph strings leave the
// main text for text boxes placed where the page draws them, and their
// fraction rules stay drawings.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <string>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxDisplayFormulas.h"
#include "WzDocxPage.h"
#include "WzDocxRunPath.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxTable.h"
#include "WzString.h"

namespace {

// Strings on base lines closer than this (points) and less than this share
// of their size apart go into one box.
constexpr float kBoxBase = 0.3f;
constexpr float kBoxGap = 0.5f;
// A glyph outline this many times its font's size high is a sized glyph's:
// a \Big delimiter (1.8 em) passes, a parenthesis of a text face (an em)
// does not.
constexpr float kTallGlyph = 1.45f;
// A font box whose base line lies less than this share of its height under
// its top hangs from its base line.
constexpr float kLeastAscentShare = 0.6f;

bool level(const WzDocxRunText* run)
{
    const float r = run->ctmInfo.rotation;
    return std::fabs(r) < 0.5f || std::fabs(r - 360.0f) < 0.5f;
}

float sizeOf(const WzDocxRunText* run) { return run->rProperty.sz > 0 ? run->rProperty.sz : run->ctmInfo.fontSize.height; }

// TeX's maths fonts and the maths fonts of Unicode typesetting, by name (a
// subset's six-letter tag aside).
bool isMathsFont(const char* name)
{
    if (!name) return false;
    const char* plus = std::strchr(name, '+');
    if (plus && plus - name == 6) name = plus + 1;
    std::string lower;
    for (const char* c = name; *c; ++c) lower += char(std::tolower(static_cast<unsigned char>(*c)));
    static const char* const kPrefixes[] = {"cmmi", "cmsy", "cmex", "cmbsy", "msam", "msbm", "eufm", "eusm",
                                            "rsfs", "esint", "stmary", "wasy"};
    for (const char* prefix : kPrefixes)
        if (lower.compare(0, std::strlen(prefix), prefix) == 0) return true;
    return lower.find("math") != std::string::npos;
}

bool isLetter(uint32_t c)
{
    return (c < 0x80 && std::isalpha(int(c))) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x52F);
}

// The characters of `text` (UTF-8).
std::vector<uint32_t> charactersOf(const WzString* text)
{
    std::vector<uint32_t> out;
    if (!text) return out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text->UTF8String());
    const int64_t n = text->byteLength();
    for (int64_t i = 0; s && i < n;) {
        uint32_t c = s[i];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= 0x3Fu >> extra;
        ++i;
        for (; extra > 0 && i < n && (s[i] & 0xC0) == 0x80; --extra, ++i) c = (c << 6) | (s[i] & 0x3F);
        out.push_back(c);
    }
    return out;
}

// A relation or operator a formula sets: equals, plus and minus, order,
// similarity, membership, arrows, big operators.
bool isSign(uint32_t c)
{
    static const uint32_t kSigns[] = {'=', '+', '<', '>', 0xB1, 0xD7, 0x2212, 0x2192, 0x21D2, 0x21D4, 0x2208,
                                      0x2211, 0x220F, 0x222B, 0x221D, 0x223C, 0x2248, 0x2260, 0x2261, 0x2264,
                                      0x2265, 0x2282, 0x2286, 0x2190};
    return std::find(std::begin(kSigns), std::end(kSigns), c) != std::end(kSigns);
}

// A dot a formula sets in a row of them: full stop, middle and centred
// dots, the ellipses (a blank between them too).
bool isDot(uint32_t c)
{
    static const uint32_t kDots[] = {' ', '.', 0xB7, 0x2026, 0x2219, 0x22C5, 0x22EE, 0x22EF, 0x22F1};
    return std::find(std::begin(kDots), std::end(kDots), c) != std::end(kDots);
}

// An equation's number: "(25)", "(1.2)", "(3a)", "(A.1)".
bool isEquationNumber(const std::vector<uint32_t>& text)
{
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (e - b < 3 || text[b] != '(' || text[e - 1] != ')') return false;
    size_t i = b + 1;
    if (text[i] >= 'A' && text[i] <= 'Z' && i + 1 < e - 1 && text[i + 1] == '.') i += 2;
    bool digits = false;
    for (; i < e - 1; ++i) {
        const uint32_t c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && digits && i + 1 < e - 1 && text[i + 1] >= '0' && text[i + 1] <= '9') {
            continue;
        } else if (c >= 'a' && c <= 'z' && digits && i + 2 == e) {
            continue;
        } else {
            return false;
        }
    }
    return digits;
}

// Marks the strings of each equation number: a word of text strings on one
// base line, each close after the last (a page may set each character as a
// string of its own), reading as one.
void markEquationNumbers(std::vector<WzDocxDisplayFormulas::Glyphs>& glyphs,
                         const std::vector<std::vector<uint32_t>>& texts)
{
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return glyphs[a].base < glyphs[b].base; });
    std::vector<size_t> line, word;
    std::vector<uint32_t> text;
    const auto closeWord = [&]() {
        if (!word.empty() && isEquationNumber(text))
            for (size_t i : word) glyphs[i].number = true;
        word.clear();
        text.clear();
    };
    const auto closeLine = [&]() {
        std::stable_sort(line.begin(), line.end(), [&](size_t a, size_t b) { return glyphs[a].left < glyphs[b].left; });
        for (size_t i : line) {
            const auto& g = glyphs[i];
            // A number set in maths mode takes its full stop from the maths
            // italic: "(1.1)".
            const bool apart = !word.empty() && g.left - glyphs[word.back()].right > 0.2f * g.size;
            const bool point = g.maths && !word.empty() && !apart && texts[i] == std::vector<uint32_t>{'.'};
            if (!word.empty() && ((g.maths && !point) || apart)) closeWord();
            if (g.maths && !point) continue;
            word.push_back(i);
            text.insert(text.end(), texts[i].begin(), texts[i].end());
        }
        closeWord();
        line.clear();
    };
    for (size_t i : order) {
        if (!line.empty() && glyphs[i].base - glyphs[line.front()].base > WzDocxDisplayFormulas::kSameBase) closeLine();
        line.push_back(i);
    }
    closeLine();
}

// Letters and words of four letters or more in `text`.
void countWords(const std::vector<uint32_t>& text, size_t* letters, size_t* words)
{
    *letters = *words = 0;
    size_t run = 0;
    for (uint32_t c : text) {
        if (isLetter(c)) {
            ++*letters;
            ++run;
        } else {
            if (run >= 4) ++*words;
            run = 0;
        }
    }
    if (run >= 4) ++*words;
}

// Whether a tall delimiter's outline is the one drawn for `run`'s
// character: its middle within the run's advance (a point's slack), its
// height within the height it is drawn at of the base line.  A sized
// glyph of TeX's extension font hangs from the base line, a centred one
// straddles it.
bool outlines(const WzDocxRunPath* path, const WzDocxRunText* run)
{
    if (!(run->rProperty.drawnHeight > 0) && !run->rProperty.drawnAccent) return false;
    const WzRect box = path->boundingBox;
    const float x = WzRectGetMidX(box);
    // A wide accent stands within an em of its base line.
    const float height = run->rProperty.drawnHeight > 0 ? run->rProperty.drawnHeight : 1.0f;
    const float reach = height * sizeOf(run), base = run->yBase();
    return x >= std::min(run->ctmInfo.xLeft, run->ctmInfo.xRight) - 1 &&
           x <= std::max(run->ctmInfo.xLeft, run->ctmInfo.xRight) + 1 && WzRectGetMinY(box) < base + reach &&
           WzRectGetMaxY(box) > base - reach;
}

std::vector<const WzDocxRunPath*> delimiterOutlines(WzArray* paths)
{
    std::vector<const WzDocxRunPath*> found;
    for (int64_t i = 0; i < paths->count; ++i) {
        auto* path = WzCast<WzDocxRunPath>(paths->objects[i]);
        if (path && path->isDelimiterOutline) found.push_back(path);
    }
    return found;
}

// A string whose font box hangs mostly under its base line (TeX's symbol
// font gives its minus a descent larger than its ascent) makes the line of
// its box taller than its letters', and a word processor sets a line of
// exact height on a base line four fifths of the way down: the string, a
// fraction's denominator with it, stood points low.  Its box is made the
// height a letter of its size stands over and under its base line.  Glyphs
// that do hang from it keep their boxes: the extension font's operators and
// delimiters, and the radical sign, drawn under the base line.
bool hangsFromBaseLine(const WzDocxRunText* run)
{
    std::string lower;
    for (const char* c = run->rProperty.fontName.c_str(); *c; ++c)
        lower += char(std::tolower(static_cast<unsigned char>(*c)));
    if (lower.find("cmex") != std::string::npos || lower.find("extension") != std::string::npos) return true;
    const std::vector<uint32_t> text = charactersOf(run->text);
    return std::find(text.begin(), text.end(), uint32_t(0x221A)) != text.end();
}

void standOnBaseLine(WzDocxRunText* run)
{
    if (hangsFromBaseLine(run)) return;
    WzPDFCTMInfo& c = run->ctmInfo;
    const float top = c.outlineY[0], bottom = c.outlineY[4], base = run->yBase(), size = sizeOf(run);
    if (!(bottom > top) || !(size > 0) || !(base - top < kLeastAscentShare * (bottom - top))) return;
    const float newTop = base - 0.75f * size, newBottom = base + 0.25f * size;
    c.outlineY[0] = c.outlineY[1] = newTop;
    c.outlineY[3] = c.outlineY[4] = newBottom;
    c.frame.origin.y = newTop;
    c.frame.size.height = newBottom - newTop;
    c.nextTopLeft.y = newTop;
    c.bottomLeft.y = newBottom;
}

bool inStrip(const WzRect& strip, float x, float y)
{
    return x >= WzRectGetMinX(strip) - 1 && x <= WzRectGetMaxX(strip) + 1 && y > WzRectGetMinY(strip) &&
           y < WzRectGetMaxY(strip);
}

}  // namespace

bool WzDocxPage::isFormulaMark(const WzDocxRunPath* path) const
{
    if (path->isDelimiterOutline || std::binary_search(displayRules.begin(), displayRules.end(), path)) return true;
    if (!path->isTextlessGlyph || !isMathsFont(path->rProperty.fontName.c_str())) return false;
    const WzRect box = path->boundingBox;
    for (const WzRect& strip : displayStrips)
        if (inStrip(strip, WzRectGetMidX(box), WzRectGetMidY(box))) return true;
    return false;
}

bool WzDocxPage::inDisplayStrip(const WzDocxRunText* run) const
{
    if (!level(run)) return false;
    const float x = (run->ctmInfo.xLeft + run->ctmInfo.xRight) / 2, y = run->yBase() - 0.25f * sizeOf(run);
    for (const WzRect& strip : displayStrips)
        if (inStrip(strip, x, y)) return true;
    return false;
}

void WzDocxPage::dropDelimiterOutlines(const std::vector<const WzDocxRunPath*>& keep)
{
    WzArray* dropped = new WzArray();
    for (int64_t i = 0; i < pathArray->count; ++i) {
        auto* path = WzCast<WzDocxRunPath>(pathArray->objects[i]);
        if (path && path->isDelimiterOutline && !std::binary_search(keep.begin(), keep.end(), path))
            dropped->addObject(path);
    }
    if (dropped->count > 0) pathArray->removeObjectsInArray(dropped);
    dropped->release();
}

void WzDocxPage::findDisplayFormulas()
{
    displayStrips.clear();
    displayRules.clear();
    if (runTextArray->count > 0) findDisplayStrips();
    // Until a display takes them, the delimiters stay as they were written:
    // the outlines of those outside every strip leave before any other step
    // weighs them as drawings.
    std::vector<const WzDocxRunPath*> keep;
    for (int64_t i = 0; i < pathArray->count; ++i) {
        auto* path = WzCast<WzDocxRunPath>(pathArray->objects[i]);
        if (!path || !path->isDelimiterOutline) continue;
        const WzRect box = path->boundingBox;
        for (const WzRect& strip : displayStrips)
            if (inStrip(strip, WzRectGetMidX(box), WzRectGetMidY(box))) {
                keep.push_back(path);
                break;
            }
    }
    std::sort(keep.begin(), keep.end());
    dropDelimiterOutlines(keep);
    // A wide accent whose outline no display keeps is the character it was.
    const std::vector<const WzDocxRunPath*> kept = delimiterOutlines(pathArray);
    for (int64_t i = 0; i < runTextArray->count; ++i) {
        auto* run = WzCast<WzDocxRunText>(runTextArray->objects[i]);
        if (run && run->rProperty.drawnAccent)
            run->rProperty.drawnAccent = std::any_of(kept.begin(), kept.end(),
                                                     [&](const WzDocxRunPath* path) { return outlines(path, run); });
    }
}

void WzDocxPage::findDisplayStrips()
{
    const std::vector<const WzDocxRunPath*> outlinePaths = delimiterOutlines(pathArray);
    std::vector<WzDocxDisplayFormulas::Glyphs> glyphs;
    std::vector<std::vector<uint32_t>> texts;
    for (int64_t i = 0; i < runTextArray->count; ++i) {
        auto* run = WzCast<WzDocxRunText>(runTextArray->objects[i]);
        if (!run || run->isAnnotation || run->isBankSpaceRunText() || !level(run)) continue;
        const float size = sizeOf(run);
        WzDocxDisplayFormulas::Glyphs g =
            WzDocxDisplayFormulas::Extent(run->ctmInfo.xLeft, run->ctmInfo.xRight, run->yBase(), size);
        if (g.right < g.left) std::swap(g.left, g.right);
        g.tall = run->rProperty.drawnHeight > 0;
        if (g.tall) {
            // Where its outline stands; without one, its middle on the
            // formula's axis, a quarter of its size up.
            const float axis = g.base - 0.25f * size, half = 0.5f * run->rProperty.drawnHeight * size;
            g.top = axis - half;
            g.bottom = axis + half;
            bool first = true;
            for (const WzDocxRunPath* path : outlinePaths)
                if (outlines(path, run)) {
                    const float top = WzRectGetMinY(path->boundingBox), bottom = WzRectGetMaxY(path->boundingBox);
                    g.top = first ? top : std::min(g.top, top);
                    g.bottom = first ? bottom : std::max(g.bottom, bottom);
                    first = false;
                }
        }
        g.maths = g.tall || isMathsFont(run->rProperty.fontName.c_str());
        const std::vector<uint32_t> text = charactersOf(run->text);
        if (!g.maths) countWords(text, &g.letters, &g.longWords);
        g.sign = std::any_of(text.begin(), text.end(), isSign);
        // A code listing takes its braces and backslashes from TeX's symbol font.
        g.mathsLetters = g.maths && (g.sign || std::any_of(text.begin(), text.end(), isLetter));
        g.dots = g.maths && std::all_of(text.begin(), text.end(), isDot) &&
                 std::any_of(text.begin(), text.end(), [](uint32_t c) { return c != ' '; });
        texts.push_back(text);
        glyphs.push_back(g);
    }
    markEquationNumbers(glyphs, texts);
    // A tall glyph of a maths font that carries no text is drawn as its
    // outline: a bracket around a matrix, its rows further apart than any
    // stack, is the display's only mark.
    for (int64_t i = 0; i < pathArray->count; ++i) {
        auto* path = WzCast<WzDocxRunPath>(pathArray->objects[i]);
        if (!path || !path->isTextlessGlyph || path->isAnnotation) continue;
        const WzRect box = path->boundingBox;
        const float size = path->rProperty.sz;
        if (!(size > 0) || !(box.size.height >= kTallGlyph * size) || !isMathsFont(path->rProperty.fontName.c_str()))
            continue;
        WzDocxDisplayFormulas::Glyphs g = WzDocxDisplayFormulas::Extent(
            WzRectGetMinX(box), WzRectGetMaxX(box), WzRectGetMidY(box) + 0.25f * size, size);
        g.top = WzRectGetMinY(box);
        g.bottom = WzRectGetMaxY(box);
        g.tall = g.maths = true;
        glyphs.push_back(g);
    }
    std::vector<WzRect> rules;
    std::vector<const WzDocxRunPath*> rulePaths;
    for (int64_t i = 0; i < pathArray->count; ++i) {
        auto* path = WzCast<WzDocxRunPath>(pathArray->objects[i]);
        if (!path || path->isAnnotation || !path->pictInfo || path->isDelimiterOutline) continue;
        const WzRect box = path->boundingBox;
        if (box.size.height <= WzDocxDisplayFormulas::kThickestRule &&
            box.size.width >= WzDocxDisplayFormulas::kShortestRule && !IsDrawnFreely(path->runWzPath)) {
            rules.push_back(box);
            rulePaths.push_back(path);
        }
    }
    for (const auto& strip : WzDocxDisplayFormulas::Find(glyphs, rules)) {
        float left = 0, right = 0;
        for (size_t k = 0; k < strip.glyphs.size(); ++k) {
            const auto& g = glyphs[strip.glyphs[k]];
            left = k == 0 ? g.left : std::min(left, g.left);
            right = k == 0 ? g.right : std::max(right, g.right);
        }
        displayStrips.push_back({{left, strip.top}, {right - left, strip.bottom - strip.top}});
        for (size_t k : strip.rules) displayRules.push_back(rulePaths[k]);
    }
    std::sort(displayRules.begin(), displayRules.end());
}

void WzDocxPage::convertDisplayFormulas2TextBoxes()
{
    if (displayStrips.empty()) return;
    const std::vector<const WzDocxRunPath*> outlinePaths = delimiterOutlines(pathArray);
    std::vector<const WzDocxRunPath*> shown;
    // A tall delimiter drawn by its outline: its character stays for its
    // text, unseen and in a box of its own, where its width moves nothing.
    const auto drawnByOutline = [&](WzDocxRunText* run) {
        bool any = false;
        for (const WzDocxRunPath* path : outlinePaths)
            if (outlines(path, run)) {
                shown.push_back(path);
                any = true;
            }
        if (any) {
            run->rProperty.vanish = true;
            run->rProperty.drawnHeight = 0;
            run->rProperty.drawnAccent = false;
        }
        return any;
    };
    // A run goes into one box: a delimiter's outline may place it in a
    // strip its own line misses.
    std::unordered_set<const WzDocxRunText*> taken;
    WzArray* leaving = new WzArray();
    for (const WzRect& strip : displayStrips) {
        bool inTable = false;
        for (int64_t t = 0; t < tableArray->count && !inTable; ++t)
            if (auto* table = dynamic_cast<WzDocxTable*>(tableArray->objects[t]))
                inTable = WzRectIntersectsRect(table->bounds, strip);
        if (inTable) continue;
        // The strip's strings: each one whose middle lies within it.
        std::vector<WzDocxRunText*> runs;
        for (int64_t i = 0; i < runTextArray->count; ++i) {
            auto* run = WzCast<WzDocxRunText>(runTextArray->objects[i]);
            if (!run || run->isAnnotation || !level(run) || taken.count(run)) continue;
            const float x = (run->ctmInfo.xLeft + run->ctmInfo.xRight) / 2;
            float y = run->yBase() - 0.25f * sizeOf(run);
            // A tall delimiter's middle is its outline's: a sized glyph of
            // TeX's extension font is set from its top.
            for (const WzDocxRunPath* path : outlinePaths)
                if (outlines(path, run)) {
                    y = WzRectGetMidY(path->boundingBox);
                    break;
                }
            if (inStrip(strip, x, y)) {
                runs.push_back(run);
                taken.insert(run);
            }
        }
        std::stable_sort(runs.begin(), runs.end(), [](const WzDocxRunText* a, const WzDocxRunText* b) {
            const float da = a->yBase(), db = b->yBase();
            if (std::fabs(da - db) > kBoxBase) return da < db;
            return std::min(a->ctmInfo.xLeft, a->ctmInfo.xRight) < std::min(b->ctmInfo.xLeft, b->ctmInfo.xRight);
        });
        // Boxes: strings of one base line and size, each close after the last.
        WzArray* group = nullptr;
        const auto close = [&]() {
            if (!group) return;
            WzArray* boxes = CreateTextboxArrayWithRunTextArray(group);
            for (int64_t b = 0; b < boxes->count; ++b) {
                auto* runs = static_cast<WzArray*>(boxes->objects[b]);
                // Room for the reader's font, as much again as the text and an em.
                const WzRect frame = WzDocxRunText::FrameOfRunTextArray(runs);
                const float room = frame.size.width + sizeOf(static_cast<WzDocxRunText*>(runs->firstObject()));
                if (WzDocxRunTextBox* box = NewTextBoxWithRunTextArray(runs, this, room)) {
                    textBoxArray->addObject(box);
                    box->release();
                }
            }
            boxes->release();
            group->release();
            group = nullptr;
        };
        const WzDocxRunText* last = nullptr;
        bool alone = false;  // the last run stands in a box of its own
        for (WzDocxRunText* run : runs) {
            standOnBaseLine(run);
            leaving->addObject(run);
            run->placedByStops = true;
            const bool unseen = drawnByOutline(run);
            // A radical sign hanging from its base line is lowered where a
            // stand-in face would set it on the line: alone in its box, the
            // strings beside it keep their places.
            const float drop = unseen || run->rProperty.drawnHeight > 0
                                   ? 0
                                   : WzDocxDisplayFormulas::HangingRadicalDrop(
                                         run->rProperty.fontName.c_str(), charactersOf(run->text), sizeOf(run));
            if (drop != 0) run->rProperty.position = drop;
            if (unseen || alone || drop != 0) close();
            alone = unseen || drop != 0;
            if (last) {
                const float size = std::max(sizeOf(last), sizeOf(run));
                const float gap = std::min(run->ctmInfo.xLeft, run->ctmInfo.xRight) -
                                  std::max(last->ctmInfo.xLeft, last->ctmInfo.xRight);
                if (std::fabs(run->yBase() - last->yBase()) > kBoxBase ||
                    std::fabs(sizeOf(run) - sizeOf(last)) > 0.5f || gap > kBoxGap * size)
                    close();
            }
            if (!group) group = new WzArray();
            group->addObject(run);
            last = run;
        }
        close();
    }
    std::sort(shown.begin(), shown.end());
    dropDelimiterOutlines(shown);
    if (leaving->count > 0) {
        runTextArray->removeObjectsInArray(leaving);
        updateAllPDFScanIndex();
    }
    leaving->release();
}
