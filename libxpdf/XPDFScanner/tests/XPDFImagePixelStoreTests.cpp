#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Object.h"
#include "PDFDoc.h"
#include "Page.h"

#include "../../xpdf/tests/XPDFTestSupport.h"
#include "PDFTestWriter.h"
#include "ScannerTestSupport.h"
#include "TestTempDir.h"
#include "WzFileManager.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "XPDFImageKitExport.h"
#include "XPDFImageKitPicture.h"
#include "XPDFImagePixelStore.h"

namespace {

using Layout = XPDFImagePixelStore::Layout;

std::shared_ptr<XPDFImagePixelStore::Picture> picture(int width, int height, Layout layout, unsigned char fill = 0)
{
    auto p = std::make_shared<XPDFImagePixelStore::Picture>();
    p->width = width;
    p->height = height;
    p->layout = layout;
    p->samples.assign(p->rowBytes() * static_cast<size_t>(height), fill);
    return p;
}

WzString *text(const char *s)
{
    return WzString::withChars(s);
}

class PixelStore : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
};

// The rows of a picture as the canvas gets them (premultiplied).
std::vector<unsigned char> rowsOf(const XPDFImageKitPicture &p)
{
    std::vector<unsigned char> out;
    const agg::rendering_buffer &b = p.image().renBuf;
    for (unsigned y = 0; y < b.height(); ++y) {
        const unsigned char *row = b.row_ptr(static_cast<int>(y));
        if (!p.image().grey) {
            out.insert(out.end(), row, row + 4 * b.width());
            continue;
        }
        // One byte a pixel: the pixel it stands for.
        for (unsigned x = 0; x < b.width(); ++x) {
            out.insert(out.end(), {row[x], row[x], row[x], 255});
        }
    }
    return out;
}

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isFile(const std::string &path)
{
    return WzFileManagerIsExistItem(path.c_str(), nullptr);
}

} // namespace

// A picture kept unwritten has its file written when asked for, or before
// it is forgotten to make room or as the latest other picture; discarded,
// cleared or replaced it never is. Its file holds its pixels.
TEST_F(PixelStore, UnwrittenPicturesAreWrittenOnlyWhenNeeded)
{
    TestTempDir folder("wz-pixel-store-unwritten");
    auto path = [&](const char *name) { return folder.file(name); };
    auto kept = [&](const char *name) { return text(path(name).c_str()); };
    XPDFImagePixelStore store(100);
    auto stencil = picture(48, 10, Layout::Stencil);  // 60 bytes
    stencil->samples[3] = 255;
    stencil->colour[0] = 200;
    ASSERT_TRUE(store.keepUnwritten(kept("a.png"), stencil));
    ASSERT_TRUE(store.keepUnwritten(kept("b.png"), picture(48, 5, Layout::Stencil)));
    EXPECT_TRUE(store.isUnwritten(kept("a.png")));
    EXPECT_FALSE(isFile(path("a.png")));
    EXPECT_EQ(store.count(), 2u);

    // Asked for: written, and still kept.
    EXPECT_TRUE(store.writeFile(kept("b.png")));
    EXPECT_TRUE(isFile(path("b.png")));
    EXPECT_FALSE(store.isUnwritten(kept("b.png")));
    EXPECT_NE(store.find(kept("b.png")), nullptr);
    EXPECT_TRUE(store.writeFile(kept("b.png")));
    EXPECT_TRUE(store.writeFile(kept("none.png")));

    // Made room for: written first, with the very pixels a file of them has.
    ASSERT_TRUE(store.keepUnwritten(kept("c.png"), picture(32, 5, Layout::Stencil)));
    EXPECT_EQ(store.find(kept("a.png")), nullptr);
    ASSERT_TRUE(isFile(path("a.png")));
    ASSERT_TRUE(stencil->writePNG(path("reference.png").c_str()));
    EXPECT_EQ(fileBytes(path("a.png")), fileBytes(path("reference.png")));

    // The latest other picture: written when forgotten, unless discarded.
    ASSERT_TRUE(store.keepUnwritten(kept("d.png"), picture(2, 2, Layout::RGB)));
    store.forgetLatest();
    EXPECT_TRUE(isFile(path("d.png")));
    ASSERT_TRUE(store.keepUnwritten(kept("e.png"), picture(2, 2, Layout::Gray)));
    ASSERT_TRUE(store.keepUnwritten(kept("f.png"), picture(2, 2, Layout::RGBA)));
    EXPECT_TRUE(isFile(path("e.png")));
    store.discardUnwritten(kept("f.png"));
    EXPECT_EQ(store.find(kept("f.png")), nullptr);
    store.forgetLatest();
    EXPECT_FALSE(isFile(path("f.png")));

    // A written picture is not discarded; a path kept again drops its old
    // unwritten picture without writing it.
    store.discardUnwritten(kept("b.png"));
    EXPECT_NE(store.find(kept("b.png")), nullptr);
    ASSERT_TRUE(store.keepUnwritten(kept("g.png"), picture(2, 2, Layout::Stencil)));
    store.keep(kept("g.png"), picture(3, 3, Layout::Stencil));
    EXPECT_FALSE(store.isUnwritten(kept("g.png")));
    EXPECT_FALSE(isFile(path("g.png")));

    // Moved: the picture waits under its new path, the old one is free.
    ASSERT_TRUE(store.keepUnwritten(kept("h.png"), picture(2, 3, Layout::Stencil)));
    EXPECT_TRUE(store.moveUnwritten(kept("h.png"), kept("i.png")));
    EXPECT_EQ(store.find(kept("h.png")), nullptr);
    ASSERT_NE(store.find(kept("i.png")), nullptr);
    EXPECT_EQ(store.find(kept("i.png"))->height, 3);
    EXPECT_TRUE(store.isUnwritten(kept("i.png")));
    EXPECT_FALSE(store.moveUnwritten(kept("h.png"), kept("j.png")));
    EXPECT_FALSE(store.moveUnwritten(kept("b.png"), kept("j.png")));

    // Too large to keep: the caller writes it.
    EXPECT_FALSE(store.keepUnwritten(kept("k.png"), picture(808, 1, Layout::Stencil)));

    // A file that cannot be written: false, and the picture is forgotten.
    WzString *nowhere = text(folder.file("missing/l.png").c_str());
    ASSERT_TRUE(store.keepUnwritten(nowhere, picture(1, 1, Layout::Gray)));
    EXPECT_FALSE(store.writeFile(nowhere));
    EXPECT_EQ(store.find(nowhere), nullptr);

    // The page's end: what waits is never written.
    store.clear();
    EXPECT_FALSE(isFile(path("c.png")));
    EXPECT_FALSE(isFile(path("i.png")));
    EXPECT_EQ(store.count(), 0u);
}

TEST_F(PixelStore, KeepsStencilsWithinItsBytesAndTheLatestOtherPicture)
{
    XPDFImagePixelStore store(100);
    store.keep(text("/a"), picture(48, 10, Layout::Stencil)); // 60 bytes, a bit a pixel
    store.keep(text("/b"), picture(48, 5, Layout::Stencil));  // 30 bytes
    EXPECT_EQ(store.count(), 2u);
    EXPECT_EQ(store.bytes(), 90u);
    ASSERT_NE(store.find(text("/a")), nullptr);
    EXPECT_EQ(store.find(text("/a"))->width, 48);

    // The oldest makes room; a picture over the limit is not kept.
    store.keep(text("/c"), picture(32, 5, Layout::Stencil));
    EXPECT_EQ(store.find(text("/a")), nullptr);
    EXPECT_NE(store.find(text("/b")), nullptr);
    EXPECT_NE(store.find(text("/c")), nullptr);
    store.keep(text("/d"), picture(808, 1, Layout::Stencil));
    EXPECT_EQ(store.find(text("/d")), nullptr);
    EXPECT_EQ(store.bytes(), 50u);

    // Of the pictures that are no stencils only the latest stays, whatever
    // room is left.
    store.keep(text("/e"), picture(2, 2, Layout::Gray));
    store.keep(text("/f"), picture(2, 2, Layout::RGB));
    EXPECT_EQ(store.find(text("/e")), nullptr);
    ASSERT_NE(store.find(text("/f")), nullptr);
    store.keep(text("/g"), picture(2, 2, Layout::RGBA));
    EXPECT_EQ(store.find(text("/f")), nullptr);
    EXPECT_EQ(store.find(text("/g"))->layout, Layout::RGBA);
    EXPECT_EQ(store.count(), 3u);
    EXPECT_EQ(store.bytes(), 66u);

    // A path kept again holds its new picture once.
    store.keep(text("/b"), picture(16, 2, Layout::Stencil));
    EXPECT_EQ(store.count(), 3u);
    EXPECT_EQ(store.find(text("/b"))->width, 16);
    EXPECT_EQ(store.bytes(), 40u);

    // Samples that do not fill the size, empty paths and null pictures are
    // not kept (and do not put out the latest picture).
    auto torn = picture(3, 3, Layout::RGB);
    torn->samples.pop_back();
    store.keep(text("/h"), torn);
    store.keep(text(""), picture(1, 1, Layout::Gray));
    store.keep(nullptr, picture(1, 1, Layout::Gray));
    store.keep(text("/i"), nullptr);
    store.keep(text("/j"), picture(0, 3, Layout::Stencil));
    EXPECT_EQ(store.count(), 3u);
    EXPECT_NE(store.find(text("/g")), nullptr);
    EXPECT_EQ(store.find(nullptr), nullptr);

    store.forgetLatest();
    EXPECT_EQ(store.find(text("/g")), nullptr);
    EXPECT_EQ(store.count(), 2u);
    store.forgetLatest();
    EXPECT_EQ(store.count(), 2u);

    store.clear();
    EXPECT_EQ(store.count(), 0u);
    EXPECT_EQ(store.bytes(), 0u);
    EXPECT_EQ(store.find(text("/c")), nullptr);
    store.keep(text("/k"), picture(1, 1, Layout::Gray));
    EXPECT_EQ(store.count(), 1u);
}

// Each kind of picture the export writes gives, from the store, the very
// pixels its file gives: read in order or bottom row first.
TEST_F(PixelStore, PicturesFromTheStoreEqualTheirFiles)
{
    TestTempDir folder("wz-pixel-store");
    std::mt19937 random(7);
    auto bytes = [&](size_t n) {
        std::string s(n, '\0');
        for (char &c : s) {
            c = static_cast<char>(random() & 0xFF);
        }
        return s;
    };
    const unsigned char teal[3] = {64, 224, 208};
    std::string greyRGB;
    for (char c : bytes(35)) {
        greyRGB.append(3, c);
    }
    struct Case {
        const char *name;
        std::string dict;
        std::string data;
        const unsigned char *stencilRGB;
    };
    PDFTestWriter pdf;
    const int smask = pdf.addStream("/Subtype /Image /Width 5 /Height 3 /ColorSpace /DeviceGray /BitsPerComponent 8", bytes(15));
    const Case cases[] = {
        {"RGB", "/Subtype /Image /Width 7 /Height 5 /ColorSpace /DeviceRGB /BitsPerComponent 8", bytes(105), nullptr},
        {"grey", "/Subtype /Image /Width 7 /Height 5 /ColorSpace /DeviceGray /BitsPerComponent 8", bytes(35), nullptr},
        {"RGB of greys", "/Subtype /Image /Width 7 /Height 5 /ColorSpace /DeviceRGB /BitsPerComponent 8", greyRGB, nullptr},
        {"stencil", "/Subtype /Image /Width 13 /Height 6 /ImageMask true", bytes(12), nullptr},
        {"stencil in colour", "/Subtype /Image /Width 13 /Height 6 /ImageMask true /Decode [1 0]", bytes(12), teal},
        {"soft mask", "/Subtype /Image /Width 10 /Height 6 /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask " + PDFTestWriter::ref(smask), bytes(180), nullptr},
    };
    std::vector<int> objects;
    for (const Case &c : cases) {
        objects.push_back(pdf.addStream(c.dict, c.data));
    }
    PDFTestWriter::Page page;
    page.resources = "<< /XObject << ";
    for (size_t i = 0; i < objects.size(); ++i) {
        page.resources += "/Im" + std::to_string(i) + " " + PDFTestWriter::ref(objects[i]) + " ";
    }
    page.resources += ">> >>";
    xpdftest::TestDocument document(pdf.build(pdf.addPages({page})));
    ASSERT_TRUE(document.doc() && document.doc()->isOk());
    Object xobjects = document.doc()->getPage(1)->getResourceDict()->lookup("XObject");

    XPDFImagePixelStore store;
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Object image = xobjects.dictLookup(("Im" + std::to_string(i)).c_str());
        ASSERT_TRUE(image.isStream());
        WzString *path = ExportPDFStreamToImageXObject(image.getStream(), 0, "Im", WzString::withChars(folder.path().c_str()), cases[i].stencilRGB, &store);
        ASSERT_NE(path, nullptr);
        ASSERT_NE(store.find(path), nullptr);
        // The file waits until it is asked for, and then is the file the
        // export writes at once without a store.
        EXPECT_TRUE(store.isUnwritten(path));
        EXPECT_FALSE(isFile(path->UTF8String()));
        ASSERT_TRUE(store.writeFile(path));
        EXPECT_FALSE(store.isUnwritten(path));
        WzString *atOnce = ExportPDFStreamToImageXObject(image.getStream(), 0, "Im", WzString::withChars(folder.path().c_str()), cases[i].stencilRGB);
        ASSERT_NE(atOnce, nullptr);
        EXPECT_EQ(fileBytes(path->UTF8String()), fileBytes(atOnce->UTF8String()));
        const std::shared_ptr<const XPDFImagePixelStore::Picture> kept = store.find(path);
        for (bool flip : {false, true}) {
            // Drawn at a size not known, and one to one (grey pictures as
            // one byte a pixel).
            for (WzSize drawn : {WzSizeZero, WzSize{static_cast<float>(kept->width), static_cast<float>(kept->height)}}) {
                XPDFImageKitPicture fromFile(path, flip, nullptr, drawn);
                XPDFImageKitPicture fromStore(path, flip, &store, drawn);
                ASSERT_TRUE(fromFile.ok());
                ASSERT_TRUE(fromStore.ok());
                EXPECT_EQ(rowsOf(fromStore), rowsOf(fromFile)) << "flip " << flip << " drawn " << drawn.width;
            }
        }
        if (cases[i].name == std::string("RGB of greys")) {
            // Kept at a byte a pixel, its file the very file of its RGB
            // samples.
            EXPECT_EQ(kept->layout, XPDFImagePixelStore::Layout::Gray);
            EXPECT_EQ(kept->samples.size(), 35u);
            XPDFImagePixelStore::Picture rgb;
            rgb.width = 7;
            rgb.height = 5;
            rgb.layout = XPDFImagePixelStore::Layout::RGB;
            rgb.samples.assign(greyRGB.begin(), greyRGB.end());
            const std::string reference = folder.file("rgb-of-greys.png");
            ASSERT_TRUE(rgb.writePNG(reference.c_str()));
            EXPECT_EQ(fileBytes(path->UTF8String()), fileBytes(reference));
        }
        if (cases[i].name == std::string("RGB")) {
            EXPECT_EQ(kept->layout, XPDFImagePixelStore::Layout::RGB);
        }
    }
    // The stencil in colour, and the latest of the others.
    EXPECT_EQ(store.count(), 2u);
}
