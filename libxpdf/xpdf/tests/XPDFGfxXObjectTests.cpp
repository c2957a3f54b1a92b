#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <GfxState.h>
#include <XRef.h>

#include <string>
#include <vector>

using xpdftest::PageRun;
using xpdftest::streamBody;

namespace {

const std::string kImage = streamBody("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                      "/BitsPerComponent 8",
                                      std::string("\x80", 1));

std::string form(const std::string& content, const std::string& extra = std::string())
{
    return streamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + extra, content);
}

// Catalog entries that turn the optional-content group 1 0 R off.
const std::string kOCOff = "/OCProperties << /OCGs [1 0 R] /D << /OFF [1 0 R] >> >>";
const std::string kOCGroup = "<< /Type /OCG /Name (hidden) >>";

}  // namespace

TEST(XPDFGfxXObject, ImagesAreHandedOverWithTheirKey)
{
    PageRun page("/Im1 Do /Nope Do /Num Do /NoType Do /PS0 Do /Odd Do",
                 "<< /XObject << /Im1 1 0 R /Num 5 /NoType 2 0 R /PS0 3 0 R /Odd 4 0 R >> >>",
                 {kImage, streamBody("", ""), streamBody("/Subtype /PS", ""), streamBody("/Subtype /Weird", "")});
    page.run();
    ASSERT_EQ(page.scanner.kinds(), std::vector<std::string>{"image"});
    EXPECT_EQ(page.scanner.events[0].key, "Im1");
    EXPECT_EQ(page.scanner.events[0].inlineImg, 0);
    EXPECT_EQ(page.capture.messages,
              (std::vector<std::string>{"XObject 'Nope' is unknown", "XObject 'Num' is wrong type",
                                        "XObject subtype is missing or wrong type", "Unknown XObject subtype 'Weird'"}));
}

// Optional content hides a form's paths, not the images it draws nor images
// drawn directly.
TEST(XPDFGfxXObject, OptionalContentGatesFormContentNotImages)
{
    PageRun page("/Fm0 Do /OC /oc1 BDC /Im1 Do EMC",
                 "<< /XObject << /Fm0 3 0 R /Im1 2 0 R >> /Properties << /oc1 1 0 R >> >>",
                 {kOCGroup, kImage, form("0 0 m 10 10 l S /Im1 Do", "/OC 1 0 R /Resources << /XObject << /Im1 2 0 R >> >>")},
                 kOCOff);
    page.run();
    EXPECT_EQ(page.scanner.kinds(), (std::vector<std::string>{"image", "image"}));
}

TEST(XPDFGfxXObject, FormsRunInACopyOfTheState)
{
    // The form leaves a q open and changes the line width; after Do the page
    // state is as before.  Its matrix applies to what it draws.
    PageRun page("/Fm0 Do 0 0 m 1 1 l S", "<< /XObject << /Fm0 1 0 R >> >>",
                 {form("q 7 w 0 0 m 10 10 l S", "/Matrix [2 0 0 2 5 5] /FormType 1")});
    page.run();
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"path", "path"}));
    EXPECT_EQ(page.state()->getLineWidth(), 1);
    EXPECT_EQ(page.gfx->formDepth(), 0);
    EXPECT_EQ(page.gfx->state()->extension().formDepth, 0);
    // The form's clip box is its BBox through its matrix.
    EXPECT_DOUBLE_EQ(page.scanner.events[0].clip[2], 200);
    EXPECT_TRUE(page.capture.messages.empty());

    PageRun bad("/Fm0 Do /Fm1 Do", "<< /XObject << /Fm0 1 0 R /Fm1 2 0 R >> >>",
                {streamBody("/Subtype /Form", "0 0 m 1 1 l S"), form("0 0 m 1 1 l S", "/FormType 2")});
    bad.run();
    EXPECT_EQ(bad.scanner.kinds(), std::vector<std::string>{"path"});
    EXPECT_EQ(bad.capture.messages, (std::vector<std::string>{"Bad form bounding box", "Unknown form type"}));
}

// A form that draws itself, directly or through another form, runs once: a
// form drawing itself twice would otherwise run 2^100 times.
TEST(XPDFGfxXObject, FormsThatDrawThemselvesFinish)
{
    PageRun self("/Fm0 Do", "<< /XObject << /Fm0 1 0 R >> >>",
                 {form("0 0 m 1 1 l S /Fm0 Do /Fm0 Do", "/Resources << /XObject << /Fm0 1 0 R >> >>")});
    self.run();
    EXPECT_EQ(self.scanner.kinds(), std::vector<std::string>{"path"});

    PageRun pair("/A Do", "<< /XObject << /A 1 0 R >> >>",
                 {form("0 0 m 1 1 l S /B Do /B Do", "/Resources << /XObject << /B 2 0 R >> >>"),
                  form("0 0 m 2 2 l S /A Do /A Do", "/Resources << /XObject << /A 1 0 R >> >>")});
    pair.run();
    EXPECT_EQ(pair.scanner.kinds(), (std::vector<std::string>{"path", "path", "path"}));

    // The same form drawn twice side by side runs twice.
    PageRun twice("/Fm0 Do /Fm0 Do", "<< /XObject << /Fm0 1 0 R >> >>", {form("0 0 m 1 1 l S")});
    twice.run();
    EXPECT_EQ(twice.scanner.kinds(), (std::vector<std::string>{"path", "path"}));
}

TEST(XPDFGfxXObject, TransparencyGroupsAndOpacity)
{
    const std::string group = form("0 0 10 10 re f", "/Group << /S /Transparency >>");
    PageRun half("/GS0 gs /Fm0 Do", "<< /ExtGState << /GS0 << /ca 0.5 >> >> /XObject << /Fm0 1 0 R >> >>", {group});
    half.run();
    ASSERT_EQ(half.scanner.kinds(), std::vector<std::string>{"path"});

    PageRun opaque("/GS0 gs /Fm0 Do", "<< /ExtGState << /GS0 << /CA 0.3 >> >> /XObject << /Fm0 1 0 R >> >>", {group});
    opaque.run();
    ASSERT_EQ(opaque.scanner.kinds(), std::vector<std::string>{"path"});
    // After the form the page's own stroke opacity is back.
    EXPECT_DOUBLE_EQ(opaque.state()->getStrokeOpacity(), 0.3);
}

// Inline images are handed over with the key "Inline" and no reference;
// content goes on after EI even when nobody read the data.
TEST(XPDFGfxXObject, InlineImages)
{
    PageRun page("BI /W 2 /H 1 /BPC 8 /CS /G ID \x01\x02\nEI 0 0 m 1 1 l S BI /W 1 /H 1 /BPC 8 /CS /G /F /AHx ID 80>\nEI");
    page.run();
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"image", "path", "image"}));
    EXPECT_EQ(page.scanner.events[0].key, "Inline");
    EXPECT_EQ(page.scanner.events[0].inlineImg, 1);

    // ID and EI outside BI.
    PageRun stray("ID EI");
    stray.run();
    EXPECT_EQ(stray.capture.messages, (std::vector<std::string>{"Got 'ID' operator", "Got 'EI' operator"}));
}

TEST(XPDFGfxXObject, AnnotationAppearanceIsFittedToTheRectangle)
{
    PageRun page("", "<< >>",
                 {form("0 0 10 10 re f", "/BBox [0 0 10 10]"), form("0 0 10 10 re f", "/BBox [5 0 5 10]"),
                  form("0 0 m 1 1 l S", "/BBox 3")});
    XRef* xref = page.xref();
    Object fitted = xref->fetch(1, 0);
    Object narrow = xref->fetch(2, 0);
    Object noBox = xref->fetch(3, 0);

    page.gfx->drawAnnot(&fitted, nullptr, 100, 100, 120, 140);
    ASSERT_EQ(page.scanner.kinds(), std::vector<std::string>{"path"});
    // The box [0 0 10 10] lands on [100 100 120 140]: the clip shows it.
    const double* clip = page.scanner.events[0].clip;
    EXPECT_DOUBLE_EQ(clip[0], 100);
    EXPECT_DOUBLE_EQ(clip[1], 100);
    EXPECT_DOUBLE_EQ(clip[2], 120);
    EXPECT_DOUBLE_EQ(clip[3], 140);

    // A box of no width keeps the horizontal scale 1.
    page.gfx->drawAnnot(&narrow, nullptr, 100, 100, 120, 140);
    ASSERT_EQ(page.scanner.events.size(), 2u);
    EXPECT_DOUBLE_EQ(page.scanner.events[1].clip[0], 100);
    EXPECT_DOUBLE_EQ(page.scanner.events[1].clip[2], 100);
    EXPECT_DOUBLE_EQ(page.scanner.events[1].clip[3], 140);

    // Nothing for a rectangle of no width, nor for a box that is no array
    // (not even the border).
    xpdftest::RecordingScanner& scanner = page.scanner;
    XPDFGfx::AnnotBorder border;
    border.width = 1;
    page.gfx->drawAnnot(&fitted, &border, 100, 100, 100, 140);
    page.gfx->drawAnnot(&noBox, &border, 0, 0, 10, 10);
    EXPECT_EQ(scanner.events.size(), 2u);
    EXPECT_EQ(page.capture.messages, std::vector<std::string>{"Bad form bounding box"});
}

TEST(XPDFGfxXObject, LinkBordersAreStrokedPaths)
{
    PageRun page("");
    XPDFGfx::AnnotBorder border;
    border.type = 4;  // underlined
    border.width = 1;
    border.r = 1;
    Object none;
    page.gfx->drawAnnot(&none, &border, 10, 20, 110, 40);
    ASSERT_EQ(page.scanner.kinds(), std::vector<std::string>{"path"});
    EXPECT_TRUE(page.scanner.events[0].stroke);
    EXPECT_FALSE(page.scanner.events[0].fill);
    GfxState* s = page.state();
    // One line along the bottom edge.
    ASSERT_EQ(s->getPath()->getNumSubpaths(), 1);
    const GfxSubpath* line = s->getPath()->getSubpath(0);
    ASSERT_EQ(line->getNumPoints(), 2);
    EXPECT_EQ(line->getX(1), 110);
    EXPECT_EQ(line->getY(1), 20);
    EXPECT_EQ(s->getStrokeColorSpace()->getMode(), csDeviceRGB);
    EXPECT_EQ(s->getStrokeColor()->c[0], 65536);
    EXPECT_EQ(s->getLineWidth(), 1);

    border.type = 1;  // dashed: four sides, the dash in force
    border.dash = {3, 2};
    page.gfx->drawAnnot(&none, &border, 10, 20, 110, 40);
    double phase = 1;
    EXPECT_EQ(s->getLineDash(&phase).size(), 2u);
    EXPECT_EQ(phase, 0);
    EXPECT_TRUE(s->getPath()->getSubpath(0)->isClosed());

    border.width = 0;
    page.gfx->drawAnnot(&none, &border, 10, 20, 110, 40);
    EXPECT_EQ(page.scanner.kinds(), (std::vector<std::string>{"path", "path"}));
}
