/*
 * Tests the conversion facade WzPDF2AllConverter end to end. Each test gets a private temporary
 * folder holding a three-page PDF without text, converts it through convertPDFItem, and compares
 * the Recorder delegate's log of callbacks, in order, against the exact sequence expected. The
 * facade's impl() is inspected to see which exporter and options a format selected. The docx
 * packages written are checked with the external WZ_DOCX_VALIDATE program, and text outputs are
 * compared byte for byte. convertPDFItem's return value only says whether a request was accepted;
 * success or failure of the conversion itself shows only in the recorded end event.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

#include "PDFTestWriter.h"
#include "WzDocxManager.h"
#include "WzDocxPDFExporter.h"
#include "WzPDF2AllConverter.h"
#include "WzPDF2AllConverterDelegate.h"
#include "WzPDF2AllConverterImpl.h"
#include "WzPDFConverter.h"
#include "WzPDFDocument.h"
#include "WzPDFOptions.h"
#include "WzString.h"
#include "XPDFDocument.h"
#include "XPDFGlobalSettings.h"

namespace fs = std::filesystem;

namespace {

// Turns each delegate callback into one readable string in events and stores its sender in
// senders, so a test can compare a whole run with a single vector.
class Recorder : public WzPDF2AllConverterDelegate {
public:
    void WzPDF2AllConverterDelegate_didStartConversion(WzPDF2AllConverter *sender, bool, const char *) override
    {
        senders.push_back(sender);
        events.push_back("start");
        // Runs on whichever thread reports the start; the background test uses it to hold the
        // conversion there until it lets it go on.
        if (onStart) onStart();
    }
    void WzPDF2AllConverterDelegate_didEndConversion(WzPDF2AllConverter *sender, bool success, const char *message) override
    {
        senders.push_back(sender);
        // The message is quoted so an empty one still shows, e.g. a clean run records "end ok ''".
        events.push_back(std::string("end ") + (success ? "ok" : "failed") + " '" + message + "'");
    }
    void WzPDF2AllConverterDelegate_didEndPageIndex(WzPDF2AllConverter *sender, int index, int count, bool success, const char *) override
    {
        senders.push_back(sender);
        events.push_back("page " + std::to_string(index) + "/" + std::to_string(count) + (success ? " ok" : " failed"));
    }
    void WzPDF2AllConverterDelegate_willSaveDoc(WzPDF2AllConverter *sender) override
    {
        senders.push_back(sender);
        events.push_back("save");
    }
    // The only callback that records no sender, so events and senders line up one to one only
    // while no exception is reported.
    void WzPDF2AllConverterDelegate_catchException(WzPDF2AllConverter *, void *) override { events.push_back("exception"); }

    std::vector<std::string> events;
    std::vector<WzPDF2AllConverter *> senders;
    std::function<void()> onStart;
};

using Events = std::vector<std::string>;

class WzPDF2AllConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the template is a writable
        // array rather than a literal pointer.
        char name[] = "/tmp/wzfacade-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        PDFTestWriter pdf;
        // Three default pages with no content, so every conversion reports three pages and
        // extracts no text.
        pdf.writeFile(pdfPath(), pdf.addPages(std::vector<PDFTestWriter::Page>(3)));
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string pdfPath() const { return folder_ + "/three.pdf"; }
    std::string path(const std::string &name) const { return folder_ + "/" + name; }

    // Always asks for pages 1 to 3 with options from WzPDFOptionsNewForFormat(format, 144, false).
    // The result is true even for a failed conversion; only a refused request returns false.
    bool convert(WzPDF2AllConverter &facade, const char *format, const std::string &output, bool background = false)
    {
        const int pages[] = {1, 2, 3};
        return facade.convertPDFItem(pdfPath().c_str(), "", pages, 3, format, output.c_str(), WzPDFOptionsNewForFormat(format, 144, false), background);
    }

    static void expectValidPackage(const std::string &file)
    {
        // An ASSERT in a helper returns from the helper alone, so a missing checker still lets the
        // calling test continue.
        ASSERT_EQ(access(WZ_DOCX_VALIDATE, X_OK), 0) << "package checker missing: " << WZ_DOCX_VALIDATE;
        const std::string command = std::string(WZ_DOCX_VALIDATE) + " '" + file + "'";
        EXPECT_EQ(system(command.c_str()), 0);
    }

    std::string folder_;
};

TEST_F(WzPDF2AllConverterTest, DocxAndTxtGetTheExporterAndForwardEveryEventWithTheFacadeAsSender)
{
    Recorder recorder;
    WzPDF2AllConverter facade(&recorder);
    ASSERT_TRUE(convert(facade, "docx", path("three.docx")));
    EXPECT_EQ(recorder.events, (Events{"start", "page 1/3 ok", "page 2/3 ok", "page 3/3 ok", "save", "end ok ''"}));
    for (WzPDF2AllConverter *sender : recorder.senders) EXPECT_EQ(sender, &facade);
    ASSERT_NE(dynamic_cast<WzDocxPDFExporter *>(facade.impl()->exporter), nullptr);
    // The docx exporter runs with the very options object the facade holds, shared through the
    // WzDocxManager singleton.
    EXPECT_EQ(WzDocxManager::SharedInstance()->options, facade.impl()->options);
    expectValidPackage(path("three.docx"));
    // The work folder ("." + output name, next to the output) is gone after a successful
    // conversion.
    EXPECT_FALSE(fs::exists(path(".three.docx")));

    // "txt" gets the same exporter; the output path alone makes it a text file.
    recorder.events.clear();
    WzPDFOptions *firstOptions = facade.impl()->options;
    ASSERT_TRUE(convert(facade, "txt", path("three.txt")));
    // Each conversion builds a fresh options object instead of reusing the previous one.
    EXPECT_NE(facade.impl()->options, firstOptions);
    EXPECT_EQ(recorder.events.back(), "end ok ''");
    std::ifstream text(path("three.txt"), std::ios::binary);
    // Three pages without text: their blank sections' breaks.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}), "\xEF\xBB\xBF\n\n\n\n\n");
}

// The command line tests the file through the facade and keeps the open
// document: it is opened with the engine's settings, so the engine's open of
// the same file takes it over; the output is that of a conversion alone, and
// nothing stays open afterwards.
TEST_F(WzPDF2AllConverterTest, ATestedDocumentKeptIsTakenOverByTheConversion)
{
    Recorder recorder;
    WzPDF2AllConverter facade(&recorder);
    ASSERT_TRUE(convert(facade, "docx", path("alone.docx")));
    ASSERT_TRUE(convert(facade, "txt", path("alone.txt")));

    // openDocument hands the caller ownership; keep() marks the open document to be taken over by
    // the next engine open of the same file with the same settings.
    std::unique_ptr<WzPDFDocument> check = facade.openDocument(pdfPath().c_str(), nullptr, nullptr);
    ASSERT_TRUE(check->isOpenSuccess());
    EXPECT_EQ(check->pageCount(), 3);
    check->keep();
    WzString *source = WzString::InitWithChars(pdfPath().c_str());
    // Opened with the converter's own settings path so that it takes over the kept document. It
    // stays alive until the end of the test, which is why one settings object is still live below.
    XPDFDocument engineOpen(source, facade.impl()->pdfConverter->settingsPath, nullptr, nullptr);
    source->release();
    EXPECT_TRUE(engineOpen.wasKept());

    for (const char *format : {"docx", "txt"}) {
        SCOPED_TRACE(format);
        const std::string output = path(std::string("kept.") + format);
        check = facade.openDocument(pdfPath().c_str(), nullptr, nullptr);
        check->keep();
        // The kept document exists before the conversion and is gone after it, so the conversion
        // consumed it rather than opening the file anew.
        EXPECT_TRUE(XPDFDocument::hasKept());
        recorder.events.clear();
        ASSERT_TRUE(convert(facade, format, output));
        EXPECT_EQ(recorder.events.back(), "end ok ''");
        EXPECT_FALSE(XPDFDocument::hasKept());
        EXPECT_EQ(XPDFGlobalSettings::liveCount(), 1); // engineOpen's
    }
    std::ifstream keptText(path("kept.txt"), std::ios::binary), aloneText(path("alone.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keptText), {}), std::string(std::istreambuf_iterator<char>(aloneText), {}));
    expectValidPackage(path("kept.docx"));
    // The document parts are the same (the packages' sizes may differ by the
    // deflated creation time of their properties).
    auto documentPart = [&](const char *name) {
        // unzip -p writes the single entry to standard output; only word/document.xml is compared,
        // since other parts may legitimately differ between runs.
        const std::string command = "unzip -p '" + path(name) + "' word/document.xml";
        std::string text;
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char chunk[4096];
            for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, got);
            pclose(pipe);
        }
        return text;
    };
    EXPECT_FALSE(documentPart("kept.docx").empty());
    EXPECT_EQ(documentPart("kept.docx"), documentPart("alone.docx"));
}

TEST_F(WzPDF2AllConverterTest, FormatsWithoutAnExporterEndSilently)
{
    Recorder recorder;
    WzPDF2AllConverter facade(&recorder);
    // Formats without an exporter are accepted (true) but leave no exporter, emit no event and
    // write no file.
    for (const char *format : {"pptx", "xlsx", "png", "xyz"}) {
        EXPECT_TRUE(convert(facade, format, path(std::string("out.") + format)));
        EXPECT_EQ(facade.impl()->exporter, nullptr);
    }
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(fs::exists(path("out.pptx")));
    // The two formats in any letter case; the format, not the extension,
    // says what is written.
    for (const char *format : {"DOCX", "Txt"}) {
        recorder.events.clear();
        // The output name carries no extension at all, so the format argument alone decides that a
        // package or a text file is written.
        EXPECT_TRUE(convert(facade, format, path(format)));
        EXPECT_NE(facade.impl()->exporter, nullptr);
        EXPECT_EQ(recorder.events.back(), "end ok ''");
    }
    std::ifstream text(path("Txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(text), {}).substr(0, 3), "\xEF\xBB\xBF");
    expectValidPackage(path("DOCX"));
    // These entry points report true here even though the named inputs do not exist.
    EXPECT_TRUE(facade.cancelConversion());
    EXPECT_TRUE(facade.convertText2Word("in.txt", "out.docx", false, 595, 842, 36, false, "Arial", 12, 1, false));
    EXPECT_TRUE(facade.convertDozedo2ZEZ(nullptr, 0, "out.pdf", false, 8.27, 11.69, 0, WzPDFOptions_PageOrientation_Auto,
                                         WzPDFOptions_ScaleMethod_Fit, false, false, "", "", "", "", "", false));
}

TEST_F(WzPDF2AllConverterTest, OutputThatCannotBeWrittenFailsTheConversion)
{
    Recorder recorder;
    WzPDF2AllConverter facade(&recorder);
    // Below a regular file nothing can be created; the message names the
    // file and the reason.
    const std::pair<std::string, std::string> cases[] = {
        {path("three.pdf/out.docx"), "Not a directory"},
        {path("three.pdf/out.txt"), "Not a directory"},
        {folder_ + "/", "names no file"},
        {path("missing/out.docx"), "No such file or directory"},
    };
    // Each request is still accepted; the failure arrives only in the end event, e.g. "Can't write
    // the output file: <path>: Not a directory." with no page events before it.
    for (const auto &c : cases) {
        recorder.events.clear();
        EXPECT_TRUE(convert(facade, "docx", c.first));
        // No page is converted into an output that cannot be begun.
        EXPECT_EQ(recorder.events, (Events{"start",
                  "end failed 'Can't write the output file: " + c.first + ": " + c.second + ".'"})) << c.first;
    }
    // An output of folder_ + "/" resolves to the folder itself; the PDF inside it must survive the
    // failed attempt.
    EXPECT_TRUE(fs::exists(pdfPath())); // an output naming the folder deleted nothing
}

TEST_F(WzPDF2AllConverterTest, ADocumentWithoutPagesGivesAnEmptyOutputRatherThanNone)
{
    PDFTestWriter pdf;
    const std::string empty = path("empty.pdf");
    pdf.writeFile(empty, pdf.addPages({}));
    Recorder recorder;
    WzPDF2AllConverter facade(&recorder);
    for (const char *format : {"docx", "txt"}) {
        recorder.events.clear();
        const std::string output = path(std::string("empty.") + format);
        // A null page list with count 0 over a zero-page document: no page events follow, but
        // "save" is still reported and a file is written.
        ASSERT_TRUE(facade.convertPDFItem(empty.c_str(), "", nullptr, 0, format, output.c_str(),
                                          WzPDFOptionsNewForFormat(format, 144, false), false));
        EXPECT_EQ(recorder.events, (Events{"start", "save", "end ok ''"})) << format;
        ASSERT_TRUE(fs::exists(output)) << format;
    }
    expectValidPackage(path("empty.docx"));
    // Three bytes: EF BB BF.
    EXPECT_EQ(fs::file_size(path("empty.txt")), 3u); // the byte-order mark alone
}

TEST_F(WzPDF2AllConverterTest, ABareOutputNameIsWrittenInTheCurrentFolder)
{
    // The work folder is the output's file name with a leading dot, in the output's directory.
    // Paths ending in a slash or "..", and the empty path, name no file and give "".
    EXPECT_EQ(WzDocxPDFExporter::WorkFolderForOutputPath("out.docx"), ".out.docx");
    EXPECT_EQ(WzDocxPDFExporter::WorkFolderForOutputPath("/d/out.docx"), "/d/.out.docx");
    EXPECT_EQ(WzDocxPDFExporter::WorkFolderForOutputPath("/out.docx"), "/.out.docx");
    EXPECT_EQ(WzDocxPDFExporter::WorkFolderForOutputPath("/d/"), "");
    EXPECT_EQ(WzDocxPDFExporter::WorkFolderForOutputPath("/d/.."), "");
    EXPECT_EQ(WzDocxPDFExporter::WorkFolderForOutputPath(""), "");

    const fs::path previous = fs::current_path();
    // Changes the working directory so that the bare name resolves inside folder_. The facade's
    // scope closes before the directory is restored, so the conversion has ended by then.
    fs::current_path(folder_);
    Recorder recorder;
    {
        WzPDF2AllConverter facade(&recorder);
        EXPECT_TRUE(convert(facade, "docx", "bare.docx"));
    }
    fs::current_path(previous);
    EXPECT_EQ(recorder.events.back(), "end ok ''");
    expectValidPackage(path("bare.docx"));
    EXPECT_FALSE(fs::exists(path(".bare.docx")));
}

TEST_F(WzPDF2AllConverterTest, ARequestWhileABackgroundConversionRunsIsRefused)
{
    Recorder recorder;
    std::promise<void> started;
    std::promise<void> goOn;
    std::shared_future<void> goOnFuture = goOn.get_future().share();
    // Blocks the conversion thread inside its start callback until goOn is set, so the second
    // request is certain to arrive while the first is still running.
    recorder.onStart = [&started, goOnFuture] {
        started.set_value();
        goOnFuture.wait();
    };
    WzPDF2AllConverter facade(&recorder);
    ASSERT_TRUE(convert(facade, "docx", path("first.docx"), true));
    // Waiting here guarantees the background thread has reached its start callback before the
    // second request is made.
    started.get_future().wait();
    WzPDFExporter *inUse = facade.impl()->exporter;
    // A refused request returns false and leaves the running exporter in place.
    EXPECT_FALSE(convert(facade, "txt", path("second.txt")));
    EXPECT_EQ(facade.impl()->exporter, inUse);
    // Releases the blocked start callback so that the background conversion can finish.
    goOn.set_value();
    // The facade's destructor waits for the end.
}

TEST_F(WzPDF2AllConverterTest, TheDefaultDelegateComplainsOncePerEvent)
{
    // The base delegate's methods each write "No inherited method yet" to standard error, with no
    // line break; forwarded exception reports do not count among the six events below.
    WzPDF2AllConverterDelegate silent;
    testing::internal::CaptureStderr();
    {
        WzPDF2AllConverter facade(&silent);
        convert(facade, "docx", path("default.docx"));
    }
    // start, three pages, save, end
    std::string expected;
    for (int i = 0; i < 6; ++i) expected += "No inherited method yet";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}

} // namespace
