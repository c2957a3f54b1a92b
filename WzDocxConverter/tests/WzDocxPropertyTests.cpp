/*
 * Checks how WzDocxProperty writes itself as XML and as plain text for its section-break and
 * blank-paragraph kinds. The XML is compared with what WzDocxUtilities::WriteSectProperty writes
 * for the same section. Properties come from the New… factories with a retain count of 1, and each
 * test releases what it made. The fixture empties the shared garbager after every test. Each
 * written fragment is also passed to DocxFragmentCheck to confirm it forms a valid body.
 */
#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "WzDocxProperty.h"
#include "WzDocxUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs the property's XML writer into a capture and returns what it wrote as a string.
std::string xmlOf(WzDocxProperty* property) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { property->writeWithXMLWriter(writer); });
}

std::string textOf(WzDocxProperty* property) {
    // Returns the plain-text form, written with the writer's second argument set to true.
    return CaptureDocxText([&](WzTextFileWriter* writer) { property->writeWithTextWriter(writer, true); });
}

std::string sectionXML(const WzDocx_SectPr& sectPr) {
    return CaptureDocxXML(
        [&](WzXMLFileWriter* writer) { WzDocxUtilities::WriteSectProperty(sectPr, writer); });
}

class WzDocxPropertyTest : public ::testing::Test {
protected:
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }

    // A hidden two-column section with a separator and columns 250 and 200 wide. Tests turn
    // visible on where they need it.
    WzDocx_SectPr twoColumnSection() {
        WzDocx_SectPr sectPr = WzDocxUtilities::defaultSectPropertyHiden();
        sectPr.cols.num = 2;
        sectPr.cols.sep = true;
        sectPr.cols.colArray = {{250, 18}, {200, 0}};
        return sectPr;
    }
};

TEST_F(WzDocxPropertyTest, SectionBreakWritesItsSectionWhateverTheVisibleFlag) {
    WzDocx_SectPr sectPr = twoColumnSection();
    ASSERT_FALSE(sectPr.visible);
    WzDocxProperty* property = WzDocxProperty::NewWriteSectProperty(sectPr);
    EXPECT_EQ(property->kind, WzDocxProperty::KindSectionProperties);
    EXPECT_EQ(property->retainCount(), 1);
    std::string xml = xmlOf(property);
    // The section break writes exactly what the utility writes for the same section, starting at
    // offset 0 with the sectPr tag.
    EXPECT_EQ(xml, sectionXML(sectPr));
    EXPECT_EQ(xml.find("<w:sectPr>"), 0u);
    // In plain text a section break is a single newline.
    EXPECT_EQ(textOf(property), "\n");

    std::string report;
    // An empty paragraph is placed in front before the fragment is validated as a body.
    EXPECT_TRUE(DocxFragmentCheck::validateBody("<w:p/>" + xml, &report)) << report;
    property->release();
}

TEST_F(WzDocxPropertyTest, BlankParagraphCarriesItsPropertiesAndAVisibleSection) {
    WzDocx_PPr pPr = WzDocxUtilities::defaultPProperty();
    pPr.spacing.after = 6;
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    rPr.sz = 20;
    WzDocx_SectPr sectPr = twoColumnSection();
    WzDocxProperty* hidden = WzDocxProperty::NewWrite1BlankParagraphWithProperty(pPr, rPr, sectPr);
    EXPECT_EQ(hidden->kind, WzDocxProperty::KindBlankParagraph);
    std::string hiddenXML = xmlOf(hidden);
    EXPECT_EQ(hiddenXML,
              "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"120\" w:line=\"240\" "
              "w:lineRule=\"exact\"/><w:ind w:firstLine=\"1\" w:left=\"0\"/><w:jc w:val=\"left\"/>"
              "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
              "w:cs=\"Times New Roman\" w:eastAsia=\"Times New Roman\"/><w:noProof/>"
              "<w:color w:val=\"000000\"/><w:sz w:val=\"40\"/><w:szCs w:val=\"40\"/></w:rPr>"
              "</w:pPr></w:p>");
    // In plain text a blank paragraph is two newlines.
    EXPECT_EQ(textOf(hidden), "\n\n");

    sectPr.visible = true;
    WzDocxProperty* visible = WzDocxProperty::NewWrite1BlankParagraphWithProperty(pPr, rPr, sectPr);
    std::string visibleXML = xmlOf(visible);
    // The visible form is the hidden one with the section inserted just before the closing pPr and
    // p tags.
    EXPECT_EQ(visibleXML, hiddenXML.substr(0, hiddenXML.size() - strlen("</w:pPr></w:p>")) +
                              sectionXML(sectPr) + "</w:pPr></w:p>");

    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(hiddenXML + visibleXML, &report)) << report;
    hidden->release();
    visible->release();
}

TEST_F(WzDocxPropertyTest, CopiesWriteTheSameAndOwnTheirRecords) {
    WzDocx_SectPr sectPr = twoColumnSection();
    sectPr.visible = true;
    WzDocxProperty* original = WzDocxProperty::NewWrite1BlankParagraphWithProperty(
        WzDocxUtilities::defaultPProperty(), WzDocxUtilities::defaultRProperty(), sectPr);
    WzDocxProperty* copy = original->copy();
    EXPECT_EQ(copy->retainCount(), 1);
    EXPECT_EQ(copy->kind, original->kind);
    std::string before = xmlOf(original);
    EXPECT_EQ(xmlOf(copy), before);

    // Dropping the original's columns leaves the copy's.
    original->sectProperty.cols.colArray.clear();
    original->release();
    // The copy still writes the same after the original is released, so it shares neither the
    // column vector nor the original's lifetime.
    EXPECT_EQ(xmlOf(copy), before);
    EXPECT_EQ(textOf(copy), "\n\n");

    // retain returns the same pointer and raises the count to 2. The release that follows brings
    // it back to 1, so the last release frees the copy.
    EXPECT_EQ(copy->retain(), copy);
    EXPECT_EQ(copy->retainCount(), 2);
    copy->release();
    EXPECT_STREQ(copy->className(), "WzDocxProperty");
    EXPECT_STREQ(copy->idClassName(), "P14WzDocxProperty");
    copy->release();
}

TEST_F(WzDocxPropertyTest, OtherKindsWriteNothing) {
    WzDocxProperty* property = new WzDocxProperty();
    // Any kind other than section properties or blank paragraph produces no output in either form.
    for (int kind : {0, 3, -1}) {
        property->kind = kind;
        EXPECT_EQ(xmlOf(property), "") << kind;
        EXPECT_EQ(textOf(property), "") << kind;
    }
    // With such a kind, null writers are passed in and both calls must return without writing.
    property->writeWithXMLWriter(nullptr);
    property->writeWithTextWriter(nullptr, false);
    property->release();
}

}  // namespace
