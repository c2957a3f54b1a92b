/*
 * Tests for WzDocxPage: its construction and copy, how _insertFloatRunPicts reorders the z index
 * of images, shapes and turned words by scan order and overlap with text and text boxes, how
 * autoRotationOfPDFPage picks a rotation from text-box runs, and what processPDFPage and the XML
 * and text writers produce. Most tests build a page, fill its run arrays through Add, and call one
 * page method. They then read the fields of runs they still point to, which stay alive only while
 * the page's arrays hold them. Pages are released at the end of each test and the shared garbager
 * is cleaned, so autoreleased arrays do not outlive the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocxFragmentCheck.h"
#include "DocxTestSupport.h"
#include "DocxXMLCapture.h"
#include "WzArray.h"
#include "WzDocxImageInfo.h"
#include "WzDocxDocument.h"
#include "WzDocxPage.h"
#include "WzDocxPageSection.h"
#include "WzDocxParagraph.h"
#include "WzDocxProperty.h"
#include "WzDocxRunImage.h"
#include "WzDocxRunPict.h"
#include "WzDocxRunPictInfo.h"
#include "WzDocxRunText.h"
#include "WzDocxRunTextBox.h"
#include "WzDocxRunTextPath.h"
#include "WzDocxTextBoxContent.h"
#include "WzGarbager.h"
#include "WzString.h"

namespace {

// A drawing run with an info record of its own: an image record (with its
// alpha) or the plain record of a shape.
class TestDrawing : public WzDocxRunPict {
public:
    // The record's reference passes to the drawing and the destructor releases it, so callers hand
    // in a freshly made record and keep no reference of their own; the rectangle becomes the
    // record's display frame.
    TestDrawing(WzRect rect, int scanIndex, int zIndex, WzDocxRunPictInfo* record) : info(record) {
        info->displayX = rect.origin.x;
        info->displayY = rect.origin.y;
        info->displayWidth = rect.size.width;
        info->displayHeight = rect.size.height;
        pdfScanIndex = scanIndex;
        pictZIndex = zIndex;
    }
    ~TestDrawing() override { info->release(); }
    // Page code reaches the display frame, and an image record's alpha, only through this
    // override.
    WzDocxRunPictInfo* getPictInfo() override { return info; }

    WzDocxRunPictInfo* info;
};

// Alpha defaults to 1, an opaque image; the z-order cases show 0.6 keeps its place while 0.61 can
// come to the front.
TestDrawing* NewImage(WzRect rect, int scanIndex, int zIndex, float alpha = 1.0f) {
    WzDocxImageInfo* info = new WzDocxImageInfo();
    info->alpha = alpha;
    return new TestDrawing(rect, scanIndex, zIndex, info);
}

// A shape's record is the plain info type, with no alpha of its own.
TestDrawing* NewShape(WzRect rect, int scanIndex, int zIndex) {
    return new TestDrawing(rect, scanIndex, zIndex, new WzDocxRunPictInfo());
}

// Only the frame and the scan index are set, the two things the z-order cases vary.
WzDocxRunText* NewText(WzRect rect, int scanIndex) {
    WzDocxRunText* run = new WzDocxRunText();
    run->ctmInfo.frame = rect;
    run->pdfScanIndex = scanIndex;
    return run;
}

// Hands a new run to the array (the array keeps the only reference).
template <typename Run>
Run* Add(WzArray* array, Run* run) {
    // After release the array holds the only reference: the returned pointer stays valid only
    // until the array, or the page owning it, is released.
    array->addObject(run);
    run->release();
    return run;
}

class WzDocxPageTest : public ::testing::Test {
protected:
    // The two flags are first-page and last-page, as the section test passes them; 4 becomes
    // pdfPageNumber and 2 the page index, as the first test checks.
    void SetUp() override { page = new WzDocxPage({612, 792}, WzTransformIdentity, 4, 2, false, true); }
    void TearDown() override {
        page->release();
        // Cleaning after the release frees what the page and its runs autoreleased, so no test
        // sees another's leftovers.
        WzGarbager::SharedGarbager()->clean();
    }
    WzDocxPage* page = nullptr;
};

// kPicture covers x 100 to 300 and y 100 to 200; kOver (150 to 170, 150 to 160) lies inside it,
// kElsewhere (400 to 420, 500 to 510) outside it.
constexpr WzRect kPicture = {{100, 100}, {200, 100}};
constexpr WzRect kOver = {{150, 150}, {20, 10}};
constexpr WzRect kElsewhere = {{400, 500}, {20, 10}};
constexpr int kBehind = WzDocxPage::kFirstPictZIndex;

TEST_F(WzDocxPageTest, ConstructedWithTheCountersAndSectionOfItsSize) {
    // The counters' starting values are checked as literal numbers.
    EXPECT_EQ(page->nextPictZIndex, -251657498);
    EXPECT_EQ(page->nextTextBoxZIndex, 1);
    EXPECT_EQ(page->nextPDFScanIndex, 0);
    EXPECT_FLOAT_EQ(page->tableLineTolerance, 12);
    EXPECT_TRUE(page->sectProperty.visible);
    EXPECT_EQ(page->sectProperty.type, WzDocx_SectType_Continuous);
    EXPECT_FLOAT_EQ(page->sectProperty.pgSz.width, 612);
    EXPECT_FLOAT_EQ(page->sectProperty.pgSz.height, 792);
    EXPECT_STREQ(page->language->UTF8String(), "en-US");
    EXPECT_EQ(page->documentPageNumber(), 2);
    EXPECT_EQ(page->pdfPageNumber, 4);

    // The copy belongs to the caller and keeps the page index, last-page flag and section size of
    // the original.
    WzDocxPage* copy = page->copy();
    EXPECT_EQ(copy->pageIndex, 2);
    EXPECT_TRUE(copy->isDocumentLastPage);
    EXPECT_FLOAT_EQ(copy->sectProperty.pgSz.height, 792);
    copy->release();
}

TEST_F(WzDocxPageTest, AnImageComesInFrontUnlessSomethingDrawnLaterWouldBeHidden) {
    struct Case {
        const char* what;
        float alpha;
        std::vector<std::pair<WzRect, int>> texts;  // rectangle, scan index
        std::vector<WzRect> textBoxes;              // drawn before the image
        int expected;
    } cases[] = {
        {"alpha 0.6 keeps its place", 0.6f, {}, {}, kBehind},
        {"alpha 0.61 alone comes to the front", 0.61f, {}, {}, 3814},
        {"text drawn before it", 1.0f, {{kOver, 0}}, {}, 3814},
        {"text drawn after it", 1.0f, {{kOver, 2}}, {}, kBehind},
        {"text drawn after it elsewhere", 1.0f, {{kElsewhere, 2}}, {}, 3814},
        {"a text box over it, drawn before", 1.0f, {}, {kOver}, kBehind},
    };
    // A fresh page per case keeps one case's reordering and counters from reaching the next.
    for (const Case& c : cases) {
        WzDocxPage* p = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        // The image has scan index 1, so text at 0 counts as drawn before it and text at 2 as
        // drawn after it.
        TestDrawing* image = Add(p->imageArray, NewImage(kPicture, 1, kBehind, c.alpha));
        for (const auto& text : c.texts) Add(p->runTextArray, NewText(text.first, text.second));
        // Text boxes are shapes at scan index 0, drawn before the image; one over the image still
        // keeps the image behind.
        for (WzRect box : c.textBoxes) Add(p->textBoxArray, NewShape(box, 0, 1));
        // The reordering writes the new z index into the image through the pointer Add returned.
        p->_insertFloatRunPicts();
        EXPECT_EQ(image->pictZIndex, c.expected) << c.what;
        p->release();
    }
}

// The shape (scan 0) lies under the image (scan 1), while the lone shape at z 7 overlaps neither;
// each ends with a literal index checked below.
TEST_F(WzDocxPageTest, AShapeUnderALaterImageStaysBehindIt) {
    TestDrawing* shape = Add(page->pathArray, NewShape(kPicture, 0, kBehind));
    TestDrawing* image = Add(page->imageArray, NewImage(kOver, 1, kBehind + 1));
    TestDrawing* lone = Add(page->pathArray, NewShape(kElsewhere, 2, 7));
    page->_insertFloatRunPicts();
    EXPECT_EQ(shape->pictZIndex, kBehind);
    EXPECT_EQ(image->pictZIndex, 3815);  // the shape was drawn before it
    EXPECT_EQ(lone->pictZIndex, 251661312 - 7);
}

// Text-box content holding a number of text runs.
struct RunsContent : WzDocxObject, WzDocxTextBoxContent {
    // The array is autoreleased, so the caller does not own it and the garbager frees it on clean.
    explicit RunsContent(int n) : count(n) {}
    WzArray* collectAllRunTextArray() override {
        WzArray* runs = new WzArray();
        for (int i = 0; i < count; ++i) Add(runs, new WzDocxRunText());
        runs->autorelease();
        return runs;
    }
    int count;
};

// A turned word drawn before text that lies under it (a form's watermark
// across its answer lines) goes behind the text, at its own place among the
// drawings; one that the page draws over the text stays in front of it.
TEST_F(WzDocxPageTest, ATextPathGoesBehindTextDrawnAfterItOverIt) {
    // kOwnBehind is the word's own behindTextZIndex, five past the first picture index, so each
    // case shows which of the two indices the page chose.
    constexpr int kFront = 1, kOwnBehind = kBehind + 5;
    // A word 300 by 60 points turned an eighth of a turn about (250, 300):
    // it reaches from (123, 173) to (377, 427), its unturned frame only
    // from 270 points down.
    constexpr WzRect kWord = {{100, 270}, {300, 60}};
    // kUnderTurnedOnly lies above the unturned frame, which starts 270 down, but inside the turned
    // reach of 173 to 427; kAcross lies inside both.
    constexpr WzRect kUnderTurnedOnly = {{150, 200}, {30, 10}};
    constexpr WzRect kAcross = {{150, 295}, {40, 10}};
    const struct {
        const char* what;
        std::vector<std::pair<WzRect, int>> texts;  // rectangle, scan index
        int expected;
    } cases[] = {
        {"text drawn after it over it", {{kElsewhere, 2}, {kAcross, 3}}, kOwnBehind},
        {"text drawn after it under its turned frame only", {{kUnderTurnedOnly, 2}}, kOwnBehind},
        {"text drawn before it over it", {{kAcross, 0}}, kFront},
        {"text drawn after it elsewhere", {{kElsewhere, 2}}, kFront},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxPage* p = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        WzDocxRunTextPath* word = new WzDocxRunTextPath();
        word->pictInfo = new WzDocxTextPathInfo();
        word->pictInfo->displayX = kWord.origin.x;
        word->pictInfo->displayY = kWord.origin.y;
        word->pictInfo->displayWidth = kWord.size.width;
        word->pictInfo->displayHeight = kWord.size.height;
        word->pictInfo->rotation = 315;
        // Scan index 1 puts text at 0 before the word and text at 2 or 3 after it.
        word->pdfScanIndex = 1;
        word->pictZIndex = kFront;
        word->behindTextZIndex = kOwnBehind;
        Add(p->textPathArray, word);
        for (const auto& text : c.texts) Add(p->runTextArray, NewText(text.first, text.second));
        p->_insertFloatRunPicts();
        EXPECT_EQ(word->pictZIndex, c.expected);
        p->release();
    }
}

// Traced: boxes of 2 and 1 runs give 3 against 2 main runs, so 90; boxes of 1 and 2 give 3 against
// 3, not more, so 0; a lone box of 2 runs is not more than two, so 0.
TEST(WzDocxPage_, DominantTextBoxRotationNeedsMoreThanTwoBoxRunsAndMoreThanTheMainText) {
    struct Case {
        std::vector<int> boxRuns;  // per text box, each turned by 90 degrees
        int mainRuns;
        int rotation;
    } cases[] = {{{2, 1}, 2, 90}, {{3}, 0, 90}, {{2}, 0, 0}, {{1, 2}, 3, 0}, {{}, 0, 0}};
    for (const Case& c : cases) {
        WzDocxPage* page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
        for (int runs : c.boxRuns) {
            WzDocxRunTextBox* box = Add(page->textBoxArray, new WzDocxRunTextBox());
            box->pictInfo->rotation = 90;
            // Each box's content reports its runs through RunsContent::collectAllRunTextArray.
            Add(box->paragraphs, new RunsContent(runs));
        }
        for (int i = 0; i < c.mainRuns; ++i) Add(page->runTextArray, new WzDocxRunText());
        EXPECT_EQ(page->autoRotationOfPDFPage(), c.rotation) << c.boxRuns.size() << " boxes, " << c.mainRuns;
        page->release();
        // Cleaning per case frees the arrays RunsContent autoreleased before the next page is
        // built.
        WzGarbager::SharedGarbager()->clean();
    }
}

TEST_F(WzDocxPageTest, PipelineDropsHiddenDrawingsAndRenumbersTheDrawingOrder) {
    WzDocxRunText* late = Add(page->runTextArray, NewText(kOver, 9));
    WzDocxRunText* early = Add(page->runTextArray, NewText(kOver, 2));
    TestDrawing* hidden = NewImage(kPicture, 1, kBehind);
    // A discarded drawing is the one processPDFPage removes, leaving imageArray with one image.
    hidden->isDiscarded = true;
    Add(page->imageArray, hidden);
    TestDrawing* image = Add(page->imageArray, NewImage(kPicture, 5, kBehind));
    // The box shares scan index 5 with the image; renumbering puts the box first.
    TestDrawing* box = Add(page->textBoxArray, NewShape(kElsewhere, 5, 1));  // ties with the image
    TestDrawing* shape = Add(page->pathArray, NewShape(kElsewhere, 0, kBehind + 1));
    // The old language string is released before the new owned one is assigned; processing then
    // sets it back to en-US.
    early->language->release();
    early->language = WzString::InitWithChars("de-DE");
    // Text that layout keeps: not blank, and no copy of the other run.
    for (WzDocxRunText* run : {late, early}) run->setRunText(WzString::withChars(run == late ? "late" : "early"));

    // Renumbering traced: shape 0, early run (2) 1, box and image (5) 2 and 3, late run (9) 4; the
    // discarded image at 1 takes no number.
    page->processPDFPage(false);

    EXPECT_EQ(page->imageArray->count, 1);
    EXPECT_EQ(shape->pdfScanIndex, 0);
    EXPECT_EQ(early->pdfScanIndex, 1);
    EXPECT_EQ(box->pdfScanIndex, 2);  // text boxes come first on a tie
    EXPECT_EQ(image->pdfScanIndex, 3);
    EXPECT_EQ(late->pdfScanIndex, 4);
    EXPECT_EQ(page->runTextArray->objectAtIndex(0), early);
    EXPECT_EQ(early->textScanIndex, 0);
    EXPECT_EQ(late->textScanIndex, 1);
    EXPECT_EQ(late->textScanIndexCount, 1);
    EXPECT_STREQ(early->language->UTF8String(), "en-US");
    EXPECT_EQ(page->autoRotationOfPDFPage(), 0);
}

TEST_F(WzDocxPageTest, WritesItsBookmarkPairToXMLAndNothingToText) {
    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { page->writePageWithXMLWriter(writer); });
    // The bookmark's id and name are the page index, 2, set in SetUp.
    EXPECT_EQ(xml, "<w:bookmarkStart w:id=\"2\" w:name=\"2\"/><w:bookmarkEnd w:id=\"2\"/>");
    std::string report;
    // An empty paragraph is appended so the checked body fragment holds a paragraph after the
    // bookmark pair.
    EXPECT_TRUE(DocxFragmentCheck::validateBody(xml + "<w:p/>", &report)) << report;
    EXPECT_EQ(CaptureDocxText([&](WzTextFileWriter* writer) { page->writePageWithTextWriter(writer); }), "");
}

TEST_F(WzDocxPageTest, APageWithoutTextGetsOneBlankSection) {
    // A page with no runs at all still gets one section that spans the whole page and is both its
    // head and its foot.
    page->processPDFPage(false);
    ASSERT_EQ(page->pageSectionArray->count, 1);
    auto* section = dynamic_cast<WzDocxPageSection*>(page->pageSectionArray->objectAtIndex(0));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->page, page);
    EXPECT_EQ(section->sectionArea, WzDocx_SectionArea_Page);
    EXPECT_EQ(section->isDocumentFirstPage, page->isDocumentFirstPage);
    EXPECT_EQ(section->isDocumentLastPage, page->isDocumentLastPage);
    EXPECT_TRUE(section->isPageHeadSection);
    EXPECT_TRUE(section->isPageFootSection);
    EXPECT_NE(section->firstParagraph(false), nullptr);
    const std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) { page->writePageWithXMLWriter(writer); });
    EXPECT_NE(xml.find("<w:p>"), std::string::npos) << xml;
    std::string report;
    EXPECT_TRUE(DocxFragmentCheck::validateBody(xml, &report)) << report << xml;
    // Processing again must not add a section, so the pipeline can run twice on one page.
    page->processPDFPage(false);  // a second pass adds no second section
    EXPECT_EQ(page->pageSectionArray->count, 1);
}

// LibreOffice lays out a section begun by a continuous break, in a document
// of several sections, as a section of its own, and measures the drawings
// anchored to its first paragraph from below that paragraph's spacing
// before; a section begun by a page break, or a document's only section, from
// above it. Each layout lists what the page writes in order, '|' between the
// page's sections: p a paragraph, b a blank paragraph ending no section, c and
// n a break ending a section begun by a continuous or a page break, C and N the
// same as the document's last section properties.
TEST_F(WzDocxPageTest, TheFirstParagraphOfASectionBegunByAContinuousBreakIsMeasuredBelowItsSpacing) {
    struct Case {
        const char* what;
        bool firstPage, lastPage;
        const char* layout;
        const char* marked;  // per paragraph, in order
    };
    const Case cases[] = {
        {"the only section of a one-page document", true, true, "ppC", "00"},
        {"columns, then a band, on a first page", true, false, "ppc|pc", "101"},
        {"a page begun by a page break, then columns", false, false, "ppn|pc", "001"},
        {"the document's last section, begun by a continuous break", false, true, "pn|ppC", "010"},
        {"a blank paragraph before the first one", true, false, "bpc|pc", "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WzDocxPage* sheet = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, c.firstPage, c.lastPage);
        std::vector<WzDocxParagraph*> paragraphs;
        WzDocxPageSection* section = nullptr;
        // Builds a blank paragraph or a section-properties object with the section type and
        // visibility that its layout letter stands for.
        auto property = [](int kind, WzDocx_PPr_SectType type, bool visible) {
            WzDocxProperty* made = new WzDocxProperty();
            made->kind = kind;
            made->sectProperty.type = type;
            made->sectProperty.visible = visible;
            return made;
        };
        for (const char* at = c.layout; *at != '\0'; ++at) {
            // A section opens before the first letter and at each '|'; the '|' itself adds no
            // object.
            if (section == nullptr || *at == '|') {
                section = new WzDocxPageSection();
                section->xmlObjectArray = new WzArray();
                sheet->pageSectionArray->addObject(section);
                section->release();
                if (*at == '|') continue;
            }
            WzObject* object = nullptr;
            switch (*at) {
            case 'p': {
                WzDocxParagraph* paragraph = new WzDocxParagraph();
                paragraph->pProperty.spacing.line = 12;
                paragraph->pProperty.spacing.before = 5;
                paragraphs.push_back(paragraph);
                object = paragraph;
                break;
            }
            case 'b': object = property(WzDocxProperty::KindBlankParagraph, WzDocx_SectType_Continuous, false); break;
            case 'c': object = property(WzDocxProperty::KindBlankParagraph, WzDocx_SectType_Continuous, true); break;
            case 'n': object = property(WzDocxProperty::KindBlankParagraph, WzDocx_SectType_None, true); break;
            case 'C': object = property(WzDocxProperty::KindSectionProperties, WzDocx_SectType_Continuous, true); break;
            case 'N': object = property(WzDocxProperty::KindSectionProperties, WzDocx_SectType_None, true); break;
            }
            section->xmlObjectArray->addObject(object);
            object->release();
        }
        // The XML is thrown away: writing is what sets startsTextSection on each paragraph.
        CaptureDocxXML([&](WzXMLFileWriter* writer) { sheet->writePageWithXMLWriter(writer); });
        std::string marked;
        for (WzDocxParagraph* paragraph : paragraphs) {
            marked += paragraph->startsTextSection ? '1' : '0';
            // Traced for "ppc|pc": the first paragraph of each section is marked, so it anchors
            // from 0, and the middle one from its 5 points before.
            EXPECT_FLOAT_EQ(paragraph->anchorSpacingBefore(), paragraph->startsTextSection ? 0.0f : 5.0f);
        }
        EXPECT_EQ(marked, c.marked);
        sheet->release();
    }
}

class WzDocxPageImagesTest : public docxtest::ScratchTest {};

TEST_F(WzDocxPageImagesTest, ImageFilesAreRegisteredWithThePackageWriter) {
    docxtest::writeFile(path("a.png"), "png");
    // writeDocumentBegin must succeed before the page can register images with the document's
    // package writer.
    WzDocxDocument document(docxtest::autoreleasedPath(path("out.docx")), 1, docxtest::resourcesFolder());
    ASSERT_TRUE(document.writeDocumentBegin());
    WzDocxPage* page = new WzDocxPage({612, 792}, WzTransformIdentity, 1, 1, true, true);
    // The page points at a stack document, which outlives it because the page is released before
    // writeDocumentEnd.
    page->document = &document;
    WzDocxRunImage* found = Add(page->imageArray, new WzDocxRunImage());
    found->imagePath = WzString::InitWithChars(path("a.png").c_str());
    WzDocxRunImage* missing = Add(page->imageArray, new WzDocxRunImage());
    missing->imagePath = WzString::InitWithChars(path("gone.txt").c_str());
    missing->imageRelationshipId = WzString::InitWithChars("rIdOld");
    WzDocxRunImage* pathless = Add(page->imageArray, new WzDocxRunImage());

    // Only the image whose file exists gets a relationship id; the missing file's old id is
    // cleared, and a run with no path gets none.
    page->processPDFPage(false);
    ASSERT_NE(found->imageRelationshipId, nullptr);
    EXPECT_STRNE(found->imageRelationshipId->UTF8String(), "");
    EXPECT_EQ(missing->imageRelationshipId, nullptr);
    EXPECT_EQ(pathless->imageRelationshipId, nullptr);
    page->release();
    EXPECT_TRUE(document.writeDocumentEnd());
    EXPECT_TRUE(document.packetZipFileIfNeed());
}

}  // namespace
