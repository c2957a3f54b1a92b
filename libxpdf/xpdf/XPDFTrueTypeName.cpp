/*
 * Finds an sfnt table by its tag in the font's directory, then either takes a name string from the
 * 'name' table or tests the code range in the OS/2 table. Every read goes through Reader, which
 * turns a read past the end into a false return. findTable and both public methods stop with a
 * failure result at the first such false. Of a collection only the font at the first offset in its
 * header is followed.
 */
#include "XPDFTrueTypeName.h"

#include "XPDFUTF16.h"

#include <vector>

namespace {

class Reader {
public:
    // A null data pointer counts as zero bytes, so every read on it fails.
    Reader(const unsigned char* data, size_t length) : data_(data), length_(data ? length : 0) {}

    // Comparing count with length_ - pos only after pos <= length_ keeps the subtraction from
    // wrapping and never forms pos + count; with length 10, pos 8 and count 4, 4 <= 2 fails.
    bool has(size_t pos, size_t count) const { return pos <= length_ && count <= length_ - pos; }

    bool u16(size_t pos, unsigned* value) const
    {
        if (!has(pos, 2)) return false;
        *value = (unsigned(data_[pos]) << 8) | data_[pos + 1];
        return true;
    }

    bool u32(size_t pos, size_t* value) const
    {
        if (!has(pos, 4)) return false;
        *value = (size_t(data_[pos]) << 24) | (size_t(data_[pos + 1]) << 16) | (size_t(data_[pos + 2]) << 8) |
                 size_t(data_[pos + 3]);
        return true;
    }

    bool tagIs(size_t pos, const char* tag) const
    {
        return has(pos, 4) && data_[pos] == static_cast<unsigned char>(tag[0]) &&
               data_[pos + 1] == static_cast<unsigned char>(tag[1]) &&
               data_[pos + 2] == static_cast<unsigned char>(tag[2]) &&
               data_[pos + 3] == static_cast<unsigned char>(tag[3]);
    }

    const unsigned char* at(size_t pos) const { return data_ + pos; }

private:
    const unsigned char* data_;
    size_t length_;
};

bool isUTF16Record(unsigned platform, unsigned encoding)
{
    return (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10)) ||
           (platform == 0 && encoding <= 4);
}

// Offset of the table tagged `tag`; false when the directory cannot be
// read, `*found` false when there is no such table.
bool findTable(const Reader& in, const char* tag, size_t* tableOffset, bool* found)
{
    *found = false;
    size_t fontStart = 0;
    // A collection header holds its tag, version and font count in its first 12 bytes, so the
    // first font's offset is the 32-bit value at byte 12.
    if (in.tagIs(0, "ttcf")) {
        if (!in.u32(12, &fontStart)) return false;
    }
    unsigned tableCount = 0;
    // The table count sits 4 bytes into the font's offset table; 16-byte entries of tag, checksum,
    // offset and length begin 12 bytes in, so entry 2 starts at fontStart + 44.
    if (!in.u16(fontStart + 4, &tableCount)) return false;
    for (unsigned i = 0; i < tableCount; ++i) {
        size_t entry = fontStart + 12 + size_t(i) * 16;
        if (!in.has(entry, 16)) return false;
        if (in.tagIs(entry, tag)) {
            // Table offsets count from the start of the file, not of the font, so fontStart is not
            // added.
            if (!in.u32(entry + 8, tableOffset)) return false;
            *found = true;
            return true;
        }
    }
    // A directory read in full without the tag is success with `*found` false.
    return true;
}

}  // namespace

XPDFTrueTypeName::Result XPDFTrueTypeName::read(const unsigned char* data, size_t length, std::string* name)
{
    Reader in(data, length);
    size_t table = 0;
    bool found = false;
    if (!findTable(in, "name", &table, &found)) return Unreadable;
    if (!found) return NoName;

    unsigned count = 0, stringOffset = 0;
    // The 'name' header holds the record count at byte 2 and the string area's offset at byte 4;
    // 12-byte records follow from byte 6.
    if (!in.u16(table + 2, &count) || !in.u16(table + 4, &stringOffset)) return Unreadable;

    std::string result;
    bool haveName = false;
    for (unsigned k = 0; k < count; ++k) {
        size_t record = table + 6 + size_t(k) * 12;
        unsigned platform, encoding, language, nameID, stringLength, offset;
        if (!in.u16(record, &platform) || !in.u16(record + 2, &encoding) || !in.u16(record + 4, &language) ||
            !in.u16(record + 6, &nameID) || !in.u16(record + 8, &stringLength) || !in.u16(record + 10, &offset))
            return Unreadable;
        // A later qualifying record overwrites `result`, so without a full name the last English
        // family or PostScript name is kept.
        if (language != 1033 || (nameID != 1 && nameID != 4 && nameID != 6)) continue;
        if (stringLength == 0) stringLength = 1;
        size_t start = table + stringOffset + offset;
        if (isUTF16Record(platform, encoding)) {
            // An odd last byte forms a unit with the byte after it.
            size_t units = (stringLength + 1) / 2;
            // Rounding up may need one byte past stringLength, and that byte is checked too.
            if (!in.has(start, units * 2)) return Unreadable;
            std::vector<unsigned short> text(units);
            // Units are big-endian: the bytes 0x00 0x41 give 0x0041.
            for (size_t u = 0; u < units; ++u) text[u] = static_cast<unsigned short>((in.at(start)[2 * u] << 8) | in.at(start)[2 * u + 1]);
            result = XPDFUTF16::toUTF8(text.data(), static_cast<int>(units));
        } else {
            if (!in.has(start, stringLength)) return Unreadable;
            result.assign(reinterpret_cast<const char*>(in.at(start)), stringLength);
        }
        haveName = true;
        // The first full name ends the search.
        if (nameID == 4) break;
    }
    if (!haveName) return NoName;
    // A null `name` still gets the result code.
    if (name) *name = result;
    return Found;
}

bool XPDFTrueTypeName::madeForSymbolCodes(const unsigned char* data, size_t length)
{
    Reader in(data, length);
    size_t table = 0;
    bool found = false;
    if (!findTable(in, "OS/2", &table, &found) || !found) return false;
    // usFirstCharIndex and usLastCharIndex, 64 bytes into every version.
    unsigned first = 0, last = 0;
    if (!in.u16(table + 64, &first) || !in.u16(table + 66, &last)) return false;
    // A first code of 0xF020 with a last of 0xF0FF passes; a first code of 0x0020 does not.
    return first >= 0xF000 && first <= 0xF0FF && last >= first && last <= 0xF0FF;
}
