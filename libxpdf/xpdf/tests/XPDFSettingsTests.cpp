/*
 * Tests XPDFSettings and XPDFGlobalSettings: parsing settings text and files (commands, quoting,
 * comments, reports for bad lines, include, font paths, data folder), turning the settings into a
 * GlobalParams, and sharing one installed globalParams among overlapping holders. ReportCapture
 * swaps in its own error callback for one scope, so a test can count the reports made inside it.
 * The global tests expect globalParams to be empty when they start, and each one leaves it empty
 * again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GlobalParams.h"

#include "TestTempDir.h"
#include "XPDFErrorReporter.h"
#include "XPDFGlobalSettings.h"
#include "XPDFSettings.h"

namespace fs = std::filesystem;

namespace {

// Collects what XPDFErrorReporter reports while it lives.
class ReportCapture {
public:
    // Keeps the callback it replaced, and the destructor puts it back, so reports made outside
    // this scope go where they went before.
    ReportCapture() { previous_ = XPDFErrorReporter::setCallback(&collect, this); }
    ~ReportCapture() { XPDFErrorReporter::setCallback(previous_); }
    std::vector<std::string> messages;

private:
    // `data` is the ReportCapture given to setCallback; only the message text is kept, and the
    // category and offset are dropped.
    static void collect(ErrorCategory, Goffset, const char *message, void *data) { static_cast<ReportCapture *>(data)->messages.push_back(message); }
    XPDFErrorReporter::Callback previous_;
};

} // namespace

TEST(XPDFSettings, DefaultsWithoutFile)
{
    // An empty path reads no file; the expected values below are the defaults every other test
    // starts from.
    const XPDFSettings settings = XPDFSettings::fromFile("");
    EXPECT_EQ(settings.dataFolder(), "");
    EXPECT_EQ(settings.textEncoding(), "");
    EXPECT_FALSE(settings.printCommands());
    EXPECT_TRUE(settings.drawAnnotations());
    EXPECT_TRUE(settings.fontFiles().empty());
}

TEST(XPDFSettings, CommandsAndTokens)
{
    struct Case {
        const char *text;
        const char *encoding;
        bool printCommands;
        bool drawAnnotations;
        size_t reports;
    };
    // Each text is parsed into a fresh XPDFSettings. A quote left open still takes the rest of the
    // line as the value. A bad yes/no value, a missing or extra argument, or an unknown command
    // each give one report and leave the default. The errQuiet and directory commands are accepted
    // without any report.
    const Case cases[] = {
        { "textEncoding Latin1\n", "Latin1", false, true, 0 },
        { "printCommands yes\ndrawAnnotations no\n", "", true, false, 0 },
        { "  textEncoding\tUCS-2  \r\nprintCommands yes\r\n", "UCS-2", true, true, 0 },
        { "# textEncoding Latin1\n\n   \n#printCommands yes\n", "", false, true, 0 },
        { "textEncoding \"Two Words\"\n", "Two Words", false, true, 0 },
        { "textEncoding 'unclosed quote\n", "unclosed quote", false, true, 0 },
        { "printCommands maybe\n", "", false, true, 1 },
        { "textEncoding\n", "", false, true, 1 },
        { "textEncoding a b\n", "", false, true, 1 },
        { "noSuchCommand 1\n", "", false, true, 1 },
        { "errQuiet no\ncMapDir Adobe-Japan1 /x\ntoUnicodeDir /y\nnameToUnicode /z\n", "", false, true, 0 },
        { "textEncoding Last", "Last", false, true, 0 }, // no final line break
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ReportCapture reports;
        XPDFSettings settings;
        // "/res" is the folder that relative paths are resolved against, as the font file test
        // shows.
        settings.parseText(c.text, "cmapfile", "/res");
        EXPECT_EQ(settings.textEncoding(), c.encoding);
        EXPECT_EQ(settings.printCommands(), c.printCommands);
        EXPECT_EQ(settings.drawAnnotations(), c.drawAnnotations);
        EXPECT_EQ(reports.messages.size(), c.reports);
    }
}

TEST(XPDFSettings, FontFilePathsResolveAgainstTheFileFolder)
{
    XPDFSettings settings;
    // The relative path becomes "/res/fonts/t.pfb". The quoted absolute path is kept as written,
    // spaces included.
    settings.parseText("fontFile Times-Roman fonts/t.pfb\nfontFile \"My Font\" '/abs/my font.ttf'\n", "cmapfile", "/res");
    ASSERT_EQ(settings.fontFiles().size(), 2u);
    EXPECT_EQ(settings.fontFiles()[0].first, "Times-Roman");
    EXPECT_EQ(settings.fontFiles()[0].second, "/res/fonts/t.pfb");
    EXPECT_EQ(settings.fontFiles()[1].first, "My Font");
    EXPECT_EQ(settings.fontFiles()[1].second, "/abs/my font.ttf");
}

TEST(XPDFSettings, IncludeReadsRelativeFilesAndStopsLoops)
{
    TestTempDir folder("xpdfsettings");
    // The include in sub/more is resolved against sub, so it reaches the top-level loop file,
    // which includes itself.
    folder.write("sub/more", "printCommands yes\ninclude ../loop\n");
    folder.write("loop", "include loop\n");
    const std::string main = folder.write("cmapfile", "textEncoding Latin1\ninclude sub/more\ninclude missing\n");

    ReportCapture reports;
    // Latin1 comes from the main file and printCommands from sub/more, so reading goes on after
    // the loop and after the missing file.
    const XPDFSettings settings = XPDFSettings::fromFile(main);
    EXPECT_EQ(settings.textEncoding(), "Latin1");
    EXPECT_TRUE(settings.printCommands());
    // One report for the loop cut short, one for the missing file.
    EXPECT_EQ(reports.messages.size(), 2u);
}

TEST(XPDFSettings, DataFolderIsTheSettingsFolderWhenItHoldsPopplerData)
{
    TestTempDir bare("xpdfsettings");
    const XPDFSettings none = XPDFSettings::fromFile(bare.write("cmapfile", ""));
    EXPECT_EQ(none.dataFolder(), "");

    TestTempDir tree("xpdfsettings");
    // A cMap folder beside the settings file is enough to make that folder the data folder;
    // without one, dataFolder stays empty.
    fs::create_directories(tree.path() + "/cMap");
    const XPDFSettings withTree = XPDFSettings::fromFile(tree.write("cmapfile", "# empty\n"));
    EXPECT_EQ(withTree.dataFolder(), tree.path());

    // A missing file keeps the defaults, and is reported.
    ReportCapture reports;
    const XPDFSettings missing = XPDFSettings::fromFile(bare.path() + "/nothing");
    EXPECT_EQ(missing.textEncoding(), "");
    EXPECT_EQ(reports.messages.size(), 1u);
}

TEST(XPDFSettings, MakeGlobalParamsCarriesTheSettings)
{
    XPDFSettings settings;
    // The text sets errQuiet to no, yet the params below still report it as true.
    settings.parseText("textEncoding Latin1\nprintCommands yes\nerrQuiet no\n", "cmapfile", "/res");
    std::unique_ptr<GlobalParams> params = settings.makeGlobalParams();
    EXPECT_EQ(params->getTextEncodingName(), "Latin1");
    EXPECT_TRUE(params->getPrintCommands());
    EXPECT_TRUE(params->getErrQuiet()); // the core stays silent whatever the file says
}

// The first XPDFGlobalSettings installs globalParams from its own file. Later ones share it and
// ignore their own path. The object goes away only with the last holder, whichever order they
// close in.
TEST(XPDFGlobalSettings, OverlappingOpensShareOneSettingsObject)
{
    ASSERT_EQ(globalParams.get(), nullptr);
    TestTempDir folder("xpdfsettings");
    const std::string pathA = folder.write("a", "textEncoding Latin1\n");
    const std::string pathB = folder.write("b", "textEncoding UTF-8\n");

    // A later open shares what is in force and never swaps it; closed in
    // the order of opening.
    auto a = std::make_unique<XPDFGlobalSettings>(pathA);
    GlobalParams *installed = globalParams.get();
    EXPECT_EQ(installed, a->params());
    auto b = std::make_unique<XPDFGlobalSettings>(pathB);
    EXPECT_EQ(globalParams.get(), installed);
    EXPECT_EQ(b->params(), installed);
    EXPECT_EQ(&b->settings(), &a->settings());
    // Latin1, from the first open, even though b was given the UTF-8 file.
    EXPECT_EQ(XPDFGlobalSettings::current()->textEncoding(), "Latin1");
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 2);
    a.reset();
    EXPECT_EQ(globalParams.get(), installed);
    EXPECT_EQ(globalParams->getTextEncodingName(), "Latin1");
    b.reset();
    EXPECT_EQ(globalParams.get(), nullptr);
    EXPECT_EQ(XPDFGlobalSettings::current(), nullptr);

    // Closed in reverse order; a fresh first open reads its own file.
    b = std::make_unique<XPDFGlobalSettings>(pathB);
    a = std::make_unique<XPDFGlobalSettings>(pathA);
    // UTF-8 this time, because b opened first.
    EXPECT_EQ(globalParams->getTextEncodingName(), "UTF-8");
    a.reset();
    EXPECT_EQ(globalParams.get(), b->params());
    b.reset();
    EXPECT_EQ(globalParams.get(), nullptr);
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 0);
}

TEST(XPDFGlobalSettings, UsersOnManyThreadsKeepOneInstalledObject)
{
    ASSERT_EQ(globalParams.get(), nullptr);
    // `held` keeps the object installed for the whole test, so each thread's user can only join
    // it. `swapped` records any time a user saw other params or other settings.
    XPDFGlobalSettings held("");
    GlobalParams *installed = globalParams.get();
    std::vector<std::thread> threads;
    std::atomic<bool> swapped(false);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&swapped, installed] {
            for (int i = 0; i < 200; ++i) {
                XPDFGlobalSettings user("");
                if (user.params() != installed || XPDFGlobalSettings::current() != &user.settings()) {
                    swapped = true;
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(swapped);
    EXPECT_EQ(globalParams.get(), installed);
    // Only `held` is left once every thread's users are gone.
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 1);
}

TEST(XPDFGlobalSettings, SettingsFoundInstalledAreGivenBack)
{
    // globalParams is set here before any XPDFGlobalSettings exists. The holder installs its own
    // while it lives and gives this one back when it goes.
    globalParams = std::make_unique<GlobalParams>();
    GlobalParams *foreign = globalParams.get();
    {
        XPDFGlobalSettings ours("");
        EXPECT_EQ(globalParams.get(), ours.params());
    }
    EXPECT_EQ(globalParams.get(), foreign);
    // Leaves globalParams empty for the tests that assert so at their start.
    globalParams.reset();
}
