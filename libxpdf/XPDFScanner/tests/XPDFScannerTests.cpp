#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GfxState.h"
#include "Object.h"
#include "PDFDoc.h"
#include "Page.h"

#include "../../xpdf/tests/XPDFTestSupport.h"
#include "PDFTestWriter.h"
#include "ScannerTestSupport.h"
#include "TestTempDir.h"
#include "WzDictionary.h"
#include "WzFileManager.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "XPDFGfxState.h"
#include "XPDFDocument.h"
#include "XPDFImageFileCache.h"
#include "XPDFScanner.h"
#include "WzSystemFontSearch.h"

using scannertest::DelegateEvent;
using scannertest::RecordingDelegate;

namespace {

// A one-page document (box 0 0 200 200) with the given content, resources
// and further objects (numbered 1, 2, ... in order); `pageExtra` adds page
// entries and `catalogExtra` catalog entries.
class PageDocument {
public:
    explicit PageDocument(const std::string &content, const std::string &resources = "<< >>", const std::vector<std::string> &objects = {},
                          const std::string &pageExtra = std::string(), const std::string &catalogExtra = std::string())
    {
        PDFTestWriter pdf;
        for (const std::string &body : objects) {
            pdf.addObject(body);
        }
        PDFTestWriter::Page page;
        page.mediaBox = "0 0 200 200";
        page.content = content;
        page.resources = resources;
        page.extra = pageExtra;
        const int tree = static_cast<int>(objects.size()) + 1;
        const int catalog = pdf.addPages({page});
        if (!catalogExtra.empty()) {
            pdf.setObject(catalog, "<< /Type /Catalog /Pages " + PDFTestWriter::ref(tree) + " " + catalogExtra + " >>");
        }
        document_ = std::make_unique<xpdftest::TestDocument>(pdf.build(catalog));
    }
    Page *page() { return document_->doc() && document_->doc()->isOk() ? document_->doc()->getPage(1) : nullptr; }
    PDFDoc *doc() { return document_->doc(); }

private:
    std::unique_ptr<xpdftest::TestDocument> document_;
};

class ScannerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        scanner_.reset();
        WzGarbager::SharedGarbager()->clean();
    }

    XPDFScanner &scanner()
    {
        if (!scanner_) {
            scanner_ = std::make_unique<XPDFScanner>(&delegate_, WzString::withChars(work_.path().c_str()));
        }
        return *scanner_;
    }

    int scan(const std::string &content, const std::string &resources = "<< >>", const std::vector<std::string> &objects = {}, bool skipGraphics = false)
    {
        PageDocument document(content, resources, objects);
        EXPECT_NE(document.page(), nullptr);
        return scanner().scanPageAtIndex(document.page(), 0, skipGraphics);
    }

    std::vector<std::string> mediaFiles() { return scannertest::filesIn(work_.file("tempMedia")); }

    TestTempDir work_{"wz-scanner"};
    RecordingDelegate delegate_;
    std::unique_ptr<XPDFScanner> scanner_;
};

// A graphics state of a 200 × 200 page whose path is one line.
struct LineState {
    LineState() : box(0, 0, 200, 200), state(&box, 0)
    {
        state.state()->moveTo(0, 0);
        state.state()->lineTo(10, 10);
    }
    PDFRectangle box;
    XPDFGfxState state;
};

// Image XObject streams of one grey pixel, /Im0 and /Im1, as a document
// holds them.
class OnePixelImages {
public:
    explicit OnePixelImages(const std::string &dict = "/Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8")
    {
        PDFTestWriter pdf;
        int first = pdf.addStream(dict, std::string("\x80", 1));
        int second = pdf.addStream(dict, std::string("\x40", 1));
        PDFTestWriter::Page page;
        page.resources = "<< /XObject << /Im0 " + PDFTestWriter::ref(first) + " /Im1 " + PDFTestWriter::ref(second) + " >> >>";
        document_ = std::make_unique<xpdftest::TestDocument>(pdf.build(pdf.addPages({page})));
        Object xobjects = document_->doc()->getPage(1)->getResourceDict()->lookup("XObject");
        for (int i = 0; i < 2; ++i) {
            const char *name = i == 0 ? "Im0" : "Im1";
            streams_[i] = xobjects.dictLookup(name);
            references_[i] = xobjects.dictLookupNF(name).copy();
        }
    }
    Stream *stream(int i = 0) { return streams_[i].getStream(); }
    Object *reference(int i = 0) { return &references_[i]; }

private:
    std::unique_ptr<xpdftest::TestDocument> document_;
    Object streams_[2];
    Object references_[2];
};

} // namespace

TEST_F(ScannerTest, MakesTheMediaFolderAndRefusesMissingPages)
{
    XPDFScanner &s = scanner();
    bool isDirectory = false;
    EXPECT_TRUE(WzFileManagerIsExistItemS(s.mediaFolder, &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_EQ(std::string(s.mediaFolder->UTF8String()), work_.path() + "/tempMedia");
    EXPECT_EQ(s.scanPageAtIndex(nullptr, 3, false), -1);
    EXPECT_TRUE(delegate_.events.empty());
    EXPECT_EQ(XPDFScanner_abortCheckCbk(nullptr), 1);

    // Without a work folder nothing is made at the root of the file system.
    XPDFScanner folderless(&delegate_, nullptr);
    EXPECT_STREQ(folderless.mediaFolder->UTF8String(), "/tempMedia");
    EXPECT_FALSE(WzFileManagerIsExistItem("/tempMedia", nullptr));
}

TEST_F(ScannerTest, ReportsPathsInDrawingOrder)
{
    EXPECT_EQ(scan("0 0 m 10 10 l S 0 0 20 20 re f 5 5 m h S 1 0 0 RG 0 0 m 5 0 l 5 5 l B*"), -3);
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"path", "path", "path"}));
    EXPECT_TRUE(delegate_.events[0].stroke);
    EXPECT_FALSE(delegate_.events[0].fill);
    EXPECT_EQ(delegate_.events[0].elements, 2);
    EXPECT_TRUE(delegate_.events[1].fill);
    // The lone point "5 5 m h" has nothing to report.
    EXPECT_TRUE(delegate_.events[2].stroke && delegate_.events[2].fill && delegate_.events[2].eoFill);
}

// Paths whose paint is all but invisible are left out; a path that is
// stroked and filled stays as long as one of the two shows.
TEST_F(ScannerTest, OpacityThreshold)
{
    struct Case {
        bool stroke, fill;
        double strokeOpacity, fillOpacity;
        bool reported;
    } cases[] = {
        {false, true, 1, 0.005, false},  {false, true, 1, 0.01, true},     {false, true, 1, 0.0099999, false},
        {true, false, 0.005, 1, false},  {true, false, 1, 0.005, true},    {true, true, 1, 0, true},
        {true, true, 0.005, 0.005, false}, {false, false, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stroke << c.fill << " " << c.strokeOpacity << " " << c.fillOpacity);
        delegate_.events.clear();
        LineState line;
        line.state.state()->setStrokeOpacity(c.strokeOpacity);
        line.state.state()->setFillOpacity(c.fillOpacity);
        scanner().xpdf_callBack_didScanPath(&line.state, c.stroke, c.fill, false);
        scanner().xpdf_callBack_didScanPathPattern(&line.state, c.stroke, c.fill, false, "Pattern");
        EXPECT_EQ(delegate_.events.size(), c.reported ? 2u : 0u);
    }
}

// A colorant None paints nothing: a path painted only with it is left out.
// A line stroked in a visible colour stays even while the fill colour space
// (used by nothing here) is a None separation.
TEST_F(ScannerTest, NonMarkingColourSpaces)
{
    const std::string resources = "<< /ColorSpace << /None [/Separation /None /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>] "
                                  "/All [/DeviceN [/None /None] /DeviceGray << /FunctionType 2 /Domain [0 1 0 1] /C0 [1] /C1 [0] /N 1 >>] >> >>";
    scan("/None CS /None cs 0 0 m 10 10 l S "  // stroked in None: not reported
         "0 0 10 10 re f "                     // filled in None: not reported
         "/All cs 0 0 10 10 re f "             // DeviceN of None only: not reported
         "0 G 0 0 m 10 10 l S "                // visible stroke, None fill space: reported
         "0 0 10 10 re B",                     // visible stroke, fill in None: reported
         resources);
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"path", "path"}));
    EXPECT_FALSE(delegate_.events[0].fill);
    EXPECT_TRUE(delegate_.events[1].fill);
}

TEST_F(ScannerTest, EmptyPathsAndShadingFills)
{
    PDFRectangle box(0, 0, 200, 200);
    XPDFGfxState empty(&box, 0);
    scanner().xpdf_callBack_didScanPath(&empty, true, false, false);
    EXPECT_TRUE(delegate_.events.empty());
    // A shading paints its clip region: "W n" has ended the path before sh.
    scanner().xpdf_callBack_didScanShadingFill(&empty, nullptr, "Sh0");
    // A clip without area leaves nothing to paint.
    XPDFGfxState flat(&box, 0);
    flat.state()->moveTo(5, 5);
    flat.state()->lineTo(50, 5);
    flat.state()->clip();
    flat.state()->clearPath();
    scanner().xpdf_callBack_didScanShadingFill(&flat, nullptr, "Sh2");

    LineState line;
    scanner().xpdf_callBack_didScanShadingFill(&line.state, nullptr, "Sh0");
    line.state.state()->setFillOpacity(0.005);
    scanner().xpdf_callBack_didScanShadingFill(&line.state, nullptr, "Sh1");
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"shading", "shading"}));
    EXPECT_EQ(delegate_.events[0].text, "Sh0");
    EXPECT_EQ(delegate_.events[1].text, "Sh0");
}

// Only clips (W, W*) are clip paths: a rectangle ended by a plain n is not.
TEST_F(ScannerTest, OnlyClippingPathsAreClipPaths)
{
    scan("0 0 5 5 re n 0 0 10 10 re W n 0 0 m 10 10 l S");
    ASSERT_EQ(delegate_.count("path"), 1u);
    EXPECT_EQ(delegate_.events[0].clipPaths, 1);
}

TEST_F(ScannerTest, SkipGraphicsKeepsPathsAndDropsTheRest)
{
    OnePixelImages image;
    LineState line;
    scanner().scanPageAtIndex(PageDocument("").page(), 0, true);
    scanner().xpdf_callBack_didScanPath(&line.state, true, false, false);
    scanner().xpdf_callBack_didScanPathPattern(&line.state, true, false, false, "Pattern");
    scanner().xpdf_callBack_didScanShadingFill(&line.state, nullptr, "Sh0");
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, image.reference(), image.stream(), 0, "Im0");
    EXPECT_EQ(delegate_.kinds(), (std::vector<std::string>{"path"}));
    EXPECT_TRUE(mediaFiles().empty());
}

// An image XObject is exported once per page and object; each draw is
// reported with the file and transform of the first.
TEST_F(ScannerTest, ImageCacheKeysByReference)
{
    OnePixelImages images;
    LineState line;
    GfxState *s = line.state.state();
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(0), images.stream(0), 0, "Im0");
    s->setCTM(2, 0, 0, 2, 30, 40);
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(0), images.stream(0), 0, "Im0");
    // Another object under the same name (as in two forms): its own file.
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(1), images.stream(1), 0, "Im0");
    ASSERT_EQ(delegate_.count("image"), 3u);
    EXPECT_EQ(delegate_.events[0].image, delegate_.events[1].image);
    EXPECT_FLOAT_EQ(delegate_.events[1].transform.a, 1);
    EXPECT_NE(delegate_.events[2].imagePath, delegate_.events[0].imagePath);
    EXPECT_FLOAT_EQ(delegate_.events[2].transform.tx, 30);
    EXPECT_EQ(delegate_.events[2].text, "Im0");
    EXPECT_EQ(mediaFiles().size(), 2u);

    // Inline images are never cached: each draw is a file of its own.
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, nullptr, images.stream(0), 1, "Inline");
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, nullptr, images.stream(0), 1, "Inline");
    EXPECT_EQ(mediaFiles().size(), 4u);
    EXPECT_EQ(delegate_.events.back().text, "Inline");

    // A new page starts with an empty cache.
    scanner().scanPageAtIndex(PageDocument("").page(), 1, false);
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(0), images.stream(0), 0, "Im0");
    EXPECT_EQ(mediaFiles().size(), 5u);
}

// With a document's file cache an exported picture's file is written only
// when needed: once the picture is forgotten (another picture is made)
// unless the delegate says nothing it keeps names it; a stencil's not
// through the page (for its merges). A later draw of a picture left
// unwritten exports it again under its path, on the same page as it was,
// on another page written at once for the pages to come.
TEST_F(ScannerTest, ExportedFilesAreWrittenOnlyWhenNeeded)
{
    struct Choosing : RecordingDelegate {
        bool needed = true;
        void XPDFScannerDelegate_didScanImage(XPDFScanner *s, XPDFGfxState *state, XPDFXObjectImage *image) override
        {
            RecordingDelegate::XPDFScannerDelegate_didScanImage(s, state, image);
            if (!needed) {
                s->imageFileNotNeeded(image->imagePath);
            }
        }
    } choosing;
    XPDFImageFileCache cache;
    XPDFScanner scanner(&choosing, WzString::withChars(work_.path().c_str()));
    scanner.fileCache = &cache;
    OnePixelImages grey;
    OnePixelImages stencil("/Subtype /Image /Width 1 /Height 1 /ImageMask true");
    LineState line;
    auto isFile = [](const std::string &path) { return WzFileManagerIsExistItem(path.c_str(), nullptr); };

    choosing.needed = false;
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, grey.reference(0), grey.stream(0), 0, "Im0");
    choosing.needed = true;
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, stencil.reference(0), stencil.stream(0), 0, "Im1");
    EXPECT_TRUE(mediaFiles().empty());
    EXPECT_FALSE(scanner.imageFileAvailable(WzString::withChars(choosing.events[0].imagePath.c_str())));
    EXPECT_TRUE(scanner.imageFileAvailable(WzString::withChars(choosing.events[1].imagePath.c_str())));
    // Drawn again on the page: the same path, written once it is needed.
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, grey.reference(0), grey.stream(0), 0, "Im0");
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, stencil.reference(0), stencil.stream(0), 0, "Im1");
    ASSERT_EQ(choosing.count("image"), 4u);
    EXPECT_EQ(choosing.events[2].imagePath, choosing.events[0].imagePath);
    EXPECT_EQ(choosing.events[3].imagePath, choosing.events[1].imagePath);
    EXPECT_FALSE(isFile(choosing.events[0].imagePath));
    EXPECT_TRUE(scanner.imageFileAvailable(WzString::withChars(choosing.events[0].imagePath.c_str())));
    EXPECT_TRUE(mediaFiles().empty());
    // A shading makes a picture: the image goes first, its file written.
    scanner.xpdf_callBack_didScanShadingFill(&line.state, nullptr, "Sh0");
    EXPECT_TRUE(isFile(choosing.events[0].imagePath));
    EXPECT_FALSE(isFile(choosing.events[1].imagePath));
    EXPECT_EQ(mediaFiles().size(), 1u);
    // Asked for by a stage after the scan (the package), the stencil's file
    // is written with its pixels.
    EXPECT_TRUE(cache.pixels().writeFile(WzString::withChars(choosing.events[1].imagePath.c_str())));
    EXPECT_TRUE(isFile(choosing.events[1].imagePath));

    // Another stencil left unwritten at the page's end is dropped; drawn on
    // the next page, it is made again under its path and written at once.
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, stencil.reference(1), stencil.stream(1), 0, "Im2");
    const std::string left = choosing.events.back().imagePath;
    scanner.scanPageAtIndex(PageDocument("").page(), 1, false);
    EXPECT_FALSE(scanner.imageFileAvailable(WzString::withChars(left.c_str())));
    choosing.needed = false;
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, stencil.reference(1), stencil.stream(1), 0, "Im2");
    EXPECT_EQ(choosing.events.back().imagePath, left);
    EXPECT_TRUE(isFile(left));
    EXPECT_EQ(mediaFiles().size(), 3u);
}

// The pixels of a picture just exported are kept for the delegate's cut
// and the page's merges, the latest picture that is no stencil and every
// stencil; the next page starts without them.
TEST_F(ScannerTest, ExportedPixelsAreKeptForTheDelegatesCut)
{
    struct Looking : RecordingDelegate {
        XPDFImageFileCache *cache = nullptr;
        std::vector<bool> kept;
        void XPDFScannerDelegate_didScanImage(XPDFScanner *s, XPDFGfxState *state, XPDFXObjectImage *image) override
        {
            kept.push_back(cache->pixels().find(image->imagePath) != nullptr);
            RecordingDelegate::XPDFScannerDelegate_didScanImage(s, state, image);
        }
    } looking;
    XPDFImageFileCache cache;
    looking.cache = &cache;
    XPDFScanner scanner(&looking, WzString::withChars(work_.path().c_str()));
    scanner.fileCache = &cache;
    OnePixelImages grey;
    OnePixelImages stencil("/Subtype /Image /Width 1 /Height 1 /ImageMask true");
    LineState line;
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, grey.reference(), grey.stream(), 0, "Im0");
    EXPECT_EQ(cache.pixels().count(), 1u);
    scanner.xpdf_callBack_didScanXObjectImage(&line.state, stencil.reference(), stencil.stream(), 0, "Im1");
    EXPECT_EQ(cache.pixels().count(), 2u);
    EXPECT_EQ(looking.kept, (std::vector<bool>{true, true}));
    scanner.scanPageAtIndex(PageDocument("").page(), 1, false);
    EXPECT_EQ(cache.pixels().count(), 0u);
}

// The latest picture that is no stencil waits, its file unwritten, until the
// scan makes another picture: it is written before an image that is no
// stencil, a shading or a pattern is made (never two held at once), and
// stays kept while stencils (what a scanned page merges with it) or the
// same image come.
TEST_F(ScannerTest, TheLatestPictureWaitsUntilAnotherIsMade)
{
    OnePixelImages grey;
    OnePixelImages stencil("/Subtype /Image /Width 1 /Height 1 /ImageMask true");
    struct Case {
        const char *next;
        bool kept;
    } cases[] = {{"stencil", true}, {"same image", true}, {"other image", false}, {"shading", false}, {"pattern", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next);
        RecordingDelegate recording;
        XPDFImageFileCache cache;
        XPDFScanner scanner(&recording, WzString::withChars(work_.path().c_str()));
        scanner.fileCache = &cache;
        LineState line;
        scanner.xpdf_callBack_didScanXObjectImage(&line.state, grey.reference(0), grey.stream(0), 0, "Im0");
        ASSERT_EQ(recording.count("image"), 1u);
        const std::string path = recording.events[0].imagePath;
        ASSERT_EQ(cache.pixels().latest(), path);
        const std::string next = c.next;
        if (next == "stencil") {
            scanner.xpdf_callBack_didScanXObjectImage(&line.state, stencil.reference(0), stencil.stream(0), 0, "Im1");
        } else if (next == "same image") {
            scanner.xpdf_callBack_didScanXObjectImage(&line.state, grey.reference(0), grey.stream(0), 0, "Im0");
        } else if (next == "other image") {
            scanner.xpdf_callBack_didScanXObjectImage(&line.state, grey.reference(1), grey.stream(1), 0, "Im1");
        } else if (next == "shading") {
            scanner.xpdf_callBack_didScanShadingFill(&line.state, nullptr, "Sh0");
        } else {
            scanner.xpdf_callBack_didScanPathPattern(&line.state, false, true, false, "Pattern");
        }
        EXPECT_EQ(recording.events.size(), 2u);
        EXPECT_EQ(cache.pixels().latest() == path, c.kept);
        EXPECT_EQ(WzFileManagerIsExistItem(path.c_str(), nullptr), !c.kept);
        EXPECT_TRUE(scanner.imageFileAvailable(WzString::withChars(path.c_str())));
    }
}

TEST_F(ScannerTest, FailedExportIsTriedAgainAndNotReported)
{
    OnePixelImages broken("/Subtype /Image /Width 1.5 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8");
    LineState line;
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, broken.reference(), broken.stream(), 0, "Im0");
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, broken.reference(), broken.stream(), 0, "Im0");
    EXPECT_TRUE(delegate_.events.empty());
    EXPECT_EQ(scanner().imageCache->count(), 0);
}

TEST_F(ScannerTest, CancelStopsTheScanAndIsClearedByTheNext)
{
    const std::string content = "0 0 m 10 10 l S 0 0 m 20 20 l S 0 0 m 30 30 l S";
    // A cancel before the scan is forgotten: each scan clears the flag.
    scanner().scanPageCancel();
    EXPECT_EQ(scan(content), -3);
    EXPECT_EQ(delegate_.count("path"), 3u);

    // A cancel during the scan stops it before the next content object.
    delegate_.events.clear();
    delegate_.onEvent = [](XPDFScanner *s) { s->scanPageCancel(); };
    EXPECT_EQ(scan(content), -3);
    EXPECT_EQ(delegate_.count("path"), 1u);
    EXPECT_TRUE(scanner().cancelled);
    EXPECT_TRUE(scanner().abortCheckCbk());
}

// A delegate that takes no more paths has the rest counted, not reported;
// text drawn after them still is, and the next scan reports paths again.
TEST_F(ScannerTest, DeclinedPathsAreCountedAndTheTextAfterThemKept)
{
    const std::string content = "0 0 m 10 10 l S 0 0 m 20 20 l S 0 0 m 30 30 l S 0 0 5 5 re f BT /F1 10 Tf (A) Tj ET";
    const std::string resources = "<< /Font << /F1 1 0 R >> >>";
    const std::vector<std::string> objects = {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    delegate_.onEvent = [](XPDFScanner *s) { s->declinesPaths = true; };
    EXPECT_EQ(scan(content, resources, objects), -3);
    EXPECT_EQ(delegate_.count("path"), 1u);
    EXPECT_EQ(delegate_.count("text"), 1u);
    EXPECT_EQ(scanner().pathsDeclined, 3);

    delegate_.events.clear();
    delegate_.onEvent = nullptr;
    EXPECT_EQ(scan(content, resources, objects), -3);
    EXPECT_EQ(delegate_.count("path"), 4u);
    EXPECT_EQ(scanner().pathsDeclined, 0);
}

TEST_F(ScannerTest, FontsAndGlyphsReachTheDelegate)
{
    scan("BT /F1 10 Tf (AB) Tj ET", "<< /Font << /F1 1 0 R >> >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /LastChar 66 /Widths [500 600] >>"});
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"font", "text", "text"}));
    EXPECT_FLOAT_EQ(delegate_.events[0].size, 10);
    EXPECT_EQ(delegate_.events[1].text, "A");
    EXPECT_FLOAT_EQ(delegate_.events[1].width, 5);
    EXPECT_EQ(delegate_.events[2].text, "B");
    EXPECT_FLOAT_EQ(delegate_.events[2].width, 6);
}

// A delegate that keeps the glyph strings it is handed (as a text box
// keeps its runs' strings) keeps their texts, however many glyphs follow:
// the scanner hands the next glyph a string of its own only when the
// delegate kept no reference to the last.
TEST_F(ScannerTest, GlyphStringsTheDelegateKeepsKeepTheirText)
{
    class KeepingDelegate : public RecordingDelegate {
    public:
        std::vector<WzString *> kept;
        std::vector<std::string> seen;
        ~KeepingDelegate()
        {
            for (WzString *text : kept) {
                text->release();
            }
        }
        bool XPDFScannerDelegate_didScanText(XPDFScanner *scanner, XPDFGfxState *state, WzString *text, WzSize offset) override
        {
            RecordingDelegate::XPDFScannerDelegate_didScanText(scanner, state, text, offset);
            seen.push_back(text->UTF8String());
            // Every third glyph is kept.
            if (seen.size() % 3 == 1) {
                kept.push_back(text->retain());
            }
            return true;
        }
    };
    KeepingDelegate keeping;
    PageDocument document("BT /F1 10 Tf (ABCDEFGH) Tj ET", "<< /Font << /F1 1 0 R >> >>",
                          {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    {
        XPDFScanner scanner(&keeping, WzString::withChars(work_.path().c_str()));
        EXPECT_EQ(scanner.scanPageAtIndex(document.page(), 0, false), -3);
    }
    EXPECT_EQ(keeping.seen, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H"}));
    std::vector<std::string> keptTexts;
    for (WzString *text : keeping.kept) {
        keptTexts.push_back(text->UTF8String());
    }
    EXPECT_EQ(keptTexts, (std::vector<std::string>{"A", "D", "G"}));
}

TEST_F(ScannerTest, GlyphTextIsTheTextAndTheOffsetIsTheAdvanceTimesTheSize)
{
    // Horizontal scaling and character spacing do not reach the offset; a
    // '%' is one character of text.
    scan("BT /F1 12 Tf 50 Tz 2 Tc (%) Tj ET", "<< /Font << /F1 1 0 R >> >>",
         {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 37 /LastChar 37 /Widths [500] >>"});
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"font", "text"}));
    EXPECT_EQ(delegate_.events[1].text, "%");
    EXPECT_FLOAT_EQ(delegate_.events[1].width, 6);
    EXPECT_FLOAT_EQ(delegate_.events[1].height, 0);
}

TEST_F(ScannerTest, SurrogatesFromAToUnicodeMapGiveWellFormedText)
{
    // Code A maps to a lone high surrogate (the PDF core makes it U+FFFD),
    // code B to a pair, code C to a pair after a letter.
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
        "/CMapName /Test def 1 begincodespacerange <00> <FF> endcodespacerange\n"
        "3 beginbfchar <41> <D800> <42> <D83DDE00> <43> <0058D83DDE00> endbfchar\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    scan("BT /F1 10 Tf (ABC) Tj ET", "<< /Font << /F1 1 0 R >> >>",
         {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 2 0 R >>",
          "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"});
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"font", "text", "text", "text"}));
    EXPECT_EQ(delegate_.events[1].text, "\xEF\xBF\xBD");
    EXPECT_EQ(delegate_.events[2].text, "\xF0\x9F\x98\x80");
    EXPECT_EQ(delegate_.events[3].text, "X\xF0\x9F\x98\x80");
}

TEST_F(ScannerTest, FontsAreMatchedBeforeTheDelegateHearsOfThem)
{
    WzSystemFontSearch::setInstalledFonts({});
    scan("BT /F1 10 Tf (A) Tj /F1 12 Tf (A) Tj ET", "<< /Font << /F1 1 0 R >> >>",
         {"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+Arial-BoldMT >>"});
    WzSystemFontSearch::resetInstalledFonts();
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"font", "text", "font", "text"}));
    EXPECT_EQ(delegate_.events[0].text, "Arial Bold");  // the catalogue's name
    EXPECT_EQ(delegate_.events[2].text, "Arial Bold");
    EXPECT_EQ(delegate_.events[0].replacement, "Arial Bold");
    EXPECT_TRUE(delegate_.events[0].flags & XPDFFontBold);
    EXPECT_FLOAT_EQ(delegate_.events[2].size, 12);
}

namespace {

std::string imageObject(const std::string &pixel = std::string("\x80", 1))
{
    return xpdftest::streamBody("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8", pixel);
}

std::string formObject(const std::string &content, const std::string &extra = std::string())
{
    return xpdftest::streamBody("/Type /XObject /Subtype /Form /BBox [0 0 200 200] " + extra, content);
}

// The first pixel's red value of an image event's file; -1 when unreadable.
int firstGrey(const DelegateEvent &image)
{
    scannertest::Picture picture;
    return scannertest::loadPicture(image.imagePath, &picture) ? picture.at(0, 0)[0] : -1;
}

} // namespace

// With a document's file cache, a later page that draws the same object
// takes the earlier page's file under its own name; other objects and
// inline images are exported, and a file that is gone is made again.
TEST_F(ScannerTest, DocumentFileCacheSharesFilesBetweenPages)
{
    OnePixelImages images;
    LineState line;
    XPDFImageFileCache cache;
    scanner().fileCache = &cache;
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(0), images.stream(0), 0, "Im0");
    scanner().scanPageAtIndex(PageDocument("").page(), 1, false);
    line.state.state()->setCTM(2, 0, 0, 2, 30, 40);
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(0), images.stream(0), 0, "Logo");
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(1), images.stream(1), 0, "Im1");
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, nullptr, images.stream(0), 1, "Inline");
    ASSERT_EQ(delegate_.count("image"), 4u);
    EXPECT_EQ(delegate_.events[1].imagePath, delegate_.events[0].imagePath);
    EXPECT_EQ(delegate_.events[1].text, "Logo");
    EXPECT_FLOAT_EQ(delegate_.events[1].transform.tx, 30);
    EXPECT_NE(delegate_.events[2].imagePath, delegate_.events[0].imagePath);
    EXPECT_NE(delegate_.events[3].imagePath, delegate_.events[0].imagePath);
    // The inline image, the latest, waits for the page's merges; the next
    // page's scan writes it.
    EXPECT_EQ(mediaFiles().size(), 2u);
    EXPECT_TRUE(scanner().imageFileAvailable(WzString::withChars(delegate_.events[3].imagePath.c_str())));

    std::remove(delegate_.events[0].imagePath.c_str());
    scanner().scanPageAtIndex(PageDocument("").page(), 2, false);
    scanner().xpdf_callBack_didScanXObjectImage(&line.state, images.reference(0), images.stream(0), 0, "Im0");
    ASSERT_EQ(delegate_.count("image"), 5u);
    // Made again under the path recorded, so what was cut or merged from it
    // is found again.
    EXPECT_EQ(delegate_.events[4].imagePath, delegate_.events[0].imagePath);
    EXPECT_EQ(firstGrey(delegate_.events[4]), 0x80);
    EXPECT_EQ(mediaFiles().size(), 3u);
}

TEST_F(ScannerTest, ImageDrawnThreeTimesIsOneFile)
{
    scan("q 10 0 0 10 0 0 cm /Im1 Do Q q 20 0 0 20 50 50 cm /Im1 Do Q /Im1 Do", "<< /XObject << /Im1 1 0 R >> >>", {imageObject()});
    ASSERT_EQ(delegate_.count("image"), 3u);
    EXPECT_EQ(mediaFiles().size(), 1u);
    for (const DelegateEvent &e : delegate_.events) {
        EXPECT_EQ(e.text, "Im1");
        EXPECT_EQ(e.imagePath, delegate_.events[0].imagePath);
        EXPECT_FLOAT_EQ(e.transform.a, 10);
    }
}

TEST_F(ScannerTest, EachInlineImageIsAFileOfItsOwn)
{
    scan("q 10 0 0 10 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \x10\nEI Q q 5 0 0 5 0 0 cm BI /W 1 /H 1 /BPC 8 /CS /G ID \xF0\nEI Q");
    ASSERT_EQ(delegate_.count("image"), 2u);
    EXPECT_EQ(mediaFiles().size(), 2u);
    EXPECT_EQ(delegate_.events[0].text, "Inline");
    EXPECT_EQ(delegate_.events[1].text, "Inline");
    EXPECT_FLOAT_EQ(delegate_.events[0].transform.a, 10);
    EXPECT_FLOAT_EQ(delegate_.events[1].transform.a, 5);
    EXPECT_EQ(firstGrey(delegate_.events[0]), 0x10);
    EXPECT_EQ(firstGrey(delegate_.events[1]), 0xF0);
}

// Image data that holds "EI" with white space before it: the image keeps all
// of its bytes and the operators after it run.
TEST_F(ScannerTest, InlineDataHoldingEIIsNotCutShort)
{
    const std::string data = std::string(" EI\x01 EI1", 8);
    scan("BI /W 8 /H 1 /BPC 8 /CS /G ID " + data + "\nEI 0 0 m 10 10 l S");
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"image", "path"}));
    scannertest::Picture picture;
    ASSERT_TRUE(scannertest::loadPicture(delegate_.events[0].imagePath, &picture));
    ASSERT_EQ(picture.width, 8);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(picture.at(x, 0)[0], static_cast<unsigned char>(data[static_cast<size_t>(x)])) << x;
    }
}

// Two forms that each name their own image /Im0 get their own pictures.
TEST_F(ScannerTest, SameImageNameInTwoFormsIsTwoImages)
{
    scan("/FmA Do /FmB Do", "<< /XObject << /FmA 3 0 R /FmB 4 0 R >> >>",
         {imageObject(std::string("\x10", 1)), imageObject(std::string("\xE0", 1)), formObject("/Im0 Do", "/Resources << /XObject << /Im0 1 0 R >> >>"),
          formObject("/Im0 Do", "/Resources << /XObject << /Im0 2 0 R >> >>")});
    ASSERT_EQ(delegate_.count("image"), 2u);
    EXPECT_EQ(mediaFiles().size(), 2u);
    EXPECT_EQ(firstGrey(delegate_.events[0]), 0x10);
    EXPECT_EQ(firstGrey(delegate_.events[1]), 0xE0);
}

// A stencil mask is the fill colour it is drawn in where it paints and
// transparent elsewhere: one file for each colour (a pattern colour paints
// black), the same file again for the same colour; an inline stencil too.
TEST_F(ScannerTest, StencilMaskPaintsTheFillColour)
{
    const std::string stencil = xpdftest::streamBody("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true", std::string("\x40", 1));
    scan("1 0 0 rg /Im1 Do 0 0 1 rg /Im1 Do 1 0 0 rg /Im1 Do /Pattern cs /P1 scn /Im1 Do "
         "0 1 0 rg BI /W 2 /H 1 /IM true ID \x40\nEI",
         "<< /XObject << /Im1 1 0 R >> /Pattern << /P1 2 0 R >> >>",
         {stencil, "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >>"});
    ASSERT_EQ(delegate_.count("image"), 5u);
    EXPECT_EQ(mediaFiles().size(), 4u);
    EXPECT_EQ(delegate_.events[2].imagePath, delegate_.events[0].imagePath);
    const unsigned char colours[5][3] = {{255, 0, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 0}, {0, 255, 0}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        scannertest::Picture picture;
        ASSERT_TRUE(scannertest::loadPicture(delegate_.events[i].imagePath, &picture));
        ASSERT_EQ(picture.width, 2);
        // Sample 0 paints, sample 1 does not.
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(picture.at(0, 0)[c], colours[i][c]) << c;
        }
        EXPECT_EQ(picture.at(0, 0)[3], 255);
        EXPECT_EQ(picture.at(1, 0)[3], 0);
    }
}

TEST_F(ScannerTest, SkipGraphicsOnARealPage)
{
    scan("BT /F1 10 Tf (A) Tj ET 0 0 m 10 10 l S /Im1 Do BI /W 1 /H 1 /BPC 8 /CS /G ID \x10\nEI /Fm0 Do",
         "<< /Font << /F1 2 0 R >> /XObject << /Im1 1 0 R /Fm0 3 0 R >> >>",
         {imageObject(), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", formObject("/Im1 Do 0 0 m 5 5 l S", "/Resources << /XObject << /Im1 1 0 R >> >>")}, true);
    EXPECT_EQ(delegate_.kinds(), (std::vector<std::string>{"font", "text", "path", "path"}));
    EXPECT_TRUE(mediaFiles().empty());
}

TEST_F(ScannerTest, OpacityFromExtendedGraphicsStates)
{
    scan("/Faint gs 0 0 10 10 re f 0 0 10 10 re B /Clear gs 0 0 10 10 re B 0 0 m 5 5 l S",
         "<< /ExtGState << /Faint << /ca 0.005 >> /Clear << /CA 0.001 >> >> >>");
    // The faint fill is left out; stroked at opacity 1 and filled at 0.005 it
    // shows; with both faint it does not; a faint stroke alone does not.
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"path"}));
    EXPECT_TRUE(delegate_.events[0].stroke && delegate_.events[0].fill);
}

// A soft mask is not run: what is painted in one colour while one is in
// force is left out, until a soft mask None or the Q of the q before it.
TEST_F(ScannerTest, PathsPaintedUnderASoftMaskAreLeftOut)
{
    scan("q /Mask gs 0 0 10 10 re f 0 0 m 5 5 l S Q 1 1 8 8 re f "
         "/Mask gs 2 2 4 4 re B /NoMask gs 3 3 m 5 5 l S",
         "<< /ExtGState << /Mask << /SMask << /S /Luminosity /G 1 0 R >> >> /NoMask << /SMask /None >> >> >>",
         {formObject("0 0 5 5 re f", "/Group << /S /Transparency >>")});
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"path", "path"}));
    EXPECT_TRUE(delegate_.events[0].fill && !delegate_.events[0].stroke);  // after the Q
    EXPECT_TRUE(delegate_.events[1].stroke && !delegate_.events[1].fill);  // after the None
}

// A soft mask whose group paints its whole box in one grey gives one
// opacity there: a path within that box shows (the page parser draws it at
// that opacity), one reaching out of it, or under a mask that hides all,
// is left out as under any other mask.
// A scan skipping graphics still tells where each picture would stand (a
// list's picture bullets mark where its items begin): an image's placed
// square within the clip, a shading's clip; a shading whose clip leaves no
// area is nothing.
TEST_F(ScannerTest, SkipGraphicsTellsWherePicturesStand)
{
    delegate_.recordSkipped = true;
    scan("q 20 0 0 10 100 150 cm /Im1 Do Q q 0 0 110 200 re W n 20 0 0 10 100 150 cm /Im1 Do Q "
         "q 10 20 30 40 re W n /Sh0 sh Q q 0 0 0 0 re W n /Sh0 sh Q",
         "<< /XObject << /Im1 1 0 R >> /Shading << /Sh0 2 0 R >> >>",
         {imageObject(), "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
                         "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>"},
         true);
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"skipped", "skipped", "skipped"}));
    const WzRect expected[] = {{{100, 150}, {20, 10}}, {{100, 150}, {10, 10}}, {{10, 20}, {30, 40}}};
    for (size_t i = 0; i < 3; ++i) {
        const WzRect box = delegate_.events[i].box;
        EXPECT_FLOAT_EQ(box.origin.x, expected[i].origin.x) << i;
        EXPECT_FLOAT_EQ(box.origin.y, expected[i].origin.y) << i;
        EXPECT_FLOAT_EQ(box.size.width, expected[i].size.width) << i;
        EXPECT_FLOAT_EQ(box.size.height, expected[i].size.height) << i;
    }
    EXPECT_TRUE(mediaFiles().empty());
}

TEST_F(ScannerTest, PathsUnderASoftMaskOfOneOpacityShowWithinItsBox)
{
    const struct {
        const char* what;
        std::string content;
        std::string group;
        bool shows;
    } cases[] = {
        {"within", "10 10 50 50 re f", "0.5 g 0 0 200 200 re f", true},
        {"a stroke within", "2 w 10 10 m 190 10 l S", "0.5 g 0 0 200 200 re f", true},
        {"a stroke reaching out", "10 w 10 10 m 10 198 l S", "0.5 g 0 0 200 200 re f", false},
        {"reaching out", "150 150 100 100 re f", "0.5 g 0 0 200 200 re f", false},
        {"hidden all over", "10 10 50 50 re f", "0 g 0 0 200 200 re f", false},
        {"a fade", "10 10 50 50 re f", "/Sh0 sh", false},
    };
    for (const auto& c : cases) {
        delegate_.events.clear();
        scan("/Mask gs " + c.content, "<< /ExtGState << /Mask << /SMask << /S /Luminosity /G 1 0 R >> >> >> >>",
             {formObject(c.group, "/Group << /S /Transparency >>")});
        EXPECT_EQ(delegate_.count("path"), c.shows ? 1u : 0u) << c.what;
    }
}

// A transparency group drawn at fill opacity 0.5 keeps it for its content;
// drawn at fill opacity 1 its content is fully opaque.
TEST_F(ScannerTest, TransparencyGroupOpacities)
{
    scan("q /Half gs /Fm0 Do Q /Thin gs /Fm0 Do", "<< /ExtGState << /Half << /ca 0.5 >> /Thin << /CA 0.3 >> >> /XObject << /Fm0 1 0 R >> >>",
         {formObject("0 0 10 10 re B", "/Group << /S /Transparency >>")});
    ASSERT_EQ(delegate_.count("path"), 2u);
    EXPECT_DOUBLE_EQ(delegate_.events[0].fillOpacity, 0.5);
    EXPECT_DOUBLE_EQ(delegate_.events[1].fillOpacity, 1);
    EXPECT_DOUBLE_EQ(delegate_.events[1].strokeOpacity, 1);
}

TEST_F(ScannerTest, SelfDrawingFormFinishes)
{
    EXPECT_EQ(scan("/Fm0 Do", "<< /XObject << /Fm0 1 0 R >> >>", {formObject("0 0 m 1 1 l S /Fm0 Do /Fm0 Do", "/Resources << /XObject << /Fm0 1 0 R >> >>")}), -3);
    EXPECT_EQ(delegate_.count("path"), 1u);
}

// Annotations are drawn after the content: appearances as forms, link
// borders (with an explicit width and colour) as stroked paths.
TEST_F(ScannerTest, Annotations)
{
    const std::vector<std::string> objects = {
        "<< /Type /Annot /Subtype /Link /Rect [10 10 110 30] /BS << /W 1 /S /U >> /C [1 0 0] >>",
        "<< /Type /Annot /Subtype /Link /Rect [10 40 110 60] /Border [0 0 2] >>", // no colour: no border
        "<< /Type /Annot /Subtype /Square /Rect [50 50 70 90] /AP << /N 4 0 R >> >>",
        formObject("0 0 10 10 re f", "/BBox [0 0 10 10]"),
        "<< /Type /Annot /Subtype /Square /F 2 /Rect [50 50 70 90] /AP << /N 4 0 R >> >>", // hidden
        "<< /Type /Annot /Subtype /Link /Rect [5 5 5 50] /Border [0 0 1] /C [0 0 1] >>",     // no width
    };
    PageDocument document("0 0 m 1 1 l S", "<< >>", objects, "/Annots [1 0 R 2 0 R 3 0 R 5 0 R 6 0 R]");
    EXPECT_EQ(scanner().scanPageAtIndex(document.page(), 0, false), -3);
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"path", "path", "path"}));
    // The underlined link border: one line, stroked.
    EXPECT_EQ(delegate_.events[1].elements, 2);
    EXPECT_TRUE(delegate_.events[1].stroke);
    EXPECT_FALSE(delegate_.events[1].fill);
    // The appearance, filled.
    EXPECT_TRUE(delegate_.events[2].fill);
}

// A highlight saved without an appearance is drawn as viewers draw it: its
// quadrilaterals filled in its colour at its opacity, multiplied with what
// lies under them. One with an appearance draws that; one without a colour
// or with no quadrilaterals draws nothing.
TEST_F(ScannerTest, HighlightsWithoutAppearanceAreDrawnFromTheirQuadrilaterals)
{
    const std::vector<std::string> objects = {
        "<< /Type /Annot /Subtype /Highlight /Rect [10 10 110 40] /C [1 1 0] /CA 0.5 "
        "/QuadPoints [10 40 110 40 10 30 110 30 10 20 60 20 10 10 60 10] >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [10 50 110 60] /QuadPoints [10 60 110 60 10 50 110 50] >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [10 70 110 80] /C [0 1 0] /QuadPoints [10 80 110 80 10 70 110 70] "
        "/AP << /N 6 0 R >> >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [10 90 110 99] /C [0 1 0] >>",
        "<< /Type /Annot /Subtype /Highlight /Rect [10 90 110 99] /C [0 0 1 0] /QuadPoints [10 99 40 99 10 90 40 90] >>",
        formObject("0 0 10 10 re f", "/BBox [0 0 10 10]"),
    };
    PageDocument document("", "<< >>", objects, "/Annots [1 0 R 2 0 R 3 0 R 4 0 R 5 0 R]");
    EXPECT_EQ(scanner().scanPageAtIndex(document.page(), 0, false), -3);
    ASSERT_EQ(delegate_.kinds(), (std::vector<std::string>{"path", "path", "path", "path"}));
    // A fill for each quadrilateral.
    for (int i = 0; i < 2; ++i) {
        const DelegateEvent &quad = delegate_.events[static_cast<size_t>(i)];
        EXPECT_TRUE(quad.fill && !quad.stroke);
        EXPECT_EQ(quad.blendMode, gfxBlendMultiply);
        EXPECT_DOUBLE_EQ(quad.fillOpacity, 0.5);
        EXPECT_NEAR(quad.box.size.width, i == 0 ? 100 : 50, 0.01);
        EXPECT_NEAR(quad.box.size.height, 10, 0.01);
    }
    // The appearance the annotation has, as it is.
    EXPECT_EQ(delegate_.events[2].blendMode, gfxBlendNormal);
    // CMYK colour, at full opacity.
    EXPECT_EQ(delegate_.events[3].blendMode, gfxBlendMultiply);
    EXPECT_DOUBLE_EQ(delegate_.events[3].fillOpacity, 1);
    EXPECT_NEAR(delegate_.events[3].box.size.width, 30, 0.01);
}

// Underlines, strike-outs and squiggly underlines saved without an
// appearance are drawn as viewers draw them: a line in the annotation's
// colour along each quadrilateral's base, through its middle, or waving
// over the lowest sixth of it, at the annotation's opacity and with no
// blend mode. A point wide on 12-point text, wider on larger text.
TEST_F(ScannerTest, TextMarkupsWithoutAppearanceAreDrawnAsViewersDrawThem)
{
    struct Case {
        const char *type;
        double boxWidth, boxHeight; // of the stroked path
        double middle;              // of its box, up from the quadrilateral's base
        int leastElements;
    };
    // Quadrilaterals 100 wide and 12 high at y 100 to 112; the last one 24
    // high, its line 2 wide.
    const std::vector<Case> cases = {
        {"Underline", 100, 0, 0.5, 2},
        {"StrikeOut", 100, 0, 6, 2},
        {"Squiggly", 100, 2, 1.5, 51},
        {"Underline", 100, 0, 1, 2},
    };
    std::vector<std::string> objects;
    std::string annots;
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string top = i + 1 == cases.size() ? "124" : "112";
        objects.push_back(std::string("<< /Type /Annot /Subtype /") + cases[i].type +
                          " /Rect [10 100 110 " + top + "] /C [1 0 0] /CA 0.5 /QuadPoints [10 " + top + " 110 " + top +
                          " 10 100 110 100] >>");
        annots += std::to_string(i + 1) + " 0 R ";
    }
    // No colour: nothing drawn; an appearance of its own: that one.
    objects.push_back("<< /Type /Annot /Subtype /StrikeOut /Rect [10 60 110 72] "
                      "/QuadPoints [10 72 110 72 10 60 110 60] >>");
    objects.push_back("<< /Type /Annot /Subtype /Underline /Rect [10 20 110 32] /C [0 0 1] "
                      "/QuadPoints [10 32 110 32 10 20 110 20] /AP << /N " +
                      std::to_string(objects.size() + 2) + " 0 R >> >>");
    objects.push_back(formObject("0 0 10 10 re f", "/BBox [0 0 10 10]"));
    annots += std::to_string(cases.size() + 1) + " 0 R " + std::to_string(cases.size() + 2) + " 0 R";
    PageDocument document("", "<< >>", objects, "/Annots [" + annots + "]");
    scanner().scanPageAtIndex(document.page(), 0, false);
    ASSERT_EQ(delegate_.kinds(), std::vector<std::string>(cases.size() + 1, "path"));
    for (size_t i = 0; i < cases.size(); ++i) {
        const DelegateEvent &line = delegate_.events[i];
        SCOPED_TRACE(std::string(cases[i].type) + " " + std::to_string(i));
        EXPECT_TRUE(line.stroke && !line.fill);
        EXPECT_EQ(line.blendMode, gfxBlendNormal);
        EXPECT_DOUBLE_EQ(line.strokeOpacity, 0.5);
        EXPECT_GE(line.elements, cases[i].leastElements);
        EXPECT_NEAR(line.box.size.width, cases[i].boxWidth, 0.01);
        EXPECT_NEAR(line.box.size.height, cases[i].boxHeight, 0.01);
        EXPECT_NEAR(line.box.origin.y + line.box.size.height / 2, 100 + cases[i].middle, 0.01);
    }
    EXPECT_TRUE(delegate_.events[cases.size()].fill);
}

// Field appearances are generated only for widgets the form knows: poppler
// fails on a widget that has no field.
TEST_F(ScannerTest, WidgetsWithoutAFieldAreLeftAlone)
{
    const std::vector<std::string> objects = {
        "<< /Type /Annot /Subtype /Widget /Rect [10 10 110 30] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (text) /Rect [10 40 110 60] /DA (/Helv 10 Tf 0 g) >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    PageDocument document("", "<< >>", objects, "/Annots [1 0 R 2 0 R]",
                          "/AcroForm << /Fields [2 0 R] /NeedAppearances true /DR << /Font << /Helv 3 0 R >> >> /DA (/Helv 10 Tf 0 g) >>");
    EXPECT_EQ(scanner().scanPageAtIndex(document.page(), 0, false), -3);
}

// A page written by another program (cairo; fixtures/make-real-page.py):
// its font, glyphs, paths and picture all reach the delegate.
TEST_F(ScannerTest, RealPageShowsFontsGlyphsPathsAndImages)
{
    const std::string pdf = std::string(WZ_TEST_SOURCE_DIR) + "/fixtures/real-page.pdf";
    const std::string settings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";
    XPDFDocument document(WzString::withChars(pdf.c_str()), WzString::withChars(settings.c_str()), WzString::withChars(""), WzString::withChars(""));
    ASSERT_TRUE(document.isOpenSuccess());
    EXPECT_EQ(scanner().scanPageAtIndex(document.getPage(1), 0, false), -3);

    ASSERT_GE(delegate_.count("font"), 1u);
    EXPECT_NE(delegate_.events[0].text.find("DejaVu"), std::string::npos) << delegate_.events[0].text;
    EXPECT_FLOAT_EQ(delegate_.events[0].size, 1);
    std::string text;
    for (const DelegateEvent &e : delegate_.events) {
        if (e.kind == "text") {
            text += e.text;
        }
    }
    EXPECT_EQ(text, "Scan me");
    EXPECT_EQ(delegate_.count("path"), 2u);

    ASSERT_EQ(delegate_.count("image"), 1u);
    const DelegateEvent &image = delegate_.events.back();
    ASSERT_EQ(image.kind, "image");
    EXPECT_EQ(mediaFiles().size(), 1u);
    scannertest::Picture picture;
    ASSERT_TRUE(scannertest::loadPicture(image.imagePath, &picture));
    EXPECT_EQ(picture.width, 8);
    EXPECT_EQ(picture.at(7, 0)[0], 224); // red grows to the right
    EXPECT_EQ(picture.at(0, 7)[1], 224); // green grows downwards
    // Placed at 100, 100 to 164, 164 in the page's y-down drawing space.
    EXPECT_FLOAT_EQ(image.transform.a, 64);
    EXPECT_FLOAT_EQ(image.transform.d, 64);
    EXPECT_FLOAT_EQ(image.transform.ty, 36);
}
