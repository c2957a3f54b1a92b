/*
 * Tests for WzDocxPDFExporter, which turns pages of an XPDFDocument into a docx package or a text
 * file. A conversion runs in a fixed order: set pageCount, call convertPDFBegin with the output
 * path, call convertPDFPage for each page followed by writePagesInOrderIfReadyTemp, then call
 * convertPDFEnd. The fixture's convert helper and the exportPages helper run that sequence for a
 * list of pages. The fixture writes a three-page PDF into a scratch folder; each page shows
 * "Hello" and strokes one line. Tests then unpack the outputs and check bookmarks, shared
 * pictures, repeatable output, the text format, failures, folding of overprinted copies and
 * cancelling from a second thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DocxTestSupport.h"
#include "ExportTestSupport.h"
#include "PDFTestWriter.h"
#include "WzDocxManager.h"
#include "WzDocxPDFExporter.h"
#include "WzDocxPDFPageParser.h"
#include "XPDFDocument.h"

using namespace docxtest;

namespace {

// Bookmark ids in the order the main document part holds them, with a check
// that every w:bookmarkStart is followed by its w:bookmarkEnd.
std::vector<std::string> bookmarkIds(const std::string& documentXML) {
    std::vector<std::string> ids;
    // A start must be followed by its end, with only whitespace between them, and the id and name
    // must be digits. A pair split by other content does not match at all, so it is missing from
    // the list rather than reported as "mismatch".
    const std::regex pair("<w:bookmarkStart w:id=\"([0-9]+)\" w:name=\"([0-9]+)\"/>\\s*<w:bookmarkEnd w:id=\"([0-9]+)\"/>");
    for (auto it = std::sregex_iterator(documentXML.begin(), documentXML.end(), pair); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        // A start with id 2 and name 3, for example, yields "mismatch". The vector comparison in
        // the test then fails at that position.
        ids.push_back(m[1].str() == m[2].str() && m[1].str() == m[3].str() ? m[1].str() : "mismatch");
    }
    return ids;
}

// The exporter drives the package writer over the pages of a real document;
// the package writer finds its templates beside the test program.
class WzDocxPDFExporterTest : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        WzDocxManager::DestoryInstance();  // the default manager, as without a facade
        PDFTestWriter pdf;
        // One Helvetica object serves as /F1 in every page's resources.
        const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        std::vector<PDFTestWriter::Page> pages(3);
        for (PDFTestWriter::Page& page : pages) {
            // Text at 72,720 followed by a stroked diagonal, so each page gives both text runs and
            // a path.
            page.content = "BT /F1 12 Tf 72 720 Td (Hello) Tj ET 0 0 m 100 100 l S";
            page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
        }
        // A failed ASSERT here ends only SetUp. TearDown still runs, and deleting the still-null
        // document does nothing.
        ASSERT_TRUE(pdf.writeFile(path("three.pdf"), pdf.addPages(pages)));
        document = open(path("three.pdf"));
        ASSERT_TRUE(document->isOpenSuccess());
    }
    void TearDown() override {
        delete document;
        ScratchTest::TearDown();
    }

    static XPDFDocument* open(const std::string& file) {
        // The cmap settings are found under the resources folder named by WZ_RESOURCES_DIR.
        std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
        // The caller owns the returned document and must delete it.
        return new XPDFDocument(autoreleasedPath(file), autoreleasedPath(settings), nullptr, nullptr);
    }

    // Runs the listed pages through the exporter as the engine does and
    // answers convertPDFEnd's result.
    bool convert(const std::string& output, const std::vector<int>& pages = {1, 2, 3}) {
        // The numbers in pages are 1-based PDF page numbers, in the order they are written.
        return exportPages(document, path(output), pages);
    }

    std::string documentPart(const std::string& package) {
        Archive archive;
        EXPECT_TRUE(readArchive(path(package), archive));
        return archive.entries["word/document.xml"];
    }

    XPDFDocument* document = nullptr;
};

TEST_F(WzDocxPDFExporterTest, EveryPageWritesItsBookmarkPairNamedByItsPositionInThePageList) {
    ASSERT_TRUE(convert("three.docx"));
    std::string report;
    // The report is filled only when validation fails, and it is streamed into the failure
    // message.
    EXPECT_TRUE(validatePackage(path("three.docx"), &report)) << report;
    // No hidden dot-file is left beside the finished output.
    EXPECT_FALSE(exists(path(".three.docx")));
    EXPECT_EQ(bookmarkIds(documentPart("three.docx")), (std::vector<std::string>{"1", "2", "3"}));

    // Page 3 comes first and page 1 second, yet the ids are 1 and 2: each bookmark is named by its
    // place in the list, not by its page number.
    ASSERT_TRUE(convert("two.docx", {3, 1}));
    EXPECT_TRUE(validatePackage(path("two.docx"), &report)) << report;
    EXPECT_EQ(bookmarkIds(documentPart("two.docx")), (std::vector<std::string>{"1", "2"}));
}

// Pages that draw the same image object, or cut it by the same clip, share
// one picture file: the package holds it once, each picture keeps its own
// relationship to it.
TEST_F(WzDocxPDFExporterTest, PagesDrawingTheSameImageShareItsFile) {
    PDFTestWriter pdf;
    std::string pixels;
    // 48 bytes make a 4x4 RGB image; i*37 truncated to a char varies the pixels.
    for (int i = 0; i < 4 * 4 * 3; ++i) pixels.push_back(static_cast<char>(i * 37));
    const std::string image = "/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8";
    const int cut = pdf.addStream(image, pixels);
    // The reversed bytes give the second image content of its own, distinct from the first.
    const int whole = pdf.addStream(image, std::string(pixels.rbegin(), pixels.rend()));
    const std::string drawWhole = " q 50 0 0 50 400 600 cm /Im2 Do Q";
    std::vector<PDFTestWriter::Page> pages(3);
    // Im1 is placed at 200x200 but clipped to 100x100, which makes a cut picture. Page 2 repeats
    // the same cut, while page 3's 120x60 clip makes another. Im2 is drawn whole on every page.
    pages[0].content = "q 0 0 100 100 re W n 200 0 0 200 0 0 cm /Im1 Do Q" + drawWhole;
    pages[1].content = pages[0].content;
    pages[2].content = "q 0 0 120 60 re W n 200 0 0 200 0 0 cm /Im1 Do Q" + drawWhole;
    for (PDFTestWriter::Page& page : pages) {
        page.mediaBox = "0 0 612 792";
        page.resources = "<< /XObject << /Im1 " + PDFTestWriter::ref(cut) + " /Im2 " + PDFTestWriter::ref(whole) + " >> >>";
    }
    ASSERT_TRUE(pdf.writeFile(path("images.pdf"), pdf.addPages(pages)));
    XPDFDocument* images = open(path("images.pdf"));
    ASSERT_TRUE(images->isOpenSuccess());
    ASSERT_TRUE(exportPages(images, path("images.docx"), {1, 2, 3}));
    delete images;

    std::string report;
    EXPECT_TRUE(validatePackage(path("images.docx"), &report)) << report;
    Archive archive;
    ASSERT_TRUE(readArchive(path("images.docx"), archive));
    std::vector<std::string> media;
    for (const std::string& name : archive.names) {
        // substr(11) drops the 11 characters of "word/media/", leaving the bare file name.
        if (name.rfind("word/media/", 0) == 0) media.push_back(name.substr(11));
    }
    // The whole image once, the first cut (pages 1 and 2) and the other cut.
    ASSERT_EQ(media.size(), 3u);
    // "_Cliped_" is the marker, spelled as the exporter writes it, in the names of clipped
    // pictures' files.
    EXPECT_EQ(std::count_if(media.begin(), media.end(), [](const std::string& n) { return n.find("_Cliped_") != std::string::npos; }), 2);

    // Every picture names a relationship of its own.
    const std::string& part = archive.entries["word/document.xml"];
    const std::regex imagedata("<v:imagedata r:id=\"([^\"]+)\"");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(part.begin(), part.end(), imagedata); it != std::sregex_iterator(); ++it) {
        ids.push_back((*it)[1].str());
    }
    // Three pages with two pictures each give six imagedata elements.
    EXPECT_EQ(ids.size(), 6u);
    std::sort(ids.begin(), ids.end());
    // After sorting, std::unique returns end() only if no two ids are equal.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// A document converted after others in the same process comes out as it
// does alone: the names of its pictures' files, their relationship ids and
// its shapes' ids start again with every document.
TEST_F(WzDocxPDFExporterTest, ADocumentConvertedAfterOthersComesOutAsAlone) {
    PDFTestWriter pdf;
    std::string pixels;
    for (int i = 0; i < 2 * 2 * 3; ++i) pixels.push_back(static_cast<char>(i * 53));
    const int image = pdf.addStream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                    "/BitsPerComponent 8", pixels);
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    PDFTestWriter::Page page;
    // The page has text, a picture, a stroked line and a filled triangle. Its output therefore
    // holds media files, relationship ids and WS_Shape ids, all of which the comparison covers.
    page.content = "BT /F1 12 Tf 72 720 Td (Drawn) Tj ET q 60 0 0 60 300 500 cm /Im1 Do Q "
                   "2 w 72 400 m 300 300 l S 400 200 m 500 260 l 450 320 l f";
    page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> /XObject << /Im1 " +
                     PDFTestWriter::ref(image) + " >> >>";
    ASSERT_TRUE(pdf.writeFile(path("drawn.pdf"), pdf.addPages({page})));
    XPDFDocument* drawn = open(path("drawn.pdf"));
    ASSERT_TRUE(drawn->isOpenSuccess());

    ASSERT_TRUE(exportPages(drawn, path("alone.docx"), {1}));
    // The fixture's three-page document is converted between the two single-page runs, so any
    // counter it advances would show up in after.docx.
    ASSERT_TRUE(convert("between.docx"));
    ASSERT_TRUE(exportPages(drawn, path("after.docx"), {1}));
    delete drawn;

    Archive alone, after;
    ASSERT_TRUE(readArchive(path("alone.docx"), alone));
    ASSERT_TRUE(readArchive(path("after.docx"), after));
    const std::string& part = alone.entries["word/document.xml"];
    ASSERT_NE(part.find("<v:imagedata"), std::string::npos);
    ASSERT_NE(part.find("WS_Shape"), std::string::npos);
    // The same entries must appear in the same order.
    EXPECT_EQ(alone.names, after.names);
    for (const auto& [name, content] : alone.entries) {
        // Entries under docProps/ are left out of the comparison; every other part must match byte
        // for byte.
        if (name.rfind("docProps/", 0) != 0) {
            EXPECT_EQ(content, after.entries[name]) << name;
        }
    }
}

TEST_F(WzDocxPDFExporterTest, ATextFileHoldsNoBookmark) {
    ASSERT_TRUE(convert("three.txt"));
    // Each page's text, its section break a line break of its own.
    EXPECT_EQ(readFile(path("three.txt")), "\xEF\xBB\xBF\nHello\n\n\nHello\n\n\nHello\n");
    EXPECT_FALSE(exists(path(".three.txt")));
}

TEST_F(WzDocxPDFExporterTest, AnOutputThatIsAFolderFailsTheConversionWithTheReason) {
    // A folder now stands where the output file should go.
    ASSERT_EQ(mkdir(path("three.docx").c_str(), 0755), 0);
    writeFile(path("three.docx/inside"), "x");
    EXPECT_FALSE(convert("three.docx"));
    // The failed conversion left the folder and its contents untouched.
    EXPECT_EQ(readFile(path("three.docx/inside")), "x");

    WzDocxPDFExporter exporter;
    exporter.pageCount = 1;
    exporter.convertPDFBegin(autoreleasedPath(path("three.docx")));
    EXPECT_FALSE(exporter.isOutputReady());
    // The reason is the output path joined to the system's text for EISDIR.
    EXPECT_EQ(exporter.outputFailure(), path("three.docx") + ": Is a directory");
    EXPECT_FALSE(exporter.convertPDFEnd(nullptr));
    // convertPDFEnd fails too and keeps the reason that convertPDFBegin set.
    EXPECT_EQ(exporter.outputFailure(), path("three.docx") + ": Is a directory");
}

// A page drawing more paths than a page takes is converted with its text and
// says how many paths it left out; the next page says nothing.
TEST_F(WzDocxPDFExporterTest, APageOfTooManyPathsKeepsItsTextAndSaysWhatItLeftOut) {
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::vector<PDFTestWriter::Page> pages(2);
    // Five filled squares come before the text. With a bound of 3, squares four and five are left
    // out, and the text drawn after them is still read.
    pages[0].content = "10 10 5 5 re f 30 10 5 5 re f 50 10 5 5 re f 70 10 5 5 re f 90 10 5 5 re f "
                       "BT /F1 12 Tf 72 720 Td (Drawn after the paths) Tj ET";
    pages[1].content = "10 10 5 5 re f BT /F1 12 Tf 72 720 Td (Second) Tj ET";
    for (PDFTestWriter::Page& page : pages) page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>";
    ASSERT_TRUE(pdf.writeFile(path("paths.pdf"), pdf.addPages(pages)));
    XPDFDocument* paths = open(path("paths.pdf"));
    ASSERT_TRUE(paths->isOpenSuccess());
    // The argument 1 asks for text output, as TheFormatGivenDecidesOverTheExtension shows.
    WzDocxPDFExporter exporter(1);
    EXPECT_EQ(exporter.maxPathsPerPage, WzDocxPDFPageParser::kMaxPathsPerPage);
    exporter.maxPathsPerPage = 3;
    exporter.pageCount = 2;
    exporter.convertPDFBegin(autoreleasedPath(path("paths.txt")));
    EXPECT_TRUE(exporter.convertPDFPage(paths->getPage(1), 1, 2, false));
    // 5 paths minus the bound of 3 gives 2 left out.
    EXPECT_EQ(exporter.pageWarning(), "2 drawn paths past the first 3 were left out");
    // Each converted page is written before the next one is read; the tests keep this order for
    // every page.
    exporter.writePagesInOrderIfReadyTemp();
    EXPECT_TRUE(exporter.convertPDFPage(paths->getPage(2), 2, 2, false));
    // The warning belongs to one page only: page 2 has a single path, so it is empty.
    EXPECT_EQ(exporter.pageWarning(), "");
    exporter.writePagesInOrderIfReadyTemp();
    EXPECT_TRUE(exporter.convertPDFEnd(nullptr));
    const std::string text = readFile(path("paths.txt"));
    EXPECT_NE(text.find("Drawn after the paths"), std::string::npos) << text;
    EXPECT_NE(text.find("Second"), std::string::npos) << text;
    delete paths;
}

// Glyphs drawn again over themselves are folded while a page is read; the
// pages come out as they do when every copy is a run of its own (the plain
// procedure, kept as the reference): random pages of words drawn several
// times, exactly over themselves, shifted a little (fake bold) or further,
// in another colour or size, with white covers, paths and pictures drawn
// between the copies.
TEST_F(WzDocxPDFExporterTest, FoldedCopiesGiveThePagesOfEveryCopyAsARun) {
    // A fixed seed makes every run build the same 40 pages.
    std::mt19937 random(46);
    // Returns 0 to n-1 by modulo.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* words[] = {"Hello", "ll", "a", "ab ba", "word", " "};
    // The repeated "0" entries make exact overprints most likely. 0.3 imitates fake bold, and the
    // larger shifts move a copy clearly off the one before.
    const char* shifts[] = {"0", "0", "0", "0", "0.3", "1.4", "1.6", "2.5", "4.1", "-1.2"};
    const char* lifts[] = {"0", "0", "0", "0.5", "-0.9", "1.5"};
    const char* colours[] = {"0 g", "0 g", "0 g", "1 0 0 rg"};
    const char* sizes[] = {"10", "10", "10", "6"};
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int image = pdf.addStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                    "/BitsPerComponent 8",
                                    std::string(1, '\x80'));
    std::vector<PDFTestWriter::Page> pages(40);
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<std::string> draws;
        // Each page places one to five words, and each word is drawn one to five times with a
        // random colour, size and offset.
        const int placed = 1 + pick(5);
        for (int w = 0; w < placed; ++w) {
            const int x = 72 + 20 * pick(8), y = 700 - 12 * pick(6);
            const char* word = words[pick(6)];
            const int copies = 1 + pick(5);
            for (int c = 0; c < copies; ++c) {
                draws.push_back(std::string(colours[pick(4)]) + " BT /F1 " + sizes[pick(4)] + " Tf 1 0 0 1 " +
                                std::to_string(x) + " " + std::to_string(y) + " Tm " + shifts[pick(10)] + " " +
                                lifts[pick(6)] + " Td (" + word + ") Tj ET");
            }
        }
        // Some pages get a white cover, a path or a picture among the copies.
        const int extra = pick(6);
        // pick(6) yields 0 to 5, so half the pages add a white box, a line or a picture, and the
        // other half add nothing.
        if (extra == 0) draws.push_back("1 g " + std::to_string(60 + 20 * pick(8)) + " 620 60 90 re f");
        if (extra == 1) draws.push_back("0 G 1 w 50 50 m 300 50 l S");
        if (extra == 2) draws.push_back("q 20 0 0 20 400 100 cm /Im1 Do Q");
        // The same engine shuffles the draws, so copies end up interleaved with other words and
        // extras.
        std::shuffle(draws.begin(), draws.end(), random);
        // Most pages draw the same again over themselves once more.
        if (pick(3) > 0) {
            const std::vector<std::string> again = draws;
            draws.insert(draws.end(), again.begin(), again.end());
        }
        for (const std::string& d : draws) pages[p].content += d + "\n";
        pages[p].resources = "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> /XObject << /Im1 " +
                             PDFTestWriter::ref(image) + " >> >>";
    }
    ASSERT_TRUE(pdf.writeFile(path("copies.pdf"), pdf.addPages(pages)));
    XPDFDocument* copies = open(path("copies.pdf"));
    ASSERT_TRUE(copies->isOpenSuccess());
    for (const char* extension : {".docx", ".txt"}) {
        std::string outputs[2];
        // Each format is converted twice from the same pages: first without folding, then with it.
        for (int folds = 0; folds < 2; ++folds) {
            const std::string name = std::string("copies") + (folds ? "-folded" : "-plain") + extension;
            const std::string output = path(name);
            WzDocxPDFExporter exporter;
            exporter.foldsOverprintCopies = folds == 1;
            const int count = static_cast<int>(pages.size());
            exporter.pageCount = count;
            exporter.convertPDFBegin(autoreleasedPath(output));
            for (int index = 1; index <= count; ++index) {
                ASSERT_TRUE(exporter.convertPDFPage(copies->getPage(index), index, count, false));
                exporter.writePagesInOrderIfReadyTemp();
            }
            ASSERT_TRUE(exporter.convertPDFEnd(nullptr));
            // Relationship and shape ids are drawn afresh by every conversion.
            outputs[folds] = std::string(extension) == ".txt"
                                 ? readFile(output)
                                 : std::regex_replace(std::regex_replace(documentPart(name), std::regex("r:id=\"rId_[^\"]*\""), "r:id"),
                                                      std::regex("id=\"WS_Shape [^\"]*\""), "id");
        }
        // This guards against two empty outputs comparing equal.
        EXPECT_FALSE(outputs[0].empty());
        EXPECT_EQ(outputs[0], outputs[1]) << extension;
    }
    delete copies;
}

// The format given to the exporter decides, whatever the extension.
TEST_F(WzDocxPDFExporterTest, TheFormatGivenDecidesOverTheExtension) {
    // Each format is paired with the opposite extension: text 0 writes three.txt as a package, and
    // text 1 writes three.docx as text.
    for (int text : {0, 1}) {
        const std::string output = text ? "three.docx" : "three.txt";
        WzDocxPDFExporter exporter(text);
        exporter.pageCount = 1;
        exporter.convertPDFBegin(autoreleasedPath(path(output)));
        ASSERT_TRUE(exporter.isOutputReady());
        EXPECT_TRUE(exporter.convertPDFPage(document->getPage(1), 1, 1, false));
        exporter.writePagesInOrderIfReadyTemp();
        EXPECT_TRUE(exporter.convertPDFEnd(nullptr));
        // "PK" opens a zip package, and the text file opens with the byte order mark.
        EXPECT_EQ(readFile(path(output)).substr(0, 2), text ? "\xEF\xBB" : "PK") << output;
    }
}

TEST_F(WzDocxPDFExporterTest, PagesWithoutABegunOutputAreNotConverted) {
    WzDocxPDFExporter exporter;
    exporter.pageCount = 1;
    // Without convertPDFBegin, every step fails, including the one given a null page.
    EXPECT_FALSE(exporter.convertPDFPage(document->getPage(1), 1, 1, false));
    EXPECT_FALSE(exporter.convertPDFPage(nullptr, 1, 1, false));
    EXPECT_FALSE(exporter.writePagesInOrderIfReadyTemp());
    EXPECT_FALSE(exporter.convertPDFEnd(nullptr));
    EXPECT_EQ(exporter.numFinishedPages(), 0);
    exporter.cancelConvertPDF();  // nothing in hand: only the flag
    EXPECT_TRUE(exporter.cancelled);
}

TEST_F(WzDocxPDFExporterTest, APageFileThatCannotBeWrittenIsAFailedPage) {
    WzDocxPDFExporter exporter;
    exporter.pageCount = 2;
    exporter.convertPDFBegin(autoreleasedPath(path("out.docx")));
    // pdfPageNumber is 0 until a page is converted.
    EXPECT_EQ(exporter.pdfPageNumber, 0);
    EXPECT_TRUE(exporter.convertPDFPage(document->getPage(2), 1, 2, false));
    // It records the PDF page (2), not the list index (1).
    EXPECT_EQ(exporter.pdfPageNumber, 2);
    // Index 1 is next in order, so it is written at once and counts as finished.
    EXPECT_TRUE(exporter.writePagesInOrderIfReadyTemp());
    EXPECT_EQ(exporter.numFinishedPages(), 1);
    // A page index outside the list gets no page file: the page failed.
    EXPECT_FALSE(exporter.convertPDFPage(document->getPage(1), 3, 2, false));
    // The conversion still ends with a valid package holding the one finished page.
    EXPECT_TRUE(exporter.convertPDFEnd(nullptr));
    std::string report;
    EXPECT_TRUE(validatePackage(path("out.docx"), &report)) << report;
}

TEST_F(WzDocxPDFExporterTest, ABeginAgainDiscardsTheFirstOutput) {
    WzDocxPDFExporter exporter;
    exporter.pageCount = 1;
    exporter.convertPDFBegin(autoreleasedPath(path("first.docx")));
    // The second begin replaces the first output, and first.docx never appears on disk.
    exporter.convertPDFBegin(autoreleasedPath(path("second.docx")));
    EXPECT_TRUE(exporter.convertPDFPage(document->getPage(1), 1, 1, false));
    EXPECT_TRUE(exporter.convertPDFEnd(nullptr));
    EXPECT_TRUE(exists(path("second.docx")));
    EXPECT_FALSE(exists(path("first.docx")));
}

// Cancels from a second thread at random moments while pages are scanned:
// every conversion still ends with a complete package, and nothing races
// (the test also runs under ThreadSanitizer).
TEST(WzDocxPDFExporterCancel, RandomCancelsFromASecondThread) {
    // mkdtemp replaces the six X's with a new folder of its own, outside the fixture's scratch
    // folder.
    char pattern[] = "/tmp/wz_docx_cancel_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::string content = "BT /F1 10 Tf";
    // 400 placed lines of text and then 400 stroked lines make each page slow enough for a cancel
    // to land partway through a scan.
    for (int i = 0; i < 400; ++i) content += " 1 0 0 1 20 " + std::to_string(20 + i % 700) + " Tm (Line of text) Tj";
    content += " ET";
    for (int i = 0; i < 400; ++i) content += " 10 10 m 200 " + std::to_string(i) + " l S";
    PDFTestWriter pdf;
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // The fields in order: media box, content, resources, extra.
    const PDFTestWriter::Page page = {"0 0 612 792", content, "<< /Font << /F1 " + PDFTestWriter::ref(font) + " >> >>", ""};
    ASSERT_TRUE(pdf.writeFile(root + "/busy.pdf", pdf.addPages(std::vector<PDFTestWriter::Page>(4, page))));
    std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
    XPDFDocument document(autoreleasedPath(root + "/busy.pdf"), autoreleasedPath(settings), nullptr, nullptr);
    ASSERT_TRUE(document.isOpenSuccess());

    std::mt19937 random(23);
    for (int round = 0; round < 200; ++round) {
        WzDocxPDFExporter exporter;
        exporter.pageCount = 4;
        // Outputs cycle through four names and are removed first, so the exists check shows that
        // this round wrote its own file.
        const std::string output = root + "/out" + std::to_string(round % 4) + ".docx";
        remove(output.c_str());
        exporter.convertPDFBegin(autoreleasedPath(output));
        // The cancel comes between 0 and 3 milliseconds after the conversion begins.
        const int delay = std::uniform_int_distribution<int>(0, 3000)(random);
        // The thread holds the exporter by reference. It is joined before convertPDFEnd and before
        // the exporter goes out of scope.
        std::thread canceller([&exporter, delay] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            exporter.cancelConvertPDF();
        });
        // Pages stop being fed once the cancel flag is seen.
        for (int index = 1; index <= 4 && !exporter.cancelled; ++index) {
            if (exporter.convertPDFPage(document.getPage(index), index, 4, false))
                exporter.writePagesInOrderIfReadyTemp();
            // The shared garbager is emptied between pages and between rounds, across up to 800
            // page scans.
            WzGarbager::SharedGarbager()->clean();
        }
        canceller.join();
        // Even a cancelled conversion ends successfully and leaves its output file.
        EXPECT_TRUE(exporter.convertPDFEnd(nullptr)) << "round " << round;
        EXPECT_TRUE(exists(output)) << "round " << round;
        WzGarbager::SharedGarbager()->clean();
    }
    std::string report;
    // Round 199 is the last to write out3.docx, so that file is the one checked.
    EXPECT_TRUE(validatePackage(root + "/out3.docx", &report)) << report;
    // FTW_DEPTH visits each folder's contents before the folder itself, so remove can delete the
    // folder once it is empty. FTW_PHYS does not follow symbolic links, and 16 caps the open
    // descriptors.
    nftw(root.c_str(), [](const char* entry, const struct stat*, int, struct FTW*) { return remove(entry); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

}  // namespace
