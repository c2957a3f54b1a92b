#include "WzDocxFontMeasure.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "WzPDFFontUtilities.h"
#include "WzString.h"
#include "WzSystemFontSearch.h"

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

// The key of a question, made in a buffer of the thread's that keeps its
// capacity, so that asking again allocates nothing.
std::string& keyBuffer() {
    thread_local std::string buffer;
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

float WzDocxFontMeasure::widthForString(WzString* fontName, float fontSize, bool isBold, WzString* text) {
    std::string& key = keyBuffer();
    key.push_back(isBold ? 'b' : 'r');
    char size[sizeof(float)];
    std::memcpy(size, &fontSize, sizeof size);
    key.append(size, sizeof size);
    appendBytes(key, fontName);
    appendBytes(key, text);
    return remembered(&Memory::widths, key, [&] {
        return WzPDFFontUtilities::SystemFont_GetFontWidthForString(fontName, fontSize, isBold, text);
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
