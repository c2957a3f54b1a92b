// The line tests of paragraph joining; see the header.
#include "WzDocxParagraphJoinRules.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxBidiText.h"
#include "WzDocxManager.h"
#include "WzDocxParagraph.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextLine.h"
#include "WzPDFFontUtilities.h"
#include "WzPDFOptions.h"
#include "WzString.h"

namespace WzDocxParagraphJoinRules {

// How near, in points, pieces of two lines begin to stand in one column.
constexpr float kAlignedStart = 0.3f;

Paragraph* paragraphAt(WzArray* array, int64_t i)
{
    return static_cast<Paragraph*>(array->objectAtIndex(static_cast<int>(i)));
}

float rightOf(WzRect r)
{
    return r.origin.x + r.size.width;
}

float middleOf(WzRect r)
{
    return r.origin.x + r.size.width * 0.5f;
}

// ----- UTF-8 -------------------------------------------------------------------

const char* bytesOf(const WzString* text)
{
    return text ? text->UTF8String() : "";
}

// The first and the last character of the text as UTF-8 bytes ("" for none).
std::string firstCharacter(const char* s)
{
    if (!*s) {
        return "";
    }
    size_t n = 1;
    while (s[n] && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) {
        ++n;
    }
    return std::string(s, n);
}

std::string lastCharacter(const char* s)
{
    size_t end = std::char_traits<char>::length(s);
    if (end == 0) {
        return "";
    }
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
        --start;
    }
    return std::string(s + start, end - start);
}

bool isBlankCharacter(const std::string& c)
{
    return c == " " || c == "\t" || c == "\n" || c == "\r" || c == "\f" || c == "\v" || c == "\xC2\xA0" ||
           c == "\xE3\x80\x80";
}

bool isUnspacedCharacter(const std::string& c)
{
    return !c.empty() && WzDocxParagraph::IsUnspacedScriptText(WzString::withChars(c.c_str()));
}

// The code point of one character's UTF-8 bytes (0 for none or a broken
// sequence).
uint32_t codePointOf(const std::string& c)
{
    if (c.empty()) {
        return 0;
    }
    const unsigned char b0 = static_cast<unsigned char>(c[0]);
    if (b0 < 0x80) {
        return b0;
    }
    const int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : 1;
    if (static_cast<int>(c.size()) != extra + 1) {
        return 0;
    }
    uint32_t cp = b0 & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        cp = (cp << 6) | (static_cast<unsigned char>(c[i]) & 0x3F);
    }
    return cp;
}

// Letters of the alphabetic scripts that break words with a hyphen at a
// line end: Latin, Greek and Cyrillic.
bool isAlphabeticLetter(uint32_t cp)
{
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) ||
           (cp >= 0x386 && cp <= 0x3FF && cp != 0x387) || (cp >= 0x400 && cp <= 0x4FF);
}

bool isSmallLetter(uint32_t cp)
{
    return (cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF && cp != 0xF7) ||
           (cp >= 0x100 && cp <= 0x17F && (cp & 1) == 1) || (cp >= 0x3AC && cp <= 0x3CE) ||
           (cp >= 0x430 && cp <= 0x45F);
}

bool isHyphenCharacter(const std::string& c)
{
    return c == "-" || c == "\xE2\x80\x90" || c == "\xC2\xAD";
}

// The character before the last one of `s` ("" for none).
std::string characterBeforeLast(const char* s)
{
    const std::string last = lastCharacter(s);
    const std::string rest(s, std::char_traits<char>::length(s) - last.size());
    return lastCharacter(rest.c_str());
}

// Whether the last word of `text` (a hyphen at its end) is a setting, a
// path or an address rather than a word of prose: its letters before the
// hyphen follow an "=", a slash, a colon, an underscore, an "@" or a full
// stop inside the word ("digits=Sindhi-", "GR:Urdu-").  A word processor
// breaks such a word only at a hyphen it holds, so the hyphen is the text's.
bool endsInCodeWord(const char* text)
{
    std::string rest(text);
    rest.resize(rest.size() - lastCharacter(text).size());
    while (!rest.empty()) {
        const std::string c = lastCharacter(rest.c_str());
        if (isBlankCharacter(c)) {
            return false;
        }
        if (c.size() == 1 && std::string("=/\\:_@.").find(c[0]) != std::string::npos) {
            // Only inside the word: one that opens it (".net-") joins
            // nothing to it.
            rest.resize(rest.size() - 1);
            return !rest.empty() && !isBlankCharacter(lastCharacter(rest.c_str()));
        }
        rest.resize(rest.size() - c.size());
    }
    return false;
}

namespace {

bool isLetterOrDigit(const std::string& c)
{
    return (c.size() == 1 && std::isdigit(static_cast<unsigned char>(c[0]))) || isAlphabeticLetter(codePointOf(c));
}

// Whether `word` (UTF-8, no blanks) holds a hyphen, not a soft one, with a
// letter or a digit right before and right after it.
bool hasInnerHyphen(const std::string& word)
{
    std::vector<std::string> characters;
    for (const char* at = word.c_str(); *at;) {
        characters.push_back(firstCharacter(at));
        at += characters.back().size();
    }
    for (size_t i = 1; i + 1 < characters.size(); ++i) {
        const std::string& c = characters[i];
        if ((c == "-" || c == "\xE2\x80\x90") && isLetterOrDigit(characters[i - 1]) &&
            isLetterOrDigit(characters[i + 1])) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool breaksHyphenatedCompound(const char* above, const char* below)
{
    std::string head(above);
    head.resize(head.size() - lastCharacter(above).size());
    // Back to the blank before the word, a character at a time (a line
    // without blanks is read once, not once a character).
    size_t begin = head.size();
    while (begin > 0) {
        size_t start = begin - 1;
        while (start > 0 && (static_cast<unsigned char>(head[start]) & 0xC0) == 0x80) {
            --start;
        }
        if (isBlankCharacter(head.substr(start, begin - start))) {
            break;
        }
        begin = start;
    }
    std::string tail;
    for (const char* at = below; *at;) {
        const std::string c = firstCharacter(at);
        if (isBlankCharacter(c)) {
            break;
        }
        tail += c;
        at += c.size();
    }
    return hasInnerHyphen(head.substr(begin)) || hasInnerHyphen(tail);
}

namespace {

std::vector<uint32_t> codePointsOf(const char* text)
{
    std::vector<uint32_t> points;
    for (const char* at = text; *at;) {
        const std::string c = firstCharacter(at);
        points.push_back(codePointOf(c));
        at += c.size();
    }
    return points;
}

// The small letter of a capital of the Latin, Greek and Cyrillic alphabets;
// any other character as it is.
uint32_t smallLetterOf(uint32_t cp)
{
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) ||
        (cp >= 0x391 && cp <= 0x3AB && cp != 0x3A2) || (cp >= 0x410 && cp <= 0x42F)) {
        return cp + 0x20;
    }
    if (cp >= 0x400 && cp <= 0x40F) {
        return cp + 0x50;
    }
    if (cp >= 0x100 && cp <= 0x17F && cp != 0x130 && cp != 0x138 && cp != 0x149 && (cp & 1) == 0) {
        return cp + 1;
    }
    return cp;
}

bool isCapitalLetter(uint32_t cp)
{
    return smallLetterOf(cp) != cp;
}

// 0 for Latin, 1 for Greek, 2 for Cyrillic (letters that isAlphabeticLetter
// takes).
int scriptOf(uint32_t cp)
{
    return cp >= 0x400 ? 2 : cp >= 0x370 ? 1 : 0;
}

bool isVowelOfLatin(uint32_t cp)
{
    // Letters past ASCII (accented ones) are taken for vowels: the test
    // only ever keeps a hyphen for want of one.
    const uint32_t c = smallLetterOf(cp);
    return c > 0x7F || std::strchr("aeiouy", static_cast<int>(c)) != nullptr;
}

void appendUTF8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The letters before the hyphen closing `above` back to the first other
// character, and the letters `below` begins with.
std::vector<uint32_t> pieceBeforeLineEndHyphen(const char* above)
{
    std::vector<uint32_t> points = codePointsOf(above);
    if (!points.empty()) {
        points.pop_back();
    }
    size_t begin = points.size();
    while (begin > 0 && isAlphabeticLetter(points[begin - 1])) {
        --begin;
    }
    return std::vector<uint32_t>(points.begin() + static_cast<std::ptrdiff_t>(begin), points.end());
}

std::vector<uint32_t> pieceOpeningLine(const char* below)
{
    std::vector<uint32_t> points = codePointsOf(below);
    size_t end = 0;
    while (end < points.size() && isAlphabeticLetter(points[end])) {
        ++end;
    }
    points.resize(end);
    return points;
}

std::string smallLettersOf(const std::vector<uint32_t>& points)
{
    std::string out;
    for (const uint32_t cp : points) {
        appendUTF8(out, smallLetterOf(cp));
    }
    return out;
}

bool isWordHyphen(uint32_t cp)
{
    return cp == '-' || cp == 0x2010;
}

bool isWordCharacter(uint32_t cp)
{
    return isAlphabeticLetter(cp) || (cp >= '0' && cp <= '9');
}

}  // namespace

bool joinsCompoundParts(const char* above, const char* below)
{
    const std::vector<uint32_t> head = pieceBeforeLineEndHyphen(above);
    const std::vector<uint32_t> tail = pieceOpeningLine(below);
    if (head.empty() || tail.empty()) {
        return false;
    }
    // A name written with capitals inside runs on below ("Rcp-" over
    // "pArmadillo").
    for (size_t i = 1; i < tail.size(); ++i) {
        if (isCapitalLetter(tail[i]) && !isCapitalLetter(tail[i - 1])) {
            return false;
        }
    }
    if (head.size() == 1 || tail.size() == 1) {
        return true;
    }
    if (scriptOf(head.back()) != scriptOf(tail.front())) {
        return true;
    }
    if (std::all_of(head.begin(), head.end(), [](uint32_t cp) { return scriptOf(cp) == 0; }) &&
        std::none_of(head.begin(), head.end(), isVowelOfLatin)) {
        return true;
    }
    if (isCapitalLetter(tail.front())) {
        return false;
    }
    const bool capitals = std::all_of(head.begin(), head.end(), isCapitalLetter);
    bool capitalInside = false;
    for (size_t i = 1; i < head.size(); ++i) {
        capitalInside = capitalInside || (isCapitalLetter(head[i]) && !isCapitalLetter(head[i - 1]));
    }
    return capitals || capitalInside;
}

void countSpeltWords(const char* text, SpeltWords& spelt)
{
    const std::vector<uint32_t> points = codePointsOf(text);
    for (size_t at = 0; at < points.size();) {
        // One word: from the first letter or digit to the last one before
        // the next blank.
        size_t end = at;
        while (end < points.size() && !(points[end] == ' ' || points[end] == '\t' || points[end] == 0xA0 ||
                                        points[end] == 0x3000 || points[end] == '\n' || points[end] == '\r')) {
            ++end;
        }
        size_t first = at;
        size_t last = end;
        while (first < last && !isWordCharacter(points[first])) {
            ++first;
        }
        while (last > first && !isWordCharacter(points[last - 1])) {
            --last;
        }
        std::vector<std::string> pieces(1);
        for (size_t i = first; i < last; ++i) {
            if (isWordHyphen(points[i])) {
                pieces.emplace_back();
            } else {
                appendUTF8(pieces.back(), smallLetterOf(points[i]));
            }
        }
        if (pieces.size() == 1 && !pieces[0].empty()) {
            ++spelt[pieces[0]];
        }
        for (size_t i = 1; pieces.size() > 1 && i < pieces.size(); ++i) {
            if (!pieces[i - 1].empty() && !pieces[i].empty()) {
                ++spelt[pieces[i - 1] + "-" + pieces[i]];
            }
        }
        at = end + 1;
    }
}

bool isSpeltWithHyphen(const char* above, const char* below, const SpeltWords& spelt)
{
    const std::string head = smallLettersOf(pieceBeforeLineEndHyphen(above));
    const std::string tail = smallLettersOf(pieceOpeningLine(below));
    if (head.empty() || tail.empty()) {
        return false;
    }
    const auto count = [&](const std::string& word) {
        const auto found = spelt.find(word);
        return found == spelt.end() ? 0 : found->second;
    };
    return count(head + "-" + tail) > count(head + tail);
}

bool containsAny(const char* text, std::initializer_list<const char*> marks)
{
    const std::string s(text);
    for (const char* m : marks) {
        if (s.find(m) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool endsWithColon(const char* text)
{
    const std::string last = lastCharacter(text);
    return last == ":" || last == "\xEF\xBC\x9A";
}

// Table-of-contents and index leaders, set close or spaced.
bool hasLeader(const char* text)
{
    return containsAny(text, {"....", "\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7"}) || WzDocxParagraph::HasSpacedLeader(text);
}

bool endsWithEntryPage(const char* text)
{
    std::string s = text != nullptr ? text : "";
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t digits = 0;
    while (digits < s.size() && std::isdigit(static_cast<unsigned char>(s[s.size() - 1 - digits]))) ++digits;
    if (digits == 0 || digits > 4) return false;
    s.resize(s.size() - digits);
    int dots = 0;
    while (!s.empty() && (s.back() == ' ' || s.back() == '.')) {
        if (s.back() == '.') ++dots;
        s.pop_back();
    }
    return dots >= 3;
}

// A line that begins a list item or a form field, or is an entry with a
// leader, starts a paragraph of its own.
bool mayContinue(const char* text)
{
    if (containsAny(text, {"\xC2\xB7", "\xE2\x80\xA2", "\xE2\x98\x85", "\xE2\x98\x86", "\xE2\x99\xA6",
                           "\xE2\x97\x86", "\xE2\x97\x8A", "\xE2\x97\x87", "\xE2\x80\xA3", "\xE2\x87\x92"})) {
        return false;
    }
    if (containsAny(text, {"\xE2\x96\xA1", "\xE2\x88\x9A", "\xE2\x97\x87", "\xE2\x97\xBC"})) {
        return false;
    }
    const std::string first = firstCharacter(text);
    if (first == "." || first == "\xEF\x81\xAC" || first == "\xEF\x81\xB6") {
        return false;
    }
    // A letter o is a bullet only standing alone before the item's text: a
    // line beginning "object." or "or" goes on with the line above.
    if (first == "o" && (text[1] == '\0' || text[1] == ' ' || text[1] == '\t')) {
        return false;
    }
    return !hasLeader(text) && !containsAny(text, {"\xE2\x80\xA6"});
}

// Whether the text begins with a list item's number: one to three digits
// followed by "." or ")", or a digit group or one small letter in
// parentheses or followed by ")", and then a blank ("2. If", "(b) the",
// "iii) and" is not one: a roman number reads as a word), or one to three
// digits followed by the ideographic comma, as Chinese numbers its items
// ("2、具体").
bool startsWithListNumber(const char* text)
{
    const char* p = text;
    const bool open = *p == '(';
    if (open) {
        ++p;
    }
    int digits = 0;
    while (digits < 4 && p[digits] >= '0' && p[digits] <= '9') {
        ++digits;
    }
    if (digits > 3) {
        return false;
    }
    if (digits == 0) {
        if (!(*p >= 'a' && *p <= 'z')) {
            return false;
        }
        digits = 1;
    }
    p += digits;
    if (!open && p[-1] >= '0' && p[-1] <= '9' && std::strncmp(p, "\xE3\x80\x81", 3) == 0) {
        return true;
    }
    const bool closes = *p == ')' || (!open && *p == '.' && p[-1] >= '0' && p[-1] <= '9');
    return closes && p[1] == ' ';
}

// Whether two runs of the line stand more than three line heights apart: a
// running head with its page number, a row of a list. Such a line is set
// by its gaps, not wrapped, and reads as no line of a wrapped paragraph.
bool hasWideGap(const Line* line)
{
    const WzArray* runs = line->runTextArray;
    const float wide = 3 * line->lineFrame.size.height;
    for (int64_t i = 1; runs != nullptr && i < runs->count; ++i) {
        const auto* left = static_cast<const WzDocxRunText*>(runs->objects[i - 1]);
        const auto* right = static_cast<const WzDocxRunText*>(runs->objects[i]);
        if (right->ctmInfo.xLeft - left->ctmInfo.xRight > wide) {
            return true;
        }
    }
    return false;
}

// The gaps between the cells of a line set as a row of a grid: gaps as
// wide as a line of its own writes as a tab (one and a half blanks and 3.1
// points at least), each as the right edge of the text before it and the
// left edge of the text after it. Blanks split off a word are no cell.
std::vector<std::pair<float, float>> cellStopsOf(const Line* line)
{
    std::vector<std::pair<float, float>> stops;
    const WzArray* runs = line->runTextArray;
    WzDocxRunText* previous = nullptr;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(runs->objects[i]);
        if (run->isBankSpaceRunText()) {
            continue;
        }
        if (previous != nullptr) {
            const float from = previous->ctmInfo.xRight, to = run->ctmInfo.xLeft;
            if (to - from >= std::max(1.5f * previous->standardSpaceWidth, 3.1f)) {
                stops.emplace_back(from, to);
            }
        }
        previous = run;
    }
    return stops;
}

// Whether the character is a decimal digit of the Latin, Arabic-Indic or
// Eastern Arabic-Indic set (the figures Arabic and Persian text is set
// with: "٠١٢", "۰۱۲").
bool isDecimalDigit(uint32_t cp)
{
    return (cp >= '0' && cp <= '9') || (cp >= 0x660 && cp <= 0x669) || (cp >= 0x6F0 && cp <= 0x6F9);
}

// Whether the line's text is figures only (digits of any set above with
// their points, commas, signs, percent and brackets, the Arabic decimal
// and thousands separators and percent, between blanks, tabs and the bars
// the line's text puts between runs apart), a digit among them.
bool isFiguresOnly(const Line* line)
{
    const char* text = bytesOf(line->lineText);
    bool digit = false;
    for (const char* c = text; *c;) {
        const std::string character = firstCharacter(c);
        c += character.size();
        const uint32_t cp = codePointOf(character);
        if (isDecimalDigit(cp)) {
            digit = true;
        } else if (!(cp < 0x80 && cp != 0 && std::strchr(" \t|.,+-%()", static_cast<char>(cp))) &&
                   !(cp >= 0x66A && cp <= 0x66C)) {
            return false;
        }
    }
    return digit;
}

// Two rows of a grid (numbers of a spreadsheet, one line above the other):
// three cells or more on each, or two cells of figures only, parted at the
// same places, every cell of one beginning or ending where the other's
// does. Each stays a paragraph of its own whose gaps are tabs; joined as
// running text, every gap would be a blank with a spacing of its own, slow
// to open for a word processor and justified off the columns (two columns
// of figures wrapped as one paragraph, their pairs out of line). Words of
// running text line up so only by chance, and never at each of their gaps.
bool areGridRows(const Line* above, const Line* below)
{
    const std::vector<std::pair<float, float>> a = cellStopsOf(above);
    if (a.empty() || (a.size() < 2 && !(isFiguresOnly(above) && isFiguresOnly(below)))) {
        return false;
    }
    const std::vector<std::pair<float, float>> b = cellStopsOf(below);
    if (b.size() != a.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i].first - b[i].first) <= 1) && !(std::fabs(a[i].second - b[i].second) <= 1)) {
            return false;
        }
    }
    return true;
}

// The pieces of the line after its first, blanks aside: where each begins
// and the text before it on the line (blanks left out).
std::vector<std::pair<float, std::string>> innerPiecesOf(const Line* line)
{
    std::vector<std::pair<float, std::string>> pieces;
    const WzArray* runs = line->runTextArray;
    std::string before;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(runs->objects[i]);
        if (run->isBankSpaceRunText()) {
            continue;
        }
        if (!before.empty()) {
            pieces.emplace_back(run->ctmInfo.xLeft, before);
        }
        for (const char* c = bytesOf(run->text); *c; ++c) {
            if (*c != ' ' && *c != '\t') {
                before += *c;
            }
        }
    }
    return pieces;
}

// Two rows of a displayed formula set in aligned columns (a system of
// equations, the rows of an array): most pieces of the lower line, three
// at least, begin where pieces of the line above begin, after text of
// another length (the relation signs, operators and indices stand in
// columns whatever stands before them). Joined as a paragraph, the rows
// flowed on as text and each row's first letter ended the line above it.
// Pieces of wrapped lines begin at one place only by chance, a few of them
// at most, or after text as long as the other line's (a phrase said again
// line after line, "Line 1 of ..." over "Line 2 of ...").
bool areAlignedFormulaRows(const Line* above, const Line* below)
{
    std::vector<std::pair<float, std::string>> a = innerPiecesOf(above);
    const std::vector<std::pair<float, std::string>> b = innerPiecesOf(below);
    if (a.size() < 3 || b.size() < 3) {
        return false;
    }
    std::stable_sort(a.begin(), a.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    size_t shared = 0;
    for (const auto& piece : b) {
        auto at = std::lower_bound(a.begin(), a.end(), piece.first - kAlignedStart,
                                   [](const auto& x, float v) { return x.first < v; });
        for (; at != a.end() && at->first <= piece.first + kAlignedStart; ++at) {
            if (at->second.size() != piece.second.size()) {
                ++shared;
                break;
            }
        }
    }
    return shared >= 3 && 2 * shared >= b.size();
}

// The line's text runs, blanks split off a word aside.
std::vector<WzDocxRunText*> textRunsOf(const Line* line)
{
    std::vector<WzDocxRunText*> out;
    const WzArray* runs = line->runTextArray;
    for (int64_t i = 0; runs != nullptr && i < runs->count; ++i) {
        auto* run = static_cast<WzDocxRunText*>(runs->objects[i]);
        if (!run->isBankSpaceRunText()) {
            out.push_back(run);
        }
    }
    return out;
}

// The fewest text runs a line set like the one above it needs to be a row
// of a list rather than a line of prose, and the fewest of them holding
// other text: one sentence said again but for a word (a count, a name) is
// no list.
constexpr size_t kLeastRowRuns = 3;
constexpr size_t kLeastOtherRuns = 2;

// Whether two lines are rows of one list: three text runs or more each
// beginning within half a point of where the other line's do, two of them
// or more holding other text ("-n 5 for thresholds 0.7 - 1.0" over "-n 4
// for thresholds 0.6 - 0.7"). Such rows all end at one right edge when
// their texts are as long, and so passed for a justified paragraph
// narrower than the column; joined, a word processor wrapped them at its
// own places, one row running into the next. Justified lines spread their
// blanks line by line, so their runs do not begin at the same places.
bool areSetAlike(const Line* above, const Line* below)
{
    const std::vector<WzDocxRunText*> a = textRunsOf(above);
    if (a.size() < kLeastRowRuns) {
        return false;
    }
    const std::vector<WzDocxRunText*> b = textRunsOf(below);
    if (b.size() != a.size()) {
        return false;
    }
    size_t other = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i]->ctmInfo.xLeft - b[i]->ctmInfo.xLeft) <= 0.5f)) {
            return false;
        }
        if (std::strcmp(bytesOf(a[i]->text), bytesOf(b[i]->text)) != 0) {
            ++other;
        }
    }
    return other >= kLeastOtherRuns;
}

// ----- Entries of contents lists and indexes, marked list items -----

namespace {

std::string trimmed(const char* text)
{
    std::string s(text != nullptr ? text : "");
    const size_t from = s.find_first_not_of(" \t");
    if (from == std::string::npos) {
        return "";
    }
    return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

// How many digits end `s` before `end`.
size_t digitsBefore(const std::string& s, size_t end)
{
    size_t n = 0;
    while (n < end && std::isdigit(static_cast<unsigned char>(s[end - 1 - n]))) {
        ++n;
    }
    return n;
}

// Where the page number ending the text begins (a page of one to four
// digits, or a range of such pages with a hyphen or an en dash), or npos.
size_t pageStart(const std::string& s)
{
    size_t digits = digitsBefore(s, s.size());
    if (digits == 0 || digits > 4) {
        return std::string::npos;
    }
    size_t at = s.size() - digits;
    for (const char* dash : {"-", "\xE2\x80\x93"}) {
        const size_t n = std::strlen(dash);
        if (at >= n && s.compare(at - n, n, dash) == 0) {
            const size_t before = digitsBefore(s, at - n);
            if (before > 0 && before <= 4) {
                return at - n - before;
            }
        }
    }
    return at;
}

// Where the text before the page ending `s` and the blanks before that page
// ends, or npos where no page after a blank ends it.
size_t endBeforePage(const std::string& s)
{
    size_t at = pageStart(s);
    if (at == std::string::npos || at == 0 || s[at - 1] != ' ') {
        return std::string::npos;
    }
    while (at > 0 && s[at - 1] == ' ') {
        --at;
    }
    return at;
}

// Whether the text ends with a page after a comma and a blank ("option, 82").
bool endsWithPageAfterComma(const char* text)
{
    const std::string s = trimmed(text);
    const size_t at = endBeforePage(s);
    return at != std::string::npos && at > 1 && s[at - 1] == ',';
}

// Whether the text ends with a page after a leader of one dot between
// blanks ("Macros . 56"), a row of dots the leader test does not count.
bool endsWithPageAfterLoneDot(const char* text)
{
    const std::string s = trimmed(text);
    const size_t at = endBeforePage(s);
    return at != std::string::npos && at >= 3 && s[at - 1] == '.' && s[at - 2] == ' ';
}

// Whether the text begins with a section's number of two levels or more
// and a blank ("10.3 Suffixes").
bool startsWithSectionNumber(const char* text)
{
    const std::string s = trimmed(text);
    size_t at = 0;
    int levels = 0;
    while (true) {
        size_t digits = 0;
        while (at + digits < s.size() && std::isdigit(static_cast<unsigned char>(s[at + digits]))) {
            ++digits;
        }
        if (digits == 0 || digits > 3) {
            return false;
        }
        at += digits;
        ++levels;
        if (at < s.size() && s[at] == '.' && at + 1 < s.size() &&
            std::isdigit(static_cast<unsigned char>(s[at + 1]))) {
            ++at;
            continue;
        }
        break;
    }
    if (at < s.size() && s[at] == '.') {
        ++at;
    }
    return levels >= 2 && at < s.size() && s[at] == ' ';
}

// Whether the text is a list item's mark alone: a number of one to three
// digits with or without its point or bracket, a letter with its point or
// bracket, or a sign that is no letter or digit (a bullet, a dash).
bool isListMark(const std::string& s)
{
    if (s.empty()) {
        return false;
    }
    std::string core = s;
    if (core.size() > 2 && core.front() == '(' && core.back() == ')') {
        core = core.substr(1, core.size() - 2);
    } else if (core.size() > 1 && (core.back() == '.' || core.back() == ')')) {
        core.pop_back();
    }
    size_t digits = 0;
    while (digits < core.size() && std::isdigit(static_cast<unsigned char>(core[digits]))) {
        ++digits;
    }
    if (digits == core.size()) {
        return digits <= 3;
    }
    if (core != s && core.size() == 1 && std::islower(static_cast<unsigned char>(core[0]))) {
        return true;
    }
    if (s == "-" || s == "*" || s == "+") {
        return true;
    }
    const uint32_t cp = s.size() == firstCharacter(s.c_str()).size() ? codePointOf(s) : 0;
    return (cp >= 0x2010 && cp <= 0x2BFF) || (cp >= 0xF000 && cp <= 0xF0FF);
}

// Where the line's list mark and the text after it begin, when the line
// opens with a mark set apart from its text by a gap wider than a blank
// (one and a half blanks and 3.1 points at least, as a tab stands for) and
// at a size of its own (a number drawn in a ball or a box): a figure at the
// text's size before a gap is as likely a table's or a sentence's.
bool markOf(const Line* line, float* markX, float* textX)
{
    const std::vector<WzDocxRunText*> runs = textRunsOf(line);
    if (runs.size() < 2 || !isListMark(trimmed(bytesOf(runs[0]->text)))) {
        return false;
    }
    const float markSize = runs[0]->ctmInfo.fontSize.height, textSize = runs[1]->ctmInfo.fontSize.height;
    if (!(std::fabs(markSize - textSize) > 0.1f * textSize)) {
        return false;
    }
    const float gap = runs[1]->ctmInfo.xLeft - runs[0]->ctmInfo.xRight;
    if (!(gap >= std::max(1.5f * runs[0]->standardSpaceWidth, 3.1f))) {
        return false;
    }
    *markX = runs[0]->ctmInfo.xLeft;
    *textX = runs[1]->ctmInfo.xLeft;
    return true;
}

// Where a note's mark and its text end, when the line is a note read from
// the right whose mark the page sets at the line's right end: one to three
// digits set smaller than the text before them and apart from it by a gap
// wider than a blank (as markOf asks of a mark at a line's start), in the
// Arabic-Indic figures or on a line that holds right-to-left text. A
// smaller figure ending a left-to-right line is as likely a line's number
// in the margin.
bool endMarkOf(const Line* line, float* markRight, float* textRight)
{
    const std::vector<WzDocxRunText*> runs = textRunsOf(line);
    if (runs.size() < 2) {
        return false;
    }
    const WzDocxRunText* mark = runs.back();
    const WzDocxRunText* text = runs[runs.size() - 2];
    const std::string digits = trimmed(bytesOf(mark->text));
    size_t count = 0;
    bool arabicIndic = false;
    for (const char* c = digits.c_str(); *c;) {
        const std::string character = firstCharacter(c);
        c += character.size();
        const uint32_t cp = codePointOf(character);
        if (!isDecimalDigit(cp)) {
            return false;
        }
        arabicIndic = arabicIndic || cp >= 0x80;
        ++count;
    }
    if (count == 0 || count > 3 || !(arabicIndic || WzDocxBidiText::HasRightToLeft(bytesOf(line->lineText)))) {
        return false;
    }
    const float textSize = text->ctmInfo.fontSize.height;
    if (!(mark->ctmInfo.fontSize.height < 0.9f * textSize) ||
        !(mark->ctmInfo.xLeft - text->ctmInfo.xRight >= std::max(1.5f * text->standardSpaceWidth, 3.1f))) {
        return false;
    }
    *markRight = mark->ctmInfo.xRight;
    *textRight = text->ctmInfo.xRight;
    return true;
}

// The number a line opens with as a raised note mark (one to three digits
// set smaller than the text after it, its base line above that text's by a
// fifth of the text's size at least: "³International ..."), or -1.
int raisedNumberOf(const Line* line)
{
    const std::vector<WzDocxRunText*> runs = textRunsOf(line);
    if (runs.size() < 2) {
        return -1;
    }
    const std::string mark = trimmed(bytesOf(runs[0]->text));
    if (mark.empty() || mark.size() > 3 ||
        !std::all_of(mark.begin(), mark.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    const float textSize = runs[1]->ctmInfo.fontSize.height;
    if (!(runs[0]->ctmInfo.fontSize.height < 0.9f * textSize) ||
        !(runs[0]->yBase() < runs[1]->yBase() - 0.2f * textSize)) {
        return -1;
    }
    return std::stoi(mark);
}

}  // namespace

bool endsEntryBefore(const Line* above, const Line* below, float flowEdge)
{
    if (above == nullptr || below == nullptr) {
        return false;
    }
    const char* a = bytesOf(above->lineText);
    const char* b = bytesOf(below->lineText);
    if (endsWithPageAfterLoneDot(a) && startsWithSectionNumber(b)) {
        return true;
    }
    if (!endsWithPageAfterComma(a)) {
        return false;
    }
    // A justified line of prose reaches the column's edge; an entry ends
    // where its page does, and only the widest reaches the edge.
    const float h = above->lineFrame.size.height;
    const bool aboveShort = rightOf(above->lineFrame) + 0.5f * h < flowEdge;
    if (endsWithPageAfterComma(b)) {
        return aboveShort || rightOf(below->lineFrame) + 0.5f * h < flowEdge;
    }
    const bool belowOutdented = below->lineFrame.origin.x < above->lineFrame.origin.x - 0.5f * h;
    const bool belowShort = rightOf(below->lineFrame) + 0.5f * h < flowEdge;
    if (aboveShort && belowOutdented) {
        return true;
    }
    // The widest entry reaches the edge too: under it, an entry of the
    // level above whose sub-entries follow (no page of its own) begins left
    // of it and ends short of the edge, with no full stop. Prose wrapped
    // under a paragraph's indented first line runs on to the edge or ends
    // its sentence.
    const std::string last = lastCharacter(b);
    if (belowOutdented && belowShort && last != "." && last != "!" && last != "?") {
        return true;
    }
    // An entry at the same indent whose page wrapped onto a line of its own
    // ends with its comma.
    return aboveShort && std::fabs(below->lineFrame.origin.x - above->lineFrame.origin.x) <= 0.5f * h && last == ",";
}

bool startsMarkedItem(const Line* above, const Line* below)
{
    if (above == nullptr || below == nullptr) {
        return false;
    }
    // Lines opening with note marks counting up (affiliations under a
    // title, notes at a page's foot), wherever each line begins.
    const int raisedA = raisedNumberOf(above);
    if (raisedA >= 0 && raisedNumberOf(below) == raisedA + 1) {
        return true;
    }
    // Notes read from the right, each mark ending its line where the one
    // above does and each text ending where the one above does.
    float endMarkA = 0, endTextA = 0, endMarkB = 0, endTextB = 0;
    if (endMarkOf(above, &endMarkA, &endTextA) && endMarkOf(below, &endMarkB, &endTextB) &&
        std::fabs(endMarkA - endMarkB) <= 1 && std::fabs(endTextA - endTextB) <= 1) {
        return true;
    }
    float markB = 0, textB = 0;
    if (above == nullptr || below == nullptr || !markOf(below, &markB, &textB)) {
        return false;
    }
    float markA = 0, textA = 0;
    if (markOf(above, &markA, &textA)) {
        return std::fabs(markA - markB) <= 1 && std::fabs(textA - textB) <= 1;
    }
    return std::fabs(above->lineFrame.origin.x - textB) <= 1 && markB < above->lineFrame.origin.x - 1;
}

float paragraphHeight(Paragraph* p)
{
    return p->yBefore + p->yHeight + p->yAfter;
}

}  // namespace WzDocxParagraphJoinRules
