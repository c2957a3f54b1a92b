#include "WzDocxFontMeasure.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "WzPDFFontUtilities.h"
#include "WzString.h"
#include "WzSystemFontSearch.h"
#include "WzUTF8.h"

namespace {

struct Memory {
    std::mutex lock;
    unsigned long generation = 0;
    std::unordered_map<std::string, bool> exists;
    std::unordered_map<std::string, bool> metric;
    std::unordered_map<std::string, float> widths;
};

Memory& memory() {
    static Memory* shared = new Memory();  // lives until the process ends
    return *shared;
}

void appendBytes(std::string& key, const WzString* text) {
    // Length first, so that no two (name, text) pairs give the same key; no
    // text has the largest length.
    size_t length = text == nullptr ? SIZE_MAX : static_cast<size_t>(text->byteLength());
    char bytes[sizeof length];
    std::memcpy(bytes, &length, sizeof length);
    key.append(bytes, sizeof bytes);
    if (text != nullptr) key.append(text->UTF8String(), length);
}

// Writes `count` behind `at` and then the `count` bytes of `bytes` (none
// when `count` is the largest length, which stands for no text); returns
// the end.
char* putCounted(char* at, const char* bytes, size_t count) {
    std::memcpy(at, &count, sizeof count);
    at += sizeof count;
    if (count != SIZE_MAX && count > 0) {
        std::memcpy(at, bytes, count);
        at += count;
    }
    return at;
}

// The buffer of the thread's that the key of a question is made in: it
// keeps its capacity, so that asking again allocates nothing.
std::string& threadKeyBuffer() {
    thread_local std::string buffer;
    return buffer;
}

// The buffer, emptied.
std::string& keyBuffer() {
    std::string& buffer = threadKeyBuffer();
    buffer.clear();
    return buffer;
}

// Called with the lock held: drops the answers of an older font list, or
// all answers when there are too many.
void settle(Memory& m) {
    unsigned long generation = WzSystemFontSearch::listGeneration();
    if (generation != m.generation ||
        m.exists.size() + m.metric.size() + m.widths.size() >= WzDocxFontMeasure::kMaxAnswers) {
        m.exists.clear();
        m.metric.clear();
        m.widths.clear();
        m.generation = generation;
    }
}

// The answer remembered under `key` in the table `table` of the memory;
// asked (without the lock held) and remembered when there is none.
template <typename Answer, typename Ask>
Answer remembered(std::unordered_map<std::string, Answer> Memory::*table, const std::string& key, Ask ask) {
    Memory& m = memory();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        settle(m);
        auto found = (m.*table).find(key);
        if (found != (m.*table).end()) return found->second;
    }
    std::string owned(key);  // the buffer is the thread's, and asking may use it
    Answer answer = ask();
    std::lock_guard<std::mutex> guard(m.lock);
    settle(m);
    (m.*table).emplace(std::move(owned), answer);
    return answer;
}

// Characters a word processor sets in a run's East Asian font: the CJK
// scripts, their symbols and punctuation, and the half- and fullwidth forms.
bool isEastAsianCharacter(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF)        // Hangul jamo
           || (c >= 0x2E80 && c <= 0x2FDF)     // CJK and Kangxi radicals
           || (c >= 0x2FF0 && c <= 0x303F)     // description characters, CJK symbols and punctuation
           || (c >= 0x3040 && c <= 0x31FF)     // kana, bopomofo, Hangul compatibility jamo
           || (c >= 0x3200 && c <= 0x4DBF)     // enclosed CJK, compatibility, Han extension A
           || (c >= 0x4E00 && c <= 0x9FFF)     // Han
           || (c >= 0xA000 && c <= 0xA4CF)     // Yi
           || (c >= 0xAC00 && c <= 0xD7AF)     // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)     // Han compatibility
           || (c >= 0xFE30 && c <= 0xFE4F)     // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)     // half- and fullwidth forms
           || (c >= 0x20000 && c <= 0x3FFFF);  // Han extensions B and later
}

// The width of `text` in the font a reader sets it in under the name
// `fontName`: a Word East Asian font sets its East Asian characters and
// the Latin font of its class the others (the run is written so); each
// stretch is measured in its own font.  0 where a stretch cannot be
// measured.
float readerWidth(WzString* fontName, float fontSize, bool isBold, WzString* text) {
    const char* latin = fontName ? WzSystemFontSearch::CJKFontLatinCompanion(fontName->UTF8String()) : nullptr;
    if (latin == nullptr || text == nullptr)
        return WzPDFFontUtilities::SystemFont_GetFontWidthForString(fontName, fontSize, isBold, text);
    WzString* latinName = WzString::InitWithChars(latin);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text->UTF8String());
    const size_t size = static_cast<size_t>(text->byteLength());
    float width = 0;
    bool measured = true;
    for (size_t start = 0; start < size && measured;) {
        // A stretch of characters of one kind; an ill-formed byte is Latin.
        bool eastAsian = false;
        size_t end = start;
        for (bool first = true; end < size; first = false) {
            uint32_t c = 0;
            const int length = WzUTF8::decode(bytes + end, size - end, &c);
            const bool kind = length > 0 && isEastAsianCharacter(c);
            if (first)
                eastAsian = kind;
            else if (kind != eastAsian)
                break;
            end += static_cast<size_t>(length > 0 ? length : (length < 0 ? -length : 1));
        }
        WzString* stretch = new WzString(static_cast<int64_t>(end - start),
                                         reinterpret_cast<const char*>(bytes + start));
        const float part = WzPDFFontUtilities::SystemFont_GetFontWidthForString(
            eastAsian ? fontName : latinName, fontSize, isBold, stretch);
        stretch->release();
        measured = std::isfinite(part) && part > 0;
        width += part;
        start = end;
    }
    latinName->release();
    return measured ? width : 0;
}

}  // namespace

bool WzDocxFontMeasure::isFontNameExist(WzString* fontName, bool isFullMatch) {
    std::string& key = keyBuffer();
    key.push_back(isFullMatch ? 'f' : 'p');
    appendBytes(key, fontName);
    return remembered(&Memory::exists, key, [&] {
        return WzPDFFontUtilities::SystemFont_IsFontNameExist(fontName, isFullMatch);
    });
}

bool WzDocxFontMeasure::isMetricReplacement(WzString* fontName, WzString* replacement) {
    std::string& key = keyBuffer();
    appendBytes(key, fontName);
    appendBytes(key, replacement);
    return remembered(&Memory::metric, key, [&] {
        return WzPDFFontUtilities::FontBookStandard_IsMetricReplacement(fontName, replacement);
    });
}

namespace {

// The key of a width: the weight, the size's bytes, the font name and the
// text, each behind its length (the largest for none), written in one go:
// layout asks for a width several times a glyph, nearly always one already
// remembered.
const std::string& widthKey(const char* name, size_t nameLength, float fontSize, bool isBold, const WzString* text) {
    const size_t textLength = text == nullptr ? SIZE_MAX : static_cast<size_t>(text->byteLength());
    const size_t nameBytes = nameLength == SIZE_MAX ? 0 : nameLength;
    const size_t textBytes = textLength == SIZE_MAX ? 0 : textLength;
    // Resized from the last key's length, every byte then written over.
    std::string& key = threadKeyBuffer();
    key.resize(1 + sizeof fontSize + 2 * sizeof(size_t) + nameBytes + textBytes);
    char* at = &key[0];
    *at++ = isBold ? 'b' : 'r';
    std::memcpy(at, &fontSize, sizeof fontSize);
    at += sizeof fontSize;
    at = putCounted(at, name, nameLength);
    putCounted(at, text == nullptr ? nullptr : text->UTF8String(), textLength);
    return key;
}

}  // namespace

float WzDocxFontMeasure::widthForString(WzString* fontName, float fontSize, bool isBold, WzString* text) {
    const std::string& key =
        fontName == nullptr
            ? widthKey(nullptr, SIZE_MAX, fontSize, isBold, text)
            : widthKey(fontName->UTF8String(), static_cast<size_t>(fontName->byteLength()), fontSize, isBold, text);
    return remembered(&Memory::widths, key, [&] { return readerWidth(fontName, fontSize, isBold, text); });
}

float WzDocxFontMeasure::widthForString(const char* fontName, float fontSize, bool isBold, WzString* text) {
    const size_t length = fontName == nullptr ? SIZE_MAX : std::strlen(fontName);
    const std::string& key = widthKey(fontName, length, fontSize, isBold, text);
    return remembered(&Memory::widths, key, [&] {
        WzString* name = fontName == nullptr ? nullptr : new WzString(static_cast<int64_t>(length), fontName);
        const float width = readerWidth(name, fontSize, isBold, text);
        if (name != nullptr) name->release();
        return width;
    });
}

void WzDocxFontMeasure::forget() {
    Memory& m = memory();
    std::lock_guard<std::mutex> guard(m.lock);
    m.exists.clear();
    m.metric.clear();
    m.widths.clear();
}

size_t WzDocxFontMeasure::rememberedCount() {
    Memory& m = memory();
    std::lock_guard<std::mutex> guard(m.lock);
    return m.exists.size() + m.metric.size() + m.widths.size();
}
