/*
 * Checks the writers of run and paragraph properties in WzDocxUtilities by capturing the XML each
 * one writes and comparing it with expected fragment text. Small helpers turn a property struct
 * into captured XML. The fixture also appends every fragment to one body, which TearDown hands to
 * DocxFragmentCheck::validateBody, so each expectation is checked both as exact text and as part
 * of a package that must validate. The tests cover defaults, full property sets, right-to-left
 * layout, raised runs, font-name trimming, East Asian font classes, rounding and clamping of
 * numbers, indents and alignments, the IsSameWrittenRPr comparison and the text-path style string.
 */
#include "DocxFragmentCheck.h"
#include "DocxXMLCapture.h"
#include "WzDocxUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>
#include <string>

namespace {

// Only the w:rPr element is captured, with no surrounding run, so callers must wrap it before it
// can be validated.
std::string runXML(const WzDocx_RPr& rPr) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) { WzDocxUtilities::WriteRProperty(rPr, writer); });
}

// Captures the w:pPr element alone; every test passes the same constant 3 through unchanged.
std::string paragraphXML(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr, const WzDocx_SectPr& sectPr,
                         const WzDocx_Tabs& tabs) {
    return CaptureDocxXML([&](WzXMLFileWriter* writer) {
        WzDocxUtilities::WritePProperty(pPr, rPr, sectPr, tabs, 3, writer);
    });
}

// Builds the w:rFonts element with one name in all four slots; the East Asian test builds its own
// because there the slots differ.
std::string fonts(const std::string& name) {
    return "<w:rFonts w:ascii=\"" + name + "\" w:hAnsi=\"" + name + "\" w:cs=\"" + name +
           "\" w:eastAsia=\"" + name + "\"/>";
}

// The expected output for defaultRProperty: Times New Roman at 24 half points, black, with
// w:noProof.
const std::string kDefaultRunXML = "<w:rPr>" + fonts("Times New Roman") +
                                   "<w:noProof/><w:color w:val=\"000000\"/>"
                                   "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/></w:rPr>";

// Every fragment a test writes goes into one body that must pass the
// package checker: run properties inside a run, paragraph properties and
// whole paragraphs as they are.
class WzDocxRunWriters : public ::testing::Test {
protected:
    // Returns the bare w:rPr so tests can compare it exactly, while the body gets it wrapped in a
    // paragraph and run so the checker sees it in a legal place.
    std::string run(const WzDocx_RPr& rPr) {
        std::string xml = runXML(rPr);
        body += DocxFragmentCheck::paragraphWithRun("", xml);
        return xml;
    }
    std::string paragraph(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr, const WzDocx_SectPr& sectPr,
                          const WzDocx_Tabs& tabs = WzDocx_Tabs()) {
        std::string xml = paragraphXML(pPr, rPr, sectPr, tabs);
        // The writer emits only w:pPr, so the paragraph element is added here before it goes into
        // the body.
        body += "<w:p>" + xml + "</w:p>";
        return xml;
    }
    std::string blankParagraph(const WzDocx_PPr& pPr, const WzDocx_RPr& rPr, const WzDocx_SectPr& sectPr) {
        std::string xml = CaptureDocxXML([&](WzXMLFileWriter* writer) {
            WzDocxUtilities::Write1BlankParagraphWithProperty(pPr, rPr, sectPr, writer);
        });
        // Write1BlankParagraphWithProperty already writes the whole w:p, so it goes into the body
        // as it is.
        body += xml;
        return xml;
    }
    // Runs after every test, including one that wrote nothing, so an empty body must also pass; on
    // failure the report and the whole body are printed.
    void TearDown() override {
        std::string report;
        EXPECT_TRUE(DocxFragmentCheck::validateBody(body, &report)) << report << "\n" << body;
    }

    const WzDocx_RPr defaultRun = WzDocxUtilities::defaultRProperty();
    const WzDocx_PPr defaultParagraph = WzDocxUtilities::defaultPProperty();
    // The section most paragraphs use; FullParagraphProperties sets visible on a copy to get a
    // w:sectPr written.
    const WzDocx_SectPr hiddenSection = WzDocxUtilities::defaultSectPropertyHiden();
    std::string body;
};

TEST_F(WzDocxRunWriters, DefaultAndFullRunProperties) {
    EXPECT_EQ(run(defaultRun), kDefaultRunXML);

    WzDocx_RPr rPr = defaultRun;
    WzDocxCopyText(rPr.ascii, "Arial Bold");
    rPr.bold = rPr.italic = true;
    rPr.strikethrough = 1;
    rPr.underline = WzDocx_Underline_Single;
    rPr.color = {255, 0, 0, 255};
    rPr.spacing = 0.13f;
    rPr.scale = 90;
    rPr.sz = 10.5f;
    rPr.scrpit = WzDocx_Script_Subscript;
    rPr.highlight = true;
    rPr.highlightColor = {255, 200, 0, 255};
    // Trace: size 10.5 doubles to 21 half points, and spacing 0.13 times 20 is 2.6, which rounds
    // to 3. "Bold" is dropped from the font because bold is set, and the underline takes the run
    // colour. This highlight colour becomes a w:shd fill, while the named yellow below is written
    // as w:highlight. The order is bold, italic, strike, noProof, color, spacing, w, sz, u, shd,
    // vertAlign.
    EXPECT_EQ(run(rPr), "<w:rPr>" + fonts("Arial") +
                            "<w:b/><w:bCs/><w:i/><w:strike w:val=\"true\"/><w:noProof/>"
                            "<w:color w:val=\"FF0000\"/><w:spacing w:val=\"3\"/><w:w w:val=\"90\"/>"
                            "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"
                            "<w:u w:val=\"single\" w:color=\"FF0000\"/>"
                            "<w:shd w:fill=\"FFC800\" w:color=\"auto\" w:val=\"clear\"/>"
                            "<w:vertAlign w:val=\"subscript\"/></w:rPr>");

    rPr.highlightColor = {255, 255, 0, 255};  // a highlight colour Word names
    rPr.underline = static_cast<WzDocx_RPr_UnderlineStyle>(5);  // no name: single
    rPr.scrpit = static_cast<WzDocx_RPr_Script>(3);             // no name: baseline
    // Out-of-range enum values are shown to fall back to a single underline and to no w:vertAlign,
    // and the named colour turns the shading into w:highlight placed right after the size.
    std::string xml = run(rPr);
    EXPECT_NE(xml.find("<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/><w:highlight w:val=\"yellow\"/>"
                       "<w:u w:val=\"single\" w:color=\"FF0000\"/></w:rPr>"),
              std::string::npos)
        << xml;
}

// A right-to-left paragraph is marked so, and a reader takes its left and
// right indents and alignments from its start, the right side: written
// swapped, they stand where the page has them.  Its runs of right-to-left
// text are marked as such, in the schema's place (after w:vertAlign).
TEST_F(WzDocxRunWriters, RightToLeftParagraphAndRun) {
    // The test pins w:rtl directly after w:vertAlign, and a default run writes no rtl at all.
    WzDocx_RPr rPr = defaultRun;
    rPr.rtl = true;
    rPr.scrpit = WzDocx_Script_Superscript;
    EXPECT_NE(run(rPr).find("<w:vertAlign w:val=\"superscript\"/><w:rtl/></w:rPr>"), std::string::npos);
    EXPECT_EQ(run(defaultRun).find("rtl"), std::string::npos);

    const struct {
        WzDocx_PPr_JC jc;
        bool bidi;
        const char* written;
    } cases[] = {
        {WzDocx_PPr_JC_Left, true, "<w:ind w:firstLine=\"1\" w:left=\"400\" w:right=\"200\"/><w:jc w:val=\"right\"/>"},
        {WzDocx_PPr_JC_Right, true, "<w:ind w:firstLine=\"1\" w:left=\"400\" w:right=\"200\"/><w:jc w:val=\"left\"/>"},
        {WzDocx_PPr_JC_Center, true, "<w:ind w:firstLine=\"1\" w:left=\"400\" w:right=\"200\"/><w:jc w:val=\"center\"/>"},
        {WzDocx_PPr_JC_Both, true, "<w:ind w:firstLine=\"1\" w:left=\"400\" w:right=\"200\"/><w:jc w:val=\"both\"/>"},
        {WzDocx_PPr_JC_Left, false, "<w:ind w:firstLine=\"1\" w:left=\"200\" w:right=\"400\"/><w:jc w:val=\"left\"/>"},
    };
    for (const auto& c : cases) {
        WzDocx_PPr pPr = defaultParagraph;
        pPr.ind = {0, 10, 20};
        pPr.jc = c.jc;
        pPr.bidi = c.bidi;
        const std::string xml = paragraph(pPr, defaultRun, hiddenSection);
        EXPECT_NE(xml.find(c.written), std::string::npos) << xml;
        // w:bidi must appear, directly before w:spacing, exactly when bidi is set.
        EXPECT_EQ(xml.find("<w:bidi/><w:spacing") != std::string::npos, c.bidi) << xml;
    }
}

// A run's raise is written in half points, in the schema's place (after
// the text scale, before the size); one that rounds to nothing, or is no
// number, is not written.
TEST_F(WzDocxRunWriters, RaisedAndLoweredRuns) {
    const struct {
        float position;
        const char* written;  // null: no w:position
    } cases[] = {
        {1.5f, "3"}, {-1, "-2"}, {0.75f, "2"}, {0.2f, nullptr}, {0, nullptr}, {NAN, nullptr}, {5000, "3168"},
    };
    // Trace in half points: 1.5 gives 3 and -1 gives -2. 0.75 gives 1.5, which rounds away from
    // zero to 2. 0.2 gives 0.4, which rounds to 0, so nothing is written, and a NaN is skipped as
    // well. 5000 is capped at the expected 3168.
    for (const auto& c : cases) {
        WzDocx_RPr rPr = defaultRun;
        rPr.scale = 90;
        rPr.position = c.position;
        const std::string xml = run(rPr);
        if (c.written == nullptr) {
            EXPECT_EQ(xml.find("<w:position"), std::string::npos) << c.position << ": " << xml;
        } else {
            // The scale of 90 lets the test pin w:position between w:w and w:sz.
            EXPECT_NE(xml.find(std::string("<w:w w:val=\"90\"/><w:position w:val=\"") + c.written +
                               "\"/><w:sz w:val=\"24\"/>"),
                      std::string::npos)
                << c.position << ": " << xml;
        }
    }
}

TEST_F(WzDocxRunWriters, FontNamesLoseTheStyleWordsTheFlagsSay) {
    struct Case {
        const char* ascii;
        bool bold, italic;
        const char* written;
    } cases[] = {
        {"Arial Bold", true, false, "Arial"},
        {"Arial Bold", false, false, "Arial Bold"},
        {"Arial BOLD", true, false, "Arial"},
        {"Times New Roman Regular", false, false, "Times New Roman"},
        {"ArialMT-BoldItalic", true, true, "ArialMT"},
        {"Verdana,Italic", false, true, "Verdana"},
        {"Helvetica-Oblique", false, true, "Helvetica"},
        {"宋体 粗体", true, false, "宋体 "},
        {"", false, false, "Arial"},
        {"", true, true, "Arial"},
        {"Bold", true, false, "Arial"},  // nothing left of the name
        {"a&b<c>", false, false, "a&amp;b&lt;c&gt;"},
    };
    // Per the table, a style word (Bold, Italic, Oblique, any case) is dropped only when its flag
    // is set, while Regular goes without a flag. An empty name, or one that becomes empty, is
    // written as Arial, and the name is XML-escaped.
    for (const Case& c : cases) {
        WzDocx_RPr rPr = defaultRun;
        WzDocxCopyText(rPr.ascii, c.ascii);
        rPr.bold = c.bold;
        rPr.italic = c.italic;
        std::string xml = run(rPr);
        // Matching at position 0 checks that w:rFonts opens the properties rather than just
        // appearing somewhere in them.
        EXPECT_EQ(xml.find("<w:rPr>" + fonts(c.written)), 0u) << c.ascii << ": " << xml;
    }
}

TEST_F(WzDocxRunWriters, EastAsianFontsSetTheirLatinTextInTheLatinFontOfTheirClass) {
    // A reader without Word's East Asian fonts drew their Latin text in its
    // Latin fallback, a fifth or more wider than the page.
    struct Case {
        const char* ascii;
        bool bold;
        const char *latin, *eastAsia;
    } cases[] = {
        {"SimSun", false, "Times New Roman", "SimSun"},
        {"SimSun Bold", true, "Times New Roman", "SimSun"},
        {"NSimSun", false, "Courier New", "NSimSun"},
        {"KaiTi", false, "Times New Roman", "KaiTi"},
        {"SimHei", false, "Arial", "SimHei"},
        {"Microsoft YaHei", false, "Arial", "Microsoft YaHei"},
        {"MS Mincho", false, "Times New Roman", "MS Mincho"},
        {"Arial", false, "Arial", "Arial"},
    };
    // The East Asian name stays in w:eastAsia while ascii, hAnsi and cs take a Latin font. SimSun,
    // KaiTi and MS Mincho map to Times New Roman, NSimSun to Courier New, and SimHei and Microsoft
    // YaHei to Arial. "Bold" is trimmed first, and a Latin font fills all four slots.
    for (const Case& c : cases) {
        WzDocx_RPr rPr = defaultRun;
        WzDocxCopyText(rPr.ascii, c.ascii);
        rPr.bold = c.bold;
        const std::string latin = c.latin;
        const std::string expected = "<w:rPr><w:rFonts w:ascii=\"" + latin + "\" w:hAnsi=\"" + latin + "\" w:cs=\"" +
                                     latin + "\" w:eastAsia=\"" + c.eastAsia + "\"/>";
        std::string xml = run(rPr);
        EXPECT_EQ(xml.find(expected), 0u) << c.ascii << ": " << xml;
    }
}

TEST_F(WzDocxRunWriters, SizesSpacingAndScale) {
    struct Case {
        float sz;
        WzDocx_RPr_Script script;
        float spacing, scale;
        const char* expected;  // what follows w:color
    } cases[] = {
        {10.5f, WzDocx_Script_Baseline, 0, 100, "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"},
        {6, WzDocx_Script_Baseline, 0, 100, "<w:sz w:val=\"12\"/><w:szCs w:val=\"12\"/>"},
        {6, WzDocx_Script_Superscript, 0, 100,
         "<w:sz w:val=\"16\"/><w:szCs w:val=\"16\"/><w:vertAlign w:val=\"superscript\"/>"},
        {9, WzDocx_Script_Superscript, 0, 100,
         "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/><w:vertAlign w:val=\"superscript\"/>"},
        {12, WzDocx_Script_Baseline, 0.13f, 100,
         "<w:spacing w:val=\"3\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"},
        {12, WzDocx_Script_Baseline, 0.125f, 100,  // 2.5 rounds away from zero
         "<w:spacing w:val=\"3\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"},
        {12, WzDocx_Script_Baseline, -0.12f, 100,  // condensing rounds down
         "<w:spacing w:val=\"-3\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"},
        {12, WzDocx_Script_Baseline, -0.1f, 100,
         "<w:spacing w:val=\"-2\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"},
        {12, WzDocx_Script_Baseline, 0, 90,
         "<w:w w:val=\"90\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"},
        // Values the schema cannot hold: the scale stops at 600 percent, a
        // size or spacing that is not a number is written as 0, a scale
        // that is not a number is left out.
        {12, WzDocx_Script_Baseline, 0, 900,
         "<w:w w:val=\"600\"/><w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/>"},
        {std::nanf(""), WzDocx_Script_Baseline, std::nanf(""), std::nanf(""),
         "<w:spacing w:val=\"0\"/><w:sz w:val=\"0\"/><w:szCs w:val=\"0\"/>"},
    };
    // Sizes double into half points; a 6 pt superscript is raised to 16 while a 9 pt one stays 18.
    // Spacing is multiplied by 20: positive values round away from zero and negative ones round
    // down, so -0.12 gives -2.4 and then -3, while -0.1 gives -2. A scale of 100 writes no w:w.
    for (const Case& c : cases) {
        WzDocx_RPr rPr = defaultRun;
        rPr.sz = c.sz;
        rPr.scrpit = c.script;
        rPr.spacing = c.spacing;
        rPr.scale = c.scale;
        // Comparing the whole w:rPr pins the order spacing, w, sz, szCs, vertAlign, and shows that
        // these values add nothing else.
        EXPECT_EQ(run(rPr), "<w:rPr>" + fonts("Times New Roman") +
                                "<w:noProof/><w:color w:val=\"000000\"/>" + c.expected + "</w:rPr>")
            << c.sz << " " << c.script << " " << c.spacing << " " << c.scale;
    }
}

TEST_F(WzDocxRunWriters, DefaultParagraphProperties) {
    const std::string expected =
        "<w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/>"
        "<w:ind w:firstLine=\"1\" w:left=\"0\"/><w:jc w:val=\"left\"/>" +
        kDefaultRunXML + "</w:pPr>";
    // The defaults write zero spacing before and after with an exact line of 240, a first-line
    // indent of 1 even though it is zero, left 0 with no right indent, and left alignment. The run
    // properties follow, and the hidden section writes nothing.
    EXPECT_EQ(paragraph(defaultParagraph, defaultRun, hiddenSection), expected);

    // The empty paragraph carries the same properties and nothing else.
    EXPECT_EQ(blankParagraph(defaultParagraph, defaultRun, hiddenSection), "<w:p>" + expected + "</w:p>");
}

TEST_F(WzDocxRunWriters, FullParagraphProperties) {
    WzDocx_PPr pPr = defaultParagraph;
    pPr.numId = 3;
    pPr.ilvl = 1;
    pPr.outlineLvl = 2;
    pPr.spacing.before = -3;
    pPr.spacing.after = 6;
    pPr.spacing.line = 14.4f;
    pPr.ind.firstLine = 18;
    pPr.ind.left = 36.03f;
    pPr.ind.right = 10;
    pPr.jc = WzDocx_PPr_JC_Both;
    WzDocx_Tabs tabs;
    tabs.items.push_back({"none", "left", 36});
    tabs.items.push_back({"none", "right", 400.5f});
    WzDocx_SectPr sectPr = hiddenSection;
    sectPr.visible = true;
    const std::string section =
        "<w:sectPr><w:type w:val=\"continuous\"/><w:pgSz w:w=\"11560\" w:h=\"12800\"/>"
        "<w:pgMar w:top=\"1260\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" w:header=\"0\" "
        "w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>";
    EXPECT_EQ(paragraph(pPr, defaultRun, sectPr, tabs),
              "<w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"3\"/></w:numPr>"
              "<w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/><w:tab w:val=\"right\" w:pos=\"8010\"/></w:tabs>"
              "<w:spacing w:before=\"0\" w:after=\"120\" w:line=\"288\" w:lineRule=\"exact\"/>"
              "<w:ind w:firstLine=\"360\" w:left=\"721\" w:right=\"200\"/>"
              "<w:jc w:val=\"both\"/><w:outlineLvl w:val=\"2\"/>" +
                  kDefaultRunXML + section + "</w:pPr>");

    // The empty paragraph has no tab stops but the section when visible.
    std::string blank = blankParagraph(pPr, defaultRun, sectPr);
    EXPECT_EQ(blank.find("<w:tabs>"), std::string::npos) << blank;
    // In the blank paragraph the visible section still follows the run properties and closes the
    // w:pPr.
    EXPECT_NE(blank.find(kDefaultRunXML + section + "</w:pPr></w:p>"), std::string::npos) << blank;
}

TEST_F(WzDocxRunWriters, IndentsAndAlignmentsAtTheirEdges) {
    struct Case {
        float firstLine, left, right;
        int jc;
        const char* expected;
    } cases[] = {
        {0, 0, 0, 0, "<w:ind w:firstLine=\"1\" w:left=\"0\"/><w:jc w:val=\"left\"/>"},
        {0, 0, -4, 2, "<w:ind w:firstLine=\"1\" w:left=\"0\"/><w:jc w:val=\"center\"/>"},
        {0.025f, -10, 0.01f, 4,  // 0.5 and 0.2 twips
         "<w:ind w:firstLine=\"1\" w:left=\"-200\" w:right=\"0\"/><w:jc w:val=\"distribute\"/>"},
        // A negative first line is a hanging indent.
        {-18, 36, 0, 1, "<w:ind w:hanging=\"360\" w:left=\"720\"/><w:jc w:val=\"right\"/>"},
        // An alignment without a name writes no w:jc.
        {0, 0, 0, 7, "<w:ind w:firstLine=\"1\" w:left=\"0\"/>"},
    };
    // A right indent is written only when positive: -4 and 0 are left out, while 0.01 (0.2 twips)
    // writes 0. A left of -10 writes -200. The first line writes 1 both for 0 and for 0.5 twips.
    // jc values 0, 1, 2 and 4 map to left, right, center and distribute.
    for (const Case& c : cases) {
        WzDocx_PPr pPr = defaultParagraph;
        pPr.ind = {c.firstLine, c.left, c.right};
        pPr.jc = static_cast<WzDocx_PPr_JC>(c.jc);
        std::string xml = paragraph(pPr, defaultRun, hiddenSection);
        // Matching from the end of w:spacing to the start of w:rPr pins that nothing sits between
        // the indent, the alignment and the run properties.
        EXPECT_NE(xml.find(std::string("w:lineRule=\"exact\"/>") + c.expected + "<w:rPr>"),
                  std::string::npos)
            << xml;
    }
}

// Runs judged alike are written alike, and a change to any written field
// parts them; random properties drawn from few values meet often.
TEST(WzDocxRunProperties, SameWrittenRunProperties) {
    const WzDocx_RPr base = WzDocxUtilities::defaultRProperty();
    EXPECT_TRUE(IsSameWrittenRPr(base, base));
    const std::vector<std::function<void(WzDocx_RPr&)>> changes = {
        [](WzDocx_RPr& r) { WzDocxCopyText(r.ascii, "Arial"); },
        [](WzDocx_RPr& r) { r.sz = 11.5f; },
        [](WzDocx_RPr& r) { r.spacing = 0.5f; },
        [](WzDocx_RPr& r) { r.scale = 90; },
        [](WzDocx_RPr& r) { r.color.red = 10; },
        [](WzDocx_RPr& r) { r.highlight = true; },
        [](WzDocx_RPr& r) { r.bold = true; },
        [](WzDocx_RPr& r) { r.italic = true; },
        [](WzDocx_RPr& r) { r.underline = static_cast<WzDocx_RPr_UnderlineStyle>(1); },
        [](WzDocx_RPr& r) { r.strikethrough = 1; },
        [](WzDocx_RPr& r) { r.scrpit = static_cast<WzDocx_RPr_Script>(1); },
        [](WzDocx_RPr& r) { r.position = 1.5f; },
        [](WzDocx_RPr& r) { r.vanish = true; },
        [](WzDocx_RPr& r) { r.sz = NAN; },
    };
    // Each change alone must make the runs differ, checked in both argument orders so that neither
    // direction of the comparison can miss it.
    for (size_t i = 0; i < changes.size(); ++i) {
        WzDocx_RPr changed = base;
        changes[i](changed);
        EXPECT_FALSE(IsSameWrittenRPr(base, changed)) << i;
        EXPECT_FALSE(IsSameWrittenRPr(changed, base)) << i;
    }

    // The fixed seed makes the 20000 draws the same on every run, and each field takes only two or
    // three values, so equal pairs do occur.
    std::mt19937 random(44);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto randomRun = [&]() {
        WzDocx_RPr r = base;
        // With bold set, "Arial Bold" and "Arial" write the same name, so the comparison must
        // agree with the name trimming.
        WzDocxCopyText(r.ascii, pick(2) ? "Arial" : "Arial Bold");
        r.bold = pick(2);
        r.sz = pick(2) ? 10.0f : 10.25f;
        r.spacing = pick(2) ? 0.0f : 0.5f;
        r.color.red = pick(2) * 255;
        r.color.alpha = pick(2) ? 255 : 0;
        r.highlight = pick(3) == 0;
        r.highlightColor.green = pick(2) * 255;
        r.strikethrough = pick(3) - 1;  // 0 and -1 both unstruck
        r.position = pick(3) == 0 ? 1.5f : 0;
        r.cs.assign(pick(2) ? "Arial" : "Courier");  // kept, not written
        return r;
    };
    int same = 0;
    for (int i = 0; i < 20000; ++i) {
        const WzDocx_RPr a = randomRun(), b = randomRun();
        // Whenever two runs are judged alike, their written XML must match exactly; only this
        // direction is checked.
        if (IsSameWrittenRPr(a, b)) {
            ++same;
            EXPECT_EQ(runXML(a), runXML(b));
        }
    }
    // Guards against the random runs almost never matching, which would leave the XML comparison
    // above unexercised.
    EXPECT_GT(same, 10);
}

TEST(WzDocxTextPathStyle, StyleTextOfARun) {
    WzDocx_RPr rPr = WzDocxUtilities::defaultRProperty();
    // The default style gives the family, the size in points and fixed kerning and shadow entries,
    // with no weight or style.
    EXPECT_STREQ(WzDocxUtilities::TextPathStyleForRProperty(rPr),
                 "font-family:Times New Roman;font-size:12pt;v-text-kern:t;mso-text-shadow:auto");
    WzDocxCopyText(rPr.ascii, "Arial Bold");  // as stored, not trimmed
    rPr.bold = rPr.italic = true;
    rPr.sz = 11;
    // The font name is written as stored, untrimmed, and weight and style entries go between the
    // family and the size.
    EXPECT_STREQ(WzDocxUtilities::TextPathStyleForRProperty(rPr),
                 "font-family:Arial Bold;font-weight:bold;font-style:italic;font-size:11pt;"
                 "v-text-kern:t;mso-text-shadow:auto");
    WzDocxCopyText(rPr.ascii, "");
    rPr.bold = false;
    EXPECT_STREQ(WzDocxUtilities::TextPathStyleForRProperty(rPr),
                 "font-family:;font-style:italic;font-size:11pt;v-text-kern:t;mso-text-shadow:auto");
    // This resource lookup is expected to yield null in the test run.
    EXPECT_EQ(WzDocxUtilities::PathInLibBundleForResource("word-line-height.plist"), nullptr);
}

}  // namespace
