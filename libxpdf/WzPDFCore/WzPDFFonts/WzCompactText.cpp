/*
 * Packs and unpacks length-prefixed strings: append writes a four-byte count, low byte first, then
 * the bytes, and the reader moves a pointer from the data's start toward its end, refusing any
 * read that would pass the end.
 */
#include "WzCompactText.h"

bool WzCompactText::append(std::string& packed, std::string_view text)
{
    if (text.size() > UINT32_MAX)
        return false;
    appendCount(packed, static_cast<uint32_t>(text.size()));
    packed.append(text);
    return true;
}

void WzCompactText::appendCount(std::string& packed, uint32_t count)
{
    for (int shift = 0; shift < 32; shift += 8)
        packed.push_back(static_cast<char>((count >> shift) & 0xFF));
}

WzCompactText::WzCompactText(const char* data, size_t length)
    : at_(data), end_(data == nullptr ? data : data + length)
{
}

bool WzCompactText::takeCount(uint32_t* count)
{
    if (static_cast<size_t>(end_ - at_) < 4)
        return false;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(at_[i])) << (8 * i);
    at_ += 4;
    *count = value;
    return true;
}

bool WzCompactText::take(std::string* text)
{
    const char* start = at_;
    uint32_t length = 0;
    // The count already read is undone as well, so the reader stays put; with a count of 10 and 6
    // bytes left, it fails.
    if (!takeCount(&length) || static_cast<size_t>(end_ - at_) < length) {
        at_ = start;
        return false;
    }
    text->assign(at_, length);
    at_ += length;
    return true;
}
