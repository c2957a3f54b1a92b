// Whole pages of text through the exporter: generated PDFs converted to DOCX
// and to text, their words in reading order, the sections and breaks the
// layout chose, and packages the checker accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DocxTestSupport.h"
#include "ExportTestSupport.h"
#include "PDFTestWriter.h"
#include "WzDocxManager.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

struct Text {
    float x, y;
    const char* text;
};

std::string contentOf(const std::vector<Text>& texts, float size = 11) {
    std::ostringstream content;
    for (const Text& t : texts)
        content << "BT /F1 " << size << " Tf " << t.x << " " << t.y << " Td (" << t.text << ") Tj ET\n";
    return content.str();
}

// Words of the text, in order.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The text of the w:t elements, one paragraph a line, a tab a blank.
std::string textOfDocument(const std::string& xml) {
    std::string text;
    const std::regex element("<w:t(?: [^>]*)?>([^<]*)</w:t>|</w:p>|<w:tab/>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), element); it != std::sregex_iterator(); ++it) {
        const std::string whole = (*it)[0].str();
        text += whole == "</w:p>" ? std::string("\n") : whole == "<w:tab/>" ? std::string(" ") : (*it)[1].str();
    }
    return text;
}

// The words of the text, or the words given, run together.
std::string unspaced(const std::string& text) {
    std::string out;
    for (const std::string& w : wordsOf(text)) out += w;
    return out;
}

std::string unspaced(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += w;
    return out;
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class WzDocxTextFlowTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        WzDocxManager::DestoryInstance();
    }

    // Writes the pages (text in `baseFont`, Helvetica unless given) and
    // converts them to `output`.
    bool convert(const std::vector<std::string>& contents, const std::string& output,
                 const std::string& mediaBox = "0 0 612 792", const std::string& baseFont = "Helvetica") {
        PDFTestWriter pdf;
        const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont + " >>");
        std::string fonts = "/F1 " + PDFTestWriter::ref(font);
        for (size_t i = 0; i < moreFonts.size(); ++i)
            fonts += " /F" + std::to_string(i + 2) + " " + PDFTestWriter::ref(pdf.addObject(moreFonts[i]));
        std::vector<PDFTestWriter::Page> pages(contents.size());
        for (size_t i = 0; i < contents.size(); ++i) {
            pages[i].mediaBox = mediaBox;
            pages[i].content = contents[i];
            pages[i].resources = "<< /Font << " + fonts + " >> >>";
        }
        if (!pdf.writeFile(path("in.pdf"), pdf.addPages(pages))) return false;
        std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        XPDFDocument document(autoreleasedPath(path("in.pdf")), autoreleasedPath(settings), nullptr, nullptr);
        if (!document.isOpenSuccess()) return false;
        std::vector<int> numbers;
        for (size_t i = 0; i < contents.size(); ++i) numbers.push_back(static_cast<int>(i) + 1);
        return exportPages(&document, path(output), numbers);
    }

    // Font dictionaries the pages name /F2, /F3... after /F1.
    std::vector<std::string> moreFonts;

    std::string documentPart(const std::string& package) {
        Archive archive;
        EXPECT_TRUE(readArchive(path(package), archive));
        return archive.entries["word/document.xml"];
    }

    // Converts to DOCX and to text and checks what every fixture must hold:
    // a valid package, one body section property, at most one new-page
    // break a page, and every word once in both, in the given order.
    std::string convertBoth(const std::vector<std::string>& contents, const std::vector<std::string>& words,
                            const std::string& mediaBox = "0 0 612 792", const std::string& baseFont = "Helvetica") {
        EXPECT_TRUE(convert(contents, "out.docx", mediaBox, baseFont));
        std::string report;
        EXPECT_TRUE(validatePackage(path("out.docx"), &report)) << report;
        const std::string xml = documentPart("out.docx");
        const std::string body = xml.substr(0, xml.rfind("<w:sectPr"));
        EXPECT_EQ(countOf(xml.substr(xml.rfind("</w:p>") == std::string::npos ? 0 : xml.rfind("</w:p>")), "<w:sectPr"),
                  1)
            << xml;
        // Breaks that begin a new page write no type.
        const int sections = countOf(body, "<w:sectPr");
        const int continuous = countOf(body, "w:val=\"continuous\"");
        EXPECT_LE(sections - continuous, static_cast<int>(contents.size())) << xml;
        EXPECT_EQ(wordsOf(textOfDocument(xml)), words) << xml;

        EXPECT_TRUE(convert(contents, "out.txt", mediaBox, baseFont));
        std::string text = readFile(path("out.txt"));
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text = text.substr(3);
        // The lines of em dashes that frame a table are the text output's
        // own marks, not words of the page.
        std::vector<std::string> textWords;
        for (const std::string& w : wordsOf(text))
            if (w.find_first_not_of("\xE2\x80\x94") != std::string::npos) textWords.push_back(w);
        EXPECT_EQ(textWords, words) << text;
        return xml;
    }
};

TEST_F(WzDocxTextFlowTest, ParagraphsInReadingOrder) {
    std::vector<std::string> words;
    std::vector<Text> texts;
    const char* lines[] = {"The first line of text", "comes before the second", "and the third ends it"};
    float y = 700;
    for (const char* line : lines) {
        texts.push_back({72, y, line});
        y -= 14;
        for (const std::string& w : wordsOf(line)) words.push_back(w);
    }
    const std::string xml = convertBoth({contentOf(texts)}, words);
    EXPECT_GE(countOf(xml, "<w:p>") + countOf(xml, "<w:p "), 3);
}

TEST_F(WzDocxTextFlowTest, TwoColumnsDrawnOneAfterTheOtherMakeOneTwoColumnSection) {
    std::vector<Text> texts;
    std::vector<std::string> words;
    const char* left[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel"};
    const char* right[] = {"India", "Juliett", "Kilo", "Lima", "Mike", "November", "Oscar", "Papa"};
    float y = 700;
    for (const char* w : left) {
        texts.push_back({72, y, w});
        words.push_back(w);
        y -= 14;
    }
    y = 700;
    for (const char* w : right) {
        texts.push_back({320, y, w});
        words.push_back(w);
        y -= 14;
    }
    const std::string xml = convertBoth({contentOf(texts)}, words);
    EXPECT_EQ(countOf(xml, "w:num=\"2\""), 1) << xml;
    EXPECT_GE(countOf(xml, "w:type=\"column\""), 1) << xml;
}

// Two columns of running text drawn line by line across the page (a data
// sheet's way): each column is read whole, the left one first. Short rows
// drawn the same way (a list of contents, names and values) stay rows.
TEST_F(WzDocxTextFlowTest, ColumnsDrawnLineByLineAcrossAreReadColumnByColumn) {
    const char* line = "the device gives a low noise output over the range";  // about 240 points at 10
    std::vector<std::string> left, right;
    std::string content;
    for (int i = 0; i < 8; ++i) {
        const std::string y = std::to_string(700 - 12 * i);
        const std::string l = "L" + std::to_string(i) + " " + line, r = "R" + std::to_string(i) + " " + line;
        content += "BT /F1 10 Tf 50 " + y + " Td (" + l + ") Tj ET\n";
        content += "BT /F1 10 Tf 320 " + y + " Td (" + r + ") Tj ET\n";
        for (const std::string& w : wordsOf(l)) left.push_back(w);
        for (const std::string& w : wordsOf(r)) right.push_back(w);
    }
    std::vector<std::string> words = left;
    words.insert(words.end(), right.begin(), right.end());
    const std::string xml = convertBoth({content}, words);
    EXPECT_EQ(countOf(xml, "w:num=\"2\""), 1) << xml;

    convertBoth({"BT /F1 10 Tf 72 700 Td (1.1) Tj 40 0 Td (Introduction to the device) Tj ET\n"
                 "BT /F1 10 Tf 72 686 Td (1.2) Tj 40 0 Td (Electrical characteristics) Tj ET\n"
                 "BT /F1 10 Tf 72 672 Td (1.3) Tj 40 0 Td (Typical performance curves) Tj ET\n"
                 "BT /F1 10 Tf 72 600 Td (Supply voltage) Tj 150 0 Td (from 2.7 to 5.5 volts) Tj ET\n"
                 "BT /F1 10 Tf 72 586 Td (Quiescent current) Tj 150 0 Td (below one microampere) Tj ET\n"
                 "BT /F1 10 Tf 72 572 Td (Output noise) Tj 150 0 Td (four microvolts typical) Tj ET\n"},
                {"1.1", "Introduction", "to", "the", "device", "1.2", "Electrical", "characteristics", "1.3",
                 "Typical", "performance", "curves", "Supply", "voltage", "from", "2.7", "to", "5.5", "volts",
                 "Quiescent", "current", "below", "one", "microampere", "Output", "noise", "four", "microvolts",
                 "typical"});
}

// A spreadsheet ruled only around its blocks (a frame, a rule under the
// heading and one after the row labels): the labels and the figures stand
// in one coarse row each, and are read row by row, drawn row by row or
// column by column. Two cells of running text side by side in one ruled
// row stay whole, each read on its own, and so do headings wrapped over
// two lines.
TEST_F(WzDocxTextFlowTest, ACoarselyRuledGridIsReadRowByRow) {
    const char* labels[] = {"Revenue", "Cost of sales", "Gross margin", "Staff costs", "Rent and rates", "Interest"};
    const int rows = 6, x0 = 72, labelWidth = 130, columnWidth = 70, y0 = 700, rowHeight = 16;
    for (bool byColumn : {false, true}) {
        std::vector<std::string> words = {"Item", "Q1", "Q2", "Q3", "Q4"};
        std::string content = "BT /F1 9 Tf 75 700 Td (Item) Tj ET\n";
        for (int c = 0; c < 4; ++c)
            content += "BT /F1 9 Tf " + std::to_string(x0 + labelWidth + c * columnWidth + 40) +
                       " 700 Td (Q" + std::to_string(c + 1) + ") Tj ET\n";
        std::vector<std::string> cells(size_t(rows * 5));
        for (int r = 0; r < rows; ++r) {
            const std::string y = std::to_string(y0 - (r + 1) * rowHeight);
            cells[size_t(r * 5)] = "BT /F1 9 Tf 75 " + y + " Td (" + labels[r] + ") Tj ET\n";
            for (const std::string& w : wordsOf(labels[r])) words.push_back(w);
            for (int c = 0; c < 4; ++c) {
                const std::string figure = std::to_string(10 + 3 * r + c) + "," + std::to_string(100 + 137 * r + 59 * c);
                cells[size_t(r * 5 + c + 1)] = "BT /F1 9 Tf " + std::to_string(x0 + labelWidth + c * columnWidth + 30) +
                                               " " + y + " Td (" + figure + ") Tj ET\n";
                words.push_back(figure);
            }
        }
        for (int i = 0; i < rows * 5; ++i)
            content += cells[size_t(byColumn ? (i % rows) * 5 + i / rows : i)];
        const int top = y0 + rowHeight - 4, bottom = y0 - rows * rowHeight - 4, right = x0 + labelWidth + 4 * columnWidth;
        content += "0.5 w " + std::to_string(x0) + " " + std::to_string(bottom) + " " + std::to_string(right - x0) +
                   " " + std::to_string(top - bottom) + " re S\n";
        content += "0.5 w " + std::to_string(x0) + " " + std::to_string(top - rowHeight) + " m " +
                   std::to_string(right) + " " + std::to_string(top - rowHeight) + " l S\n";
        content += "0.5 w " + std::to_string(x0 + labelWidth) + " " + std::to_string(top) + " m " +
                   std::to_string(x0 + labelWidth) + " " + std::to_string(bottom) + " l S\n";
        SCOPED_TRACE(byColumn ? "drawn column by column" : "drawn row by row");
        const std::string xml = convertBoth({content}, words);
        EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), rows + 1) << xml;
    }

    const char* left[] = {"the first cell holds a long", "description set over three", "lines of running text"};
    const char* right[] = {"and the second cell beside", "it holds another one of", "the same length and lines"};
    std::string content;
    std::vector<std::string> words;
    for (int i = 0; i < 3; ++i)
        content += "BT /F1 10 Tf 76 " + std::to_string(700 - 12 * i) + " Td (" + left[i] + ") Tj ET\n" +
                   "BT /F1 10 Tf 256 " + std::to_string(700 - 12 * i) + " Td (" + right[i] + ") Tj ET\n";
    for (const char* const* cell : {left, right})
        for (int i = 0; i < 3; ++i)
            for (const std::string& w : wordsOf(cell[i])) words.push_back(w);
    content += "0.5 w 72 670 360 44 re S\n0.5 w 252 714 m 252 670 l S\n";
    convertBoth({content}, words);

    // Headings wrapped over two lines in each column stay one row.
    convertBoth({"BT /F1 10 Tf 76 700 Td (Notice) Tj ET\nBT /F1 10 Tf 76 688 Td (Date) Tj ET\n"
                 "BT /F1 10 Tf 176 700 Td (Effective) Tj ET\nBT /F1 10 Tf 176 688 Td (Date) Tj ET\n"
                 "BT /F1 10 Tf 276 700 Td (Amount) Tj ET\nBT /F1 10 Tf 276 688 Td (2015) Tj ET\n"
                 "BT /F1 10 Tf 76 668 Td (First) Tj ET\nBT /F1 10 Tf 176 668 Td (Second) Tj ET\n"
                 "BT /F1 10 Tf 276 668 Td (12) Tj ET\n"
                 "0.5 w 72 660 300 54 re S\n0.5 w 72 680 m 372 680 l S\n"
                 "0.5 w 172 714 m 172 660 l S\n0.5 w 272 714 m 272 660 l S\n"},
                {"Notice", "Date", "Effective", "Date", "Amount", "2015", "First", "Second", "12"});
}

// A table of codes beside their meanings ruled only around its body (a
// frame, a rule under the heading and one between the columns) keeps a row
// for each line, in the DOCX as in the text, though nothing in it is a
// figure: written as one row, its cells held every code and then every
// meaning. Listings side by side, every line in a fixed-pitch face, and a
// phrase wrapped over three lines beside another stay one row, each cell
// read whole.
TEST_F(WzDocxTextFlowTest, CodesBesideTheirMeaningsKeepARowEach) {
    moreFonts = {"<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"};
    auto frame = [](int lines) {
        const int bottom = 700 - 14 * lines - 6;
        return "0.5 w 72 " + std::to_string(bottom) + " 240 " + std::to_string(732 - bottom) +
               " re S\n0.5 w 72 712 m 312 712 l S\n0.5 w 172 732 m 172 " + std::to_string(bottom) + " l S\n";
    };
    const std::vector<std::pair<const char*, const char*>> codes = {
        {"%%", "Percent sign"}, {"%j", "Job name"},     {"%c", "Character code"},
        {"%y", "Current year"}, {"%m", "Month number"}, {"%H", "Hour"}};
    std::string content = "BT /F1 10 Tf 80 718 Td (Code) Tj ET\nBT /F1 10 Tf 180 718 Td (Meaning) Tj ET\n";
    std::vector<std::string> words = {"Code", "Meaning"};
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string y = std::to_string(700 - 14 * int(i));
        content += "BT /F2 10 Tf 80 " + y + " Td (" + codes[i].first + ") Tj ET\n";
        content += "BT /F1 10 Tf 180 " + y + " Td (" + codes[i].second + ") Tj ET\n";
        words.push_back(codes[i].first);
        for (const std::string& w : wordsOf(codes[i].second)) words.push_back(w);
    }
    std::string xml = convertBoth({content + frame(int(codes.size()))}, words);
    EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), int(codes.size()) + 1) << xml;

    struct Kept {
        const char* name;
        const char* font;  // of the body
        std::vector<const char*> left, right;
    };
    const Kept kept[] = {
        {"listings", "/F2", {"let f () =", "let ref x = 0 in", "g !x"}, {"let f () =", "let x = ref 0 in", "g x"}},
        {"wrapped phrases", "/F1", {"Processing", "throughput", "per second"}, {"Measured on", "the reference", "machine"}},
    };
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.name);
        content = "BT /F1 10 Tf 80 718 Td (Left) Tj ET\nBT /F1 10 Tf 180 718 Td (Right) Tj ET\n";
        words = {"Left", "Right"};
        for (const auto* cell : {&k.left, &k.right})
            for (size_t i = 0; i < cell->size(); ++i) {
                content += std::string("BT ") + k.font + " 10 Tf " + (cell == &k.left ? "80 " : "180 ") +
                           std::to_string(700 - 14 * int(i)) + " Td (" + (*cell)[i] + ") Tj ET\n";
                for (const std::string& w : wordsOf((*cell)[i])) words.push_back(w);
            }
        xml = convertBoth({content + frame(int(k.left.size()))}, words);
        EXPECT_EQ(countOf(xml, "<w:tr>") + countOf(xml, "<w:tr "), 2) << xml;
    }
}

// A line of prose standing alone whose blanks the page widened (the first
// line of a justified paragraph carried over from the page before) reads
// with blanks between its words, not tabs; the gap after a section's number
// and the wide uneven gaps of a row of cells stay tabs.
TEST_F(WzDocxTextFlowTest, AWidenedLineOfProseHasBlanksBetweenItsWords) {
    // Helvetica's advances in thousandths of an em: 556 unless listed.
    const std::map<char, int> advances = {{'c', 500}, {'f', 278}, {'i', 222}, {'k', 500}, {'l', 222},
                                          {'m', 833}, {'r', 333}, {'s', 500}, {'t', 278}, {'v', 500}, {'Q', 778}, {'T', 611},
                                          {'w', 722}, {'y', 500}, {'.', 278}};
    auto width = [&](const std::string& word) {
        float w = 0;
        for (char c : word) w += advances.count(c) ? advances.at(c) : 556;
        return w / 100;  // points at 10 points
    };
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::vector<float> gaps;  // before each word but the first
        int tabs;
        size_t label = 1;  // words before the tab in the text, when there is one
        // Words followed by a raised 7-point "2" set close after them (a
        // square in running text), which the word's text takes in.
        std::vector<size_t> squared = {};
    };
    const std::vector<std::string> prose = {"the", "results", "of", "every", "trial", "were", "counted", "again", "by", "hand"};
    std::vector<std::string> numbered = {"2.3.1"};
    numbered.insert(numbered.end(), prose.begin(), prose.end());
    const std::vector<std::string> cells = {"alpha", "beta", "gamma", "delta", "omega", "sigma"};
    std::vector<std::string> labelled = {"Question", "1."};
    labelled.insert(labelled.end(), prose.begin(), prose.end());
    const std::vector<std::string> sentences = {"the", "results", "of", "every", "trial.", "They", "were", "counted", "again", "by", "hand"};
    const Case cases[] = {
        {"widened prose", prose, std::vector<float>(prose.size() - 1, 5.0f), 0},
        {"a number before prose", numbered, [&] {
             std::vector<float> g(numbered.size() - 1, 5.0f);
             g[0] = 14;
             return g;
         }(), 1},
        {"a row of cells", cells, {40, 25, 60, 30, 45}, 5},
        // A list's label set in a box as wide for every item: the gap after
        // it stays a tab, the one inside it is a blank.
        {"a label of two words before prose", labelled, [&] {
             std::vector<float> g(labelled.size() - 1, 5.0f);
             g[0] = 2.8f;
             g[1] = 16;
             return g;
         }(), 1, 2},
        // The gap after a stop is widened more than the others.
        {"a sentence's end in prose", sentences, [&] {
             std::vector<float> g(sentences.size() - 1, 5.0f);
             g[4] = 11;
             return g;
         }(), 0},
        // A script is no reason for a stop between every word: only the
        // gap after a word holding one stays a tab, whose stop takes up
        // what a reader draws the script wider or narrower than the page.
        {"prose holding squares", prose, std::vector<float>(prose.size() - 1, 5.0f), 2, 0, {1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        float x = 72;
        for (size_t i = 0; i < c.words.size(); ++i) {
            if (i > 0) x += c.gaps[i - 1];
            content += "BT /F1 10 Tf " + std::to_string(x) + " 700 Td (" + c.words[i] + ") Tj ET\n";
            x += width(c.words[i]);
            if (std::find(c.squared.begin(), c.squared.end(), i) != c.squared.end()) {
                content += "BT /F1 7 Tf " + std::to_string(x + 0.3f) + " 704 Td (2) Tj ET\n";
                x += 0.3f + 0.7f * width("2");
            }
        }
        std::vector<std::string> words = c.words;
        for (const size_t i : c.squared) words[i] += "2";
        const std::string xml = convertBoth({content}, words);
        EXPECT_EQ(countOf(xml, "<w:tab/>"), c.tabs) << xml;
        // The text output writes a tab as two blanks.
        std::string joined = words[0];
        for (size_t i = 1; i < words.size(); ++i) {
            const bool squared = std::find(c.squared.begin(), c.squared.end(), i - 1) != c.squared.end();
            joined += ((i == c.label && c.tabs > 0) || squared ? "  " : " ") + words[i];
        }
        if (c.tabs <= 1 || !c.squared.empty()) {
            const std::string text = readFile(path("out.txt"));
            EXPECT_NE(text.find(joined), std::string::npos) << text;
        }
    }
}

// Grids without rules drawn column by column (a spreadsheet's labels, then
// each column of figures; a list of contents, then its page numbers): the
// narrow columns of figures are no columns of text, and every row is read
// whole, the last column's figures with their row too.
TEST_F(WzDocxTextFlowTest, AnUnruledGridDrawnColumnByColumnIsReadRowByRow) {
    struct Case {
        const char* name;
        std::vector<const char*> labels;
        int columns;  // of figures
        int labelWidth;
    };
    const Case cases[] = {
        {"spreadsheet", {"Revenue", "Cost of sales", "Gross margin", "Staff costs", "Rent and rates", "Interest"}, 4, 130},
        {"contents", {"Introduction", "Getting started", "Installing the tools", "A first program", "Reference"}, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        std::vector<std::string> words;
        for (size_t r = 0; r < c.labels.size(); ++r) {
            for (const std::string& w : wordsOf(c.labels[r])) words.push_back(w);
            for (int k = 0; k < c.columns; ++k) words.push_back(std::to_string(10 + 7 * int(r) + 3 * k));
        }
        for (int k = -1; k < c.columns; ++k)
            for (size_t r = 0; r < c.labels.size(); ++r) {
                const int x = k < 0 ? 72 : 72 + c.labelWidth + 70 * k + 30;
                const std::string text = k < 0 ? c.labels[r] : std::to_string(10 + 7 * int(r) + 3 * k);
                content += "BT /F1 9 Tf " + std::to_string(x) + " " + std::to_string(700 - 16 * int(r)) + " Td (" +
                           text + ") Tj ET\n";
            }
        convertBoth({content}, words);
    }
}

// Two indexes of two columns one above the other, each drawn column by
// column after a heading letter: each index is read whole, its left column
// before its right one, the upper index first; in the text output every
// entry is a line of its own, a column's first one too.
TEST_F(WzDocxTextFlowTest, TwoIndexesOneAboveTheOtherAreReadIndexByIndex) {
    std::string content;
    std::vector<std::string> words;
    std::vector<std::string> entries;
    float top = 700;
    for (const char* index : {"upper", "lower"}) {
        for (int column = 0; column < 2; ++column) {
            const int x = column == 0 ? 90 : 315;
            float y = top;
            if (column == 0) {
                const std::string heading = index == std::string("upper") ? "K" : "A";
                content += "BT /F1 12 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + heading + ") Tj ET\n";
                words.push_back(heading);
                entries.push_back(heading);
                y -= 21;
            }
            for (int i = 0; i < (column == 0 ? 6 : 8); ++i, y -= 10.5f) {
                const std::string entry = std::string(index) + "-" + (column == 0 ? "left-" : "right-") +
                                          std::to_string(i + 1) + " " + std::to_string(3 * i + column + 1);
                content += "BT /F1 9 Tf " + std::to_string(x) + " " + std::to_string(y) + " Td (" + entry + ") Tj ET\n";
                for (const std::string& w : wordsOf(entry)) words.push_back(w);
                entries.push_back(entry);
            }
        }
        top -= 7 * 10.5f + 26;  // both columns end on one base line
    }
    convertBoth({content}, words);
    std::string text = readFile(path("out.txt"));
    std::vector<std::string> lines;
    std::istringstream in(text.substr(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0));
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line.substr(line.find_first_not_of(' ')));
    EXPECT_EQ(lines, entries) << text;
}

// A figure heads the left column under a running head across the page:
// the right column's first lines stand beside it, the left column's text
// begins under it on base lines of its own. Each column is read whole, the
// left one first, as the page draws them.
TEST_F(WzDocxTextFlowTest, AColumnUnderAFigureIsReadBeforeTheColumnBesideIt) {
    const char* line = "words of a column of running text set in ten";  // about 200 points at 10
    const char* head = "The running head of the journal page set across both of its columns";
    std::string content = std::string("BT /F1 10 Tf 72 762 Td (") + head + ") Tj ET\n" +
                          "0.5 g 72 620 220 130 re f 0 g\n";  // the figure
    std::vector<std::string> words = wordsOf(head);
    for (int column = 0; column < 2; ++column) {
        const int first = column == 0 ? 8 : 0;  // the left column starts under the figure
        for (int i = first; i < 20; ++i) {
            const std::string text = std::string(column == 0 ? "L" : "R") + std::to_string(i) + " " + line;
            const float y = 740 - 12.0f * static_cast<float>(i) - (column == 0 ? 3 : 0);
            content += "BT /F1 10 Tf " + std::to_string(column == 0 ? 72 : 320) + " " + std::to_string(y) + " Td (" +
                       text + ") Tj ET\n";
            for (const std::string& w : wordsOf(text)) words.push_back(w);
        }
    }
    convertBoth({content}, words);
}

// A plot's grid taken for a table: the words of a legend that cross its
// rules stay whole ("Case", not "C" in one cell and "ase" in the next).
TEST_F(WzDocxTextFlowTest, WordsAcrossAPlotsGridStayWhole) {
    std::string content = "0 G 0.5 w\n";
    for (int i = 0; i <= 6; ++i)
        content += std::to_string(100 + 50 * i) + " 400 m " + std::to_string(100 + 50 * i) + " 600 l S\n";
    for (int j = 0; j <= 4; ++j)
        content += "100 " + std::to_string(400 + 50 * j) + " m 400 " + std::to_string(400 + 50 * j) + " l S\n";
    // The legend starts just left of the rule at x = 300.
    content += "BT /F1 9 Tf 294 569 Td (Case group) Tj ET\nBT /F1 9 Tf 294 555 Td (Control group) Tj ET\n";
    const std::string xml = convertBoth({content}, {"Case", "group", "Control", "group"});
    EXPECT_GE(countOf(xml, "<w:tbl>"), 1) << xml;
}

// A word that runs past a grid's last rule is not cut there ("in inc" in
// the grid, "hes" set below it). A grid that holds nothing but one line laid
// across its rules is a drawing under a label (as a table it spread the
// label over three cells); a table whose cell text runs past its edge keeps
// the word whole in that cell.
TEST_F(WzDocxTextFlowTest, AWordPastAGridsLastRuleStaysWhole) {
    // Rules at x = `columns`, y = `rows`, then the texts.
    auto grid = [](std::vector<int> columns, std::vector<int> rows, const std::string& texts) {
        std::string content = "0 G 0.5 w\n";
        for (int x : columns)
            content += std::to_string(x) + " " + std::to_string(rows.front()) + " m " + std::to_string(x) + " " +
                       std::to_string(rows.back()) + " l S\n";
        for (int y : rows)
            content += std::to_string(columns.front()) + " " + std::to_string(y) + " m " +
                       std::to_string(columns.back()) + " " + std::to_string(y) + " l S\n";
        return content + texts;
    };
    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> words;
        int tables;
    } cases[] = {
        // Helvetica 20: "(2.5,1)" 208-266 across the rule at 244, "inches"
        // 292-350 across the last one at 316.
        {"a label over a coordinate grid",
         grid({100, 172, 244, 316}, {400, 436, 472, 508, 544}, "BT /F1 20 Tf 208 448 Td ((2.5,1) in inches) Tj ET\n"),
         {"(2.5,1)", "in", "inches"},
         0},
        // The same label within the grid: "(2.5,1)" 150-208 across the rule
        // at 172, "inches" 234-292 across the one at 244.
        {"a label across a coordinate grid's inner rules",
         grid({100, 172, 244, 316}, {400, 436, 472, 508, 544}, "BT /F1 20 Tf 150 448 Td ((2.5,1) in inches) Tj ET\n"),
         {"(2.5,1)", "in", "inches"},
         0},
        // Helvetica 10: "radio" 449-472 across the right edge at 460.
        {"a table whose last cell's text runs past its edge",
         grid({72, 200, 330, 460}, {600, 620, 640},
              "BT /F1 10 Tf 76 626 Td (name) Tj ET BT /F1 10 Tf 204 626 Td (meaning) Tj ET "
              "BT /F1 10 Tf 334 626 Td (default) Tj ET\n"
              "BT /F1 10 Tf 76 606 Td (flags) Tj ET BT /F1 10 Tf 204 606 Td (the field flags) Tj ET "
              "BT /F1 10 Tf 410 606 Td (required radio) Tj ET\n"),
         {"name", "meaning", "default", "flags", "the", "field", "flags", "required", "radio"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = convertBoth({c.content}, c.words);
        EXPECT_EQ(countOf(xml, "<w:tbl>"), c.tables) << xml;
    }
}

// Labels clipped to small boxes, as a plot's axis labels are: the glyphs the
// clip hides more than half of are written hidden, so the DOCX shows what
// the page shows ("ChildAdult" printed over each other before), and both
// outputs keep every word.
TEST_F(WzDocxTextFlowTest, GlyphsTheClipHidesAreWrittenHidden) {
    // Helvetica 10: "Child" from 171 in a clip 3 wide, its "C" 171-178.2;
    // "Female" from 206, its "l" 231.6-233.8 and the "e" after it past the
    // clip's edge at 232.
    const std::string content = "q 100 600 60 14 re W n BT /F1 10 Tf 102 603 Td (Adult) Tj ET Q\n"
                                "q 170 600 3 14 re W n BT /F1 10 Tf 171 603 Td (Child) Tj ET Q\n"
                                "q 204 600 28 14 re W n BT /F1 10 Tf 206 603 Td (Female) Tj ET Q\n"
                                "q 0 0 612 792 re W n BT /F1 10 Tf 72 500 Td (Body text under the labels) Tj ET Q\n";
    const std::string xml = convertBoth({content}, {"Adult", "Child", "Female", "Body", "text", "under", "the", "labels"});
    std::string shown;
    const std::regex run("<w:r>([\\s\\S]*?)</w:r>|</w:p>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), run); it != std::sregex_iterator(); ++it) {
        const std::string inner = (*it)[1].str();
        if ((*it)[0].str() == "</w:p>")
            shown += "\n";
        else if (inner.find("<w:vanish/>") == std::string::npos)
            shown += textOfDocument(inner);
    }
    EXPECT_EQ(wordsOf(shown), (std::vector<std::string>{"Adult", "Fema", "Body", "text", "under", "the", "labels"})) << xml;
}

TEST_F(WzDocxTextFlowTest, ACentredTitleAndARightAlignedDate) {
    // Helvetica 11: "Annual Report" is about 70 points wide, "1 May 2024" 53.
    std::vector<Text> texts = {
        {271, 700, "Annual Report"},
        {487, 670, "1 May 2024"},
        {72, 640, "Body text starts at the left margin and runs across the page"},
        {72, 626, "and continues on a second line of the same paragraph text"},
    };
    std::vector<std::string> words;
    for (const Text& t : texts)
        for (const std::string& w : wordsOf(t.text)) words.push_back(w);
    const std::string xml = convertBoth({contentOf(texts)}, words);
    EXPECT_GE(countOf(xml, "<w:jc w:val=\"center\"/>"), 1) << xml;
    EXPECT_GE(countOf(xml, "<w:jc w:val=\"right\"/>"), 1) << xml;
}

TEST_F(WzDocxTextFlowTest, EveryPageKeepsItsWords) {
    std::vector<std::string> contents;
    std::vector<std::string> words;
    for (int page = 0; page < 3; ++page) {
        std::vector<Text> texts;
        static const char* names[3][2] = {{"one", "uno"}, {"two", "dos"}, {"three", "tres"}};
        texts.push_back({72, 700, names[page][0]});
        texts.push_back({72, 400, names[page][1]});
        words.push_back(names[page][0]);
        words.push_back(names[page][1]);
        contents.push_back(contentOf(texts));
    }
    convertBoth(contents, words);
}

// Labels whose glyph boxes cross the edges of a small page, as a drawing
// sets them against its border: each keeps its words, in both outputs.
TEST_F(WzDocxTextFlowTest, TextAcrossThePageEdgesIsKept) {
    const std::string content = "BT /F1 10.8 Tf 74.5 189.25 Td (12 V) Tj ET\n"  // across the top edge
                                "BT /F1 10.8 Tf 50 100 Td (middle) Tj ET\n"
                                "BT /F1 10.8 Tf -0.5 60 Td (left) Tj ET\n"      // across the left edge
                                "BT /F1 10.8 Tf 79 0.25 Td (-12 V) Tj ET\n";    // across the bottom edge
    convertBoth({content}, {"12", "V", "middle", "left", "-12", "V"}, "0 0 174 197", "Times-Roman");
}

// Gaps that are word spaces in the drawing stay blanks in both outputs: a
// blank glyph narrowed by character spacing, and a single character apart
// from the next word by a thin space.
TEST_F(WzDocxTextFlowTest, WordSpacesOfTheDrawingStayBlanks) {
    convertBoth({"BT /F1 12 Tf 72 700 Td -1 Tc (A test of the words) Tj ET"}, {"A", "test", "of", "the", "words"});
    convertBoth({"BT /F1 12 Tf 72 700 Td [(x) -120 (10) -120 (y)] TJ ET"}, {"x", "10", "y"});
}

// Small labels set one above the other beside a bigger line (a drawing's
// pin names) stay words of their own in both outputs.
TEST_F(WzDocxTextFlowTest, StackedLabelsBesideALineStayApart) {
    convertBoth({"BT /F1 12 Tf 72 600 Td (Vcc supply) Tj ET\n"
                 "BT /F1 6 Tf 200 604 Td (P1) Tj ET\n"
                 "BT /F1 6 Tf 200 596 Td (P2) Tj ET\n"},
                {"Vcc", "supply", "P1", "P2"});
}

// A formula in running text, a 5-point script on a 7-point exponent's "C"
// (a "y" over an "ij") between words of a 10-point line: its pieces make
// one paragraph with the words, not a paragraph each, which stacked as many
// paragraphs a line high ran the page over.
TEST_F(WzDocxTextFlowTest, AFormulasStackedScriptsStayInItsLine) {
    const std::string xml = convertBoth({"BT /F1 10 Tf 72 712 Td (The distance of two words is) Tj ET\n"
                                         "BT /F1 10 Tf 72 700 Td (where P = e) Tj ET\n"
                                         "BT /F1 7 Tf 126 704 Td (\\(C) Tj ET\n"
                                         "BT /F1 5 Tf 133.5 707 Td (y) Tj ET\n"
                                         "BT /F1 5 Tf 133.5 702 Td (ij) Tj ET\n"
                                         "BT /F1 7 Tf 137 704 Td (-a\\)) Tj ET\n"
                                         "BT /F1 10 Tf 150 700 Td (and the rest) Tj ET\n"
                                         "BT /F1 10 Tf 72 688 Td (of the line follows) Tj ET\n"},
                                        {"The", "distance", "of", "two", "words", "is", "where", "P", "=", "e(Cyij", "-a)",
                                         "and", "the", "rest", "of", "the", "line", "follows"});
    std::istringstream lines(textOfDocument(xml));
    int formulaLines = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find("where") != std::string::npos || line.find("rest") != std::string::npos ||
            line.find("ij") != std::string::npos)
            ++formulaLines;
    EXPECT_EQ(formulaLines, 1) << xml;
}

// Accents drawn as glyphs of their own over a letter (as TeX sets them)
// make one letter with it: an acute (StandardEncoding's 0xC2) moved over
// the "e" that follows, and a cedilla (0xCB) drawn after the "c" under it.
TEST_F(WzDocxTextFlowTest, AccentsOverLettersMakeOneLetter) {
    convertBoth({"BT /F1 12 Tf 72 700 Td (Caf) Tj 20 0 Td (\\302) Tj -1.33 0 Td (e et ) Tj 29.33 0 Td (c) Tj ET\n"
                 "BT /F1 12 Tf 121 700 Td (\\313) Tj ET\n"
                 "BT /F1 12 Tf 126 700 Td (a) Tj ET\n"},
                {"Caf\xC3\xA9", "et", "\xC3\xA7" "a"});
}

// The same inside a norm under a radical sign, both drawn as paths: the
// letter they enclose is a figure's label and goes into a box of its own,
// and the tilde (0xC4) over it still makes one letter with it.
TEST_F(WzDocxTextFlowTest, AnAccentOverALetterUnderADrawnRadicalMakesOneLetter) {
    convertBoth({"BT /F1 12 Tf 72 700 Td (The norm of the matrix is bounded by) Tj ET\n"
                 "1 w 200 650 m 204 640 l 210 680 l 260 680 l S\n"
                 "211 652 0.6 20 re f 213 652 0.6 20 re f 236 652 0.6 20 re f 238 652 0.6 20 re f\n"
                 "BT /F1 12 Tf 220 660 Td (A) Tj ET\n"
                 "BT /F1 12 Tf 221 662 Td (\\304) Tj ET\n"
                 "BT /F1 12 Tf 72 630 Td (and the text goes on below it.) Tj ET\n"},
                {"The", "norm", "of", "the", "matrix", "is", "bounded", "by", "\xC3\x83", "and", "the", "text", "goes",
                 "on", "below", "it."});
}

// A plot's tick labels, each shown by an operator of its own at 8 points
// and 0.9 points apart (under a point, over a tenth of their size), stay
// words, upright and along a turned axis (in its text box's braces).
TEST_F(WzDocxTextFlowTest, CloseTickLabelsStayWords) {
    const char* labels[] = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
    // The turned labels under an upright line, so that the page stays upright.
    std::string upright = "BT /F1 8 Tf\n", turned = "BT /F1 12 Tf 72 700 Td (Plot of the values) Tj ET\nBT /F1 8 Tf\n";
    for (int i = 0; i < 6; ++i) {
        upright += "1 0 0 1 " + std::to_string(200 + 12 * i) + " 400 Tm (" + labels[i] + ") Tj\n";
        turned += "0 1 -1 0 60 " + std::to_string(200 + 12 * i) + " Tm (" + labels[i] + ") Tj\n";
    }
    upright += "ET\n";
    turned += "ET\n";
    convertBoth({upright}, {"0", "0.2", "0.4", "0.6", "0.8", "1"});
    ASSERT_TRUE(convert({turned}, "turned.txt"));
    EXPECT_EQ(wordsOf(readFile(path("turned.txt")).substr(3)),
              (std::vector<std::string>{"Plot", "of", "the", "values", "{", "0", "0.2", "0.4", "0.6", "0.8", "1}"}));
}

// The properties of the run whose text, blanks aside, is `text`; empty when
// there is none.
std::string propertiesOfRun(const std::string& xml, const std::string& text) {
    const std::regex run("<w:r>\\s*(<w:rPr>(?:(?!</w:r>)[\\s\\S])*?</w:rPr>)?\\s*<w:t[^>]*> *([^<]*?) *</w:t>\\s*</w:r>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), run), end; it != end; ++it)
        if ((*it)[2].str() == text) return (*it)[1].str();
    return "";
}

// Exponents, indices and a word set above or below the text beside them,
// by the text rise (Ts) in prose and by moving the text position in the
// cells of a row: each stays in its place on its line, a smaller one as a
// super- or subscript written so large that a reader, who draws scripts at
// 58 % of their written size, draws it at its own (7 points: 12), one of
// the text's size raised by its distance.
TEST_F(WzDocxTextFlowTest, ScriptsStandAboveAndBelowTheirLine) {
    const std::string xml = convertBoth(
        {"BT /F1 10 Tf 72 700 Td (The charge is 1.6 x 10) Tj /F1 7 Tf 3.6 Ts (-19) Tj /F1 10 Tf 0 Ts "
         "( coulomb, as measured) Tj ET\n"
         "BT /F1 10 Tf 72 688 Td (and the sum of a) Tj /F1 7 Tf -2 Ts (i) Tj /F1 10 Tf 0 Ts "
         "( over the set is one) Tj ET\n"
         "BT /F1 10 Tf 72 676 Td (while a raised) Tj 3 Ts ( word) Tj 0 Ts ( keeps its size.) Tj ET\n"
         "BT /F1 10 Tf 72 640 Td (Length) Tj 150 0 Td (4.2 x 10) Tj 150 0 Td (m) Tj ET\n"
         "BT /F1 7 Tf 257.8 643.6 Td (-3) Tj 122.7 0 Td (2) Tj ET\n"},
        {"The", "charge", "is", "1.6", "x", "10-19", "coulomb,", "as", "measured", "and", "the", "sum", "of", "ai",
         "over", "the", "set", "is", "one", "while", "a", "raised", "word", "keeps", "its", "size.", "Length", "4.2",
         "x", "10-3", "m2"});
    const struct {
        const char* text;
        const char* want;
    } runs[] = {
        {"-19", "<w:vertAlign w:val=\"superscript\"/>"},
        {"i", "<w:vertAlign w:val=\"subscript\"/>"},
        {"word", "<w:position w:val=\"6\"/>"},
        {"-3", "<w:vertAlign w:val=\"superscript\"/>"},
        {"2", "<w:vertAlign w:val=\"superscript\"/>"},
    };
    for (const auto& r : runs) {
        const std::string properties = propertiesOfRun(xml, r.text);
        EXPECT_NE(properties.find(r.want), std::string::npos) << r.text << ": " << properties << "\n" << xml;
        if (std::string(r.want).find("vertAlign") != std::string::npos) {
            EXPECT_NE(properties.find("<w:sz w:val=\"24\"/>"), std::string::npos) << r.text << ": " << properties;
        }
    }
    // The text beside them stays on the base line.
    for (const char* text : {"The charge is 1.6 x 10", "4.2 x 10", "m"})
        EXPECT_EQ(propertiesOfRun(xml, text).find("vertAlign"), std::string::npos) << text;
}

// A Type 1 font of 95 glyphs half an em wide whose descriptor gives the
// flags (32 text, 4 signs), ascent and descent (in thousandths of an em).
std::string fontWithMetrics(const std::string& name, int flags, int ascent, int descent) {
    std::string widths;
    for (int i = 0; i < 95; ++i) widths += " 500";
    const std::string a = std::to_string(ascent), d = std::to_string(descent);
    return "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /FirstChar 32 /LastChar 126 /Widths [" + widths +
           " ] /FontDescriptor << /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags) +
           " /FontBBox [0 " + d + " 1000 " + a + "] /ItalicAngle 0 /Ascent " + a + " /Descent " + d +
           " /CapHeight " + a + " /StemV 80 >> >>";
}

// A transpose's sign raised over an index, as a formula sets it, from a
// font of signs whose subset's descriptor holds only its glyphs' box
// (standing on the base line: descent 14 thousandths): it stays a
// superscript in its line, as it does from the whole font's descriptor.
// Its frame, an em tall from that near-zero descent, stood above the top
// of the line's, and the sign made a line of its own above the text.
TEST_F(WzDocxTextFlowTest, AScriptFromAFontOfGlyphsOnTheBaseLineStaysInItsLine) {
    const std::string content = "BT /F2 10.9 Tf 72 700 Td (The product of the vectors x) Tj ET\n"
                                "BT /F3 8 Tf 222 704.44 Td (T) Tj ET\n"
                                "BT /F2 6 Tf 222 697.3 Td (i) Tj ET\n"
                                "BT /F2 10.9 Tf 228 700 Td (y is a number.) Tj ET\n"
                                "BT /F2 10.9 Tf 72 686 Td (The next line of the text follows here.) Tj ET\n";
    const std::vector<std::string> words =
        wordsOf("The product of the vectors xTi y is a number. The next line of the text follows here.");
    for (int descent : {-194, -14}) {
        moreFonts = {fontWithMetrics("TextRoman", 32, 750, -250), fontWithMetrics("MathSymbols", 4, 694, descent)};
        const std::string xml = convertBoth({content}, words);
        EXPECT_NE(propertiesOfRun(xml, "T").find("<w:vertAlign w:val=\"superscript\"/>"), std::string::npos)
            << descent << "\n" << xml;
    }
}

// A low opening quote as TeX makes it, a closing quote moved 7.4 points
// under the base line and back, stands in its line lowered by its position:
// not as a line of its own under its word, which made the line a band of
// columns ("Choice 1:" in a column too narrow for it) and pushed what
// followed down the page.
TEST_F(WzDocxTextFlowTest, ALowOpeningQuoteStaysInItsLine) {
    const std::string content =
        contentOf({{72, 700, "This slide lists a few ways of pointing at parts of"}, {72, 686, "a page, each named below."}}) +
        "BT /F1 11 Tf 72 660 Td (Choice 1:) Tj 52 -7.371 Td (\\272) Tj 3.7 7.371 Td (Lamp\\272 or) Tj "
        "46 -7.371 Td (\\272) Tj 3.7 7.371 Td (page\\272) Tj ET\n" +
        contentOf({{90, 640, "switch it on with a key"}, {90, 624, "the rest of the page goes dim"}});
    std::vector<std::string> words = wordsOf("This slide lists a few ways of pointing at parts of a page, each named below. "
                                             "Choice 1: \u201DLamp\u201D or \u201Dpage\u201D "
                                             "switch it on with a key the rest of the page goes dim");
    const std::string xml = convertBoth({content}, words);
    EXPECT_EQ(xml.find("<w:cols"), std::string::npos) << xml;
    EXPECT_NE(propertiesOfRun(xml, "\u201D").find("<w:position w:val=\"-15\"/>"), std::string::npos) << xml;
}

}  // namespace

// A two-column page whose left column ends in a note under its text, set
// smaller and opened with a raised number. Where the left column's text
// runs on into the right column, the text output reads the note after the
// paragraph that closes that text, not between the two halves of its
// sentence; where the column's text ends with its sentence, the note stays
// at the column's foot. The DOCX keeps the note where the page has it.
TEST_F(WzDocxTextFlowTest, ANoteIsReadAfterTheTextItClosesAcrossColumns) {
    const struct {
        const char* what;
        const char* leftEnd;     // the left column's last line
        const char* rightStart;  // the right column's first line
        bool moved;
    } cases[] = {
        {"a sentence runs on", "of the circuit is set by the value of the", "resistor chosen for the stage.", true},
        {"a new sentence opens the column", "of the circuit is set by the resistor.", "The stage follows it.", false},
    };
    const char* line = "the device gives a low noise output over the range";  // about 240 points at 10
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content;
        std::vector<std::string> left, note, closing, rest;
        const auto add = [&](float x, float y, float size, const std::string& text, std::vector<std::string>& words) {
            content += "BT /F1 " + std::to_string(size) + " Tf " + std::to_string(x) + " " + std::to_string(y) +
                       " Td (" + text + ") Tj ET\n";
            for (const std::string& w : wordsOf(text)) words.push_back(w);
        };
        for (int i = 0; i < 12; ++i)
            add(50, 700.0f - 12 * static_cast<float>(i), 10, "L" + std::to_string(i) + " " + line, left);
        add(50, 700 - 12 * 12, 10, c.leftEnd, left);
        content += "0.4 w 50 546 m 120 546 l S\n";
        add(50, 539, 6, "1", note);
        add(54, 536, 8, "Notes on the method of measuring the noise of the stage", note);
        add(54, 526, 8, "over the whole range of supply voltages.", note);
        add(320, 700, 10, c.rightStart, closing);
        for (int i = 0; i < 12; ++i)
            add(320, 664.0f - 12 * static_cast<float>(i), 10, "R" + std::to_string(i) + " " + line, rest);

        ASSERT_TRUE(convert({content}, "out.docx"));
        std::vector<std::string> drawn = left;
        drawn.insert(drawn.end(), note.begin(), note.end());
        drawn.insert(drawn.end(), closing.begin(), closing.end());
        drawn.insert(drawn.end(), rest.begin(), rest.end());
        const std::string xml = documentPart("out.docx");
        // The raised number may stand against the note's first word.
        EXPECT_EQ(unspaced(textOfDocument(xml)), unspaced(drawn)) << xml;

        ASSERT_TRUE(convert({content}, "out.txt"));
        std::vector<std::string> read = left;
        if (c.moved) {
            read.insert(read.end(), closing.begin(), closing.end());
            read.insert(read.end(), note.begin(), note.end());
        } else {
            read.insert(read.end(), note.begin(), note.end());
            read.insert(read.end(), closing.begin(), closing.end());
        }
        read.insert(read.end(), rest.begin(), rest.end());
        const std::string text = readFile(path("out.txt"));
        EXPECT_EQ(unspaced(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text), unspaced(read)) << text;
    }
}
