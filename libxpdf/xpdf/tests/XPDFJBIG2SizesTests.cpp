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
// filter, if any), with the JBIG2 globals `globals` when given.
std::string exceeding(const std::string &data, const std::string &filter = "/JBIG2Decode",
                      const std::string &globals = std::string())
{
    PDFTestWriter pdf;
    const std::string parameters =
        globals.empty() ? std::string()
                        : " /DecodeParms << /JBIG2Globals " + std::to_string(pdf.addStream("", globals)) + " 0 R >>";
    const int image = pdf.addStream(
        "/Type /XObject /Subtype /Image /Width 64 /Height 48 /BitsPerComponent 1 /Filter " + filter + parameters, data);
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
        {page + segment(1, 39, sizes(0x80000000u, 2) + std::string(20, 'x')) + end,
         "its JBIG2 data declares a region of 2147483648 x 2 pixels, more than its 64 x 48"},
        {page + segment(1, 40, sizes(2, 891289601), 0) + end,
         "its JBIG2 data declares a region of 2 x 891289601 pixels, more than its 64 x 48"},
        {segment(0, 48, sizes(65, 48)), "its JBIG2 data declares a page of 65 x 48 pixels, more than its 64 x 48"},
        {segment(0, 48, sizes(64, 0xffffffffu)) + segment(1, 38, sizes(64, 16)), ""},
        // A table segment of some length before the region.
        {page + segment(2, 53, std::string(200, '\xff')) + segment(3, 6, sizes(64, 49)),
         "its JBIG2 data declares a region of 64 x 49 pixels, more than its 64 x 48"},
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

namespace {

std::string patternDictionary(unsigned width, unsigned height, uint32_t patterns)
{
    return std::string(1, '\0') + static_cast<char>(width) + static_cast<char>(height) + word(patterns - 1) +
           std::string(16, 'x');
}

// Arithmetic coding of template 0: eight bytes of adaptive pixels.
std::string symbolDictionary(uint32_t exported, uint32_t added)
{
    return std::string(2, '\0') + std::string(8, '\0') + word(exported) + word(added) + std::string(16, 'x');
}

std::string codeTable(unsigned flags, int32_t low, int32_t high)
{
    return std::string(1, static_cast<char>(flags)) + word(static_cast<uint32_t>(low)) +
           word(static_cast<uint32_t>(high)) + std::string(16, 'x');
}

std::string halftoneRegion(uint32_t gridWidth, uint32_t gridHeight)
{
    return sizes(64, 48) + std::string(1, '\0') + word(gridWidth) + word(gridHeight) + std::string(12, '\0');
}

} // namespace

// What the dictionaries, code tables and halftone grids of an image's data
// ask, as the decoder keeps them, against the memory bound: ones of real
// sizes pass, one past the bound or several past it together are told.
TEST(XPDFJBIG2Sizes, TellsDictionariesAndTablesPastTheMemoryBound)
{
    const std::string page = segment(0, 48, sizes(64, 48) + std::string(3, '\0'));
    const std::string prefix = "its JBIG2 data declares ";
    const std::string bound = ", more than 16 MB in all";
    // 8,192 patterns of 64 x 64: 8.6 MB.
    const std::string patterns = segment(1, 16, patternDictionary(64, 64, 8192));
    const struct {
        std::string data;
        std::string told;
    } cases[] = {
        {page + segment(1, 16, patternDictionary(8, 8, 256)), ""},
        {page + segment(1, 16, patternDictionary(64, 64, 1u << 20)),
         prefix + "a pattern dictionary of 1048576 patterns of 64 x 64 pixels" + bound},
        {page + patterns, ""},
        {page + patterns + segment(2, 16, patternDictionary(64, 64, 8192)),
         prefix + "a pattern dictionary of 8192 patterns of 64 x 64 pixels" + bound},
        {page + segment(1, 0, symbolDictionary(3000, 3000)), ""},
        {page + segment(1, 0, symbolDictionary(10000000, 10000000)),
         prefix + "a symbol dictionary of 10000000 symbols, 10000000 exported" + bound},
        // Huffman coding: no adaptive pixels before the counts.
        {page + segment(1, 0, std::string(1, '\0') + '\1' + word(300000) + word(300000)),
         prefix + "a symbol dictionary of 300000 symbols, 300000 exported" + bound},
        // Range lengths of one bit step by 2 at most; of three bits by 128.
        {page + segment(1, 53, codeTable(0x0f, 0, 1000000000)),
         prefix + "a code table of 500000000 entries" + bound},
        {page + segment(1, 53, codeTable(0x2f, -1000000000, 1000000000)),
         prefix + "a code table of 15625000 entries" + bound},
        {page + segment(1, 53, codeTable(0x42, -1000000000, 1000000000)), ""},
        {page + segment(1, 53, codeTable(0x0f, -100, 100)), ""},
        {page + segment(1, 22, halftoneRegion(100, 150)), ""},
        {page + segment(1, 22, halftoneRegion(100000, 100000)),
         prefix + "a halftone grid of 100000 x 100000 cells" + bound},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(exceeding(c.data), c.told) << c.told;
    }
}

// The globals are read as the image's data is, before it: a region too
// large there is told, and what their dictionaries ask counts with the
// data's.
TEST(XPDFJBIG2Sizes, ReadsTheGlobalsAsTheData)
{
    const std::string page = segment(0, 48, sizes(64, 48) + std::string(3, '\0'));
    const std::string region = segment(1, 38, sizes(64, 48) + std::string(20, 'x'));
    const std::string patterns = segment(2, 16, patternDictionary(64, 64, 8192));
    EXPECT_EQ(exceeding(page + region, "/JBIG2Decode", segment(3, 39, sizes(0x80000000u, 2) + std::string(20, 'x'))),
              "its JBIG2 globals declare a region of 2147483648 x 2 pixels, more than its 64 x 48");
    EXPECT_EQ(exceeding(page + region, "/JBIG2Decode", patterns), "");
    EXPECT_EQ(exceeding(page + patterns + region, "/JBIG2Decode", patterns),
              "its JBIG2 data declares a pattern dictionary of 8192 patterns of 64 x 64 pixels, more than 16 MB in all");
}
