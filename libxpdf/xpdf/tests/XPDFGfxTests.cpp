// The interpreter's object loop, dispatch, operand checks, state and
// resource stacks, marked and optional content.
#include "XPDFContentBudget.h"
#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using xpdftest::PageRun;
using xpdftest::widthsFont;

TEST(XPDFGfx, OperatorTableIsSortedAndComplete)
{
    int count = 0;
    for (int i = 0; XPDFGfx::operatorName(i); ++i) {
        ++count;
        if (i > 0) {
            EXPECT_LT(std::strcmp(XPDFGfx::operatorName(i - 1), XPDFGfx::operatorName(i)), 0) << i;
        }
        EXPECT_TRUE(XPDFGfx::isOperator(XPDFGfx::operatorName(i)));
    }
    EXPECT_EQ(count, 73);
    EXPECT_FALSE(XPDFGfx::isOperator("foo"));
    EXPECT_FALSE(XPDFGfx::isOperator("BDCX"));
}

// The look-up of operator names against comparing the name with every name
// of the table: every name, its prefixes and extensions, and random strings
// of up to five bytes made of the names' bytes and a few others.
TEST(XPDFGfx, OperatorLookUpMatchesComparingEveryName)
{
    const auto listed = [](const std::string& name) {
        for (int i = 0; XPDFGfx::operatorName(i); ++i) {
            if (name == XPDFGfx::operatorName(i)) return true;
        }
        return false;
    };
    std::vector<std::string> names = {"", "\x01", "\xff", "\xff\xff\xff", "T", "TJ\xff", "'", "\"", "'a"};
    std::string alphabet = "\x01\x7f\x80\xfe";
    for (int i = 0; XPDFGfx::operatorName(i); ++i) {
        const std::string name = XPDFGfx::operatorName(i);
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 3u);
        names.push_back(name);
        names.push_back(name.substr(0, name.size() - 1));
        names.push_back(name + "x");
        names.push_back(name + '\0' + "x");
        alphabet += name;
    }
    std::mt19937 random(44);
    for (int n = 0; n < 20000; ++n) {
        std::string name;
        const int length = std::uniform_int_distribution<int>(0, 5)(random);
        for (int k = 0; k < length; ++k)
            name += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
        names.push_back(name);
    }
    for (const std::string& name : names) {
        const std::string text = name.c_str();  // as far as the zero byte, as a C string reads it
        EXPECT_EQ(XPDFGfx::isOperator(name.c_str()), listed(text)) << "'" << text << "'";
    }
    EXPECT_FALSE(XPDFGfx::isOperator(nullptr));
}

// One-line streams: what the dispatch reports and what it leaves behind.
TEST(XPDFGfx, OperandChecksAndMessages)
{
    struct Case {
        const char* content;
        std::vector<std::string> messages;
        std::vector<std::string> events;
    };
    const std::string res = "<< /Font << /F1 1 0 R >> >>";
    const Case cases[] = {
        {"1 2 3 m 4 5 l S", {}, {"path"}},
        {"0 0 1 rg 1 2 3 4 5 sc", {"Too many (5) args to 'sc' operator"}, {}},
        {"(x) 1 Tf", {"Arg #0 to 'Tf' operator is wrong type (string)"}, {}},
        {"/F1 Tf", {"Too few (1) args to 'Tf' operator"}, {}},
        {"BX foo EX foo", {"Unknown operator 'foo'"}, {}},
        {"BX BX EX foo EX", {}, {}},
        {"EMC", {"Mismatched EMC operator"}, {}},
        {"1 2", {"Leftover args in content stream"}, {}},
        {"0 0 l", {"No current point in lineto"}, {}},
        {"ID EI", {"Got 'ID' operator", "Got 'EI' operator"}, {}},
        {"/F9 10 Tf", {"Unknown font tag 'F9'"}, {}},
        {"/Sh9 sh", {"Unknown shading 'Sh9'"}, {}},
        {"/Foo cs", {"Bad color space (fill)"}, {}},
        {"0 0 1 1 re /Foo 1 BDC f EMC",
         {"Arg #1 to 'BDC' operator is wrong type (integer)", "Mismatched EMC operator"},
         {"path"}},
    };
    for (const Case& c : cases) {
        PageRun page(c.content, res, {widthsFont()});
        page.run();
        EXPECT_EQ(page.capture.messages, c.messages) << c.content;
        EXPECT_EQ(page.scanner.kinds(), c.events) << c.content;
    }
}

// Messages tell where in the content they arose, whether the content is
// read in memory (just after the operator) or by the core's parser.
TEST(XPDFGfx, MessagesCarryTheirPlaceInTheContent)
{
    for (const char* content : {"0 0 m foo 1 1 l S", "% read by the core\n0 0 m foo 1 1 l S"}) {
        PageRun page(content);
        page.run();
        ASSERT_EQ(page.capture.messages, (std::vector<std::string>{"Unknown operator 'foo'"})) << content;
        EXPECT_GE(page.capture.positions[0], 9) << content;
        if (content[0] != '%') {
            EXPECT_EQ(page.capture.positions[0], 9);
        }
    }
}

TEST(XPDFGfx, SurplusLeadingOperandsAreDropped)
{
    PageRun page("1 2 3 m");
    page.run();
    EXPECT_DOUBLE_EQ(page.state()->getCurX(), 2);
    EXPECT_DOUBLE_EQ(page.state()->getCurY(), 3);
    EXPECT_TRUE(page.capture.messages.empty());
}

TEST(XPDFGfx, ColourStaysWhenScHasTooManyOperands)
{
    PageRun page("0 0 1 rg 1 0 0 0 0 sc");
    page.run();
    const GfxColor* color = page.state()->getFillColor();
    EXPECT_EQ(color->c[0], 0);
    EXPECT_EQ(color->c[2], 65536);
}

TEST(XPDFGfx, ThirtyFourthOperandIsDroppedAndTheLastNeededAreUsed)
{
    std::string content;
    for (int i = 1; i <= 34; ++i) content += std::to_string(i) + " ";
    content += "m";
    PageRun page(content);
    page.run();
    EXPECT_EQ(page.capture.messages, std::vector<std::string>{"Too many args in content stream"});
    EXPECT_DOUBLE_EQ(page.state()->getCurX(), 32);
    EXPECT_DOUBLE_EQ(page.state()->getCurY(), 33);
}

TEST(XPDFGfx, AVariableOperatorGetsAtMostThirtyThreeOperands)
{
    std::string content = "/DeviceRGB cs ";
    for (int i = 0; i < 40; ++i) content += "0.5 ";
    content += "scn";
    PageRun page(content);
    page.run();
    std::vector<std::string> expected(7, "Too many args in content stream");
    expected.push_back("Incorrect number of arguments in 'scn' command");
    EXPECT_EQ(page.capture.messages, expected);
}

TEST(XPDFGfx, AbortBeforeTheFirstObjectRunsNothing)
{
    PageRun page("0 0 10 10 re f BT /F1 10 Tf (A) Tj ET", "<< /Font << /F1 1 0 R >> >>", {widthsFont()});
    page.scanner.abort = true;
    page.run();
    EXPECT_TRUE(page.scanner.events.empty());
    EXPECT_FALSE(page.state()->isPath());
    EXPECT_EQ(page.scanner.abortChecks, 1);
}

TEST(XPDFGfx, AbortIsAskedBeforeEveryObjectAndKeepsWhatWasReported)
{
    // Objects: 0 0 10 10 re f 0 0 5 5 re f: the second path's first operand
    // is the seventh object.
    PageRun page("0 0 10 10 re f 0 0 5 5 re f");
    page.scanner.abortAfterChecks = 6;
    page.run();
    EXPECT_EQ(page.scanner.kinds(), std::vector<std::string>{"path"});
}

TEST(XPDFGfx, WeirdContentsRunNothing)
{
    PageRun page("0 0 10 10 re f");
    ASSERT_TRUE(page.gfx);
    Object number(5);
    page.gfx->display(&number);
    Object array(new Array(page.xref()));
    array.arrayAdd(Object(1));
    page.gfx->display(&array);
    EXPECT_EQ(page.capture.messages, (std::vector<std::string>{"Weird page contents", "Weird page contents"}));
    EXPECT_TRUE(page.scanner.events.empty());
}

TEST(XPDFGfx, UnbalancedRestoreDoesNothing)
{
    // The run's own save is popped by the second Q; the third does nothing.
    PageRun page("q 2 w Q Q Q 3 w");
    page.run();
    EXPECT_FALSE(page.gfx->state()->hasSaves());
    EXPECT_DOUBLE_EQ(page.state()->getLineWidth(), 3);
    EXPECT_TRUE(page.capture.messages.empty());
}

TEST(XPDFGfx, DeepNestingIsCountedNotKept)
{
    const int depth = XPDFGfx::kMaxSaveDepth + 500;
    std::string content;
    for (int i = 0; i < depth; ++i) content += "q ";
    content += "5 w ";
    for (int i = 0; i < depth; ++i) content += "Q ";
    for (int i = 0; i < 5000; ++i) content += "/X BMC ";
    for (int i = 0; i < 5001; ++i) content += "EMC ";
    PageRun page(content);
    page.run();
    EXPECT_EQ(page.capture.messages,
              (std::vector<std::string>{"Graphics states nested too deep", "Mismatched EMC operator"}));
    EXPECT_EQ(page.gfx->state()->saveDepth(), 1);
    EXPECT_DOUBLE_EQ(page.state()->getLineWidth(), 1);
}

// A q is carried out only when something other than a Q comes before its
// Q: a run of q Q copies no state, and what every operator, the end of the
// content and a form see is what they saw when each q copied the state at
// once (the run keeps a save of its own below the content's).
TEST(XPDFGfx, SavesBeforeTheirRestoresChangeNothing)
{
    struct Case {
        const char* content;
        int depth;
        double width;
        std::vector<std::string> kinds;
    };
    const std::string form = xpdftest::streamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "q Q q 4 w 0 0 m 1 1 l S");
    const Case cases[] = {
        {"q Q q Q 2 w", 1, 2, {}},
        {"q q Q q Q Q", 1, 1, {}},
        {"q q 3 w Q Q", 1, 1, {}},
        {"q 3 w", 2, 3, {}},
        {"q q Q", 2, 1, {}},
        {"2 w q Q Q Q 5 w", 0, 5, {}},
        {"q Q 0 0 m q Q 9 9 l q Q S", 1, 1, {"path"}},
        {"q q /F Do Q Q", 1, 1, {"path"}},
        {"q /F Do", 2, 1, {"path"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        PageRun page(c.content, "<< /XObject << /F 1 0 R >> >>", {form});
        page.run();
        EXPECT_EQ(page.gfx->state()->saveDepth(), c.depth);
        EXPECT_DOUBLE_EQ(page.state()->getLineWidth(), c.width);
        EXPECT_EQ(page.scanner.kinds(), c.kinds);
        EXPECT_TRUE(page.capture.messages.empty());
    }
}

// Content read in memory passes over a q with its Q at once after it without
// running either: what the page comes to, its messages and every abort check
// are those of the core's parser running each operator (a comment sends the
// same content to it), below, at and past the limit of levels, with operands
// before the q, and with the page cancelled at every check.
TEST(XPDFGfx, SaveRestorePairsPassedOverAsThoughRun)
{
    const auto nested = [](int levels, const std::string& inside) {
        std::string content;
        for (int i = 0; i < levels; ++i) content += "q ";
        content += inside;
        for (int i = 0; i < levels; ++i) content += " Q";
        return content;
    };
    // The first two are also run cancelled at each of their checks.
    std::vector<std::string> contents = {
        "q Q q Q 2 w q Q",
        "q q Q Q q 3 w Q q Q",
        "1 q Q 2 w",
        "q Q Q Q 4 w q",
        "q Q 0 0 m q Q 9 9 l q Q S",
        "q\nQ\rq\tQ Qq",
    };
    // The run keeps a level of its own: past 1022 levels a q is past the limit.
    for (int levels = XPDFGfx::kMaxSaveDepth - 2; levels <= XPDFGfx::kMaxSaveDepth - 1; ++levels) {
        contents.push_back(nested(levels, "q Q 5 w q Q"));
    }
    struct Outcome {
        int depth;
        double width;
        std::vector<std::string> messages;
        std::vector<std::string> kinds;
        int abortChecks;
    };
    // One page at a time: the message capture is the process's.
    const auto outcome = [](const std::string& content, int stop) {
        PageRun page(content);
        page.scanner.abortAfterChecks = stop;
        page.run();
        return Outcome{page.gfx->state()->saveDepth(), page.state()->getLineWidth(), page.capture.messages,
                       page.scanner.kinds(), page.scanner.abortChecks};
    };
    for (size_t i = 0; i < contents.size(); ++i) {
        const std::string& content = contents[i];
        SCOPED_TRACE(content.substr(0, 40));
        for (int stop = -1; stop < (i < 2 ? 12 : 0); ++stop) {
            SCOPED_TRACE(stop);
            const Outcome plain = outcome(content, stop);
            const Outcome core = outcome(content + "\n% read by the core's parser", stop);
            EXPECT_EQ(plain.depth, core.depth);
            EXPECT_DOUBLE_EQ(plain.width, core.width);
            EXPECT_EQ(plain.messages, core.messages);
            EXPECT_EQ(plain.kinds, core.kinds);
            EXPECT_EQ(plain.abortChecks, core.abortChecks);
        }
    }
}

TEST(XPDFGfx, CropBoxIsTheFirstClip)
{
    PageRun page("");
    ASSERT_TRUE(page.gfx);
    PDFRectangle box(0, 0, 200, 200);
    PDFRectangle crop(10, 20, 110, 120);
    XPDFGfx gfx(page.gfx->doc(), 1, nullptr, &box, &crop, 0, nullptr);
    double clip[4];
    gfx.state()->state()->getClipBBox(&clip[0], &clip[1], &clip[2], &clip[3]);
    EXPECT_EQ(std::vector<double>(clip, clip + 4), (std::vector<double>{10, 20, 110, 120}));
    EXPECT_FALSE(gfx.state()->state()->isPath());
}

TEST(XPDFGfx, StateStackDropsLevelsPushedInside)
{
    PageRun page("");
    ASSERT_TRUE(page.gfx);
    XPDFGfx& gfx = *page.gfx;
    gfx.state()->state()->setLineWidth(3);
    std::unique_ptr<XPDFGfxState> saved = gfx.saveStateStack();
    gfx.saveState();
    gfx.saveState();
    gfx.state()->state()->setLineWidth(7);
    gfx.restoreStateStack(std::move(saved));
    EXPECT_FALSE(gfx.state()->hasSaves());
    EXPECT_DOUBLE_EQ(gfx.state()->state()->getLineWidth(), 3);
}

TEST(XPDFGfx, PushedResourcesShadowThePage)
{
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
        xpdftest::streamBody("", "/F1 10 Tf"),
    };
    PageRun page("/F1 12 Tf", "<< /Font << /F1 1 0 R >> >>", objects);
    page.run();
    ASSERT_TRUE(page.gfx);

    Object form = page.xref()->fetch(Ref{3, 0});
    Object formResources(new Dict(page.xref()));
    Object fonts(new Dict(page.xref()));
    fonts.dictAdd("F1", Object(Ref{2, 0}));
    formResources.dictAdd("Font", std::move(fonts));
    page.gfx->pushResources(formResources.getDict());
    page.gfx->display(&form, false);
    page.gfx->popResources();
    page.gfx->display(&form, false);

    ASSERT_EQ(page.scanner.events.size(), 3u);
    EXPECT_EQ(page.scanner.events[0].fontName, "Helvetica");
    EXPECT_EQ(page.scanner.events[1].fontName, "Courier");
    EXPECT_EQ(page.scanner.events[2].fontName, "Helvetica");
    // One font object per font reference for the page.
    EXPECT_EQ(page.scanner.events[0].font, page.scanner.events[2].font);
    EXPECT_EQ(page.gfx->fontTable().size(), 2u);
}

TEST(XPDFGfx, OptionalContentOffHidesPathsAndTextUntilEMC)
{
    const std::string catalog =
        "/OCProperties << /OCGs [1 0 R] /D << /OFF [1 0 R] >> >>";
    const std::vector<std::string> objects = {"<< /Type /OCG /Name (Hidden) >>", widthsFont()};
    const std::string resources = "<< /Properties << /MC0 1 0 R >> /Font << /F1 2 0 R >> >>";
    PageRun page("/OC /MC0 BDC 0 0 10 10 re f /Sh1 sh BT /F1 10 Tf (A) Tj ET EMC 0 0 5 5 re f", resources, objects,
                 catalog);
    page.run();
    // The font event is not drawing; the path, the text and the shading are.
    EXPECT_EQ(page.scanner.kinds(), (std::vector<std::string>{"font", "path"}));
    EXPECT_TRUE(page.capture.messages.empty()) << page.capture.messages[0];
}

TEST(XPDFGfx, UnknownPropertiesFallBackToOtherMarkedContent)
{
    PageRun page("/OC /Missing BDC EMC EMC");
    page.run();
    EXPECT_EQ(page.capture.messages,
              (std::vector<std::string>{"Properties 'Missing' is unknown", "Mismatched EMC operator"}));
}

TEST(XPDFGfx, ActualTextIsShownWhenAFontIsSelected)
{
    PageRun page("/Span << /ActualText (B) >> BDC EMC BT /F1 10 Tf /Span << /ActualText (A) >> BDC EMC ET",
                 "<< /Font << /F1 1 0 R >> >>", {widthsFont()});
    page.run();
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"font", "text"}));
    EXPECT_EQ(page.scanner.events[1].text, std::vector<unsigned int>{'A'});
}

// An ActualText span stands for its glyphs: its text is shown only where
// they give none, never besides them, and never moves the glyphs after it.
TEST(XPDFGfx, ActualTextNeitherDoublesNorMovesTheGlyphs)
{
    struct Case {
        const char* content;
        std::vector<unsigned int> text;  // every glyph event's first value, in order
        std::vector<double> lineX;
    };
    const Case cases[] = {
        // glyphs with text inside the span: the span's text is left out
        {"BT /F1 10 Tf /Span << /ActualText (BA) >> BDC (AB) Tj EMC (A) Tj ET", {'A', 'B', 'A'}, {0, 5, 11}},
        // a UTF-16 text (as producers write it) around glyphs: no stray codes
        {"BT /F1 10 Tf /Span << /ActualText <FEFF00780032> >> BDC (A) Tj EMC (B) Tj ET", {'A', 'B'}, {0, 5}},
        // a span without glyphs shows its text where it ends, in place
        {"BT /F1 10 Tf (A) Tj /Span << /ActualText (B) >> BDC EMC (A) Tj ET", {'A', 'B', 'A'}, {0, 5, 5}},
        {"BT /F1 10 Tf /Span << /ActualText <FEFF0041> >> BDC 0 0 m 1 1 l S EMC ET", {'A'}, {0}},
        // UTF-16 text that no simple font code can carry is not shown
        {"BT /F1 10 Tf /Span << /ActualText <FEFF20AC> >> BDC EMC ET", {}, {}},
        // nested spans: the inner one's glyphs stand for the outer one too
        {"BT /F1 10 Tf /Span << /ActualText (B) >> BDC /Span << /ActualText (B) >> BDC (A) Tj EMC EMC ET", {'A'}, {0}},
    };
    for (const Case& c : cases) {
        PageRun page(c.content, "<< /Font << /F1 1 0 R >> >>", {widthsFont()});
        page.run();
        std::vector<unsigned int> text;
        std::vector<double> lineX;
        for (const xpdftest::ScanEvent& e : page.scanner.events) {
            if (e.kind != "text") continue;
            text.push_back(e.text.empty() ? 0 : e.text[0]);
            lineX.push_back(e.lineX);
        }
        EXPECT_EQ(text, c.text) << c.content;
        EXPECT_EQ(lineX, c.lineX) << c.content;
        EXPECT_TRUE(page.capture.messages.empty()) << c.content;
    }
}

TEST(XPDFGfx, InlineImageDataIsNeverRunAsOperators)
{
    // The data holds " EI " and bytes that would be operators.
    const std::string data = std::string(" EI ") + "0 0 m";
    PageRun page("BI /W 9 /H 1 /BPC 8 /CS /G ID " + data + "\nEI 0 0 5 5 re f");
    page.run();
    EXPECT_EQ(page.scanner.kinds(), (std::vector<std::string>{"image", "path"}));
    EXPECT_TRUE(page.capture.messages.empty()) << page.capture.messages[0];

    PageRun filtered("BI /W 2 /H 1 /BPC 8 /CS /RGB /F /AHx ID 20454920303030 3030>\nEI 0 0 5 5 re f");
    filtered.run();
    EXPECT_EQ(filtered.scanner.kinds(), (std::vector<std::string>{"image", "path"}));

    // Data whose filter's end marker or another delimiter stands right
    // before EI: the page goes on after it.
    for (const std::string& image : {std::string("/F /AHx ID 01020304>EI"), std::string("/F /A85 ID !<N?+~>EI"),
                                     std::string("/F /AHx ID 01020304>\nEI"), std::string("ID \x01\x02\x03\x04]EI")}) {
        PageRun ended("q BI /W 2 /H 2 /BPC 8 /CS /G " + image + "\nQ 0 0 5 5 re f");
        ended.run();
        EXPECT_EQ(ended.scanner.kinds(), (std::vector<std::string>{"image", "path"})) << image;
    }

    PageRun truncated("BI /W 2 /H 1");
    truncated.run();
    EXPECT_EQ(truncated.capture.messages, std::vector<std::string>{"End of file in inline image"});
}

TEST(XPDFGfx, PrintCommandsGoToStandardOutput)
{
    char name[] = "/tmp/wzxpdf-settings-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    const std::string text = "printCommands yes\n";
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
    std::string printed;
    {
        // The first user's settings are in force while any user lives.
        XPDFGlobalSettings settings(name);
        PageRun page("1 2 m 7 BT /Tag BMC 9", "<< >>");
        testing::internal::CaptureStdout();
        page.run();
        printed = testing::internal::GetCapturedStdout();
    }
    std::remove(name);
    EXPECT_EQ(printed, "m 1 2\nBT 7\nBMC /Tag\n  marked content tag: /Tag\n1 leftovers: 9\n");
}

TEST(XPDFGfx, MessagesNeverReachStandardError)
{
    testing::internal::CaptureStderr();
    {
        PageRun page("foo 1 2 3 4 5 sc (x) 1 Tf EMC Q 0 0 l 1 2", "<< /Font 5 >>");
        page.run();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

namespace {

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

int pathsOf(const PageRun& page)
{
    int paths = 0;
    for (const xpdftest::ScanEvent& e : page.scanner.events) paths += e.kind == "path" ? 1 : 0;
    return paths;
}

}  // namespace

// An inline image whose colour space cannot be drawn announces no size to
// trust: its data, shorter than its dictionary says, ends at its EI and the
// page goes on after it. An image without EI before the content's end takes
// the rest for its data, and the scanner is told.
TEST(XPDFGfx, TheContentAfterAnInlineImageThatCannotBeDrawnRuns)
{
    for (const std::string& space : {std::string("/I"), std::string("/Indexed"), std::string("[/I /RGB 1]"),
                                     std::string("/NoSuchSpace")}) {
        PageRun page("q BI /W 65536 /H 1 /BPC 1 /CS " + space + std::string(" ID\n\0\0\nEI\nQ 0 0 5 5 re f", 24));
        page.run();
        EXPECT_EQ(pathsOf(page), 1) << space;
        EXPECT_EQ(page.gfx->contentCut(), XPDFGfx::ContentCut::None) << space;
    }
    // A drawable image's size is trusted: EI inside its data is data.
    PageRun drawable(std::string("BI /W 4 /H 1 /BPC 8 /CS /G ID EI \0 EI 0 0 5 5 re f", 50));
    drawable.run();
    EXPECT_EQ(pathsOf(drawable), 1);

    PageRun endless(std::string("BI /W 2 /H 1 /BPC 8 /CS /G ID \1\2 0 0 5 5 re f"));
    endless.run();
    EXPECT_EQ(pathsOf(endless), 0);
    EXPECT_EQ(endless.gfx->contentCut(), XPDFGfx::ContentCut::InlineImage);
    EXPECT_EQ(endless.scanner.cuts,
              std::vector<std::string>{"an inline image has no EI before the end of its content, which was read as its data"});
}

// A content stream runs up to the bytes one may hold and a page up to the
// bytes all its content may come to; what lies past them is left out, as if
// the content ended there, whether the content is read in memory or by the
// core's parser, and the scanner is told once why.  A path is 14 bytes here,
// and the content read in memory has a line end after it.
TEST(XPDFGfx, ContentPastItsLimitsIsLeftOut)
{
    const std::string path = "0 0 m 1 1 l S\n";
    const std::string form = xpdftest::streamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", repeated(path, 2));
    using Cut = XPDFGfx::ContentCut;
    struct Case {
        const char* name;
        std::string content;
        size_t streamBytes, pageBytes;
        int paths;
        Cut cut;
    };
    const Case cases[] = {
        {"within both, to the byte", repeated(path, 5), 71, 71, 5, Cut::None},
        {"past the stream's limit", repeated(path, 5), 60, 1000, 4, Cut::Stream},
        {"past it, read by the core", "% note\n" + repeated(path, 5), 60, 1000, 3, Cut::Stream},
        {"a form drawn again past the page's limit", "/F Do /F Do /F Do /F Do", 1000, 24 + 2 * 29 + 10, 4, Cut::Page},
        {"the same under content the core reads", "% c\n/F Do /F Do /F Do /F Do", 1000, 27 + 2 * 29 + 5, 4, Cut::Page},
        {"forms within both", "% c\n/F Do /F Do /F Do /F Do", 1000, 27 + 4 * 29, 8, Cut::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageRun page(c.content, "<< /XObject << /F 1 0 R >> >>", {form});
        ASSERT_TRUE(page.gfx);
        page.gfx->setContentLimits(c.streamBytes, c.pageBytes);
        page.run();
        EXPECT_EQ(pathsOf(page), c.paths);
        EXPECT_EQ(page.gfx->contentCut(), c.cut);
        const std::string said = c.cut == Cut::Stream ? "a content stream decodes to more than 1 MB"
                                                      : "the page's content comes to more than 1 MB";
        EXPECT_EQ(page.scanner.cuts, c.cut == Cut::None ? std::vector<std::string>() : std::vector<std::string>{said});
    }
}

// Every byte the pages of a document run, forms drawn again or not, is
// charged to the document's budget: the document's own bytes and a share a
// page, what a page leaves of its share staying for the pages after. Once the
// budget is spent a page runs its share and leaves the rest out, its content
// after a form left out still running, and the cut is told once for the
// document. A path is 14 bytes here; the form runs three and its stream's
// line end (43 bytes), the page's content has a line end after it.
TEST(XPDFGfx, EveryPageRunsWithinTheDocumentsBudget)
{
    const std::string path = "0 0 m 1 1 l S\n";
    const std::string form = xpdftest::streamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", repeated(path, 3));
    const std::string after = "1 1 m 2 2 l S";
    const std::string drawsFour = "/F Do /F Do /F Do /F Do " + after;  // 38 bytes
    XPDFContentBudget budget(100, 50);
    using Cut = XPDFGfx::ContentCut;
    const std::string said = "the document's content comes to more than 1 MB; later pages run at most 1 KB each";
    const struct {
        const char* name;
        std::string content;
        int paths;
        Cut cut;
        std::vector<std::string> cuts;
    } pages[] = {
        // 150 bytes: the content (39), two forms (86), a path of the third.
        {"the budget spent", drawsFour, 3 + 3 + 1 + 1, Cut::Document, {said}},
        // 50 bytes: the content and no path of a form; told already.
        {"a page's share alone", drawsFour, 1, Cut::Document, {}},
        {"within its share", after, 1, Cut::None, {}},
        // 36 bytes left by the page before and its own 50.
        {"a share left by the page before", "/F Do " + after, 3 + 1, Cut::None, {}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        PageRun page(p.content, "<< /XObject << /F 1 0 R >> >>", {form});
        ASSERT_TRUE(page.gfx);
        page.scanner.budget = &budget;
        page.run();
        EXPECT_EQ(pathsOf(page), p.paths);
        EXPECT_EQ(page.gfx->contentCut(), p.cut);
        EXPECT_EQ(page.scanner.cuts, p.cuts);
    }
    // Without the document's budget only the page's limits hold.
    PageRun alone(drawsFour, "<< /XObject << /F 1 0 R >> >>", {form});
    alone.run();
    EXPECT_EQ(pathsOf(alone), 4 * 3 + 1);
}

// Whether content is plain is found once for a form or a glyph procedure,
// however often it is drawn, and each drawing runs it whole.
TEST(XPDFGfx, StreamsDrawnAgainAreCheckedOnce)
{
    const std::vector<std::string> objects = {
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0]"
        " /CharProcs << /blot 2 0 R >> /Encoding << /Differences [1 /blot] >> /FirstChar 1 /LastChar 1 /Widths [500] >>",
        xpdftest::streamBody("", "500 0 0 0 400 700 d1 0 0 400 700 re f"),
        xpdftest::streamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 0 m 1 1 l S"),
        xpdftest::streamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "% not plain\n0 0 m 1 1 l S")};
    PageRun page("/F Do /F Do /F Do /G Do /G Do /G Do BT /T 10 Tf (\\001\\001\\001) Tj ET",
                 "<< /XObject << /F 3 0 R /G 4 0 R >> /Font << /T 1 0 R >> >>", objects);
    page.run();
    EXPECT_EQ(pathsOf(page), 9);
    EXPECT_EQ(page.gfx->contentChecks(), 4u);  // the page's, both forms' and the glyph's
}

}  // namespace

