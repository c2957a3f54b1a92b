#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "DocxFragmentCheck.h"
#include "DocxTestSupport.h"
#include "DocxXMLCapture.h"
#include "WzDocxRunTab.h"
#include "WzDocxRunText.h"
#include "WzDocxUtilities.h"
#include "WzString.h"
#include "WzTextFileWriter.h"

namespace {

const std::string kDefaultProperties =
    "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\" "
    "w:eastAsia=\"Times New Roman\"/><w:noProof/><w:color w:val=\"000000\"/>";
const std::string kDefaultSize = "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>";

// The run properties of a default run with the given character spacing
// element (may be empty).
std::string runProperties(const std::string& spacing) {
    return "<w:rPr>" + kDefaultProperties + spacing + kDefaultSize + "</w:rPr>";
}

std::string xmlOf(WzDocxObject* run) {
    return CaptureDocxXML([run](WzXMLFileWriter* writer) { run->writeWithXMLWriter(writer); });
}

std::string textOf(WzDocxObject* run) {
    static int serial = 0;
    std::string path = ::testing::TempDir() + "wz-run-text-" + std::to_string(getpid()) + "-" +
                       std::to_string(++serial) + ".txt";
    WzTextFileWriter* writer = new WzTextFileWriter(WzString::withChars(path.c_str()), false);
    run->writeWithTextWriter(writer, true);
    EXPECT_TRUE(writer->closeFile());
    writer->release();
    std::string text = docxtest::readFile(path);
    std::remove(path.c_str());
    return text;
}

WzDocxRunText* textRun(const char* text, float spacing = 0) {
    WzDocxRunText* run = new WzDocxRunText();
    run->setRunText(WzString::withChars(text));
    run->textSpacing = spacing;
    return run;
}

// Every fragment written by a test goes into one body checked as a package.
class WzDocxRunTextTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (!body.empty()) {
            std::string report;
            EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << body;
        }
        WzGarbager::SharedGarbager()->clean();
    }
    // The run's XML, kept for the package check inside a paragraph.
    std::string write(WzDocxObject* run) {
        std::string xml = xmlOf(run);
        body += "<w:p>" + xml + "</w:p>";
        return xml;
    }
    std::string body;
};

TEST_F(WzDocxRunTextTest, ANewRunAndItsBlankFlags) {
    WzDocxRunText* run = new WzDocxRunText();
    EXPECT_STREQ(run->text->UTF8String(), "");
    EXPECT_STREQ(run->language->UTF8String(), "en-US");
    EXPECT_EQ(run->textScanIndexCount, 1);
    EXPECT_STREQ(run->className(), "WzDocxRunText");
    EXPECT_STREQ(run->idClassName(), "P13WzDocxRunText");

    run->setRunText(WzString::withChars(" a "));
    EXPECT_TRUE(run->startsWithBlank && run->endsWithBlank);
    run->setRunText(WzString::withChars("a"));  // a failed test keeps the flag
    EXPECT_TRUE(run->startsWithBlank && run->endsWithBlank);
    run->setRunText(WzString::withChars(""));
    EXPECT_FALSE(run->startsWithBlank || run->endsWithBlank);
    run->setRunText(WzString::withChars("b "));
    EXPECT_TRUE(!run->startsWithBlank && run->endsWithBlank);
    run->setRunText(nullptr);
    EXPECT_STREQ(run->text->UTF8String(), "");
    EXPECT_FALSE(run->endsWithBlank);

    // The run keeps a copy of its own, also when given its own text.
    WzString* given = WzString::withChars("given");
    run->setRunText(given);
    given->appendChars(" later");
    EXPECT_STREQ(run->text->UTF8String(), "given");
    run->setRunText(run->text);
    EXPECT_STREQ(run->text->UTF8String(), "given");
    run->release();
}

// A run made to be compared only holds the text it is given instead of a
// copy, and is otherwise the run the copying constructor makes.
TEST_F(WzDocxRunTextTest, ARunSharingItsTextIsTheRunMadeWithACopy) {
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    rPr.sz = 17;
    rPr.bold = true;
    for (const char* chars : {static_cast<const char*>(nullptr), "", "a", " a", "a ", " "}) {
        for (const char* language : {static_cast<const char*>(nullptr), "fr-FR"}) {
            SCOPED_TRACE(std::string(chars ? chars : "(none)") + "/" + (language ? language : "(none)"));
            WzString* given = chars ? WzString::withChars(chars) : nullptr;
            WzString* lang = language ? WzString::withChars(language) : nullptr;
            const int held = given ? given->retainCount() : 0;
            WzDocxRunText* copied = new WzDocxRunText(rPr, given, lang);
            {
                WzDocxRunText shared(rPr, given, lang, WzDocxRunText::SharedText{});
                if (given) {
                    EXPECT_EQ(shared.text, given);
                }
                EXPECT_STREQ(shared.text->UTF8String(), copied->text->UTF8String());
                EXPECT_STREQ(shared.language->UTF8String(), copied->language->UTF8String());
                EXPECT_EQ(shared.startsWithBlank, copied->startsWithBlank);
                EXPECT_EQ(shared.endsWithBlank, copied->endsWithBlank);
                EXPECT_EQ(0, std::memcmp(&shared.rProperty, &copied->rProperty, sizeof rPr));
                EXPECT_EQ(shared.spaceWidth, copied->spaceWidth);
                EXPECT_EQ(shared.standardSpaceWidth, copied->standardSpaceWidth);
                EXPECT_EQ(shared.textWidth, copied->textWidth);
                EXPECT_EQ(shared.insideSpacing, copied->insideSpacing);
                EXPECT_EQ(shared.textSpacing, copied->textSpacing);
                EXPECT_EQ(shared.blankBehind, copied->blankBehind);
                EXPECT_EQ(shared.textScanIndexCount, copied->textScanIndexCount);
                EXPECT_EQ(shared.secondScanIndex, copied->secondScanIndex);
                EXPECT_EQ(shared.pdfScanIndexCount, copied->pdfScanIndexCount);
            }
            if (given) {
                EXPECT_EQ(given->retainCount(), held);
            }
            copied->release();
        }
    }
}

TEST_F(WzDocxRunTextTest, TextSpacingIsSpreadOverTheCharacters) {
    struct Case {
        const char* text;
        float textSpacing;
        const char* spacing;  // w:spacing value, null for none
    };
    const Case cases[] = {
        {"a", 2, "40"}, {"abcd", 2, "10"}, {"", 2, "40"}, {"abc", 1.5, "10"},
        {"\xC3\xA9\xC3\xA9", 2, "20"},  // two characters of two bytes each
        {"abc", 0, nullptr},
    };
    for (const Case& c : cases) {
        WzDocxRunText* run = textRun(c.text, c.textSpacing);
        std::string spacing = c.spacing ? std::string("<w:spacing w:val=\"") + c.spacing + "\"/>" : "";
        std::string text = *c.text ? std::string("<w:t>") + c.text + "</w:t>" : "<w:t></w:t>";
        EXPECT_EQ(write(run), "<w:r>" + runProperties(spacing) + text + "</w:r>") << c.text;
        run->release();
    }
}

TEST_F(WzDocxRunTextTest, TextIsEscapedAndBlanksAtEitherEndAreKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"a<b&\"c\"", "<w:t>a&lt;b&amp;&quot;c&quot;</w:t>"},
        {"inner blank", "<w:t>inner blank</w:t>"},
        {" leading", "<w:t xml:space=\"preserve\"> leading</w:t>"},
        {"trailing ", "<w:t xml:space=\"preserve\">trailing </w:t>"},
        {" ", "<w:t xml:space=\"preserve\"> </w:t>"},
    };
    for (const auto& c : cases) {
        WzDocxRunText* run = textRun(c.first);
        EXPECT_EQ(write(run), "<w:r>" + runProperties("") + c.second + "</w:r>") << c.first;
        EXPECT_EQ(textOf(run), c.first);
        run->release();
    }
    WzDocxRunText* empty = textRun("");
    EXPECT_EQ(textOf(empty), "");
    empty->release();
}

// A parenthesis the page draws 1.8 times its size is written at that size,
// lowered so that its middle stands on the formula's axis; blanks beside
// it stay at the run's size, and the text is unchanged. A run drawn at its
// size is written as one.
TEST_F(WzDocxRunTextTest, DelimitersDrawnTallAreWrittenAtTheSizeDrawn) {
    const std::string tall = "<w:rPr>" + kDefaultProperties +
                             "<w:position w:val=\"-4\"/><w:sz w:val=\"36\"/><w:szCs w:val=\"36\"/></w:rPr>";
    const std::string small = "<w:rPr>" + kDefaultProperties + "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>";
    const struct {
        const char* text;
        float drawnHeight;
        std::string written;
    } cases[] = {
        {"(", 1.8f, "<w:r>" + tall + "<w:t>(</w:t></w:r>"},
        {"( ", 1.8f,
         "<w:r>" + tall + "<w:t>(</w:t></w:r><w:r>" + small + "<w:t xml:space=\"preserve\"> </w:t></w:r>"},
        {" )", 1.8f,
         "<w:r>" + small + "<w:t xml:space=\"preserve\"> </w:t></w:r><w:r>" + tall + "<w:t>)</w:t></w:r>"},
        {" ", 1.8f, "<w:r>" + small + "<w:t xml:space=\"preserve\"> </w:t></w:r>"},
        {"( ", 0, "<w:r>" + small + "<w:t xml:space=\"preserve\">( </w:t></w:r>"},
        {"(", NAN, "<w:r>" + small + "<w:t>(</w:t></w:r>"},
    };
    for (const auto& c : cases) {
        WzDocxRunText* run = textRun(c.text);
        run->rProperty.sz = 10;
        run->rProperty.drawnHeight = c.drawnHeight;
        EXPECT_EQ(write(run), c.written) << c.text << " " << c.drawnHeight;
        EXPECT_EQ(textOf(run), c.text);
        run->release();
    }
}

// A reader draws a script at 58 % of its written size: a script is written
// so large that it comes out at the size the page draws it in (7 points:
// 12), no smaller than the 8 points scripts are written at; a run on the
// base line, or a script of no known size, keeps its size. It grows past
// its size only within the room the page gives it: none where the page
// sets it narrow, or where a letter alone is pulled back by all of its
// width (the reader draws no negative spacing on it).
TEST_F(WzDocxRunTextTest, ScriptsAreWrittenAtTheSizeTheReaderDrawsAtThePages) {
    const struct {
        WzDocx_RPr_Script script;
        float scriptSize;
        const char* text;
        float textWidth, textSpacing;
        const char* written;
    } cases[] = {
        {WzDocx_Script_Superscript, 7, "x", 50, 0, "24"},
        {WzDocx_Script_Subscript, 5.8f, "x", 50, 0, "20"},
        {WzDocx_Script_Superscript, 2, "x", 50, 0, "16"},
        {WzDocx_Script_Superscript, 0, "x", 50, 0, "20"},
        {WzDocx_Script_Superscript, NAN, "x", 50, 0, "20"},
        {WzDocx_Script_Baseline, 7, "x", 50, 0, "20"},
        {WzDocx_Script_Superscript, 7, "xy", 0.5f, 0, "20"},
        {WzDocx_Script_Superscript, 7, "xy", NAN, 0, "20"},
        {WzDocx_Script_Superscript, 7, "x", 4, -4, "20"},
        {WzDocx_Script_Superscript, 7, "xy", 50, -49, "24"},  // spacing the reader draws
    };
    for (const auto& c : cases) {
        WzDocxRunText* run = textRun(c.text, c.textSpacing);
        run->textWidth = c.textWidth;
        run->rProperty.sz = 10;
        run->rProperty.scrpit = c.script;
        run->rProperty.scriptSize = c.scriptSize;
        const std::string sz = std::string("<w:sz w:val=\"") + c.written + "\"/>";
        EXPECT_NE(write(run).find(sz), std::string::npos) << c.script << " " << c.scriptSize << " " << c.text << " " << c.textWidth << " " << write(run);
        run->release();
    }
}

TEST_F(WzDocxRunTextTest, CopiesAndFrames) {
    WzDocxRunText* run = textRun(" word ", 3);
    run->setPdfScanIndex(5);
    run->ctmInfo.frame = {{10, 20}, {30, 12}};
    run->rProperty.bold = true;
    run->spaceWidth = 2.5f;
    run->textWidth = 28;
    run->textObjectIndex = 4;
    run->ShowTextIndex = 6;
    run->textScanIndex = 9;
    run->textScanIndexCount = 2;
    run->startsWithBlank = false;  // layout may have changed the flags
    run->language->appendChars("-x");
    WzDocxRunText* copy = run->copy();
    EXPECT_STREQ(copy->text->UTF8String(), " word ");
    EXPECT_NE(copy->text, run->text);
    EXPECT_STREQ(copy->language->UTF8String(), "en-US-x");
    EXPECT_FALSE(copy->startsWithBlank);
    EXPECT_TRUE(copy->endsWithBlank);
    EXPECT_TRUE(copy->rProperty.bold);
    EXPECT_EQ(copy->pdfScanIndex, 5);
    EXPECT_EQ(copy->textSpacing, 3);
    EXPECT_EQ(copy->spaceWidth, 2.5f);
    EXPECT_EQ(copy->textWidth, 28);
    EXPECT_EQ(copy->textObjectIndex, 4);
    EXPECT_EQ(copy->ShowTextIndex, 6);
    EXPECT_EQ(copy->textScanIndex, 9);
    EXPECT_EQ(copy->textScanIndexCount, 2);
    WzRect frame = copy->displayRect();
    EXPECT_TRUE(frame.origin.x == 10 && frame.origin.y == 20 && frame.size.width == 30 && frame.size.height == 12);
    copy->release();
    run->release();
}

TEST_F(WzDocxRunTextTest, TabRuns) {
    WzDocxRunTab* tab = WzDocxRunTab::RunTapWithTabPostion(36.4f, 12);
    EXPECT_EQ(tab->tabPosition, 36.4f);
    EXPECT_EQ(tab->tabGap, 12);
    EXPECT_STREQ(tab->className(), "WzDocxRunTab");
    EXPECT_STREQ(tab->idClassName(), "P12WzDocxRunTab");
    WzRect rect = tab->displayRect();
    EXPECT_TRUE(rect.size.width == 0 && rect.size.height == 0 && rect.origin.x == 0);

    tab->rProperty.italic = true;
    EXPECT_EQ(write(tab), "<w:r><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
                          "w:cs=\"Times New Roman\" w:eastAsia=\"Times New Roman\"/><w:i/>"
                          "<w:noProof/><w:color w:val=\"000000\"/>" +
                              kDefaultSize + "</w:rPr><w:tab/></w:r>");
    EXPECT_EQ(textOf(tab), "  ");

    std::string stop = CaptureDocxXML([tab](WzXMLFileWriter* writer) { tab->writeTabPropertyWithXMLWriter(writer); });
    EXPECT_EQ(stop, "<w:tab w:val=\"left\" w:pos=\"728\"/>");
    body += "<w:p><w:pPr><w:tabs>" + stop + "</w:tabs></w:pPr></w:p>";

    WzDocxRunTab* copy = tab->copy();
    EXPECT_EQ(copy->tabPosition, 36.4f);
    EXPECT_EQ(copy->tabGap, 12);
    EXPECT_TRUE(copy->rProperty.italic);
    copy->release();
    tab->release();
}

}  // namespace
