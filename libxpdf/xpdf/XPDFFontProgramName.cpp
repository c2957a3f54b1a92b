#include "XPDFFontProgramName.h"

#include "XPDFTrueTypeName.h"

#include <fofi/FoFiTrueType.h>
#include <fofi/FoFiType1C.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// A Type 1 program keeps its FontName near the start of its clear text.
const size_t kType1HeaderScan = 65536;
// A PostScript name is at most 127 characters; anything longer is damage.
const size_t kMaxType1Name = 127;

bool isPostScriptDelimiter(unsigned char c)
{
    return c <= ' ' || std::strchr("()<>[]{}/%", c) != nullptr;
}

std::optional<std::string> readTrueType(const unsigned char* data, size_t length)
{
    // A program the core cannot parse is not used for its name either.
    if (!FoFiTrueType::make(data, static_cast<int>(length))) return std::nullopt;
    std::string name;
    if (XPDFTrueTypeName::read(data, length, &name) != XPDFTrueTypeName::Found) return std::nullopt;
    return name;
}

std::optional<std::string> readCFF(const unsigned char* data, size_t length)
{
    std::unique_ptr<FoFiType1C> cff(FoFiType1C::make(data, static_cast<int>(length)));
    if (!cff) return std::nullopt;
    const char* name = cff->getName();
    if (!name) return std::nullopt;
    return std::string(name);
}

}  // namespace

std::optional<std::string> XPDFFontProgramName::readType1(const unsigned char* data, size_t length,
                                                          bool* settled)
{
    if (settled) *settled = true;
    if (!data) return std::nullopt;
    size_t end = length < kType1HeaderScan ? length : kType1HeaderScan;
    // Whether the answer was decided where the data ran out, before the
    // part read ends: more data could answer otherwise.
    const bool cut = end < kType1HeaderScan;
    static const char kKey[] = "/FontName";
    const size_t keyLength = sizeof(kKey) - 1;
    for (size_t i = 0; i + keyLength <= end; ++i) {
        if (std::memcmp(data + i, kKey, keyLength) != 0) continue;
        size_t p = i + keyLength;
        while (p < end && data[p] <= ' ') ++p;
        if (p >= end) {
            if (settled && cut) *settled = false;
            continue;
        }
        if (data[p] != '/') continue;
        size_t start = ++p;
        while (p < end && !isPostScriptDelimiter(data[p])) ++p;
        if (p - start > kMaxType1Name) return std::nullopt;
        if (p == end && settled && cut) *settled = false;
        if (p == start) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(data + start), p - start);
    }
    if (settled && cut) *settled = false;
    return std::nullopt;
}

size_t XPDFFontProgramName::bytesRead(GfxFontType type)
{
    return type == fontType1 ? kType1HeaderScan : SIZE_MAX;
}

std::optional<std::string> XPDFFontProgramName::read(GfxFontType type, const unsigned char* data, size_t length)
{
    if (!data || length == 0 || length > static_cast<size_t>(INT_MAX)) return std::nullopt;
    switch (type) {
    case fontType1:
        return readType1(data, length);
    case fontTrueType:
    case fontCIDType2:
    case fontCIDType2OT:
        return readTrueType(data, length);
    case fontType1C:
    case fontCIDType0C:
    case fontCIDType0COT:
        return readCFF(data, length);
    default:
        return std::nullopt;
    }
}
