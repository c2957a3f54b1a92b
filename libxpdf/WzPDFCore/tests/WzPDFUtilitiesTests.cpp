/*
 * Tests WzPDFUtilities' page-box lookups on one-page PDFs. OnePage writes each page to a temporary
 * file with PDFTestWriter, opens it through XPDFDocument and removes the file when destroyed. The
 * table rows give a box kind, a rotation and the expected rectangle. A quarter turn (90, 270,
 * -270, 450) swaps width with height and origin x with y; the tabled angles 0, 45, 180 and INT_MIN
 * leave the box as it is. A second test covers the page's own /Rotate and a null page.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "PDFTestWriter.h"
#include "WzPDFUtilities.h"
#include "WzString.h"
#include "XPDFDocument.h"

namespace {

// One page with the given page entries, opened by the PDF core.
class OnePage {
public:
    // The path carries the process id, so separate test processes write different files. Within
    // one process each OnePage is destroyed before the next is made, so the one path is reused.
    OnePage(const std::string &mediaBox, const std::string &extra)
    {
        path_ = "/tmp/wzpageboxes-" + std::to_string(getpid()) + ".pdf";
        PDFTestWriter pdf;
        PDFTestWriter::Page page;
        page.mediaBox = mediaBox;
        page.extra = extra;
        pdf.writeFile(path_, pdf.addPages({page}));
        // XPDFDocument copies the text of these strings, so they can be released as soon as it is
        // constructed.
        WzString *path = WzString::InitWithChars(path_.c_str());
        WzString *settings = WzString::InitWithChars("");
        document_ = std::make_unique<XPDFDocument>(path, settings, nullptr, nullptr);
        path->release();
        settings->release();
    }
    ~OnePage()
    {
        // The document is closed before its file is removed.
        document_.reset();
        std::remove(path_.c_str());
    }
    // Page 1, or null if the document did not open, since getPage returns null outside
    // 1..pageCount().
    Page *page() const { return document_->getPage(1); }

private:
    std::string path_;
    std::unique_ptr<XPDFDocument> document_;
};

void expectRect(WzRect r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

TEST(WzPDFUtilities, BoxesSeenAfterTheRotation)
{
    const struct {
        const char *mediaBox;
        const char *extra;
        int box;
        int rotation;
        WzRect expected;
    } cases[] = {
        {"0 0 612 792", "", 0, 90, {{0, 0}, {792, 612}}},
        {"0 0 612 792", "", 0, -270, {{0, 0}, {792, 612}}},
        {"0 0 612 792", "", 0, 180, {{0, 0}, {612, 792}}},
        {"0 0 612 792", "", 0, 45, {{0, 0}, {612, 792}}},
        {"0 0 612 792", "", 0, 450, {{0, 0}, {792, 612}}},
        {"0 0 612 792", "", 0, INT_MIN, {{0, 0}, {612, 792}}}, // INT_MIN is 232 modulo 360
        {"0 0 700 900", "/CropBox [10 20 610 820]", 1, 270, {{20, 10}, {800, 600}}},
        {"0 0 700 900", "/CropBox [10 20 610 820]", 7, 0, {{10, 20}, {600, 800}}},   // unknown: crop box
        {"0 0 700 900", "/BleedBox [1 2 101 202]", 2, 0, {{1, 2}, {100, 200}}},
        {"0 0 700 900", "/TrimBox [3 4 103 204]", 3, 0, {{3, 4}, {100, 200}}},
        {"0 0 700 900", "/ArtBox [5 6 105 206]", 4, 90, {{6, 5}, {200, 100}}},
        {"0 0 0 842", "", 0, 0, {{0, 0}, {595, 842}}}, // zero width: A4
        {"0 0 0 842", "", 0, 90, {{0, 0}, {842, 595}}},
    };
    // The trace names the media box, the extra entries, the box and the rotation, so a failing row
    // can be found.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mediaBox) + " " + c.extra + " box " + std::to_string(c.box) + " rotation " + std::to_string(c.rotation));
        OnePage page(c.mediaBox, c.extra);
        ASSERT_NE(page.page(), nullptr);
        // For example, ArtBox [5 6 105 206] turned by 90 gives origin (6, 5) and size 200 x 100.
        const WzRect r = WzPDFUtilities::GetPDFPageRectRotated(page.page(), static_cast<WzPDFMediaBoxType>(c.box), c.rotation);
        expectRect(r, c.expected.origin.x, c.expected.origin.y, c.expected.size.width, c.expected.size.height);
    }
}

TEST(WzPDFUtilities, ThePagesOwnRotation)
{
    // The helpers that take no rotation use the page's /Rotate 90, so the 700 x 900 media box
    // reads 900 x 700 and the crop box origin becomes (20, 10).
    OnePage page("0 0 700 900", "/CropBox [10 20 610 820] /Rotate 90");
    expectRect(WzPDFUtilities::MediaBoxOfPDFPageRotated(page.page()), 0, 0, 900, 700);
    expectRect(WzPDFUtilities::CropBoxOfPDFPageRotated(page.page()), 20, 10, 800, 600);
    // A null page falls back to the 595 x 842 size, which the 270 turn makes 842 x 595.
    expectRect(WzPDFUtilities::GetPDFPageRectRotated(nullptr, WzPDFMediaBoxType_MediaBox, 270), 0, 0, 842, 595);
}

} // namespace
