#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "DocxXMLCapture.h"
#include "TextBoxTestSupport.h"
#include "VMLFragmentCheck.h"
#include "WzArray.h"
#include "WzColor.h"
#include "WzDocxPictAnchor.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxTextBoxContent.h"
#include "WzPDFFontUtilities.h"
#include "WzString.h"
#include "WzTextFileWriter.h"
#include "WzXMLFileWriter.h"

namespace {

// A paragraph of one text, as page layout would hand it to a text box.
struct FakeParagraph : WzDocxObject, WzDocxTextBoxContent {
    std::string text;
    int prepared = 0;
    explicit FakeParagraph(const char* t) : text(t) {}
    WzArray* collectAllRunTextArray() override
    {
        WzArray* runs = new WzArray();
        runs->addObject(text.c_str());
        runs->autorelease();
        return runs;
    }
    void convertToWriteRunArrayFloatRunPict() override { prepared++; }
    void writeWithXMLWriter(WzXMLFileWriter* writer) override
    {
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "p");
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "r");
        writer->writeStartElementWithNamespace(gl_namespace_xmlns_w, "t");
        writer->writeCharacters(text.c_str());
        writer->writeEndElement();
        writer->writeEndElement();
        writer->writeEndElement();
    }
    void writeWithTextWriter(WzTextFileWriter* writer, bool) override { writer->writeCharacters(text.c_str()); }
};

struct Anchor : WzDocxPictAnchor {
    WzRect anchorContentFrame() override { return {{0, 240}, {400, 20}}; }
    float anchorSpacingBefore() override { return 6; }
};


WzDocxRunTextBox* newBox(float rotation, WzRect frame)
{
    WzDocxRunTextBox* box = newPlacedTextBox(rotation, frame);
    box->pictZIndex = 3;
    // The document has defined the shape type already: the box's own XML.
    static bool defined = true;
    box->shapeTypeWritten = &defined;
    return box;
}

// The number a VML style gives `key` (points), NaN when it has none.
float styleValue(const std::string& style, const std::string& key)
{
    const size_t at = style.find(";" + key + ":");
    return at == std::string::npos ? std::nanf("") : std::stof(style.substr(at + key.size() + 2));
}

std::string write(WzDocxObject* run)
{
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { run->writeWithXMLWriter(writer); });
}

struct BoxCase {
    float rotation;
    const char* style;
    const char* flow;
};

TEST(WzDocxRunTextBox, StyleAndFlowByRotation)
{
    const char* tail = "mso-wrap-style:square;mso-wrap-distance-left:0pt;mso-wrap-distance-top:0pt;"
                       "mso-wrap-distance-right:0pt;mso-wrap-distance-bottom:0pt;"
                       "mso-position-horizontal-relative:page;v-text-anchor:top";
    const BoxCase cases[] = {
        {90,
         "margin-left:280pt;margin-top:100pt;width:20pt;height:200pt;mso-position-vertical-relative:page;z-index:3;",
         "layout-flow:vertical"},  // read down the page: any other alternative flow shows upright
        {270,
         "margin-left:300pt;margin-top:-100pt;width:20pt;height:200pt;mso-position-vertical-relative:page;z-index:3;",
         "layout-flow:vertical;mso-layout-flow-alt:bottom-to-top"},
        {180,
         "margin-left:280pt;margin-top:100pt;width:20pt;height:200pt;mso-position-vertical-relative:page;z-index:3;"
         "rotation:180;mso-wrap-edited:f;",
         "layout-flow:horizontal;mso-layout-flow-alt:left-to-right"},
        {90.5f,
         "margin-left:300pt;width:20pt;height:200pt;margin-top:100.00pt;mso-position-vertical-relative:page;z-index:3;",
         "<none>"},  // no growing to fit: LibreOffice lays such boxes out without end
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.rotation);
        WzDocxRunTextBox* box = newBox(c.rotation, {{300, 100}, {20, 200}});
        std::string xml = write(box);
        expectValidRunFragment(xml);
        EXPECT_EQ(vmlAttribute(xml, "v:shape ", "style"),
                  std::string("position:absolute;left:0;text-align:left;") + c.style + tail);
        EXPECT_EQ(vmlAttribute(xml, "v:textbox", "style"), c.flow);
        // Where the box is said to lie on the page is where it is written.
        const std::string style = vmlAttribute(xml, "v:shape ", "style");
        const WzRect onPage = box->pageRect();
        EXPECT_FLOAT_EQ(styleValue(style, "margin-left"), onPage.origin.x);
        EXPECT_FLOAT_EQ(styleValue(style, "margin-top"), onPage.origin.y);
        EXPECT_FLOAT_EQ(styleValue(style, "width"), onPage.size.width);
        EXPECT_FLOAT_EQ(styleValue(style, "height"), onPage.size.height);
        EXPECT_EQ(vmlAttribute(xml, "v:textbox", "inset"), "0pt,0pt,0pt,0pt");
        EXPECT_EQ(vmlAttribute(xml, "v:shape ", "type"), "#_x0000_t202");
        // No content: one empty paragraph with a 6-point mark.
        EXPECT_NE(xml.find("<w:txbxContent><w:p><w:pPr><w:rPr><w:sz w:val=\"12\"/><w:szCs w:val=\"12\"/>"),
                  std::string::npos);
        box->release();
    }
}

// Room written past a box's right edge widens an upright box on its right
// only; a turned box, placed by another corner, is written as its frame.
// A copy of the record keeps the room.
TEST(WzDocxRunTextBox, RoomOnTheRightWidensOnlyAnUprightBox)
{
    struct Case {
        float rotation;
        float room;
        float left, width;
    } const cases[] = {
        {0, 8, 300, 28},
        {0, 0, 300, 20},
        {0, -5, 300, 20},
        {0, std::nanf(""), 300, 20},
        {90, 8, 280, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.room);
        WzDocxRunTextBox* box = newBox(c.rotation, {{300, 100}, {20, 200}});
        box->getPictInfo()->writtenRoomRight = c.room;
        const std::string style = vmlAttribute(write(box), "v:shape ", "style");
        EXPECT_FLOAT_EQ(styleValue(style, "margin-left"), c.left);
        EXPECT_FLOAT_EQ(styleValue(style, "width"), c.width);
        EXPECT_FLOAT_EQ(box->getPictInfo()->displayWidth, 20);
        WzDocxTextBoxInfo* copied = box->getPictInfo()->copy();
        if (std::isnan(c.room))
            EXPECT_TRUE(std::isnan(copied->writtenRoomRight));
        else
            EXPECT_FLOAT_EQ(copied->writtenRoomRight, c.room);
        copied->release();
        box->release();
    }
}

TEST(WzDocxRunTextBox, VerticalPlaceOfAnUnrotatedBox)
{
    WzDocxRunTextBox* box = newBox(0, {{10, 12.345f}, {50, 20}});
    EXPECT_NE(vmlAttribute(write(box), "v:shape", "style").find("margin-top:12.35pt;mso-position-vertical-relative:page;"),
              std::string::npos);
    Anchor anchor;
    box->anchorParagraph = &anchor;
    box->pictInfo->displayY = 250.4f;
    EXPECT_NE(vmlAttribute(write(box), "v:shape", "style").find("margin-top:16.40pt;mso-position-vertical-relative:paragraph;"),
              std::string::npos);
    box->release();
}

TEST(WzDocxRunTextBox, OutlineContentAndText)
{
    WzDocxRunTextBox* box = newBox(0, {{10, 10}, {50, 20}});
    box->pictInfo->stroked = true;
    box->pictInfo->strokeweight = 0.4f;
    box->pictInfo->strokecolor = new WzColor(255, 0, 0, 255);
    box->pictInfo->filled = true;
    box->pictInfo->fillcolor = new WzColor(0, 0, 255, 255);
    box->pictInfo->strokeDashPattern = new WzArray();
    box->pictInfo->strokeDashPattern->addObject(3.0);
    box->pictInfo->strokeDashPattern->addObject(2.0);
    FakeParagraph* paragraph = new FakeParagraph("para");
    FakeParagraph* section = new FakeParagraph("section");
    box->paragraphs->addObject(paragraph);
    box->pageSections->addObject(section);
    std::string xml = write(box);
    expectValidRunFragment(xml);
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "strokeweight"), "0.40pt");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "strokecolor"), "#FF0000");
    EXPECT_EQ(vmlAttribute(xml, "v:shape ", "fillcolor"), "#0000FF");
    EXPECT_NE(vmlAttribute(xml, "v:stroke", "dashstyle"), "<none>");
    EXPECT_EQ(xml.find("dashPhase"), std::string::npos);
    EXPECT_NE(xml.find("<w:t>section</w:t>"), std::string::npos);  // sections take precedence
    EXPECT_EQ(xml.find("para"), std::string::npos);

    box->pageSections->removeAllObjects();
    xml = write(box);
    EXPECT_NE(xml.find("<w:t>para</w:t>"), std::string::npos);
    EXPECT_EQ(paragraph->prepared, 1);
    // Apart from the text before it: a blank in a table, else a line break.
    EXPECT_EQ(CaptureDocxText([&](WzTextFileWriter* writer) { box->writeWithTextWriter(writer, true); }), " {para}");
    EXPECT_EQ(CaptureDocxText([&](WzTextFileWriter* writer) { box->writeWithTextWriter(writer, false); }), "\n{para}");
    WzArray* texts = box->allRunTextArray();
    EXPECT_EQ(texts->count, 1);
    texts->release();
    paragraph->release();
    section->release();
    box->release();

    WzDocxRunTextBox* empty = new WzDocxRunTextBox();
    EXPECT_EQ(CaptureDocxText([&](WzTextFileWriter* writer) { empty->writeWithTextWriter(writer, false); }), "\n{}");
    empty->release();
}

TEST(WzDocxRunTextBox, DominantRotation)
{
    struct Case {
        std::vector<float> rotations;
        int expected;
    } cases[] = {
        {{}, 0},
        {{90, 92, 180}, 90},
        {{180, 270}, 270},
        {{0, 0, 90, 90}, 90},  // a tie goes to the later bucket
        {{89.9f, 90.5f, 0}, 90},
        {{85, 95, 175}, 0},    // the bounds themselves are outside
    };
    for (const Case& c : cases) {
        WzArray* boxes = new WzArray();
        for (float r : c.rotations) {
            WzDocxRunTextBox* box = newBox(r, {{0, 0}, {1, 1}});
            boxes->addObject(box);
            box->release();
        }
        EXPECT_EQ(WzDocxRunTextBox::RotationOfRunTextBoxArray(boxes), c.expected) << c.rotations.size();
        boxes->release();
    }
    EXPECT_EQ(WzDocxRunTextBox::RotationOfRunTextBoxArray(nullptr), 0);
}

// The family of an installed font (the foundation's fonts are set up with
// the build's packages): a document names families, not faces.
std::string installedFont()
{
    WzString* name = WzPDFFontUtilities::SystemFont_FindFamilyForFontName(WzString::withChars("DejaVu Sans"));
    EXPECT_NE(name, nullptr);
    EXPECT_TRUE(name && WzPDFFontUtilities::SystemFont_IsFontNameExist(name, true));
    return name ? name->UTF8String() : "";
}

WzDocxRunTextPath* newTextPath(const char* text, const char* font, const char* replacement)
{
    WzDocxRunTextPath* run = new WzDocxRunTextPath();
    run->text->release();
    run->text = WzString::InitWithChars(text);
    run->pictInfo = new WzDocxTextPathInfo();
    run->pictInfo->displayX = 100;
    run->pictInfo->displayY = 200;
    run->pictInfo->displayWidth = 150;
    run->pictInfo->displayHeight = 30;
    run->pictInfo->rotation = 30;
    run->pictInfo->filled = true;
    run->pictInfo->fillcolor = new WzColor();
    run->pictZIndex = 2;
    WzDocxCopyText(run->rProperty.ascii, font);
    WzDocxCopyText(run->rProperty.hAnsi, font);
    for (auto& name : run->rProperty.replaceFonts)
        WzDocxCopyText(name, replacement);
    return run;
}

// The text-path shape of a written run, without the shape type in front.
std::string shapeOf(const std::string& xml)
{
    size_t at = xml.find("<v:shape ");
    return at == std::string::npos ? std::string() : xml.substr(at);
}

TEST(WzDocxRunTextPath, ShapeOfTheExample)
{
    std::string font = installedFont();
    WzDocxRunTextPath* run = newTextPath("HELLO", font.c_str(), "Wz No Such Font");
    std::string xml = write(run);
    expectValidRunFragment(xml);
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:shape ", "style"),
              "position:absolute;left:0.00;text-align:left;margin-left:100.00pt;margin-top:200.00pt;width:150.00pt;"
              "height:30.00pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;rotation:30;"
              "z-index:2");
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:shape ", "fillcolor"), "#000000");
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:shape ", "stroked"), "f");
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:textpath", "on"), "t");
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:textpath", "string"), "HELLO");
    EXPECT_EQ(xml.find("<v:fill"), std::string::npos);
    EXPECT_EQ(std::string(run->rProperty.ascii), font);  // installed: unchanged
    EXPECT_EQ(CaptureDocxText([&](WzTextFileWriter* writer) { run->writeWithTextWriter(writer, false); }), "[HELLO]");
    run->release();
}

TEST(WzDocxRunTextPath, MissingFontIsReplacedByItsInstalledMatch)
{
    std::string font = installedFont();
    WzDocxRunTextPath* run = newTextPath("Sale", "Wz No Such Font", font.c_str());
    run->rProperty.allCaps = true;
    run->pictInfo->displayWidth = -150;  // mirrored
    run->pictInfo->flipH = true;
    run->pictInfo->flipV = true;
    run->pictInfo->opacity = 0.4f;
    run->pictInfo->stroked = true;
    run->pictInfo->strokeweight = 0.4f;
    std::string xml = write(run);
    expectValidRunFragment(xml);
    EXPECT_STREQ(run->text->UTF8String(), "SALE");
    EXPECT_EQ(std::string(run->rProperty.ascii), font);
    EXPECT_EQ(std::string(run->rProperty.cs), font);
    size_t shape = xml.find("<v:shape ");
    EXPECT_LT(xml.find("Wz No Such Font"), shape);  // the run properties before the replacement
    EXPECT_NE(vmlAttribute(shapeOf(xml), "v:textpath", "style").find(font), std::string::npos);
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:textpath", "string"), "SALE");
    EXPECT_NE(vmlAttribute(shapeOf(xml), "v:shape ", "style").find("width:150.00pt;"), std::string::npos);
    EXPECT_NE(vmlAttribute(shapeOf(xml), "v:shape ", "style").find("flip:x y;z-index:2"), std::string::npos);
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:fill", "opacity"), "26317f");
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:shape ", "strokeweight"), "0.40pt");
    run->release();

    WzDocxRunTextPath* neither = newTextPath("Sale", "Wz No Such Font", "Wz Nor This One");
    neither->rProperty.allCaps = true;
    write(neither);
    EXPECT_STREQ(neither->text->UTF8String(), "Sale");
    EXPECT_STREQ(neither->rProperty.ascii, "Wz No Such Font");
    neither->release();
}

// The numbers of a shape's style ("margin-left:12.00pt;..."): margin-left,
// margin-top, width, height.
std::vector<float> boxOfStyle(const std::string& style)
{
    std::vector<float> box;
    for (const char* key : {"margin-left:", "margin-top:", "width:", "height:"}) {
        const size_t at = style.find(key);
        box.push_back(at == std::string::npos ? -1.0f : std::stof(style.substr(at + std::strlen(key))));
    }
    return box;
}

// A word processor stretches what the glyphs ink to the shape's edges: the
// shape is the ink's box where the glyphs stand in the em box, and keeps its
// height (trim), so a hyphen stays a flat bar above the base line and a
// full stop a speck on it instead of blocks filling the em box. An em box of
// 20 points at the page's top left (base line 16 down), upright: DejaVu
// Sans's hyphen inks 0.049-0.312 em along and 0.234-0.314 em up, its full
// stop 0.107-0.210 and 0-0.124, H 0.098-0.654 and 0-0.729.
TEST(WzDocxRunTextPath, ShapeIsTheBoxOfTheGlyphsInk)
{
    std::string font = installedFont();
    const struct {
        const char* text;
        float width;  // the em box's, as long as the page's advance
        float left, top, right, bottom;
    } cases[] = {
        {"-", 7.22f, 0.98f, 16 - 6.28f, 6.24f, 16 - 4.68f},
        {".", 6.36f, 2.14f, 16 - 2.48f, 4.2f, 16},
        {"H", 15.04f, 1.96f, 16 - 14.58f, 13.08f, 16},
        // Several characters end where the page's advance ends, less the
        // last glyph's own bearing: "H." set 2 points apart.
        {"H.", 15.04f + 6.36f + 2, 1.96f, 16 - 14.58f, 15.04f + 2 + 4.2f, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WzDocxRunTextPath* run = newTextPath(c.text, font.c_str(), "Wz No Such Font");
        WzDocxTextPathInfo* info = run->pictInfo;
        info->displayX = 0;
        info->displayY = 0;
        info->displayWidth = c.width;
        info->displayHeight = 20;
        info->rotation = 0;
        info->baselineDepth = 16;
        info->emWidth = 20;
        std::string xml = write(run);
        expectValidRunFragment(xml);
        EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:textpath", "trim"), "t");
        const std::vector<float> box = boxOfStyle(vmlAttribute(shapeOf(xml), "v:shape ", "style"));
        EXPECT_NEAR(box[0], c.left, 0.06);
        EXPECT_NEAR(box[1], c.top, 0.06);
        EXPECT_NEAR(box[2], c.right - c.left, 0.06);
        EXPECT_NEAR(box[3], c.bottom - c.top, 0.06);
        run->release();
    }

    // Without a base line, or in a font that has no glyph for the text, the
    // shape is the em box as collected and the word processor sets its height.
    WzDocxRunTextPath* unknown = newTextPath("-", font.c_str(), "Wz No Such Font");
    WzDocxRunTextPath* noGlyph = newTextPath("\xEE\x80\x80", font.c_str(), "Wz No Such Font");
    noGlyph->pictInfo->baselineDepth = 24;
    noGlyph->pictInfo->emWidth = 30;
    for (WzDocxRunTextPath* run : {unknown, noGlyph}) {
        std::string xml = write(run);
        EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:textpath", "trim"), "<none>");
        EXPECT_EQ(boxOfStyle(vmlAttribute(shapeOf(xml), "v:shape ", "style")),
                  (std::vector<float>{100, 200, 150, 30}));
        run->release();
    }
}

// The ink's box stands where the ink lies in the em box as the page turns
// it: the em box turns about its centre, the ink's box about its own. An em
// box of 40 x 20 at (100, 200), base line 16 down; ink from 10 to 30 along,
// 5 to 9 points down (0.35 to 0.55 em up, em 20): its centre lies 0 along
// and 3 points up from the em box's centre at (120, 210).
TEST(WzDocxRunTextPath, InkFrameTurnsWithTheEmBox)
{
    WzDocxTextPathInfo info;
    info.displayX = 100;
    info.displayY = 200;
    info.displayWidth = 40;
    info.displayHeight = 20;
    info.baselineDepth = 16;
    info.emWidth = 20;
    WzGlyphInk ink = {0.5f, 1.5f, 0.35f, 0.55f, 2, 1};  // left, right, bottom, top, advance, characters
    const struct {
        float rotation;
        float centreX, centreY;  // up the glyphs is the line turned a quarter anticlockwise
    } cases[] = {
        {0, 120, 207}, {90, 123, 210}, {180, 120, 213}, {270, 117, 210}, {30, 121.5f, 207.4019f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        info.rotation = c.rotation;
        WzRect frame = WzRectZero;
        ASSERT_TRUE(WzDocxRunTextPath::InkFrame(info, ink, &frame));
        EXPECT_NEAR(frame.size.width, 20, 1e-3);
        EXPECT_NEAR(frame.size.height, 4, 1e-3);
        EXPECT_NEAR(frame.origin.x + frame.size.width / 2, c.centreX, 1e-3);
        EXPECT_NEAR(frame.origin.y + frame.size.height / 2, c.centreY, 1e-3);
    }

    // No box: no base line or em width, mirrored, ink of no extent.
    const struct {
        const char* what;
        float baselineDepth, emWidth;
        bool flipV;
        float inkTop;
    } none[] = {
        {"no base line", 0, 20, false, 0.55f},
        {"no em width", 16, 0, false, 0.55f},
        {"mirrored", 16, 20, true, 0.55f},
        {"ink of no height", 16, 20, false, 0.35f},
    };
    for (const auto& c : none) {
        SCOPED_TRACE(c.what);
        info.rotation = 0;
        info.baselineDepth = c.baselineDepth;
        info.emWidth = c.emWidth;
        info.flipV = c.flipV;
        ink.top = c.inkTop;
        WzRect frame = {{1, 2}, {3, 4}};
        EXPECT_FALSE(WzDocxRunTextPath::InkFrame(info, ink, &frame));
        EXPECT_EQ(frame.origin.x, 1);
    }
}


// Writes `first` and `second`, both handed one document flag for their
// shape type: the first defines the type `id` (`spt`, `path`) ahead of its
// shape, which refers to it, and sets the flag; the second does not define
// it again; written without a flag, it defines the type itself. Answers the
// first run's XML.
template <typename Run>
std::string expectShapeTypeDefinedOnce(Run* first, Run* second, const std::string& id, const char* spt,
                                       const char* path)
{
    bool written = false;
    first->shapeTypeWritten = &written;
    second->shapeTypeWritten = &written;
    std::string xml = write(first);
    expectValidRunFragment(xml);
    EXPECT_TRUE(written);
    EXPECT_EQ(vmlAttribute(xml, "v:shapetype", "id"), id);
    EXPECT_EQ(vmlAttribute(xml, "v:shapetype", "o:spt"), spt);
    EXPECT_EQ(vmlAttribute(xml, "v:shapetype", "path"), path);
    EXPECT_LT(xml.find("<v:shapetype"), xml.find("<v:shape "));
    EXPECT_EQ(vmlAttribute(shapeOf(xml), "v:shape ", "type"), "#" + id);

    std::string again = write(second);
    expectValidRunFragment(again);
    EXPECT_EQ(again.find("<v:shapetype"), std::string::npos);
    EXPECT_EQ(vmlAttribute(shapeOf(again), "v:shape ", "type"), "#" + id);

    second->shapeTypeWritten = nullptr;
    EXPECT_NE(write(second).find("<v:shapetype"), std::string::npos);
    return xml;
}

// The shape refers to the shape type "_x0000_t136": defined in front of the
// first text path of a document and never again (a word processor draws
// nothing for a shape whose type is not defined before it).
TEST(WzDocxRunTextPath, ShapeTypeIsDefinedOnceBeforeTheFirstTextPath)
{
    std::string font = installedFont();
    WzDocxRunTextPath* first = newTextPath("One", font.c_str(), "Wz No Such Font");
    WzDocxRunTextPath* second = newTextPath("Two", font.c_str(), "Wz No Such Font");
    std::string xml = expectShapeTypeDefinedOnce(first, second, "_x0000_t136", "136", "m@7,l@8,m@5,21600l@6,21600e");
    EXPECT_EQ(vmlAttribute(xml, "v:path", "textpathok"), "t");
    EXPECT_EQ(vmlAttribute(xml, "v:textpath", "fitshape"), "t");
    EXPECT_EQ(vmlAttribute(shapeOf(write(second)), "v:textpath", "string"), "Two");
    first->release();
    second->release();
}

// The shape refers to the shape type "_x0000_t202", defined in front of the
// first text box of a document and never again. Without the definition
// LibreOffice ignores the box's zero inset and sets its lines some 4 points
// in from the box's edges.
TEST(WzDocxRunTextBox, ShapeTypeIsDefinedOnceBeforeTheFirstTextBox)
{
    WzDocxRunTextBox* first = newBox(0, {{100, 100}, {80, 20}});
    WzDocxRunTextBox* second = newBox(90, {{100, 300}, {20, 80}});
    std::string xml = expectShapeTypeDefinedOnce(first, second, "_x0000_t202", "202", "m,l,21600r21600,l21600,xe");
    // In a run of its own, ahead of the box's (LibreOffice takes no notice
    // of the definition in the picture of a later box).
    EXPECT_LT(xml.find("<v:shapetype"), xml.find("</w:r>"));
    EXPECT_LT(xml.find("</w:r>"), xml.find("<v:shape "));
    first->release();
    second->release();
}

}  // namespace
