#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Object.h"
#include "PDFTestWriter.h"
#include "Stream.h"
#include "XPDFJBIG2Sizes.h"
#include "XPDFTestSupport.h"

namespace {

std::string word(uint32_t value)
{
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
    return bytes;
}

// One segment of the embedded form: number, type, no segment referred to,
// page 1, its data's length (or `length` when given) and its data.
std::string segment(uint32_t number, unsigned type, const std::string &data, int64_t length = -1)
{
    return word(number) + static_cast<char>(type) + '\0' + '\1' +
           word(length < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(length)) + data;
}

std::string sizes(uint32_t width, uint32_t height)
{
    return word(width) + word(height) + word(0) + word(0) + std::string(1, '\0');
}

// What the check says of `data` as a 64 x 48 image's JBIG2 stream, made by
// the PDF core as it makes an image's (with `filters` before the JBIG2
// filter, if any).
std::string exceeding(const std::string &data, const std::string &filter = "/JBIG2Decode")
{
    PDFTestWriter pdf;
    const int image = pdf.addStream("/Type /XObject /Subtype /Image /Width 64 /Height 48 /BitsPerComponent 1 /Filter " + filter, data);
    xpdftest::TestDocument document(pdf.build(pdf.addPages({PDFTestWriter::Page()})));
    if (!document.xref()) return "no document";
    Object stream = document.xref()->fetch(image, 0);
    if (!stream.isStream()) return "no stream";
    return XPDFJBIG2Sizes::exceeding(stream.getStream(), 64, 48);
}

} // namespace

// The sizes a JBIG2 image's data declares against the image's own: a page
// or region larger either way is told, one that fits (or a page of open
// height) is not, and the segments before it are skipped by their lengths.
TEST(XPDFJBIG2Sizes, TellsAPageOrRegionLargerThanTheImage)
{
    const std::string page = segment(0, 48, sizes(64, 48) + std::string(3, '\0'));
    const std::string end = segment(9, 49, "");
    const struct {
        std::string data;
        std::string told;
    } cases[] = {
        {page + segment(1, 38, sizes(64, 48) + std::string(20, 'x')) + end, ""},
        {page + segment(1, 39, sizes(0x80000000u, 2) + std::string(20, 'x')) + end, "a region of 2147483648 x 2 pixels"},
        {page + segment(1, 40, sizes(2, 891289601), 0) + end, "a region of 2 x 891289601 pixels"},
        {segment(0, 48, sizes(65, 48)), "a page of 65 x 48 pixels"},
        {segment(0, 48, sizes(64, 0xffffffffu)) + segment(1, 38, sizes(64, 16)), ""},
        // A table segment of some length before the region.
        {page + segment(2, 53, std::string(200, '\xff')) + segment(3, 6, sizes(64, 49)), "a region of 64 x 49 pixels"},
        // Data that ends in a header.
        {page + std::string("\0\0", 2), ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(exceeding(c.data), c.told) << c.told;
    }
    // Under another filter, as the image's data is decoded.
    const std::string hex = [&] {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned char b : cases[1].data) text += std::string(1, digits[b >> 4]) + digits[b & 15];
        return text + ">";
    }();
    EXPECT_EQ(exceeding(hex, "[/ASCIIHexDecode /JBIG2Decode]"), cases[1].told);
    // Not JBIG2: nothing is read.
    EXPECT_EQ(exceeding(cases[1].data, "/FlateDecode"), "");
}
