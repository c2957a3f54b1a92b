#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "Object.h"
#include "Stream.h"
#include "XRef.h"

#include "../../xpdf/tests/XPDFTestSupport.h"
#include "XPDFStreamBytes.h"

namespace {

std::string deflated(const std::string &data, int level)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(&out[0]), &size, reinterpret_cast<const Bytef *>(data.data()), static_cast<uLong>(data.size()), level), Z_OK);
    out.resize(size);
    return out;
}

// Bytes that pack a little: runs and repeated words among random ones.
std::string sampleBytes(size_t size, unsigned seed)
{
    std::srand(seed);
    std::string out;
    while (out.size() < size) {
        switch (std::rand() % 3) {
        case 0:
            out.append(static_cast<size_t>(1 + std::rand() % 40), static_cast<char>(std::rand() % 256));
            break;
        case 1:
            out += "row of pixels ";
            break;
        default:
            out += static_cast<char>(std::rand() % 256);
        }
    }
    out.resize(size);
    return out;
}

std::string hex(const std::string &data)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : data) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

// Everything the core's own filters give for the stream, read from its start.
std::string throughCore(Stream *stream)
{
    stream->reset();
    std::string out;
    unsigned char buffer[4096];
    int got;
    while ((got = stream->doGetChars(sizeof buffer, buffer)) > 0) {
        out.append(reinterpret_cast<char *>(buffer), static_cast<size_t>(got));
    }
    stream->close();
    return out;
}

// The same through XPDFStreamBytes, in pieces of random sizes.
std::string throughReader(Stream *stream, unsigned seed)
{
    std::srand(seed);
    XPDFStreamBytes bytes(stream);
    std::string out;
    std::vector<unsigned char> piece;
    for (;;) {
        piece.resize(static_cast<size_t>(1 + std::rand() % (std::rand() % 2 ? 7 : 70000)));
        const size_t got = bytes.read(piece.data(), piece.size());
        out.append(reinterpret_cast<char *>(piece.data()), got);
        if (got < piece.size()) {
            return out;
        }
    }
}

} // namespace

// Streams of every kind the reader meets give the bytes the core's filters
// give, whether zlib inflates them or the core does: plain deflated data of
// any size and level, cut short, broken in the middle, with a wrong sum or
// trailing bytes, headers zlib refuses, a predictor, a filter under the
// deflated data; read in pieces of any size.
TEST(XPDFStreamBytes, GivesWhatTheCoresFiltersGive)
{
    const std::string text = sampleBytes(300000, 7);
    const std::string packed = deflated(text, 6);
    std::string broken = packed;
    broken[broken.size() / 2] = static_cast<char>(broken[broken.size() / 2] ^ 0x55);
    std::string wrongSum = packed;
    wrongSum.back() = static_cast<char>(wrongSum.back() ^ 1);
    // A window size over 32 KB in the header: zlib refuses it, the core
    // does not look.
    std::string bigWindow = deflated(text.substr(0, 5000), 6);
    bigWindow[0] = static_cast<char>(0x88);
    bigWindow[1] = static_cast<char>(31 - ((0x88 << 8) % 31));
    const std::string raw = deflated(text.substr(0, 5000), 6).substr(2);
    struct Case {
        const char *what;
        std::string entries;
        std::string data;
        bool inflatesItself;
    } cases[] = {
        {"empty", "/Filter /FlateDecode", deflated("", 6), true},
        {"one byte", "/Filter /FlateDecode", deflated("x", 1), true},
        {"level 1", "/Filter /FlateDecode", deflated(text, 1), true},
        {"level 9", "/Filter [/FlateDecode]", deflated(text, 9), true},
        {"abbreviated", "/F /Fl", deflated(text.substr(0, 1000), 6), true},
        {"cut short", "/Filter /FlateDecode", packed.substr(0, packed.size() / 3), true},
        {"broken in the middle", "/Filter /FlateDecode", broken, true},
        {"wrong sum", "/Filter /FlateDecode", wrongSum, true},
        {"trailing bytes", "/Filter /FlateDecode", packed + "garbage after the end", true},
        {"no input at all", "/Filter /FlateDecode", "", true},
        {"window past 32 KB", "/Filter /FlateDecode", bigWindow, true},
        {"no header", "/Filter /FlateDecode", raw, true},
        {"predictor 1", "/Filter /FlateDecode /DecodeParms << /Predictor 1 >>", deflated(text.substr(0, 2000), 6), true},
        {"PNG predictor", "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 9 >>", deflated(text.substr(0, 2000), 6), false},
        {"parameters in an array", "/Filter [/FlateDecode] /DecodeParms [null]", deflated(text.substr(0, 2000), 6), false},
        {"under hex", "/Filter [/ASCIIHexDecode /FlateDecode]", hex(deflated(text.substr(0, 20000), 6)), true},
        {"hex alone", "/Filter /ASCIIHexDecode", hex(text.substr(0, 300)), false},
        {"unfiltered", "", text.substr(0, 300), false},
    };
    unsigned seed = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        xpdftest::TestDocument document(xpdftest::documentWith({xpdftest::streamBody(c.entries, c.data)}));
        ASSERT_NE(document.xref(), nullptr);
        Object object = document.xref()->fetch(4, 0);
        ASSERT_TRUE(object.isStream());
        EXPECT_EQ(XPDFStreamBytes::InflatesItself(object.getStream()), c.inflatesItself);
        const std::string wanted = throughCore(object.getStream());
        for (int round = 0; round < 3; ++round) {
            const std::string seen = throughReader(object.getStream(), seed++);
            ASSERT_EQ(seen.size(), wanted.size()) << "round " << round;
            EXPECT_TRUE(seen == wanted) << "round " << round;
        }
    }
}
