/*
 * Tests how a section's properties and a single border are written as document XML, comparing each
 * captured fragment with exact text. Sizes given in points appear in twentieths of a point, and
 * out-of-range inputs are clamped or dropped. Each fixture test also gathers every section
 * fragment it writes, wrapped in a paragraph, and the package checker validates the whole body at
 * teardown. A last test checks the hand-written colour and whole-number text forms against printf
 * on random and edge values.
 */
#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "WzDocxUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Captures only what WriteSectProperty emits, so results can be compared as whole strings.
std::string sectionXML(const WzDocx_SectPr& sectPr) {
    return CaptureDocxXML(
        [&](WzXMLFileWriter* writer) { WzDocxUtilities::WriteSectProperty(sectPr, writer); });
}

// The border is written under the name "top", so every expected border text starts with "<w:top".
std::string borderXML(const WzDocx_Border& border) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) {
        WzDocxUtilities::_WriteBorderProperty(border, "top", writer);
    });
}

// Every section fragment of a test, each carried by a paragraph, must pass
// the package checker.
class WzDocxSectionWriter : public ::testing::Test {
protected:
    // Returns the bare fragment for comparison and keeps a copy inside a paragraph's properties,
    // so each call is also checked by TearDown.
    std::string written(const WzDocx_SectPr& sectPr) {
        std::string xml = sectionXML(sectPr);
        body += "<w:p><w:pPr>" + xml + "</w:pPr></w:p>";
        return xml;
    }
    void TearDown() override {
        std::string report;
        // On failure, prints the checker's report and the full body that failed.
        EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << "\n" << body;
    }
    std::string body;
};

// Margins of the default section: only the top is set, 63 points written as 1260.
const char kDefaultMargins[] =
    "<w:pgMar w:top=\"1260\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" w:header=\"0\" "
    "w:footer=\"0\" w:gutter=\"0\"/>";

TEST_F(WzDocxSectionWriter, DefaultSection) {
    // The default section is continuous, with a 578 by 640 point page.
    EXPECT_EQ(written(WzDocxUtilities::defaultSectPropertyHiden()),
              std::string("<w:sectPr><w:type w:val=\"continuous\"/>"
                          "<w:pgSz w:w=\"11560\" w:h=\"12800\"/>") +
                  kDefaultMargins + "</w:sectPr>");
}

TEST_F(WzDocxSectionWriter, PageSizeOrientationTypeAndMargins) {
    // Points become twentieths: 842 by 595 is written 16840 by 11900 with a landscape orientation,
    // while a tall or square page gets no orientation.
    struct Case {
        float width, height;
        const char* pgSz;
    } sizes[] = {
        {842, 595, "<w:pgSz w:w=\"16840\" w:h=\"11900\" w:orient=\"landscape\"/>"},
        {595, 842, "<w:pgSz w:w=\"11900\" w:h=\"16840\"/>"},
        {600, 600, "<w:pgSz w:w=\"12000\" w:h=\"12000\"/>"},
    };
    for (const Case& c : sizes) {
        WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
        // A None type writes no w:type element, so the fragment starts directly with w:pgSz.
        sectPr.type = WzDocx_SectType_None;
        sectPr.pgSz = {c.width, c.height};
        EXPECT_EQ(written(sectPr), std::string("<w:sectPr>") + c.pgSz + kDefaultMargins +
                                       "</w:sectPr>");
    }

    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    sectPr.type = WzDocx_SectType_NextPage;
    // The values are top, right, bottom, left, header, footer and gutter: 36 becomes 720, 72.5
    // becomes 1450 and 12 becomes 240, while the gutter of 30 is still written as 0.
    sectPr.pgMar = {36, 72.5f, 18, 54, 10, 12, 30};  // the gutter is never written
    std::string xml = written(sectPr);
    EXPECT_NE(xml.find("<w:type w:val=\"nextPage\"/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<w:pgMar w:top=\"720\" w:right=\"1450\" w:bottom=\"360\" w:left=\"1080\" "
                       "w:header=\"200\" w:footer=\"240\" w:gutter=\"0\"/>"),
              std::string::npos)
        << xml;
}

// A page's text may run on to the bottom edge: the bottom margin and the
// footer distance are written as 0 (a negative margin as it is), the other
// margins as they are.
TEST_F(WzDocxSectionWriter, TextMayFlowToTheBottomEdge) {
    const struct {
        float bottom;
        const char* written;
    } cases[] = {{18, "w:bottom=\"0\""}, {144, "w:bottom=\"0\""}, {0, "w:bottom=\"0\""}, {-5, "w:bottom=\"-100\""}};
    for (const auto& c : cases) {
        WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
        sectPr.pgMar = {36, 72.5f, c.bottom, 54, 10, 12, 30};
        // The flag also zeroes the footer distance of 12, which would otherwise be written as 240.
        sectPr.flowFillsBottom = true;
        const std::string xml = written(sectPr);
        EXPECT_NE(xml.find(std::string("<w:pgMar w:top=\"720\" w:right=\"1450\" ") + c.written +
                           " w:left=\"1080\" w:header=\"200\" w:footer=\"0\" w:gutter=\"0\"/>"),
                  std::string::npos)
            << xml;
    }
}

TEST_F(WzDocxSectionWriter, PageBordersOnlyWithAKind) {
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    sectPr.pgBorders = WzDocxUtilities::defaultTableBorders();
    // Borders set without a kind write no pgBorders element at all.
    EXPECT_EQ(written(sectPr).find("pgBorders"), std::string::npos);

    // Kind 2 writes the four outer borders even when they are none.
    sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    // With kind 2, the inside border that is set is not written, and the outer borders appear in
    // the order top, left, bottom, right.
    sectPr.pgBordersKind = 2;
    sectPr.pgBorders.left = WzDocxUtilities::defaultBorder_SingleLine();
    sectPr.pgBorders.insideH = WzDocxUtilities::defaultBorder_SingleLine();
    const std::string none = "w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"000000\"/>";
    const std::string single = "w:val=\"single\" w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>";
    std::string xml = written(sectPr);
    EXPECT_NE(xml.find("<w:pgBorders w:offsetFrom=\"page\"><w:top " + none + "<w:left " + single +
                       "<w:bottom " + none + "<w:right " + none + "</w:pgBorders>"),
              std::string::npos)
        << xml;
}

TEST_F(WzDocxSectionWriter, Columns) {
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    // The default section has no columns element.
    EXPECT_EQ(written(sectPr).find("cols"), std::string::npos);

    struct Case {
        WzDocx_Cols cols;
        const char* expected;
    } cases[] = {
        {{2, true, 20, 250, {}}, "<w:cols w:sep=\"0\" w:num=\"2\" w:space=\"400\"/>"},
        {{2, true, 0, 250, {}}, "<w:cols w:sep=\"0\" w:num=\"2\"/>"},
        {{2, false, 0, 0, {{250, 18}, {200, 0}}},
         "<w:cols w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"5000\" w:space=\"360\"/>"
         "<w:col w:w=\"4000\"/></w:cols>"},
        // The entries beyond the column count are not written, and a count
        // beyond the entries writes the entries there are.
        {{2, true, 0, 0, {{100, 10}, {100, 10}, {100, 0}}},
         "<w:cols w:sep=\"0\" w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"2000\" w:space=\"200\"/>"
         "<w:col w:w=\"2000\" w:space=\"200\"/></w:cols>"},
        {{3, false, 0, 0, {{100, 10}}},
         "<w:cols w:num=\"3\" w:equalWidth=\"0\"><w:col w:w=\"2000\" w:space=\"200\"/></w:cols>"},
    };
    // The same section is reused, and only its columns change; each columns element must follow
    // the margins directly and close the section. A zero space is omitted, widths and spaces are
    // in twentieths, and any entries make equalWidth "0".
    for (const Case& c : cases) {
        sectPr.cols = c.cols;
        std::string xml = written(sectPr);
        EXPECT_NE(xml.find(std::string(kDefaultMargins) + c.expected + "</w:sectPr>"),
                  std::string::npos)
            << xml;
    }
}

TEST_F(WzDocxSectionWriter, ValuesOutsideTheSchemaRanges) {
    WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
    // An unnamed type value writes no w:type element.
    sectPr.type = static_cast<WzDocx_PPr_SectType>(9);  // no section type name
    // A NaN width is written 0, and the 1e30 height is capped at 1e15.
    sectPr.pgSz = {std::nanf(""), 1e30f};
    // Only the top margin may stay negative (-10 becomes -200); the negative right, bottom and
    // left are written 0.
    sectPr.pgMar = {-10, -5, -0.01f, -20, 0, 0, 0};
    // Kind 1 also writes all four outer borders.
    sectPr.pgBordersKind = 1;
    sectPr.pgBorders.top.width = -1;
    sectPr.pgBorders.top.space = -4;
    // Colour components are clamped to 0..255: 300 becomes FF, -5 becomes 00, 128 becomes 80.
    sectPr.pgBorders.top.color = {300, -5, 128, 255};
    // An unknown style, like a negative width or space, is written as none, 0 and 0.
    sectPr.pgBorders.top.style = static_cast<WzDocx_Border_Style>(40);
    EXPECT_EQ(written(sectPr),
              "<w:sectPr><w:pgSz w:w=\"0\" w:h=\"1000000000000000\"/>"
              "<w:pgMar w:top=\"-200\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" w:header=\"0\" "
              "w:footer=\"0\" w:gutter=\"0\"/>"
              "<w:pgBorders w:offsetFrom=\"page\">"
              "<w:top w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"FF0080\"/>"
              "<w:left w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:bottom w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"000000\"/>"
              "<w:right w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"000000\"/>"
              "</w:pgBorders></w:sectPr>");
}

// Worked values: a width of 1 gives sz 8, 0.3 gives 2, and 0.75 and 0.625 both give 6. A space of
// 40 is capped to 31, and shadow adds w:shadow.
TEST(WzDocxBorderWriter, WidthInEighthsOfAQuarterPointAndCappedSpace) {
    struct Case {
        float width, space;
        bool shadow;
        const char* expected;
    } cases[] = {
        {1, 0, false, "w:sz=\"8\" w:space=\"0\" w:color=\"000000\"/>"},
        {0.3f, 4, false, "w:sz=\"2\" w:space=\"4\" w:color=\"000000\"/>"},
        {0.75f, 40, false, "w:sz=\"6\" w:space=\"31\" w:color=\"000000\"/>"},
        {0.625f, 31, true, "w:sz=\"6\" w:space=\"31\" w:color=\"000000\" w:shadow=\"true\"/>"},
    };
    // A plain test has no fixture, so it keeps its own body and validates the borders inside pBdr
    // at the end.
    std::string body;
    for (const Case& c : cases) {
        WzDocx_Border border = WzDocxUtilities::defaultBorder_SingleLine();
        border.width = c.width;
        border.space = c.space;
        border.shadow = c.shadow;
        std::string xml = borderXML(border);
        EXPECT_EQ(xml, std::string("<w:top w:val=\"single\" ") + c.expected);
        body += "<w:p><w:pPr><w:pBdr>" + xml + "</w:pBdr></w:pPr></w:p>";
    }
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report;
}

}  // namespace

// The number forms are spelt out by hand for speed; printf's forms are the
// reference on random values (halves, negative zero, the limits included).
TEST(WzDocxNumberForms, AgreeWithPrintfOnRandomValues) {
    // The fixed seed makes each run see the same values.
    std::mt19937 random(44);
    // The range reaches past both ends of a byte, so clamping on each side is exercised.
    std::uniform_int_distribution<int> component(-40, 300);
    for (int i = 0; i < 2000; ++i) {
        WzDocx_Color color{component(random), component(random), component(random), 255};
        auto byte = [](int32_t v) { return static_cast<unsigned>(v < 0 ? 0 : v > 255 ? 255 : v); };
        char expected[8];
        // The reference is two uppercase hex digits per clamped component; alpha is not part of
        // the text.
        std::snprintf(expected, sizeof expected, "%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
        char buffer[8];
        EXPECT_STREQ(WzDocxUtilities::_ColorText(color, buffer), expected);
    }
    std::uniform_real_distribution<double> magnitude(-6, 16);
    // Seeds cover ties at halves, both signed zeros, values at and beyond ±1e15, and a value just
    // below one half.
    std::vector<double> values = {0.5, 1.5, 2.5, -0.5, -0.0, 0.0, 1e15, -1e15, 2e15, 4503599627370496.5, 0.49999999999999994};
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes run from 1e-6 to 1e16, with odd iterations negative.
        double value = std::pow(10.0, magnitude(random)) * (i % 2 ? -1 : 1);
        // Every third value is rounded to a half, so rounding ties come up often.
        values.push_back(i % 3 ? value : std::round(value * 2) / 2);
    }
    for (double value : values) {
        for (bool mayBeNegative : {false, true}) {
            // Model of the writer: a negative becomes 0 unless negatives are allowed, and then the
            // value is clamped to ±1e15.
            double kept = (value < 0 && !mayBeNegative) ? 0 : std::max(-1e15, std::min(1e15, value));
            char expected[32];
            std::snprintf(expected, sizeof expected, "%0.0f", kept);
            // Negative values that round to zero print as "-0" under printf, but the writer gives
            // "0".
            if (std::string(expected) == "-0") std::snprintf(expected, sizeof expected, "0");
            char buffer[32];
            EXPECT_STREQ(WzDocxUtilities::_WholeText(value, mayBeNegative, buffer), expected) << value;
        }
    }
}
