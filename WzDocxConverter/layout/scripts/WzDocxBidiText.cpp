// Right-to-left text in reading order (see the header).
#include "WzDocxBidiText.h"

#include <fribidi.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzDocxRunTab.h"
#include "WzDocxRunText.h"
#include "WzString.h"

namespace {

// A byte that starts no valid UTF-8 sequence is carried as a lone low
// surrogate (never a character of valid UTF-8) and written back as itself.
constexpr uint32_t kRawByte = 0xDC00;
// Stands for a written object without text (a tab aside): neutral, so it
// keeps its place between its neighbours.
constexpr uint32_t kObject = 0xFFFC;

void decode(const char* text, std::vector<uint32_t>& out) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (s != nullptr && *s != 0) {
        const unsigned char c = *s;
        int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
        if (c >= 0x80 && more == 0) {
            out.push_back(kRawByte + c);
            ++s;
            continue;
        }
        uint32_t value = more == 0 ? c : c & (0x3F >> more);
        int k = 1;
        for (; k <= more && (s[k] & 0xC0) == 0x80; ++k) value = (value << 6) | (s[k] & 0x3F);
        if (k <= more) {
            out.push_back(kRawByte + c);
            ++s;
            continue;
        }
        out.push_back(value);
        s += more + 1;
    }
}

void encode(uint32_t c, std::string& out) {
    if (c >= kRawByte + 0x80 && c <= kRawByte + 0xFF) {
        out += static_cast<char>(c - kRawByte);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isRightToLeft(uint32_t c) {
    const FriBidiCharType type = fribidi_get_bidi_type(c);
    return type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL;
}

// The text's characters in drawn order, presentation forms as base letters.
void baseLetters(const char* text, std::vector<uint32_t>& out, uint32_t (&letters)[18],
                 int (*formLetters)(uint32_t, uint32_t[18])) {
    std::vector<uint32_t> drawn;
    decode(text, drawn);
    for (uint32_t c : drawn) {
        const int n = formLetters(c, letters);
        if (n == 0) {
            out.push_back(c);
            continue;
        }
        // A ligature's glyph stands, drawn, for its letters from last to
        // first; reading order comes from the line as a whole.
        for (int k = n - 1; k >= 0; --k) out.push_back(letters[k]);
    }
}

// The visual-to-reading map of `chars` (drawn order): position v of the
// result holds index map[v] of `chars`; `levels` receives each character's
// embedding level (by index of `chars`).  False when FriBidi fails.
bool readingMap(const std::vector<uint32_t>& chars, bool rightToLeft, std::vector<FriBidiStrIndex>& map,
                std::vector<FriBidiLevel>& levels) {
    const auto length = static_cast<FriBidiStrIndex>(chars.size());
    if (length <= 0 || chars.size() > static_cast<size_t>(INT32_MAX)) return false;
    std::vector<FriBidiCharType> types(chars.size());
    fribidi_get_bidi_types(chars.data(), length, types.data());
    levels.assign(chars.size(), 0);
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), nullptr, length, &direction,
                                            levels.data()) == 0)
        return false;
    // The reordering also reorders the levels it is given: it works on a
    // copy, and `levels` stays by index of `chars`.
    std::vector<FriBidiLevel> work(levels);
    map.resize(chars.size());
    std::iota(map.begin(), map.end(), 0);
    // No flags: a combining mark keeps its drawn place among the letters,
    // which a shaping engine puts before its base in drawn order, so it
    // follows its base once the stretch is reversed.
    return fribidi_reorder_line(0, types.data(), length, 0, direction, work.data(), nullptr, map.data()) != 0;
}

bool holdsMark(const std::string& text) {
    std::vector<uint32_t> chars;
    decode(text.c_str(), chars);
    return std::any_of(chars.begin(), chars.end(),
                       [](uint32_t c) { return fribidi_get_bidi_type(c) == FRIBIDI_TYPE_NSM; });
}

uint32_t mirrored(uint32_t c, FriBidiLevel level) {
    FriBidiChar mirror = c;
    if ((level & 1) != 0 && fribidi_get_mirror_char(c, &mirror)) return mirror;
    return c;
}

// A dotted circle stands for the letter a sample mark is set over; its
// marks, as drawn, stand before it or after it, and in reading order they
// must follow it. At a left-to-right level (a line read from the left, or
// the circle at the left end of a right-to-left line) the drawn order is
// kept: marks of the circle's run right before it are moved after it. At a
// right-to-left level the stretch is turned round: marks right after it
// are moved before it, unless a letter of the run follows them (then they
// may be that letter's, drawn before their base). Owners and levels (by
// index of `chars`) stay as they are: only marks of the circle's own run
// and level move.
void placeMarksOfDottedCircles(std::vector<uint32_t>& chars, const std::vector<int64_t>& owner,
                               const std::vector<FriBidiLevel>& levels) {
    constexpr uint32_t kDottedCircle = 0x25CC;
    const auto isMark = [&](size_t k, size_t circle) {
        return fribidi_get_bidi_type(chars[k]) == FRIBIDI_TYPE_NSM && owner[k] == owner[circle] &&
               (levels[k] & 1) == (levels[circle] & 1);
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] != kDottedCircle) continue;
        const auto at = [](size_t k) { return static_cast<std::ptrdiff_t>(k); };
        if ((levels[i] & 1) == 0) {
            size_t first = i;
            while (first > 0 && isMark(first - 1, i)) --first;
            std::rotate(chars.begin() + at(first), chars.begin() + at(i), chars.begin() + at(i + 1));
            continue;
        }
        size_t end = i + 1;
        while (end < chars.size() && isMark(end, i)) ++end;
        const bool letterAfter = end < chars.size() && owner[end] == owner[i] &&
                                 FRIBIDI_IS_STRONG(fribidi_get_bidi_type(chars[end]));
        if (end == i + 1 || letterAfter) continue;
        // Marks then the circle, the marks turned round so that reading
        // turns them back into the order drawn.
        std::rotate(chars.begin() + at(i), chars.begin() + at(i + 1), chars.begin() + at(end));
        std::reverse(chars.begin() + at(i), chars.begin() + at(end - 1));
        i = end - 1;
    }
}

bool isTextRun(WzObject* object, WzDocxRunText** run) {
    *run = WzCast<WzDocxRunText>(object);
    return *run != nullptr && (*run)->text->byteLength() > 0;
}

}  // namespace

bool WzDocxBidiText::HasLetterOrDigit(const char* text) {
    if (text == nullptr) return false;
    std::vector<uint32_t> chars;
    decode(text, chars);
    for (uint32_t c : chars) {
        const FriBidiCharType type = fribidi_get_bidi_type(c);
        if (FRIBIDI_IS_STRONG(type) || FRIBIDI_IS_NUMBER(type)) return true;
    }
    return false;
}

bool WzDocxBidiText::HasLetter(const char* text) {
    if (text == nullptr) return false;
    std::vector<uint32_t> chars;
    decode(text, chars);
    for (uint32_t c : chars)
        if (FRIBIDI_IS_STRONG(fribidi_get_bidi_type(c))) return true;
    return false;
}

bool WzDocxBidiText::IsFiguresWrappedFromRightToLeft(const char* line, const char* above) {
    return !HasLetter(line) && HasLetterOrDigit(line) && HasRightToLeft(above) && IsMainlyRightToLeft(above);
}

bool WzDocxBidiText::HasRightToLeft(const char* text) {
    // Every right-to-left character lies at U+0590 or above, whose UTF-8
    // lead bytes are 0xD6 and up: most text is passed over at once.
    bool high = false;
    for (const char* c = text; c != nullptr && *c != 0 && !high; ++c) high = static_cast<unsigned char>(*c) >= 0xD6;
    if (!high) return false;
    std::vector<uint32_t> chars;
    decode(text, chars);
    uint32_t letters[18];
    for (uint32_t c : chars) {
        if (isRightToLeft(c)) return true;
        if (FormLetters(c, letters) > 0) return true;
    }
    return false;
}

bool WzDocxBidiText::IsCombiningMarks(const char* text) {
    std::vector<uint32_t> chars;
    decode(text, chars);
    for (uint32_t c : chars)
        if (fribidi_get_bidi_type(c) != FRIBIDI_TYPE_NSM) return false;
    return !chars.empty();
}

bool WzDocxBidiText::IsMainlyRightToLeft(const char* text) {
    std::vector<uint32_t> chars;
    uint32_t letters[18];
    baseLetters(text, chars, letters, &FormLetters);
    size_t right = 0, left = 0;
    for (uint32_t c : chars) {
        if (isRightToLeft(c))
            ++right;
        else if (fribidi_get_bidi_type(c) == FRIBIDI_TYPE_LTR)
            ++left;
    }
    return right > left;
}

std::string WzDocxBidiText::BaseLetters(const char* text) {
    std::vector<uint32_t> chars;
    uint32_t letters[18];
    baseLetters(text, chars, letters, &FormLetters);
    std::string out;
    for (uint32_t c : chars) encode(c, out);
    return out;
}

std::string WzDocxBidiText::ReadingOrder(const char* text, bool rightToLeft) {
    std::vector<uint32_t> chars;
    uint32_t letters[18];
    baseLetters(text, chars, letters, &FormLetters);
    std::vector<FriBidiStrIndex> map;
    std::vector<FriBidiLevel> levels;
    std::string out;
    if (!readingMap(chars, rightToLeft, map, levels)) {
        for (uint32_t c : chars) encode(c, out);
        return out;
    }
    for (FriBidiStrIndex i : map) encode(mirrored(chars[static_cast<size_t>(i)], levels[static_cast<size_t>(i)]), out);
    return out;
}

bool WzDocxBidiText::ToReadingOrder(WzArray* group, bool rightToLeft, std::string* text) {
    if (group == nullptr || group->count == 0) return false;
    // Each object's characters in drawn order, and which object each
    // character belongs to.
    std::vector<uint32_t> chars;
    std::vector<int64_t> owner;
    std::vector<size_t> ownCount(static_cast<size_t>(group->count), 0);
    uint32_t letters[18];
    bool anyRightToLeft = false;
    for (int64_t k = 0; k < group->count; ++k) {
        WzObject* object = group->objectAtIndex(static_cast<int>(k));
        WzDocxRunText* run = nullptr;
        const size_t before = chars.size();
        if (isTextRun(object, &run))
            baseLetters(run->text->UTF8String(), chars, letters, &FormLetters);
        else
            chars.push_back(WzCast<WzDocxRunTab>(object) != nullptr ? '\t' : kObject);
        ownCount[static_cast<size_t>(k)] = chars.size() - before;
        owner.resize(chars.size(), k);
        for (size_t c = before; c < chars.size() && !anyRightToLeft; ++c) anyRightToLeft = isRightToLeft(chars[c]);
    }
    // A line of a right-to-left paragraph is read from the right whatever
    // it holds (a row of figures, a tab between numbers).
    if (!anyRightToLeft && !rightToLeft) return false;
    // Blanks that end the drawn line (the blank a line of a paragraph ends
    // with, before the next line's first word) end it in reading order too.
    size_t drawn = chars.size();
    while (drawn > 0 && chars[drawn - 1] == ' ') --drawn;
    if (drawn == 0) return false;
    std::vector<uint32_t> inner(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(drawn));
    std::vector<FriBidiStrIndex> map;
    std::vector<FriBidiLevel> levels;
    if (!readingMap(inner, rightToLeft, map, levels)) return false;
    for (size_t i = drawn; i < chars.size(); ++i) {
        map.push_back(static_cast<FriBidiStrIndex>(i));
        levels.push_back(0);
    }
    placeMarksOfDottedCircles(chars, owner, levels);

    // Pieces: stretches of the reading order that come from one object,
    // in one direction, one character after another.
    struct Piece {
        int64_t object;
        bool odd;
        size_t first, last;  // indexes into `chars` (first read, last read)
        std::string text;
        bool joins;  // holds a letter a reader joins to its neighbours
    };
    std::vector<Piece> pieces;
    for (FriBidiStrIndex v : map) {
        const auto i = static_cast<size_t>(v);
        const int64_t k = owner[i];
        const bool odd = (levels[i] & 1) != 0;
        Piece* last = pieces.empty() ? nullptr : &pieces.back();
        const bool continues = last != nullptr && last->object == k && last->odd == odd &&
                               (odd ? last->last == i + 1 : last->last + 1 == i);
        if (!continues) {
            pieces.push_back({k, odd, i, i, std::string(), false});
            last = &pieces.back();
        }
        last->last = i;
        const FriBidiJoiningType joining = fribidi_get_joining_type(chars[i]);
        last->joins = last->joins || FRIBIDI_IS_JOINING_TYPE_D(joining) || FRIBIDI_IS_JOINING_TYPE_R(joining);
        encode(mirrored(chars[i], levels[i]), last->text);
    }

    WzArray* ordered = new WzArray(static_cast<int>(pieces.size()));
    std::string lineText;
    for (const Piece& piece : pieces) {
        WzObject* object = group->objectAtIndex(static_cast<int>(piece.object));
        WzDocxRunText* run = nullptr;
        if (!isTextRun(object, &run)) {
            ordered->addObject(object);
            if (WzCast<WzDocxRunTab>(object) != nullptr) lineText += '\t';
            continue;
        }
        lineText += piece.text;
        if (!piece.odd && piece.text == run->text->UTF8String()) {
            ordered->addObject(run);
            continue;
        }
        const size_t own = ownCount[static_cast<size_t>(piece.object)];
        const size_t count = (piece.first > piece.last ? piece.first - piece.last : piece.last - piece.first) + 1;
        const float share = own > 0 ? static_cast<float>(count) / static_cast<float>(own) : 1.0f;
        WzDocxRunText* written = run->copy();
        WzString* pieceText = WzString::InitWithChars(piece.text.c_str());
        written->setRunText(pieceText);
        pieceText->release();
        written->startsWithBlank = !piece.text.empty() && piece.text.front() == ' ';
        written->endsWithBlank = !piece.text.empty() && piece.text.back() == ' ';
        if (count < own) {
            written->textWidth *= share;
            written->textSpacing *= share;
            written->insideSpacing *= share;
            // What the page had after the run's last letter stays with the
            // piece that holds that letter.
            const size_t end = std::max(piece.first, piece.last);
            const bool holdsLast = end + 1 == chars.size() || owner[end + 1] != piece.object;
            written->softHyphenBehind = run->softHyphenBehind && holdsLast;
            written->blankBehind = run->blankBehind && holdsLast;
        }
        written->rProperty.rtl = piece.odd;
        if (piece.odd && piece.joins) {
            // The spacing found inside the run is the page's width less the
            // letters' widths measured one by one, unjoined: an Arabic word
            // drawn joined is far narrower than its isolated letters, and
            // that spacing squeezed the reader's joined word to a fraction
            // of the page's, so its lines came out condensed and wrapped
            // early. The reader joins the letters as the page did: the run
            // is as wide as the page draws it and keeps only the spacing of
            // the gaps around it.
            written->textSpacing -= written->insideSpacing;
            written->textWidth += written->insideSpacing;
            written->insideSpacing = 0;
            // A word with combining marks is not widened: the reader
            // spreads letter spacing over the word by stretching its joins
            // and comes out far wider than the spacing asks for (a font's
            // sample rows wrapped in their boxes), while its own joined word
            // is about as wide as the page's.
            if (written->textSpacing > 0 && holdsMark(piece.text)) written->textSpacing = 0;
        }
        ordered->addObject(written);
        written->release();
    }
    group->removeAllObjects();
    group->addObjectsFromArray(ordered);
    ordered->release();
    if (text != nullptr) *text = lineText;
    return true;
}
