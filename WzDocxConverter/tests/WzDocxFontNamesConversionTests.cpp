// The fonts a converted document names: a PDF set in the standard fonts
// (and in spellings real producers write) becomes a DOCX whose runs name
// Word's fonts, whose clones scripts/setup installs, with the style in the
// run's bold and italic flags.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "ExportTestSupport.h"
#include "PDFTestWriter.h"
#include "WzDocxManager.h"
#include "WzPDFFontUtilities.h"
#include "WzPDFOptions.h"
#include "WzSystemFontSearch.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

struct RunFont {
    std::string font;
    bool bold;
    bool italic;
    std::string text;
};

// Every run of the document part with text: its w:rFonts ascii name, its
// bold and italic flags and its text.
std::vector<RunFont> runFontsOf(const std::string& xml) {
    std::vector<RunFont> runs;
    const std::regex run("<w:r>([\\s\\S]*?)</w:r>");
    const std::regex font("<w:rFonts w:ascii=\"([^\"]*)\"");
    const std::regex text("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1].str();
        std::smatch f, t;
        if (!std::regex_search(body, f, font) || !std::regex_search(body, t, text)) continue;
        runs.push_back({f[1].str(), body.find("<w:b/>") != std::string::npos,
                        body.find("<w:i/>") != std::string::npos, t[1].str()});
    }
    return runs;
}

// Every w:rFonts name of the part, runs with text or not.
std::vector<std::string> allFontNamesOf(const std::string& xml) {
    std::vector<std::string> names;
    const std::regex font("<w:rFonts w:ascii=\"([^\"]*)\" w:hAnsi=\"([^\"]*)\" w:cs=\"([^\"]*)\" w:eastAsia=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), font); it != std::sregex_iterator(); ++it)
        for (int i = 1; i <= 4; ++i) names.push_back((*it)[i].str());
    return names;
}

// A family fontconfig lists here, or one of Word's fonts.
bool isKnownFont(const std::string& name) {
    return WzSystemFontSearch::findFamilyFace(name.c_str(), false, false, nullptr) ||
           WzPDFFontUtilities::isWordFontName(WzString::withChars(name.c_str()));
}

// In a font dictionary given to convertFontDictionaries: a ToUnicode map
// that gives every two-byte code its own value as text.
const char* const kIdentityToUnicode = "%IDENTITY-TO-UNICODE%";

class WzDocxFontNamesConversionTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        WzDocxManager::DestoryInstance();
        WzSystemFontSearch::resetInstalledFonts();
        // The engine's defaults: fonts are replaced.
        options.docxOptions = new WzPDFOptions_Docx();
        WzDocxManager::SharedInstance()->options = &options;
    }
    void TearDown() override {
        WzDocxManager::DestoryInstance();
        ScratchTest::TearDown();
    }

    WzPDFOptions options;

    // One page, one line of text in each font, top to bottom.
    std::string convert(const std::vector<std::pair<std::string, std::string>>& fontsAndTexts) {
        std::vector<std::pair<std::string, std::string>> dictionaries;
        for (const auto& fontAndText : fontsAndTexts)
            dictionaries.emplace_back("<< /Type /Font /Subtype /Type1 /BaseFont /" + fontAndText.first +
                                          " /Encoding /WinAnsiEncoding >>",
                                      fontAndText.second);
        return convertFontDictionaries(dictionaries);
    }

    // The same with each line's font dictionary as given; with `ownContent`
    // the page draws that (naming the fonts /F1, /F2...) instead.
    std::string convertFontDictionaries(const std::vector<std::pair<std::string, std::string>>& fontsAndTexts,
                                        const std::string& ownContent = std::string()) {
        PDFTestWriter pdf;
        std::string resources = "<< /Font << ";
        std::string content;
        std::string identityMap;  // made for the first dictionary that asks
        for (size_t i = 0; i < fontsAndTexts.size(); ++i) {
            std::string dictionary = fontsAndTexts[i].first;
            const size_t mark = dictionary.find(kIdentityToUnicode);
            if (mark != std::string::npos) {
                if (identityMap.empty())
                    identityMap = PDFTestWriter::ref(pdf.addStream(
                        "", "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                            "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                            "1 beginbfrange <0000> <FFFF> <0000> endbfrange\n"
                            "endcmap CMapName currentdict /CMap defineresource pop end end"));
                dictionary.replace(mark, std::strlen(kIdentityToUnicode), identityMap);
            }
            const int font = pdf.addObject(dictionary);
            const std::string name = "/F" + std::to_string(i + 1);
            resources += name + " " + PDFTestWriter::ref(font) + " ";
            content += "BT " + name + " 12 Tf 72 " + std::to_string(700 - 40 * static_cast<int>(i)) + " Td (" +
                       fontsAndTexts[i].second + ") Tj ET\n";
        }
        resources += ">> >>";
        PDFTestWriter::Page page;
        page.mediaBox = "0 0 612 792";
        page.content = ownContent.empty() ? content : ownContent;
        page.resources = resources;
        EXPECT_TRUE(pdf.writeFile(path("in.pdf"), pdf.addPages({page})));
        XPDFDocument document(autoreleasedPath(path("in.pdf")), autoreleasedPath(cmapSettingsPath()), nullptr,
                              nullptr);
        EXPECT_TRUE(document.isOpenSuccess());
        EXPECT_TRUE(exportPages(&document, path("out.docx"), {1}));
        std::string report;
        EXPECT_TRUE(validatePackage(path("out.docx"), &report)) << report;
        Archive archive;
        EXPECT_TRUE(readArchive(path("out.docx"), archive));
        return archive.entries["word/document.xml"];
    }
};

TEST_F(WzDocxFontNamesConversionTest, StandardFontsBecomeWordFontsWithTheirStyle) {
    const std::string xml = convert({{"Times-Roman", "Serif words here"},
                                     {"Helvetica-Bold", "Bold sans words"},
                                     {"Courier", "Fixed width words"}});
    const std::vector<RunFont> runs = runFontsOf(xml);
    std::set<std::string> seen;
    for (const RunFont& run : runs) {
        if (run.text.find("Serif") != std::string::npos) {
            EXPECT_EQ(run.font, "Times New Roman");
            EXPECT_FALSE(run.bold);
        } else if (run.text.find("Bold") != std::string::npos) {
            EXPECT_EQ(run.font, "Arial");
            EXPECT_TRUE(run.bold);
        } else if (run.text.find("Fixed") != std::string::npos) {
            EXPECT_EQ(run.font, "Courier New");
        }
        seen.insert(run.font);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Times New Roman", "Arial", "Courier New"})) << xml;
}

TEST_F(WzDocxFontNamesConversionTest, EveryRunNamesAFontThisMachineOrWordKnows) {
    // Spellings of real producers: subset tags both ways, URW's, TeX's,
    // Monotype's, a trailing hyphen, a comma style.
    // One word a line, so that a run is a line.
    const std::string xml = convert({{"ABCDEF+NimbusRomNo9L-Regu", "urwroman"},
                                     {"PJQQAH-NimbusSanL-Bold", "urwsans"},
                                     {"NimbusRomNo9L-Regu-Slant_167", "slanted"},
                                     {"CMR10", "computermodern"},
                                     {"LMRoman10-", "latinmodern"},
                                     {"TimesNewRomanPSMT", "monotype"},
                                     {"Arial,BoldItalic", "comma"},
                                     {"Times Roman", "blank"}});
    const std::vector<std::string> names = allFontNamesOf(xml);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        EXPECT_TRUE(isKnownFont(name)) << name;
        EXPECT_NE(name.back(), '-') << name;
        EXPECT_EQ(name.find('+'), std::string::npos) << name;
    }
    for (const RunFont& run : runFontsOf(xml)) {
        if (run.text.find("urwsans") != std::string::npos) {
            EXPECT_EQ(run.font, "Arial");
            EXPECT_TRUE(run.bold);
        } else if (run.text.find("slanted") != std::string::npos) {
            EXPECT_EQ(run.font, "Times New Roman");
            EXPECT_TRUE(run.italic);
        } else if (run.text.find("comma") != std::string::npos) {
            EXPECT_EQ(run.font, "Arial");
            EXPECT_TRUE(run.bold && run.italic);
        } else if (run.text.find_first_not_of(' ') != std::string::npos) {
            EXPECT_EQ(run.font, "Times New Roman") << run.text;
        }
    }
}

// TeX's maths fonts, not embedded, their glyphs named by their encodings:
// the text reads as the page shows it and is set in a text font that draws
// it. Where TeX's own fonts are installed under these names (cmmi10,
// cmsy10, cmex10), their character maps give TeX's positions: a run named
// after them drew the full stop as a triangle, the comma as a hook and the
// braces as a pilcrow and a club; a display sum read "X".
TEST_F(WzDocxFontNamesConversionTest, TeXMathsFontsAreSetInATextFontThatDrawsTheirText) {
    const std::string xml = convertFontDictionaries(
        {{"<< /Type /Font /Subtype /Type1 /BaseFont /CMMI10 /Encoding << /Differences [58 /period 59 /comma] >> >>",
          "x:y;z"},
         {"<< /Type /Font /Subtype /Type1 /BaseFont /CMSY10 /Encoding << /Differences [102 /braceleft 106 /bar"
          " 103 /braceright] >> >>",
          "fjg"},
         {"<< /Type /Font /Subtype /Type1 /BaseFont /CMEX10 /Encoding << /Differences [88 /summationdisplay] >> >>",
          "X"}});
    std::string text;
    for (const RunFont& run : runFontsOf(xml)) {
        text += run.text;
        if (run.text.find_first_not_of(' ') == std::string::npos) continue;
        EXPECT_EQ(run.font, "Times New Roman") << run.text;
        // Maths italic is italic.
        if (run.text.find('x') != std::string::npos) {
            EXPECT_TRUE(run.italic) << run.text;
        }
    }
    for (const char* expected : {"x.y,z", "{|}", "\xe2\x88\x91"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
}

// A maths minus (its font's blank an em wide, as TeX's symbol fonts give)
// set in the text font of the figure after it shares the figure's run: the
// word space after the figure, a quarter em, stays a blank ("-1 or"), as
// it does after a figure alone.
TEST_F(WzDocxFontNamesConversionTest, AWordSpaceAfterAMathsSignAndAFigureStaysABlank) {
    std::string widths;
    for (int code = 0; code <= 32; ++code) widths += code == 0 ? "778 " : code == 32 ? "1000" : "0 ";
    const std::string symbols = "<< /Type /Font /Subtype /Type1 /BaseFont /CMSY10 /FirstChar 0 /LastChar 32 /Widths [" +
                                widths + "] /Encoding << /Differences [0 /minus] >> >>";
    const std::string text = "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>";
    struct Case {
        const char* name;
        const char* content;
        const char* expected;
    };
    const Case cases[] = {
        {"sign and figure", "BT /F1 10 Tf 72 700 Td <00> Tj /F2 10 Tf [(1) -270 (or the text)] TJ ET",
         "\xe2\x88\x92" "1 or the text"},
        {"figure alone", "BT /F2 10 Tf 72 700 Td [(than 1) -270 (or the text)] TJ ET", "than 1 or the text"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const RunFont& run : runFontsOf(convertFontDictionaries({{symbols, ""}, {text, ""}}, c.content)))
            line += run.text;
        EXPECT_NE(line.find(c.expected), std::string::npos) << c.name << ": " << line;
    }
}

// A Chinese page's Latin text in SimSun (not embedded, narrower than any
// installed face): the run keeps SimSun for its East Asian text, names the
// Latin font of its class for the rest, and is spaced so that the reader
// sets it as wide as the page has it.  LibreOffice drew such digits in its
// Latin fallback, a third wider, and a table's numbers wrapped in their
// cells.
TEST_F(WzDocxFontNamesConversionTest, LatinTextOfAChineseFontIsSetInItsLatinFontAsWideAsThePage) {
    std::string widths;
    for (int code = 32; code <= 57; ++code)
        widths += code == 32 ? "500 " : (code == 46 ? "240 " : (code >= 48 ? "462 " : "500 "));
    const std::string xml = convertFontDictionaries(
        {{"<< /Type /Font /Subtype /Type1 /BaseFont /SimSun /FirstChar 32 /LastChar 57 /Widths [" + widths +
              "] /Encoding /WinAnsiEncoding >>",
          "218.00"}});
    const std::regex run("<w:r>([\\s\\S]*?)</w:r>");
    const std::regex spacing("<w:spacing w:val=\"(-?[0-9]+)\"/>");
    int found = 0;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1].str();
        if (body.find(">218.00<") == std::string::npos) continue;
        ++found;
        EXPECT_NE(body.find("<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
                            "w:cs=\"Times New Roman\" w:eastAsia=\"SimSun\"/>"),
                  std::string::npos)
            << body;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(body, m, spacing)) << body;
        // The page's width of the text against the Latin font's, spread over
        // its six characters (whole twips, rounded down).
        const double page = 12 * (5 * 0.462 + 0.24);
        const double latin = WzPDFFontUtilities::SystemFont_GetFontWidthForString(
            WzString::withChars("Times New Roman"), 12, false, WzString::withChars("218.00"));
        const double written = latin + 6 * std::stod(m[1].str()) / 20;
        EXPECT_LE(written, page + 0.01) << body;
        EXPECT_GT(written, page - 6 * 0.05 - 0.01) << body;
    }
    EXPECT_EQ(found, 1) << xml;
}

// Fonts that Chinese producers name in Chinese (UTF-8 in the PDF name) or
// in their GB2312 spellings, not embedded and shown through Identity-H with
// a ToUnicode map: the runs are set in Word's Chinese family of that
// design, with the weight the name gives. They were set in Times New Roman.
TEST_F(WzDocxFontNamesConversionTest, ChineseFontNamesBecomeWordsChineseFamilies) {
    const struct {
        const char* pdfName;  // as the PDF writes it, #xx for each UTF-8 byte
        const char* codes;    // two-byte codes (their own Unicode values), octal
        const char* text;
        const char* eastAsia;
        bool bold;
    } cases[] = {
        {"ABCDEE+#E5#AE#8B#E4#BD#93", "\\116\\055\\126\\375", "中国", "SimSun", false},  // 宋体
        {"#E9#BB#91#E4#BD#93", "\\145\\207\\133\\127", "文字", "SimHei", false},          // 黑体
        {"#E6#A5#B7#E4#BD#93_GB2312", "\\116\\012\\116\\013", "上下", "KaiTi", false},   // 楷体_GB2312
        {"FangSong_GB2312", "\\135\\346\\123\\363", "左右", "FangSong", false},
        {"#E5#BE#AE#E8#BD#AF#E9#9B#85#E9#BB#91,Bold", "\\131\\051\\142\\115", "天才", "Microsoft YaHei",
         true},  // 微软雅黑,Bold
    };
    std::vector<std::pair<std::string, std::string>> fonts;
    for (const auto& c : cases) {
        const std::string name = c.pdfName;
        fonts.emplace_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                               " /Encoding /Identity-H /ToUnicode " + kIdentityToUnicode +
                               " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                               " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                               " /DW 1000 /FontDescriptor << /Type /FontDescriptor /FontName /" + name +
                               " /Flags 32 /FontBBox [0 -140 1000 860] /ItalicAngle 0 /Ascent 860"
                               " /Descent -140 /CapHeight 700 /StemV 80 >> >>] >>",
                           c.codes);
    }
    const std::string xml = convertFontDictionaries(fonts);
    const std::regex run("<w:r>([\\s\\S]*?)</w:r>");
    const std::regex eastAsia("w:eastAsia=\"([^\"]*)\"");
    for (const auto& c : cases) {
        int found = 0;
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
            const std::string body = (*it)[1].str();
            std::smatch m;
            if (body.find(c.text) == std::string::npos || !std::regex_search(body, m, eastAsia)) continue;
            ++found;
            EXPECT_EQ(m[1].str(), c.eastAsia) << body;
            EXPECT_EQ(body.find("<w:b/>") != std::string::npos, c.bold) << body;
        }
        EXPECT_EQ(found, 1) << c.text << "\n" << xml;
    }
}

}  // namespace
