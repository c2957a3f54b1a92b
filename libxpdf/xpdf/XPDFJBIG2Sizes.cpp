#include "XPDFJBIG2Sizes.h"

#include <cstdint>

#include "Object.h"
#include "Stream.h"

namespace {

// Segment types whose data begins with a region's information (width,
// height, x, y, flags): text, halftone, generic and refinement regions,
// intermediate and immediate.
bool isRegion(unsigned type)
{
    switch (type) {
    case 4: case 6: case 7:
    case 20: case 22: case 23:
    case 36: case 38: case 39:
    case 40: case 42: case 43:
        return true;
    default:
        return false;
    }
}

constexpr unsigned kPageInformation = 48;
constexpr unsigned kEndOfFile = 51;
// A page's height may be left open (striped pages), and an immediate
// generic region's data length when it ends with its own marker.
constexpr uint32_t kUnknown = 0xffffffffu;

class Reader {
public:
    explicit Reader(Stream* stream) : stream_(stream) { }
    bool byte(uint32_t* value)
    {
        const int c = stream_->getChar();
        if (c == EOF) return false;
        *value = static_cast<uint32_t>(c);
        return true;
    }
    bool word(uint32_t* value)
    {
        uint32_t result = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t b = 0;
            if (!byte(&b)) return false;
            result = (result << 8) | b;
        }
        *value = result;
        return true;
    }
    bool skip(uint64_t count)
    {
        while (count > 0) {
            const unsigned piece = static_cast<unsigned>(count > 1u << 30 ? 1u << 30 : count);
            if (stream_->discardChars(piece) != piece) return false;
            count -= piece;
        }
        return true;
    }

private:
    Stream* stream_;
};

}  // namespace

std::string XPDFJBIG2Sizes::exceeding(Stream* image, int width, int height)
{
    if (!image || image->getKind() != strJBIG2 || width <= 0 || height <= 0) return std::string();
    Stream* data = image->getNextStream();
    if (!data) return std::string();
    data->reset();
    Reader in(data);
    std::string found;
    for (int segment = 0; segment < kMaxSegments && found.empty(); ++segment) {
        uint32_t number = 0, flags = 0, referred = 0;
        if (!in.word(&number) || !in.byte(&flags) || !in.byte(&referred)) break;
        const unsigned type = flags & 0x3f;
        uint64_t references = referred >> 5;
        if (references == 7) {
            // The long form: a count of 29 bits, then a bit per segment
            // (and one more) saying which are kept.
            uint32_t rest = 0;
            for (int i = 0; i < 3; ++i) {
                uint32_t b = 0;
                if (!in.byte(&b)) return found;
                rest = (rest << 8) | b;
            }
            references = ((static_cast<uint64_t>(referred) << 24) | rest) & 0x1fffffffu;
            if (!in.skip((references + 8) / 8)) break;
        }
        const uint64_t numberBytes = number <= 256 ? 1 : (number <= 65536 ? 2 : 4);
        if (!in.skip(references * numberBytes + ((flags & 0x40) ? 4 : 1))) break;
        uint32_t length = 0;
        if (!in.word(&length)) break;
        uint64_t read = 0;
        if (isRegion(type) || type == kPageInformation) {
            uint32_t w = 0, h = 0;
            if (!in.word(&w) || !in.word(&h)) break;
            read = 8;
            const bool tooWide = w > static_cast<uint32_t>(width);
            const bool tooHigh = h > static_cast<uint32_t>(height) && h != kUnknown;
            if (tooWide || tooHigh) {
                found = std::string(type == kPageInformation ? "a page" : "a region") + " of " + std::to_string(w) +
                        " x " + std::to_string(h) + " pixels";
            }
        }
        // The decoder reads a region's information whatever the length
        // says, and stops where a segment read more than its length.
        if (type == kEndOfFile || length == kUnknown || read > length) break;
        if (length > read && !in.skip(length - read)) break;
    }
    // The image itself is not reset here: resetting it is what decodes it.
    return found;
}
