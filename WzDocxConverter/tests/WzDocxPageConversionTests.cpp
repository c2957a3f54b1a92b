// Whole pages through the exporter into a package and a text file: what a
// page's content becomes once parsed, laid out and written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ExportTestSupport.h"
#include "WzDocxFontMeasure.h"
#include "WzDocxManager.h"
#include "WzDocxPageSection.h"
#include "WzPDFOptions.h"
#include "WzString.h"

using namespace docxtest;

namespace {

class WzDocxPageConversionTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        WzDocxManager::DestoryInstance();  // the default manager, as without a facade
    }

    // Converts `pdf` to DOCX and TXT in the scratch folder; the package must
    // pass the checker.  Answers the main document part and the text.
    void convert(const std::string& pdf, std::string* part, std::string* text) {
        std::unique_ptr<XPDFDocument> document(
            new XPDFDocument(autoreleasedPath(pdf), autoreleasedPath(cmapSettingsPath()), nullptr, nullptr));
        ASSERT_TRUE(document->isOpenSuccess()) << pdf;
        ASSERT_TRUE(exportPages(document.get(), path("out.docx"), {1}));
        ASSERT_TRUE(exportPages(document.get(), path("out.txt"), {1}));
        std::string report;
        EXPECT_TRUE(validatePackage(path("out.docx"), &report)) << report;
        Archive archive;
        ASSERT_TRUE(readArchive(path("out.docx"), archive));
        *part = archive.entries["word/document.xml"];
        *text = readFile(path("out.txt"));
    }
};

// The words of the part's runs, each with whether its run is hidden.
std::vector<std::pair<std::string, bool>> runWords(const std::string& part) {
    std::vector<std::pair<std::string, bool>> words;
    const std::regex run("<w:r>\\s*(<w:rPr>[\\s\\S]*?</w:rPr>)?\\s*<w:t[^>]*>([^<]*)</w:t>");
    for (std::sregex_iterator it(part.begin(), part.end(), run), end; it != end; ++it) {
        const bool hidden = (*it)[1].str().find("<w:vanish/>") != std::string::npos;
        const std::string text = (*it)[2].str();
        const std::regex word("[^ ]+");
        for (std::sregex_iterator w(text.begin(), text.end(), word); w != std::sregex_iterator(); ++w)
            words.emplace_back(w->str(), hidden);
    }
    return words;
}

// Arabic and Hebrew paragraphs, each with digits and a Latin word, set
// from either side by an office suite, which draws their glyphs left to
// right: both outputs hold them in reading order, and the package marks the
// paragraphs and runs right-to-left.
TEST_F(WzDocxPageConversionTest, RightToLeftParagraphsAreWrittenInReadingOrder) {
    std::string part, text;
    convert(std::string(WZ_TEST_SOURCE_DIR) + "/fixtures/rtl-arabic-hebrew.pdf", &part, &text);
    const char* lines[] = {
        "\u05D4\u05DE\u05E1\u05DE\u05DA \u05D4\u05D6\u05D4 \u05DB\u05D5\u05DC\u05DC 3 "
        "\u05E4\u05E1\u05E7\u05D0\u05D5\u05EA \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA, "
        "\u05D5\u05D4\u05DE\u05D9\u05DC\u05D4 Linux",
        "\u0627\u0644\u0631\u0642\u0645 \u0661\u0662\u0663 \u0648\u0627\u0644\u0643\u0644\u0645\u0629 Debian "
        "\u0641\u064A \u0648\u0633\u0637",
    };
    // The document's text: its runs' texts one after another.
    std::string written;
    const std::regex run("<w:t[^>]*>([^<]*)</w:t>");
    for (std::sregex_iterator it(part.begin(), part.end(), run), end; it != end; ++it) written += (*it)[1].str();
    for (const char* line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    }
    EXPECT_NE(part.find("<w:bidi/>"), std::string::npos);
    EXPECT_NE(part.find("<w:rtl/>"), std::string::npos);
}

// Both Arabic paragraphs, set from the left and from the right, wrap their
// year and full stop onto a line of their own, drawn ".2024" (the full stop
// and the year two touching pieces): with paragraphs merged, as the program
// converts, that line goes on with its paragraph, read from the right,
// instead of standing apart as ".2024". The paragraph set from the right
// measures its first line from the right, where it begins: no hanging
// indent (its edge taken from the left) pushes it out past the left margin.
TEST_F(WzDocxPageConversionTest, FiguresWrappedFromARightToLeftSentenceGoOnWithIt) {
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    WzDocxManager::SharedInstance()->options = &options;
    std::string part, text;
    convert(std::string(WZ_TEST_SOURCE_DIR) + "/fixtures/rtl-arabic-hebrew.pdf", &part, &text);
    WzDocxManager::SharedInstance()->options = saved;
    const std::string year = "\u0641\u064A \u0639\u0627\u0645 2024.";
    const auto count = [](const std::string& in, const std::string& what) {
        int n = 0;
        for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(text, year + "\n"), 2) << text;
    EXPECT_EQ(count(text, ".2024"), 0) << text;
    std::string written;
    const std::regex run("<w:t[^>]*>([^<]*)</w:t>");
    for (std::sregex_iterator it(part.begin(), part.end(), run), end; it != end; ++it) written += (*it)[1].str();
    EXPECT_EQ(count(written, year), 2) << written;
    const std::regex hanging("w:hanging=\"([0-9]+)\"");
    for (std::sregex_iterator it(part.begin(), part.end(), hanging), end; it != end; ++it)
        EXPECT_LT(std::stoi((*it)[1].str()), 20) << (*it)[0].str();  // under a point
}

// A scanned page: the recognised words in render mode 3, one line drawn
// before the full-page picture (JPEG) and one after it, and a printed line
// over the picture.  Every word stays text; the recognised ones are hidden
// (the page does not draw them), the printed ones are not.
TEST_F(WzDocxPageConversionTest, TheTextLayerOfAScannedPageIsKeptHidden) {
    std::string part, text;
    convert(std::string(WZ_TEST_SOURCE_DIR) + "/fixtures/invisible-text-layer.pdf", &part, &text);
    std::string hidden, shown;
    for (const auto& word : runWords(part)) (word.second ? hidden : shown) += word.first + " ";
    EXPECT_EQ(hidden, "Recognised words behind the scan Recognised words over the scan ") << part;
    // Each line of hidden words ends with a shown blank, so that the line
    // stays where a reader would drop a paragraph of hidden text only.
    EXPECT_EQ(shown, "Printed after the picture ") << part;
    int lines = 0;
    for (size_t at = part.find("scan</w:t>"); at != std::string::npos; at = part.find("scan</w:t>", at + 1)) {
        const size_t start = part.find("<w:r>", at), end = part.find("</w:r>", start);
        ASSERT_NE(end, std::string::npos);
        const std::string blank = part.substr(start, end - start);
        EXPECT_EQ(blank.find("<w:vanish/>"), std::string::npos) << blank;
        EXPECT_NE(blank.find("<w:t xml:space=\"preserve\"> </w:t>"), std::string::npos) << blank;
        ++lines;
    }
    EXPECT_EQ(lines, 2);
    // The picture and the paragraph marks are shown.
    EXPECT_NE(part.find("<v:imagedata"), std::string::npos) << "the picture stays";
    for (size_t at = part.find("<w:vanish/>"); at != std::string::npos; at = part.find("<w:vanish/>", at + 1)) {
        const size_t end = part.find("</w:rPr>", at);
        ASSERT_NE(end, std::string::npos);
        const size_t next = part.find('<', end + 1);
        EXPECT_NE(part.compare(next, 8, "<w:pict>"), 0) << part.substr(at, 400);
        EXPECT_NE(part.compare(next, 8, "</w:pPr>"), 0) << part.substr(at, 400);
    }
    for (const char* line : {"Recognised words behind the scan", "Recognised words over the scan",
                             "Printed after the picture"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// A page framed 25 points in, round a ruled table: the frame becomes the
// page border (each side 25 from the page edge) and is not drawn as well.
TEST_F(WzDocxPageConversionTest, AFrameRoundThePageBecomesItsBorder) {
    std::string content = "0.75 w 25 25 562 742 re S ";
    for (int i = 0; i <= 3; ++i) {
        content += "100 " + std::to_string(600 + 20 * i) + " m 280 " + std::to_string(600 + 20 * i) + " l S ";
        content += std::to_string(100 + 60 * i) + " 600 m " + std::to_string(100 + 60 * i) + " 660 l S ";
    }
    content += "BT /F1 12 Tf 110 646 Td (cell) Tj ET BT /F1 12 Tf 72 400 Td (Text in the frame) Tj ET";
    ASSERT_TRUE(writeHelveticaPage(path("framed.pdf"), content));
    std::string part, text;
    convert(path("framed.pdf"), &part, &text);
    const std::regex border("<w:pgBorders w:offsetFrom=\"page\">(\\s*<w:(top|left|bottom|right) w:val=\"single\" "
                            "w:sz=\"6\" w:space=\"2[45]\" w:color=\"000000\"/>){4}\\s*</w:pgBorders>");
    EXPECT_TRUE(std::regex_search(part, border)) << part;
    // The only shape is the text box of the floating table.
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = part.find(what); at != std::string::npos; at = part.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<v:shape "), count("<v:shape id=\"Table ")) << "the frame is drawn once\n" << part;
    EXPECT_NE(part.find("<w:tbl>"), std::string::npos) << part;
    EXPECT_NE(text.find("Text in the frame"), std::string::npos) << text;
}

// A page-long block of words, each drawn at its own place a little wider
// apart than a blank, reads as one paragraph whose runs alternate word and
// gap, each with a spacing of its own.  A word processor lays out
// such a paragraph in time that grows with the square of its runs (a page of
// 20,000 took a minute to open), so it is written in paragraphs of whole
// lines of at most kMaxParagraphRuns runs, every word kept in order.
TEST_F(WzDocxPageConversionTest, ALongParagraphOfManyRunsIsWrittenInPiecesOfWholeLines) {
    const int lines = 60, perLine = 22;
    std::string content = "BT /F1 6 Tf ";
    std::vector<std::string> words;
    for (int row = 0; row < lines; ++row) {
        for (int col = 0; col < perLine; ++col) {
            char word[16], op[96];
            std::snprintf(word, sizeof word, "w%05d", row * perLine + col);
            std::snprintf(op, sizeof op, "1 0 0 1 %.2f %.2f Tm (%s) Tj ", 20 + col * 23.5, 740 - row * 7.6, word);
            words.push_back(word);
            content += op;
        }
    }
    content += "ET";
    ASSERT_TRUE(writeHelveticaPage(path("words.pdf"), content));
    // The engine's defaults: lines that continue one another are joined.
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();  // owned by the options
    WzDocxManager::SharedInstance()->options = &options;
    std::string part, text;
    convert(path("words.pdf"), &part, &text);
    WzDocxManager::DestoryInstance();

    std::vector<std::string> pieces;
    std::string written;
    for (size_t at = part.find("<w:p>"); at != std::string::npos; at = part.find("<w:p>", at + 1)) {
        const size_t end = part.find("</w:p>", at);
        ASSERT_NE(end, std::string::npos);
        const std::string body = part.substr(at, end - at);
        if (body.find("<w:r>") == std::string::npos) continue;
        pieces.push_back(body);
        for (const auto& word : runWords(body)) written += word.first + " ";
    }
    ASSERT_GE(pieces.size(), 3u) << part.substr(0, 2000);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& body = pieces[i];
        size_t runs = 0;
        for (size_t at = body.find("<w:r>"); at != std::string::npos; at = body.find("<w:r>", at + 1)) ++runs;
        EXPECT_LE(runs, static_cast<size_t>(WzDocxPageSection::kMaxParagraphRuns)) << i;
        // Each piece keeps the alignment of the whole.
        const size_t jc = body.find("<w:jc "), first = pieces[0].find("<w:jc ");
        ASSERT_NE(jc, std::string::npos);
        EXPECT_EQ(body.substr(jc, body.find("/>", jc) - jc), pieces[0].substr(first, pieces[0].find("/>", first) - first));
        // Whole lines: each piece but the last ends with a line's last word.
        if (i + 1 == pieces.size()) continue;
        const std::string last = body.substr(body.rfind("<w:t"));
        std::smatch word;
        ASSERT_TRUE(std::regex_search(last, word, std::regex("w(\\d{5})"))) << last;
        EXPECT_EQ((std::stoi(word[1].str()) + 1) % perLine, 0) << last;
    }
    std::string all;
    for (const std::string& word : words) all += word + " ";
    EXPECT_EQ(written, all);
    for (const std::string& word : words) EXPECT_NE(text.find(word), std::string::npos) << word;
}

// A footer bar of three shaded cells along the page's bottom edge, each
// painted before its text; the first cell's text runs on past its cell,
// where the next cell's fill, painted after it, hides the tail "/)". The
// bar is a table of three shaded cells, floating at its place so that the
// flow above keeps its spacing; no cell's grey is written as run shading
// (which shades only behind the letters); the hidden tail stays in the
// first cell, hidden, and in the text.
TEST_F(WzDocxPageConversionTest, AFooterBarOfShadedCellsStaysWholeAndHidesWhatItCovers) {
    const std::string content =
        "BT /F1 12 Tf 72 700 Td (Body text of the slide) Tj ET "
        "0.7 g 0 0 204 11 re f "
        "0 g BT /F1 8 Tf 12 3 Td (Claire Example \\(https://www.example.org/home/yosys) Tj ET "
        "BT /F1 8 Tf 204.3 3 Td (/\\)) Tj ET "
        "0.75 g 204 0 204 11 re f "
        "0 g BT /F1 8 Tf 260 3 Td (The Title of the Talk) Tj ET "
        "0.8 g 408 0 204 11 re f "
        "0 g BT /F1 8 Tf 470 3 Td (December 3, 2022) Tj ET";
    ASSERT_TRUE(writeHelveticaPage(path("footer.pdf"), content));
    std::string part, text;
    convert(path("footer.pdf"), &part, &text);
    std::string hidden, shown;
    for (const auto& word : runWords(part)) (word.second ? hidden : shown) += word.first + " ";
    EXPECT_EQ(hidden, "/) ") << part;
    EXPECT_EQ(shown, "Body text of the slide Claire Example (https://www.example.org/home/yosys The Title of the Talk "
                     "December 3, 2022 ")
        << part;
    const size_t table = part.find("<w:tbl>");
    ASSERT_NE(table, std::string::npos) << part;
    const std::string bar = part.substr(table, part.find("</w:tbl>", table) - table);
    size_t cells = 0, shaded = 0;
    for (size_t at = bar.find("<w:tc>"); at != std::string::npos; at = bar.find("<w:tc>", at + 1)) ++cells;
    for (size_t at = bar.find("<w:shd "); at != std::string::npos; at = bar.find("<w:shd ", at + 1)) ++shaded;
    EXPECT_EQ(cells, 3u) << bar;
    EXPECT_EQ(shaded, 3u) << bar;
    EXPECT_NE(bar.find("/)</w:t>"), std::string::npos) << "the tail stays in the first cell\n" << bar;
    size_t shadings = 0;
    for (size_t at = part.find("<w:shd "); at != std::string::npos; at = part.find("<w:shd ", at + 1)) ++shadings;
    EXPECT_EQ(shadings, shaded) << "no run is shaded\n" << part;
    // The table floats in its box at the page's coordinates.
    const size_t box = part.rfind("<v:shape id=\"Table ", table);
    ASSERT_NE(box, std::string::npos) << part;
    EXPECT_NE(part.find("mso-position-vertical-relative:page", box), std::string::npos);
    EXPECT_NE(text.find("(https://www.example.org/home/yosys/)"), std::string::npos) << text;
}

// A turned line of two figures a little more than three blanks apart, as
// the columns of a table set sideways stand: the line is written as long as
// on the page in the font it names (its runs' widths and character
// spacing), so the figures stay in their columns. Three blanks alone fall
// 2.2 points short.
TEST_F(WzDocxPageConversionTest, ATurnedLineIsSetAsLongAsOnThePage) {
    // Helvetica 10: "12.5" and "3.25" are 19.46 wide; the second begins
    // 30 after the first.
    const std::string content =
        "BT /F1 12 Tf 72 700 Td (Text across the page) Tj ET "
        "BT /F1 10 Tf 0 1 -1 0 200 300 Tm (12.5) Tj ET "
        "BT /F1 10 Tf 0 1 -1 0 200 330 Tm (3.25) Tj ET";
    ASSERT_TRUE(writeHelveticaPage(path("turned.pdf"), content));
    // As the command line converts: fonts named as installed and measured.
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();
    WzPDFOptions* saved = WzDocxManager::SharedInstance()->options;
    WzDocxManager::SharedInstance()->options = &options;
    std::string part, text;
    convert(path("turned.pdf"), &part, &text);
    WzDocxManager::SharedInstance()->options = saved;
    const size_t box = part.find("<w:txbxContent>");
    ASSERT_NE(box, std::string::npos) << part;
    const std::string boxContent = part.substr(box, part.find("</w:txbxContent>", box) - box);
    const std::regex run("<w:r>\\s*<w:rPr>([\\s\\S]*?)</w:rPr>\\s*<w:t[^>]*>([^<]*)</w:t>");
    const std::regex font("w:ascii=\"([^\"]+)\""), size("<w:sz w:val=\"(\\d+)\""), spacing("<w:spacing w:val=\"(-?\\d+)\"");
    double length = 0;
    std::string written;
    for (std::sregex_iterator it(boxContent.begin(), boxContent.end(), run), end; it != end; ++it) {
        const std::string properties = (*it)[1].str(), characters = (*it)[2].str();
        std::smatch f, z, c;
        ASSERT_TRUE(std::regex_search(properties, f, font)) << properties;
        ASSERT_TRUE(std::regex_search(properties, z, size)) << properties;
        WzString* runText = WzString::InitWithChars(characters.c_str());
        const float width = WzDocxFontMeasure::widthForString(f[1].str().c_str(), std::stof(z[1].str()) / 2, false, runText);
        const double each = std::regex_search(properties, c, spacing) ? std::stod(c[1].str()) / 20 : 0;
        length += width + each * static_cast<double>(runText->length());
        runText->release();
        written += characters;
    }
    EXPECT_EQ(written, "12.5   3.25") << boxContent;
    // Within a point: whole twips a character, and runs of nearly one
    // spacing written as one.
    EXPECT_NEAR(length, 30 + 19.46, 1.0) << boxContent;
}

}  // namespace

// A scanned page: a grey page image under two stencil masks of its text,
// each in its colour and at twice the image's resolution. Each stays a
// picture of its own, stacked as the page draws them, the masks as 1-bit
// pictures of a palette with transparency at their own size; merged, the
// three were one picture at the merge's resolution.
TEST_F(WzDocxPageConversionTest, AScansMasksArePicturesOfTheirOwnOverItsImage) {
    PDFTestWriter pdf;
    std::string grey, bits;
    for (int i = 0; i < 40 * 50; ++i) grey += static_cast<char>(200 + i % 40);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10; ++x) bits += static_cast<char>(y % 10 < 6 ? 0x5A ^ x : 0);
    const int image = pdf.addStream(
        "/Type /XObject /Subtype /Image /Width 40 /Height 50 /ColorSpace /DeviceGray /BitsPerComponent 8", grey);
    const int mask = pdf.addStream("/Type /XObject /Subtype /Image /Width 80 /Height 100 /ImageMask true", bits);
    const int other = pdf.addStream("/Type /XObject /Subtype /Image /Width 80 /Height 100 /ImageMask true /Decode [1 0]", bits);
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 200 250";
    page.content = "q 200 0 0 250 0 0 cm /Im0 Do Q 0 0 0.5 rg q 160 0 0 200 20 25 cm /Im1 Do Q "
                   "0.8 0 0 rg q 120 0 0 150 40 50 cm /Im2 Do Q";
    page.resources = "<< /XObject << /Im0 " + PDFTestWriter::ref(image) + " /Im1 " + PDFTestWriter::ref(mask) +
                     " /Im2 " + PDFTestWriter::ref(other) + " >> >>";
    ASSERT_TRUE(pdf.writeFile(path("scan.pdf"), pdf.addPages({page})));
    std::string part, text;
    convert(path("scan.pdf"), &part, &text);
    Archive archive;
    ASSERT_TRUE(readArchive(path("out.docx"), archive));
    std::vector<std::string> masks;
    int pictures = 0;
    for (const auto& entry : archive.entries) {
        if (entry.first.compare(0, 11, "word/media/") != 0) continue;
        ++pictures;
        const std::string& file = entry.second;
        ASSERT_GT(file.size(), 26u);
        // IHDR: width, height, bit depth, colour type.
        const auto word = [&](size_t at) {
            return (unsigned(uint8_t(file[at])) << 24) | (unsigned(uint8_t(file[at + 1])) << 16) |
                   (unsigned(uint8_t(file[at + 2])) << 8) | unsigned(uint8_t(file[at + 3]));
        };
        if (file[24] == 1 && file[25] == 3) {
            EXPECT_EQ(word(16), 80u) << entry.first;
            EXPECT_EQ(word(20), 100u) << entry.first;
            EXPECT_NE(file.find("tRNS"), std::string::npos) << entry.first;
            masks.push_back(entry.first);
        }
    }
    EXPECT_EQ(pictures, 3) << part;
    EXPECT_EQ(masks.size(), 2u) << part;
    size_t shapes = 0;
    for (size_t at = part.find("<v:imagedata"); at != std::string::npos; at = part.find("<v:imagedata", at + 1)) ++shapes;
    EXPECT_EQ(shapes, 3u) << part;
}

// A scanned page shown at a quarter turn whose text mask holds two lines of
// ink: the mask reaches the package as its two bands, each an upright 1-bit
// picture of the band's pixels turned, and no picture of the page is shown
// turned but the page image; the whole mask's file is not in the package.
TEST_F(WzDocxPageConversionTest, AScansSparseMaskIsWrittenAsItsBandsOfInkUpright) {
    PDFTestWriter pdf;
    std::string grey, bits;
    for (int i = 0; i < 40 * 50; ++i) grey += static_cast<char>(200 + i % 40);
    // 80 x 100, shown turned: its lines on the page are columns of it,
    // columns 8-23 in rows 8-71 and columns 56-63 in rows 16-39.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 10; ++x) {
            unsigned char byte = 0;
            if (y >= 8 && y < 72 && (x == 1 || x == 2)) byte = 0xFF;
            if (y >= 16 && y < 40 && x == 7) byte = 0xFF;
            bits += static_cast<char>(byte);
        }
    const int image = pdf.addStream(
        "/Type /XObject /Subtype /Image /Width 40 /Height 50 /ColorSpace /DeviceGray /BitsPerComponent 8", grey);
    const int mask = pdf.addStream("/Type /XObject /Subtype /Image /Width 80 /Height 100 /ImageMask true /Decode [1 0]", bits);
    PDFTestWriter::Page page;
    page.mediaBox = "0 0 200 250";
    page.extra = "/Rotate 90";
    page.content = "q 200 0 0 250 0 0 cm /Im0 Do Q 0 0 0.5 rg q 200 0 0 250 0 0 cm /Im1 Do Q";
    page.resources = "<< /XObject << /Im0 " + PDFTestWriter::ref(image) + " /Im1 " + PDFTestWriter::ref(mask) + " >> >>";
    ASSERT_TRUE(pdf.writeFile(path("turned-scan.pdf"), pdf.addPages({page})));
    // Overlapping pictures are looked at together as the program's options
    // ask by default.
    WzPDFOptions options;
    options.docxOptions = new WzPDFOptions_Docx();
    struct Restore {
        WzPDFOptions* saved;
        ~Restore() { WzDocxManager::SharedInstance()->options = saved; }
    } restore{WzDocxManager::SharedInstance()->options};
    WzDocxManager::SharedInstance()->options = &options;
    std::string part, text;
    convert(path("turned-scan.pdf"), &part, &text);
    Archive archive;
    ASSERT_TRUE(readArchive(path("out.docx"), archive));
    std::vector<std::pair<unsigned, unsigned>> masks;
    int pictures = 0;
    for (const auto& entry : archive.entries) {
        if (entry.first.compare(0, 11, "word/media/") != 0) continue;
        ++pictures;
        const std::string& file = entry.second;
        ASSERT_GT(file.size(), 26u);
        const auto word = [&](size_t at) {
            return (unsigned(uint8_t(file[at])) << 24) | (unsigned(uint8_t(file[at + 1])) << 16) |
                   (unsigned(uint8_t(file[at + 2])) << 8) | unsigned(uint8_t(file[at + 3]));
        };
        if (file[24] == 1 && file[25] == 3) masks.push_back({word(16), word(20)});
    }
    EXPECT_EQ(pictures, 3) << part;
    // Turned a quarter: each band's rows become the file's columns.
    std::sort(masks.begin(), masks.end());
    const std::vector<std::pair<unsigned, unsigned>> expected = {{24, 8}, {64, 16}};
    EXPECT_EQ(masks, expected) << part;
    size_t shapes = 0, turned = 0;
    for (size_t at = part.find("<v:shape "); at != std::string::npos; at = part.find("<v:shape ", at + 1)) {
        ++shapes;
        const size_t end = part.find('>', at);
        if (part.substr(at, end - at).find("rotation:") != std::string::npos) ++turned;
    }
    EXPECT_EQ(shapes, 3u) << part;
    EXPECT_LE(turned, 1u) << part;
}
