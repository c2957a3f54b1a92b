#include "XPDFJBIG2Sizes.h"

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

bool isHalftoneRegion(unsigned type) { return type == 20 || type == 22 || type == 23; }

constexpr unsigned kSymbolDictionary = 0;
constexpr unsigned kPatternDictionary = 16;
constexpr unsigned kPageInformation = 48;
constexpr unsigned kEndOfFile = 51;
constexpr unsigned kCodeTable = 53;
// A page's height may be left open (striped pages), and an immediate
// generic region's data length when it ends with its own marker.
constexpr uint32_t kUnknown = 0xffffffffu;

// What the decoder keeps of each symbol (the bitmap's record and a pointer
// in each of the dictionary's lists) before its pixels, and of each code
// table entry.
constexpr uint64_t kSymbolBytes = 64;
constexpr uint64_t kCodeTableEntryBytes = 16;

uint64_t rowBytes(uint64_t width) { return (width + 7) / 8; }

class Reader {
public:
    explicit Reader(Stream* stream) : stream_(stream) { }
    bool byte(uint32_t* value)
    {
        const int c = stream_->getChar();
        if (c == EOF) return false;
        *value = static_cast<uint32_t>(c);
        ++read_;
        return true;
    }
    bool word(uint32_t* value, int bytes = 4)
    {
        uint32_t result = 0;
        for (int i = 0; i < bytes; ++i) {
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
            read_ += piece;
        }
        return true;
    }
    // Bytes read or skipped since the count was last cleared.
    uint64_t read() const { return read_; }
    void clearCount() { read_ = 0; }

private:
    Stream* stream_;
    uint64_t read_ = 0;
};

// What the segments of `data` declare beyond the image's size or, added to
// what `asked` holds already, beyond the memory bound; empty when nothing.
std::string scan(Stream* data, uint32_t width, uint32_t height, uint64_t* asked)
{
    data->reset();
    Reader in(data);
    const auto bytes = [](uint64_t count) { return std::to_string((count + (uint64_t(1) << 20) - 1) >> 20) + " MB"; };
    // What a dictionary or table asks, told when the bound is passed.
    const auto ask = [&](uint64_t count, std::string what) {
        *asked = count > XPDFJBIG2Sizes::kMaxDictionaryBytes - *asked ? XPDFJBIG2Sizes::kMaxDictionaryBytes + 1
                                                                       : *asked + count;
        if (*asked <= XPDFJBIG2Sizes::kMaxDictionaryBytes) return std::string();
        return what + ", more than " + bytes(XPDFJBIG2Sizes::kMaxDictionaryBytes) + " in all";
    };
    std::string found;
    for (int segment = 0; segment < XPDFJBIG2Sizes::kMaxSegments && found.empty(); ++segment) {
        uint32_t number = 0, flags = 0, referred = 0;
        if (!in.word(&number) || !in.byte(&flags) || !in.byte(&referred)) break;
        const unsigned type = flags & 0x3f;
        uint64_t references = referred >> 5;
        if (references == 7) {
            // The long form: a count of 29 bits, then a bit per segment
            // (and one more) saying which are kept.
            uint32_t rest = 0;
            if (!in.word(&rest, 3)) break;
            references = ((static_cast<uint64_t>(referred) << 24) | rest) & 0x1fffffffu;
            if (!in.skip((references + 8) / 8)) break;
        }
        const uint64_t numberBytes = number <= 256 ? 1 : (number <= 65536 ? 2 : 4);
        if (!in.skip(references * numberBytes + ((flags & 0x40) ? 4 : 1))) break;
        uint32_t length = 0;
        if (!in.word(&length)) break;
        in.clearCount();
        if (isRegion(type) || type == kPageInformation) {
            uint32_t w = 0, h = 0;
            if (!in.word(&w) || !in.word(&h)) break;
            const bool tooWide = w > width;
            const bool tooHigh = h > height && h != kUnknown;
            if (tooWide || tooHigh) {
                found = std::string(type == kPageInformation ? "a page" : "a region") + " of " + std::to_string(w) +
                        " x " + std::to_string(h) + " pixels, more than its " + std::to_string(width) + " x " +
                        std::to_string(height);
            } else if (isHalftoneRegion(type)) {
                // The grid of gray values: a value and a bit of each plane
                // for each cell.
                uint32_t gridWidth = 0, gridHeight = 0;
                if (!in.skip(4 + 4 + 1 + 1) || !in.word(&gridWidth) || !in.word(&gridHeight)) break;
                found = ask(uint64_t(gridWidth) * gridHeight * 5,
                            "a halftone grid of " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) +
                                " cells");
            }
        } else if (type == kSymbolDictionary) {
            uint32_t symbolFlags = 0, exported = 0, added = 0;
            if (!in.word(&symbolFlags, 2)) break;
            const bool huffman = symbolFlags & 1, refined = symbolFlags & 2;
            const unsigned templ = (symbolFlags >> 10) & 3, refinementTempl = (symbolFlags >> 12) & 1;
            const uint64_t adaptive = (huffman ? 0 : (templ == 0 ? 8 : 2)) + (refined && refinementTempl == 0 ? 4 : 0);
            if (!in.skip(adaptive) || !in.word(&exported) || !in.word(&added)) break;
            found = ask((uint64_t(exported) + added) * kSymbolBytes,
                        "a symbol dictionary of " + std::to_string(added) + " symbols, " + std::to_string(exported) +
                            " exported");
        } else if (type == kPatternDictionary) {
            uint32_t patternFlags = 0, w = 0, h = 0, grayMax = 0;
            if (!in.byte(&patternFlags) || !in.byte(&w) || !in.byte(&h) || !in.word(&grayMax)) break;
            // The patterns are decoded side by side as one bitmap, then
            // each cut out of it.
            const uint64_t patterns = uint64_t(grayMax) + 1;
            found = ask(rowBytes(patterns * w) * h + patterns * (rowBytes(w) * h + kSymbolBytes),
                        "a pattern dictionary of " + std::to_string(patterns) + " patterns of " + std::to_string(w) +
                            " x " + std::to_string(h) + " pixels");
        } else if (type == kCodeTable) {
            // The table's entries step from its lowest value to its highest,
            // each by at most 2 to the largest range length its bits can say.
            uint32_t tableFlags = 0, low = 0, high = 0;
            if (!in.byte(&tableFlags) || !in.word(&low) || !in.word(&high)) break;
            const unsigned rangeBits = ((tableFlags >> 4) & 7) + 1;
            const unsigned widest = (1u << rangeBits) - 1;
            const int64_t span = int64_t(static_cast<int32_t>(high)) - int64_t(static_cast<int32_t>(low));
            const uint64_t step = uint64_t(1) << (widest < 32 ? widest : 32);
            const uint64_t entries = span > 0 ? (uint64_t(span) + step - 1) / step : 0;
            found = ask(entries * kCodeTableEntryBytes, "a code table of " + std::to_string(entries) + " entries");
        }
        // The decoder reads a segment's header fields whatever the length
        // says, and stops where a segment read more than its length.
        if (type == kEndOfFile || length == kUnknown || in.read() > length) break;
        if (length > in.read() && !in.skip(length - in.read())) break;
    }
    return found;
}

// The JBIG2 globals stream of the image's parameters (a dictionary, or an
// array of them beside its filters), as the core finds it.
Object globalsOf(Stream* image)
{
    Dict* dict = image->getDict();
    if (!dict) return Object();
    Object parameters = dict->lookup("DecodeParms");
    if (parameters.isNull()) parameters = dict->lookup("DP");
    if (parameters.isDict()) return parameters.dictLookup("JBIG2Globals");
    for (int i = 0; parameters.isArray() && i < parameters.arrayGetLength(); ++i) {
        Object entry = parameters.arrayGet(i);
        if (!entry.isDict()) continue;
        Object globals = entry.dictLookup("JBIG2Globals");
        if (globals.isStream()) return globals;
    }
    return Object();
}

}  // namespace

std::string XPDFJBIG2Sizes::exceeding(Stream* image, int width, int height)
{
    if (!image || image->getKind() != strJBIG2 || width <= 0 || height <= 0) return std::string();
    uint64_t asked = 0;
    // The decoder reads the globals first, into the same lists.
    const Object globals = globalsOf(image);
    if (globals.isStream()) {
        Stream* stream = globals.getStream();
        const std::string found = scan(stream, static_cast<uint32_t>(width), static_cast<uint32_t>(height), &asked);
        stream->close();
        if (!found.empty()) return "its JBIG2 globals declare " + found;
    }
    Stream* data = image->getNextStream();
    if (!data) return std::string();
    // The image itself is not reset here: resetting it is what decodes it.
    const std::string found = scan(data, static_cast<uint32_t>(width), static_cast<uint32_t>(height), &asked);
    return found.empty() ? found : "its JBIG2 data declares " + found;
}
