#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "PDFTestWriter.h"
#include "WzExitCleanup.h"
#include "WzFuzzConversion.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void expectValidPackage(const std::string &file)
{
    ASSERT_EQ(access(WZ_DOCX_VALIDATE, X_OK), 0) << "package checker missing: " << WZ_DOCX_VALIDATE;
    const std::string command = std::string(WZ_DOCX_VALIDATE) + " '" + file + "' > /dev/null";
    EXPECT_EQ(system(command.c_str()), 0) << file;
}

// Runs one input as the fuzzing target does; a converted package must pass
// the checker. The private folder is gone afterwards.
void convertAsTheFuzzerDoes(const std::string &bytes, const std::string &label)
{
    std::string folder;
    {
        WzFuzzConversion conversion(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        ASSERT_TRUE(conversion.ready()) << label;
        folder = conversion.folder();
        if (conversion.convert("docx")) {
            expectValidPackage(conversion.outputPath("docx"));
        }
        conversion.convert("txt");
    }
    EXPECT_FALSE(fs::exists(folder)) << label;
}

} // namespace

TEST(WzFuzzConversionTest, ConvertsAWellFormedPDFBothWaysInAFolderItRemoves)
{
    PDFTestWriter pdf;
    PDFTestWriter::Page page;
    page.content = "BT /F1 12 Tf 72 700 Td (Hello) Tj ET 0 0 m 100 100 l S";
    page.resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    const std::string bytes = pdf.build(pdf.addPages({page, page}));
    std::string folder;
    {
        WzFuzzConversion conversion(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        ASSERT_TRUE(conversion.ready());
        folder = conversion.folder();
        EXPECT_EQ(conversion.pageCount(), 2);
        ASSERT_TRUE(conversion.convert("docx"));
        expectValidPackage(conversion.outputPath("docx"));
        ASSERT_TRUE(conversion.convert("txt"));
        EXPECT_TRUE(fs::exists(conversion.outputPath("txt")));
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST(WzFuzzConversionTest, InputThatIsNoPDFConvertsNothing)
{
    for (const std::string &bytes : {std::string(), std::string("%PDF-1.4\n"), std::string("\0\xff garbage", 10)}) {
        WzFuzzConversion conversion(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        ASSERT_TRUE(conversion.ready());
        EXPECT_EQ(conversion.pageCount(), 0);
        EXPECT_FALSE(conversion.convert("docx"));
        EXPECT_FALSE(conversion.convert("txt"));
    }
}

std::string repeated(const std::string &text, size_t count)
{
    std::string out;
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

const char *const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// One page whose resources may name the objects `objects` (numbered 1, 2, ...).
std::string hostilePage(const std::string &content, const std::string &resources, const std::vector<std::string> &streams = {},
                        const std::string &mediaBox = "0 0 200 200", const std::string &extra = std::string())
{
    PDFTestWriter pdf;
    for (const std::string &stream : streams) {
        const size_t split = stream.find('|');
        pdf.addStream(stream.substr(0, split), split == std::string::npos ? std::string() : stream.substr(split + 1));
    }
    PDFTestWriter::Page page;
    page.mediaBox = mediaBox;
    page.content = content;
    page.resources = resources;
    page.extra = extra;
    return pdf.build(pdf.addPages({page}));
}

// A picture wider or taller than a PNG file may be (a million pixels) is
// written with fewer pixels: the document converts, and its text with it.
TEST(WzFuzzConversionTest, APictureBeyondThePngLimitsKeepsItsDocument)
{
    const struct {
        int width, height;
    } sizes[] = {{1000001, 2}, {2, 1000001}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const size_t rowBytes = (static_cast<size_t>(size.width) + 7) / 8;
        const std::string picture = "/Type /XObject /Subtype /Image /Width " + std::to_string(size.width) + " /Height " +
                                    std::to_string(size.height) + " /ColorSpace /DeviceGray /BitsPerComponent 1|" +
                                    std::string(rowBytes * static_cast<size_t>(size.height), '\x55');
        const std::string bytes = hostilePage("BT /F1 12 Tf 10 150 Td (Text beside the picture) Tj ET q 150 0 0 20 10 50 cm /Im0 Do Q",
                                              std::string("<< /XObject << /Im0 1 0 R >> /Font << /F1 ") + kHelvetica + " >> >>",
                                              {picture});
        WzFuzzConversion conversion(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        ASSERT_TRUE(conversion.ready());
        ASSERT_TRUE(conversion.convert("docx"));
        expectValidPackage(conversion.outputPath("docx"));
        ASSERT_TRUE(conversion.convert("txt"));
        EXPECT_NE(bytesOf(conversion.outputPath("txt")).find("Text beside the picture"), std::string::npos);
    }
}

// Inputs made to hit the limits the conversion must keep: sizes, nesting,
// loops between objects and numbers at the ends of their range. Each must
// convert or be refused without a sanitizer report and in reasonable time.
TEST(WzFuzzConversionTest, HostilePagesConvertOrAreRefusedCleanly)
{
    const std::string font = std::string("<< /Font << /F1 ") + kHelvetica + " >> >>";
    const std::string image = "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8|abcd";
    const std::string imageResources = std::string("<< /XObject << /Im0 1 0 R >> /Font << /F1 ") + kHelvetica + " >> >>";
    struct Case {
        const char *name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"an image claiming 60000 x 60000 pixels over three bytes",
                     hostilePage("q 50000 0 0 50000 0 0 cm /Im0 Do Q", "<< /XObject << /Im0 1 0 R >> >>",
                                 {"/Type /XObject /Subtype /Image /Width 60000 /Height 60000 /ColorSpace /DeviceRGB /BitsPerComponent 8|abc"})});
    cases.push_back({"inline images of 40000 x 40000 and 0 x 0 pixels",
                     hostilePage("BI /W 40000 /H 40000 /CS /RGB /BPC 8 ID abc EI BI /W 0 /H 0 /CS /G /BPC 8 ID  EI", font)});
    cases.push_back({"20000 unbalanced saves", hostilePage(repeated("q ", 20000) + "BT /F1 12 Tf (deep) Tj ET", font)});
    cases.push_back({"a path of 8000 segments and paths at 1e30",
                     hostilePage("0 0 m " + repeated("1 1 l ", 8000) + "S 1e30 1e30 1e30 1e30 re f [1e30 0] 0 d 0 0 m 100 100 l S", "<< >>")});
    cases.push_back({"2000 clips before an image", hostilePage(repeated("0 0 200 200 re W n ", 2000) + "/Im0 Do", imageResources, {image})});
    cases.push_back({"matrices that are tiny, empty and huge",
                     hostilePage("q 1e-30 0 0 1e-30 0 0 cm /Im0 Do Q q 0 0 0 0 0 0 cm /Im0 Do Q "
                                 "q 1e308 1e308 1e308 1e308 1e308 1e308 cm /Im0 Do 0 0 m 1 1 l S BT /F1 12 Tf (x) Tj ET Q",
                                 imageResources, {image})});
    cases.push_back({"text state at 1e38", hostilePage("BT /F1 1e38 Tf 1e38 Tz 1e38 TL 1e38 Tc 1e38 Tw 72 100 Td (xyz) Tj T* (a) ' "
                                                       "1 2 (b) \" [(a) -1e38 (b)] TJ ET", font)});
    cases.push_back({"a media box of 1e30 points", hostilePage("BT /F1 12 Tf 72 100 Td (x) Tj ET", font, {}, "0 0 1e30 1e30")});
    cases.push_back({"an empty media box", hostilePage("BT /F1 12 Tf 72 100 Td (x) Tj ET", font, {}, "0 0 0 0")});
    cases.push_back({"an upside-down media box turned by 45 degrees",
                     hostilePage("BT /F1 12 Tf 72 100 Td (x) Tj ET", font, {}, "10 10 -5 -5", "/Rotate 45")});
    cases.push_back({"a tiling pattern that paints with itself",
                     hostilePage("/Pattern cs /P0 scn 0 0 200 200 re f", "<< /Pattern << /P0 1 0 R >> >>",
                                 {"/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                                  "/Resources << /Pattern << /P0 1 0 R >> >>|/Pattern cs /P0 scn 0 0 10 10 re f"})});
    cases.push_back({"an axial shading reaching 1e38 under a huge matrix",
                     hostilePage("q 1e20 0 0 1e20 0 0 cm /Sh sh Q /Sh sh",
                                 "<< /Shading << /Sh << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1e38 0] /Function "
                                 "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1e30 >> /Extend [true true] >> >> >>")});
    cases.push_back({"a graphics state with a soft mask, a bad font and a negative width",
                     hostilePage("/GS0 gs 0 0 100 100 re f",
                                 "<< /ExtGState << /GS0 << /SMask << /S /Alpha /G 1 0 R >> /ca 0.5 /Font [2 0 R 1e30] "
                                 "/D [[1e30 0] 0] /LW -1 >> >> >>",
                                 {"/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Group << /S /Transparency >>|0 0 1 1 re f"})});
    // The layout and table stages: grids of many tiny cells, tables drawn
    // over each other and inside each other's cells, text turned in cells,
    // glyphs without width and text matrices at the ends of their range.
    {
        std::string grid = "0.2 w ", texts = "BT /F1 3 Tf ";
        for (int i = 0; i <= 40; ++i) {
            const std::string at = std::to_string(10 + 4 * i);
            grid += "10 " + at + " m 170 " + at + " l S " + at + " 10 m " + at + " 170 l S ";
            for (int j = 0; i < 40 && j < 40; ++j)
                texts += "1 0 0 1 " + std::to_string(10.5 + 4 * j) + " " + std::to_string(10.5 + 4 * i) + " Tm (" +
                         std::to_string(j % 10) + ") Tj ";
        }
        cases.push_back({"a ruled grid of 1600 cells of four points", hostilePage(grid + texts + "ET", font)});
    }
    {
        std::string tables = "0.5 w ";
        for (int t = 0; t < 12; ++t) {
            const int x = 10 + 7 * t, y = 10 + 5 * t;
            for (int i = 0; i <= 5; ++i) {
                tables += std::to_string(x) + " " + std::to_string(y + 16 * i) + " m " + std::to_string(x + 80) + " " +
                          std::to_string(y + 16 * i) + " l S " + std::to_string(x + 16 * i) + " " + std::to_string(y) +
                          " m " + std::to_string(x + 16 * i) + " " + std::to_string(y + 80) + " l S ";
            }
            tables += "BT /F1 6 Tf " + std::to_string(x + 2) + " " + std::to_string(y + 2) + " Td (t" + std::to_string(t) +
                      ") Tj 0 1 -1 0 " + std::to_string(x + 30) + " " + std::to_string(y + 20) + " Tm (up) Tj ET ";
        }
        cases.push_back({"twelve ruled tables over each other with turned text in cells", hostilePage(tables, font)});
    }
    {
        std::string nested = "0.3 w ";
        float x = 5, w = 190;
        for (int level = 0; level < 12 && w > 4; ++level, x += 1, w = w / 2 - 2) {
            for (int i = 0; i <= 2; ++i) {
                const std::string across = std::to_string(x + i * w / 2);
                nested += std::to_string(x) + " " + across + " m " + std::to_string(x + w) + " " + across + " l S " + across +
                          " " + std::to_string(x) + " m " + across + " " + std::to_string(x + w) + " l S ";
            }
            nested += "BT /F1 4 Tf " + std::to_string(x + w / 2 + 1) + " " + std::to_string(x + 1) + " Td (L" +
                      std::to_string(level) + ") Tj ET ";
        }
        cases.push_back({"tables nested twelve deep in their first cells", hostilePage(nested, font)});
    }
    {
        PDFTestWriter pdf;
        const int narrow = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Narrow /FirstChar 32 /LastChar 126 /Widths [" +
                                         repeated("0 ", 95) + "] >>");
        const int glyph = pdf.addStream("", "0 0 d0");
        const int empty = pdf.addObject("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0 0 0 0 0 0] /CharProcs << /a " +
                                        PDFTestWriter::ref(glyph) + " >> /Encoding << /Differences [97 /a] >> /FirstChar 97 "
                                        "/LastChar 97 /Widths [0] >>");
        PDFTestWriter::Page page;
        page.content = "BT /F1 12 Tf 20 150 Td (no width at all) Tj T* (and again) Tj ET BT /F3 12 Tf 20 100 Td (aaaa aa) Tj ET "
                       "BT /F1 0 Tf 20 50 Td (size zero) Tj ET";
        page.resources = "<< /Font << /F1 " + PDFTestWriter::ref(narrow) + " /F3 " + PDFTestWriter::ref(empty) + " >> >>";
        cases.push_back({"glyphs without width and a Type 3 font with an empty matrix", pdf.build(pdf.addPages({page}))});
    }
    cases.push_back({"text matrices whose products overflow",
                     hostilePage("BT /F1 12 Tf 1e300 1e300 1e300 1e300 1e300 1e300 Tm (a) Tj -1e300 1e300 1e300 -1e300 -1e300 1e300 Tm (b) Tj "
                                 "0 0 0 0 100 100 Tm (c) Tj 1e-300 0 0 1e-300 0 0 Tm (d) Tj ET "
                                 "q 1e200 0 0 1e200 0 0 cm BT /F1 1e200 Tf 1e200 1e200 Td (e) Tj ET Q "
                                 "BT /F1 12 Tf 20 100 Td 1e300 Tz (wide words) Tj -1e300 Tc (tight) Tj 1e300 Ts (up) Tj ET",
                                 font)});
    // A Type 3 glyph that shows itself through the font's own resources.
    {
        PDFTestWriter pdf;
        const int glyph = pdf.addStream("", "1000 0 d0 BT /T3 1 Tf (a) Tj ET 0 0 1000 1000 re f");
        const int type3 = pdf.reserveObject();
        pdf.setObject(type3, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a " +
                                 PDFTestWriter::ref(glyph) + " >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
                                 "/Widths [1000] /Resources << /Font << /T3 " + PDFTestWriter::ref(type3) + " >> >> >>");
        PDFTestWriter::Page page;
        page.content = "BT /T3 12 Tf 72 100 Td (a) Tj ET";
        page.resources = "<< /Font << /T3 " + PDFTestWriter::ref(type3) + " >> >>";
        cases.push_back({"a Type 3 glyph that shows itself", pdf.build(pdf.addPages({page}))});
    }
    // A page tree whose node lists itself among its kids.
    {
        PDFTestWriter pdf;
        const int catalog = pdf.reserveObject();
        const int tree = pdf.reserveObject();
        const int content = pdf.addStream("", "0 0 m 10 10 l S");
        const int leaf = pdf.addObject("<< /Type /Page /Parent " + PDFTestWriter::ref(tree) + " /MediaBox [0 0 200 200] /Contents " +
                                       PDFTestWriter::ref(content) + " >>");
        pdf.setObject(tree, "<< /Type /Pages /Kids [" + PDFTestWriter::ref(tree) + " " + PDFTestWriter::ref(leaf) + "] /Count 2 >>");
        pdf.setObject(catalog, "<< /Type /Catalog /Pages " + PDFTestWriter::ref(tree) + " >>");
        cases.push_back({"a page tree that holds itself", pdf.build(catalog)});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        convertAsTheFuzzerDoes(c.bytes, c.name);
    }
}

// The findings kept in fuzz/regressions (each *.pdf), sorted by name.
std::vector<std::string> keptFindings()
{
    std::vector<std::string> names;
    const fs::path folder = fs::path(WZ_PROJECT_SOURCE_DIR) / "fuzz" / "regressions";
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".pdf") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An empty folder would let the replay pass without replaying anything.
TEST(WzFuzzConversionTest, TheFindingsAreKept)
{
    const fs::path folder = fs::path(WZ_PROJECT_SOURCE_DIR) / "fuzz" / "regressions";
    ASSERT_TRUE(fs::exists(folder / "README")) << folder;
    EXPECT_FALSE(keptFindings().empty()) << folder;
}

// Findings whose conversion is still beyond the replay's bounds under the
// sanitizers: a page of millions of paths, which a page takes only up to its
// bound but whose content stream still has to be read to its end for the
// text after them (about 25 s each way under the sanitizers, 5 s in a
// release build), and text drawn 100 times over itself (375,000 glyphs each
// way: 15 s under the sanitizers; 0.8 s in a release build). The replay may
// stop them at the bound (with no sanitizer report up to there and nothing
// of the conversion left behind); every other finding must end within the
// bounds.
const char *const kBeyondTheBoundsForNow[] = {
    "layout-text-drawn-100-times-over-itself.pdf",
    "scanner-5-million-tiny-rectangles.pdf",
};

// The bounds measure the child itself, never the wall clock: on a machine
// busy with other work a conversion's wall time grows several times over
// while the processor time it needs stays the same. Under the sanitizers the
// slowest finding takes about 50 s of processor time (5 million tiny
// rectangles), most others 10 s or less.
constexpr double kReplayProcessorSeconds = 240;
constexpr long kReplayMegabytes = 1200;
// Only a child that gets no processor time at all for this long (blocked,
// not merely slowed by other load) is stopped on the wall clock.
constexpr int kReplayStallSeconds = 300;

// Resident memory of a process in megabytes (0 when it cannot be read).
long residentMegabytes(pid_t process)
{
    std::ifstream statm("/proc/" + std::to_string(process) + "/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Processor time (user and system, all threads) a running process has used
// so far, in seconds (0 when it cannot be read).
double processorSeconds(pid_t process)
{
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The command name in parentheses may hold blanks: fields are counted
    // from after its closing parenthesis (state is field 3, utime 14).
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) user = std::stoull(field);
        if (number == 15) system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Names under `folder` (recursively) that a conversion leaves while it
// works: its run folder, "." + output name + ".".
std::vector<std::string> conversionLeftovers(const std::string &folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".output.", 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

class WzFuzzReplayTest : public ::testing::TestWithParam<std::string> {
};

// Every input the fuzzing target once failed on, and every hostile input
// found from outside, is kept in fuzz/regressions and must now convert (or
// be refused) cleanly under the sanitizers, each in a process of its own
// bounded in time and memory.
TEST_P(WzFuzzReplayTest, ConvertsCleanlyWithinBounds)
{
    const std::string name = GetParam();
    const bool beyondForNow = std::find_if(std::begin(kBeyondTheBoundsForNow), std::end(kBeyondTheBoundsForNow), [&](const char *n) {
                                  return name == n;
                              }) != std::end(kBeyondTheBoundsForNow);
    char pattern[] = "/tmp/wz-replay-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string scratch = pattern;
    const std::string bytes = bytesOf(fs::path(WZ_PROJECT_SOURCE_DIR) / "fuzz" / "regressions" / name);

    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The conversion's own folder goes under `scratch`, where the replay
        // can look for what an interrupted conversion left.
        setenv("TMPDIR", scratch.c_str(), 1);
        WzExitCleanup::installHandlers();
        convertAsTheFuzzerDoes(bytes, name);
        // exit, not _exit: the leak check runs at exit.
        exit(::testing::Test::HasFailure() ? 3 : 0);
    }
    int status = 0;
    bool stopped = false;
    long peak = 0;
    double used = 0;
    auto progressed = std::chrono::steady_clock::now();
    while (waitpid(child, &status, WNOHANG) == 0) {
        peak = std::max(peak, residentMegabytes(child));
        const double now = processorSeconds(child);
        if (now > used) {
            used = now;
            progressed = std::chrono::steady_clock::now();
        }
        const bool stalled = std::chrono::steady_clock::now() - progressed > std::chrono::seconds(kReplayStallSeconds);
        if (!stopped && (used > kReplayProcessorSeconds || peak > kReplayMegabytes || stalled)) {
            kill(child, SIGTERM);
            stopped = true;
        }
        usleep(20000);
    }
    if (stopped) {
        EXPECT_TRUE(beyondForNow) << name << " was stopped at the bound (" << kReplayProcessorSeconds << " s of processor time, "
                                  << kReplayMegabytes << " MB; used " << used << " s, peak " << peak << " MB)";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
        EXPECT_EQ(conversionLeftovers(scratch), std::vector<std::string>()) << "left by the stopped conversion";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << ": status " << status;
        EXPECT_TRUE(fs::is_empty(scratch)) << scratch;
    }
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Findings, WzFuzzReplayTest, ::testing::ValuesIn(keptFindings()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char &c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });
