// Strings packed one after another, each as a four-byte length (least
// significant byte first) and its bytes; a count is packed as a length
// alone.  The build packs the font tables it reads from their texts so, and
// the program unpacks them at a small part of the cost of reading the texts.
#ifndef WZ_COMPACT_TEXT_H
#define WZ_COMPACT_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class WzCompactText {
public:
    // Appends the text; false (and nothing appended) for one of 4 GiB or more.
    static bool append(std::string& packed, std::string_view text);
    static void appendCount(std::string& packed, uint32_t count);

    // Unpacking from the start of `data` (which must outlive the reader).
    WzCompactText(const char* data, size_t length);
    // The next string or count; false (and the reader left where it was)
    // when fewer bytes are left than it needs.
    bool take(std::string* text);
    bool takeCount(uint32_t* count);
    bool atEnd() const { return at_ == end_; }

private:
    const char* at_;
    const char* end_;
};

#endif
