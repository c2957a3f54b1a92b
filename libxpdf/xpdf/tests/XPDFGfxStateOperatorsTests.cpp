// State, colour and text-state operators.
#include "XPDFGfxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xpdftest::PageRun;
using xpdftest::widthsFont;

// Compares all six entries of a PDF matrix with `expected`, which must hold at least six values;
// `what` names the matrix in each failure.
void expectMatrix(const double* m, const std::vector<double>& expected, const std::string& what)
{
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(m[i], expected[i]) << what << " element " << i;
}

// Each case runs on a fresh page and ends inside the text object, where the line position reads 0,
// 0 whatever Td, TD or T* did. Td moves from the line matrix: in the first case 10 0 Td under
// scale 2 gives x = 2 × 10 + 5 = 25. TD sets the leading to minus its y, so 0 -14 TD then T*
// reaches y = -28; 10 TL and two T* from y = 100 reach 80.
TEST(XPDFGfxStateOperators, TextMatrixKeepsTheLineAndResetsTheLinePosition)
{
    struct Case {
        const char* content;
        std::vector<double> textMatrix;
        double leading;
    };
    // The fourth case holds the translations at ±1e10 instead of letting them reach 2e10 and
    // -3e10. The fifth shows that BT resets the matrix to the identity, and the sixth that cm
    // leaves the text matrix for Tm to set.
    const Case cases[] = {
        {"BT 2 0 0 2 5 5 Tm 10 0 Td", {2, 0, 0, 2, 25, 5}, 0},
        {"BT 0 -14 TD T*", {1, 0, 0, 1, 0, -28}, 14},
        {"BT 10 TL 1 0 0 1 0 100 Tm T* T*", {1, 0, 0, 1, 0, 80}, 10},
        {"BT 10000000000 0 Td 10000000000 0 Td 0 -30000000000 Td", {1, 0, 0, 1, 1e10, -1e10}, 0},
        {"BT 5 5 Td ET BT", {1, 0, 0, 1, 0, 0}, 0},
        {"BT 2 0 0 2 0 0 cm 1 0 0 1 5 5 Tm", {1, 0, 0, 1, 5, 5}, 0},
    };
    for (const Case& c : cases) {
        PageRun page(c.content);
        page.run();
        expectMatrix(page.state()->getTextMat(), c.textMatrix, c.content);
        EXPECT_DOUBLE_EQ(page.state()->getLeading(), c.leading) << c.content;
        EXPECT_DOUBLE_EQ(page.state()->getLineX(), 0) << c.content;
        EXPECT_DOUBLE_EQ(page.state()->getLineY(), 0) << c.content;
    }
}

TEST(XPDFGfxStateOperators, ConcatIsLimitedAndLeavesTheTextMatrix)
{
    PageRun page("BT 3 0 0 3 1 1 Tm 1000000000 0 0 2 0 0 cm 100 0 0 1 7 0 cm");
    page.run();
    // The second cm multiplies the x scale 1e9 by 100. The product 1e11 is held at 1e10, while the
    // translation 7 × 1e9 = 7e9 lies within range. Neither cm touches the text matrix that Tm set.
    expectMatrix(page.state()->getCTM(), {1e10, 0, 0, 2, 7e9, 0}, "ctm");
    expectMatrix(page.state()->getTextMat(), {3, 0, 0, 3, 1, 1}, "text matrix");
}

TEST(XPDFGfxStateOperators, FontSelectionsAreReportedWithTheirSizes)
{
    PageRun page("/F1 10 Tf /F1 12.5 Tf /F9 20 Tf", "<< /Font << /F1 1 0 R >> >>", {widthsFont()});
    page.run();
    // F9 is absent from the font resources, so only the two F1 selections reach the scanner.
    ASSERT_EQ(page.scanner.kinds(), (std::vector<std::string>{"font", "font"}));
    EXPECT_EQ(page.scanner.events[0].size, 10.0f);
    EXPECT_EQ(page.scanner.events[1].size, 12.5f);
    // Selecting F1 twice reports one XPDFFont object both times.
    EXPECT_EQ(page.scanner.events[0].font, page.scanner.events[1].font);
    EXPECT_STREQ(page.scanner.events[0].font->resourceName(), "F1");
    EXPECT_EQ(page.capture.messages, std::vector<std::string>{"Unknown font tag 'F9'"});
    // The unknown tag leaves the previous font and size.
    EXPECT_EQ(page.state()->getFont().get(), page.scanner.events[1].font->font());
    EXPECT_DOUBLE_EQ(page.state()->getFontSize(), 12.5);
}

TEST(XPDFGfxStateOperators, TextObjectsAreCountedAndFallBackAtQ)
{
    // Each BT counts a text object, giving 3. The content's q saved the state when the count was
    // 2, and restoreState, which plays the Q the content lacks, goes back to that count.
    PageRun page("BT ET BT ET q BT ET");
    page.run();
    ASSERT_TRUE(page.gfx);
    EXPECT_EQ(page.gfx->state()->extension().textObjectCount, 3);
    page.gfx->restoreState();
    EXPECT_EQ(page.gfx->state()->extension().textObjectCount, 2);
}

TEST(XPDFGfxStateOperators, LineAndTextStateSetters)
{
    PageRun page("3 w 1 J 2 j 4 M 7.9 i [2 1] 0.5 d 50 Tz 1.5 Tc 2.5 Tw 3 Ts 4 Tr /Perceptual ri");
    page.run();
    GfxState* s = page.state();
    EXPECT_DOUBLE_EQ(s->getLineWidth(), 3);
    EXPECT_EQ(s->getLineCap(), 1);
    EXPECT_EQ(s->getLineJoin(), 2);
    EXPECT_DOUBLE_EQ(s->getMiterLimit(), 4);
    // Flatness is kept as an integer, so 7.9 i reads back as 7.
    EXPECT_EQ(s->getFlatness(), 7);
    double phase = 0;
    EXPECT_EQ(s->getLineDash(&phase), (std::vector<double>{2, 1}));
    EXPECT_DOUBLE_EQ(phase, 0.5);
    // Tz is a percentage, so 50 Tz gives a scaling of 0.5.
    EXPECT_DOUBLE_EQ(s->getHorizScaling(), 0.5);
    EXPECT_DOUBLE_EQ(s->getCharSpace(), 1.5);
    EXPECT_DOUBLE_EQ(s->getWordSpace(), 2.5);
    EXPECT_DOUBLE_EQ(s->getRise(), 3);
    EXPECT_EQ(s->getRender(), 4);
    // /Perceptual ri is accepted without a message as well.
    EXPECT_TRUE(page.capture.messages.empty());
}

TEST(XPDFGfxStateOperators, AbsurdDashArrayIsRefused)
{
    std::string dashes;
    // With one entry more than kMaxDashLength, the d is refused with one message, and the earlier
    // [3 3] dash stays.
    for (int i = 0; i < XPDFGfx::kMaxDashLength + 1; ++i) dashes += "1 ";
    PageRun page("[3 3] 0 d [" + dashes + "] 0 d");
    page.run();
    double phase = 0;
    EXPECT_EQ(page.state()->getLineDash(&phase), (std::vector<double>{3, 3}));
    EXPECT_EQ(page.capture.messages.size(), 1u);
}

TEST(XPDFGfxStateOperators, ColourSpacesAndColours)
{
    struct Case {
        const char* content;
        int fillMode;
        std::vector<int> components;  // first components of the fill colour, fixed point
        std::vector<std::string> messages;
    };
    // Components are fixed point with 65536 for 1.0, so 0.5 is 32768 and 0.25 is 16384. An sc or
    // scn with the wrong operand count is reported and leaves the colour as it was (gray 0.5, or
    // RGB's default black). An unknown space name keeps the earlier space and colour, and an
    // unknown pattern keeps the Pattern space.
    const Case cases[] = {
        {"/DeviceRGB cs", csDeviceRGB, {0, 0, 0}, {}},
        {"0.5 g 1 0 0 sc", csDeviceGray, {32768}, {"Incorrect number of arguments in 'sc' command"}},
        {"/DeviceRGB cs 1 0 1 sc", csDeviceRGB, {65536, 0, 65536}, {}},
        {"1 0 0 0 k", csDeviceCMYK, {65536, 0, 0, 0}, {}},
        {"/CS1 cs 0.25 scn", csDeviceGray, {16384}, {}},
        {"/DeviceRGB cs 1 scn", csDeviceRGB, {0, 0, 0}, {"Incorrect number of arguments in 'scn' command"}},
        {"0 1 0 rg /Nope cs", csDeviceRGB, {0, 65536, 0}, {"Bad color space (fill)"}},
        {"/Pattern cs /P9 scn", csPattern, {}, {"Unknown pattern 'P9'"}},
    };
    for (const Case& c : cases) {
        // Every case gets the same resources, through which CS1 resolves to DeviceGray.
        PageRun page(c.content, "<< /ColorSpace << /CS1 /DeviceGray >> >>");
        page.run();
        // A fill space must exist after every case, including those that failed.
        ASSERT_TRUE(page.state()->getFillColorSpace()) << c.content;
        EXPECT_EQ(page.state()->getFillColorSpace()->getMode(), c.fillMode) << c.content;
        for (size_t i = 0; i < c.components.size(); ++i) {
            EXPECT_EQ(page.state()->getFillColor()->c[i], c.components[i]) << c.content << " component " << i;
        }
        EXPECT_EQ(page.capture.messages, c.messages) << c.content;
    }
}

// A colour space's default sets only its own components.  The others must
// read zero, not what the stack held: a shading reads the colour through a
// space of more components.  The space before leaves its default (CMYK:
// black in the fourth component) where the next one's colour is made.
TEST(XPDFGfxStateOperators, ANewColourSpaceZeroesTheComponentsItsDefaultLeavesUnset)
{
    const struct {
        const char* content;
        int components;  // set by the last space's default
    } cases[] = {
        {"/DeviceCMYK cs /DeviceGray cs", 1},
        {"/DeviceCMYK cs /DeviceRGB cs", 3},
        {"/DeviceCMYK CS /DeviceGray CS", 1},
    };
    for (const auto& c : cases) {
        // Frames come from the thread's stack here, so a component the default left unset would
        // show what an earlier call stored there rather than fresh memory.
        xpdftest::RealStack realStack;
        PageRun page(c.content);
        page.run();
        // Only the upper-case operator contains " CS"; find is case-sensitive, so " cs" selects
        // the fill colour.
        const bool stroke = std::string(c.content).find(" CS") != std::string::npos;
        const GfxColor* color = stroke ? page.state()->getStrokeColor() : page.state()->getFillColor();
        // Components run from the last space's count up to gfxColorMaxComps. With Gray after CMYK,
        // components 1 onwards must read zero, including CMYK's black in component 3.
        for (int i = c.components; i < gfxColorMaxComps; ++i) EXPECT_EQ(color->c[i], 0) << c.content << " component " << i;
    }
}

TEST(XPDFGfxStateOperators, PatternColourSetsThePatternAndClearsItWithAPlainColour)
{
    // P1 is object 1, a shading pattern, so scn with it sets the fill pattern.
    PageRun page("/Pattern cs /P1 scn", "<< /Pattern << /P1 1 0 R >> >>", {xpdftest::shadingPattern()});
    page.run();
    ASSERT_NE(page.state()->getFillPattern(), nullptr);
    // A second run adds the plain gray colour 0 g, which drops the pattern without any message.
    PageRun plain("/Pattern cs /P1 scn 0 g", "<< /Pattern << /P1 1 0 R >> >>", {xpdftest::shadingPattern()});
    plain.run();
    EXPECT_EQ(plain.state()->getFillPattern(), nullptr);
    EXPECT_TRUE(plain.capture.messages.empty());
}

}  // namespace
