/*
 * Runs WzPDFConverter end to end on PDFs written for each test and checks the exact sequence of
 * what it reports. TempPDF writes a throwaway file of empty pages. RecordingDelegate turns each
 * delegate callback into a line of text and samples the shared pool's size at each page event.
 * FakeExporter logs each exporter call and lets a test refuse pages, cancel at a page, run code
 * inside a page, or make the output fail. Tests compare whole event and call lists, so the order
 * of callbacks is part of what is checked. The fixture owns the strings and arrays of each request
 * and releases them in TearDown, then empties the shared pool so one test's pooled objects don't
 * show up in the next.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "GlobalParams.h"

#include "PDFTestWriter.h"
#include "WzArray.h"
#include "WzGarbager.h"
#include "WzPDFConverter.h"
#include "WzPDFConverterDelegate.h"
#include "WzPDFDocument.h"
#include "WzPDFExporter.h"
#include "WzPDFOptions.h"
#include "WzString.h"
#include "XPDFGlobalSettings.h"

namespace {

// A PDF of `pages` empty pages in a temporary file, removed with the object.
class TempPDF {
public:
    explicit TempPDF(int pages)
    {
        // Joining the process id with a per-process counter keeps TempPDFs alive at the same
        // moment, and test binaries run side by side, on different files; the third file made by
        // process 42 is /tmp/wzpdfcore-42-2.pdf.
        path_ = "/tmp/wzpdfcore-" + std::to_string(getpid()) + "-" + std::to_string(counter()++) + ".pdf";
        PDFTestWriter pdf;
        // One default-constructed Page per requested page; the tests rely on the file having
        // exactly that many pages (TempPDF(2) opens with a page count of 2).
        std::vector<PDFTestWriter::Page> list(static_cast<size_t>(pages));
        pdf.writeFile(path_, pdf.addPages(list));
    }
    // Deletes the file when the object leaves scope; the result of remove is not checked.
    ~TempPDF() { std::remove(path_.c_str()); }
    const std::string &path() const { return path_; }

private:
    static int &counter()
    {
        // A function-local static starts at zero on first use and needs no separate definition.
        static int n = 0;
        return n;
    }
    std::string path_;
};

// Records the engine's events as text, with the pool's size at each page event.
class RecordingDelegate : public WzPDFConverterDelegate {
public:
    void WzPDFConverterDelegate_didStartConversion(WzPDFConverter *, bool started, const char *message) override
    {
        // The message is quoted so an empty one still shows, as "start ok ''".
        events.push_back(std::string("start ") + (started ? "ok" : "failed") + " '" + message + "'");
        // Runs after the start line is recorded, so a test can act (for example cancel) at the
        // moment the run begins.
        if (onStart) onStart();
    }
    void WzPDFConverterDelegate_didEndConversion(WzPDFConverter *, bool success, const char *message) override
    {
        events.push_back(std::string("end ") + (success ? "ok" : "failed") + " '" + message + "'");
    }
    void WzPDFConverterDelegate_didEndPageIndex(WzPDFConverter *, int index, int count, bool success, const char *message) override
    {
        events.push_back("page " + std::to_string(index) + "/" + std::to_string(count) + (success ? " ok" : " failed") + " '" + message + "'");
        // One pool size per page event, in the same order as the page lines; the pool test reads
        // entry 0 for a converted page and entry 1 for a refused one.
        poolSizes.push_back(WzGarbager::SharedGarbager()->count());
    }
    void WzPDFConverterDelegate_willSaveDoc(WzPDFConverter *) override { events.push_back("save"); }

    std::vector<std::string> events;
    std::vector<int64_t> poolSizes;
    // Empty by default; a test sets it and then resets it to nullptr.
    std::function<void()> onStart;
};

// Records the engine's calls; converts every page unless told otherwise.
class FakeExporter : public WzPDFExporter {
public:
    void convertPDFBegin(WzString *path) override
    {
        // The base call runs first so its fields are set, and the count logged is the base's
        // pageCount afterwards, which the tests expect to equal the length of the page list (count
        // 7 for seven numbers).
        WzPDFExporter::convertPDFBegin(path);
        calls.push_back(std::string("begin ") + (path ? path->UTF8String() : "(null)") + " count " + std::to_string(pageCount));
    }
    bool convertPDFPage(Page *page, int index, int count, bool flag) override
    {
        // The base records pdfPageNumber, so the log pairs the document page with the list
        // position: the list {1, 0, 2, …} fetches page 2 at position 3, logged "page 2 at 3/7".
        WzPDFExporter::convertPDFPage(page, index, count, flag);
        calls.push_back("page " + std::to_string(pdfPageNumber) + " at " + std::to_string(index) + "/" + std::to_string(count));
        // Leaves a string in the shared pool during the page; the pool test expects it to still be
        // there when a converted page is reported.
        WzString::withChars("made while converting the page");
        // Positions start at 1, so the default cancelAt of 0 never matches; the cancel needs
        // engine to be set too.
        if (index == cancelAt && engine) engine->stopConvertsionIfNeed();
        if (whilePage) whilePage(index);
        // A position listed in refused reports the page as not converted.
        return refused.count(index) == 0;
    }
    bool writePagesInOrderIfReadyTemp() override
    {
        // The expected lists show "write" only after pages the fake accepted.
        calls.push_back("write");
        return true;
    }
    bool convertPDFEnd(WzPDFInfo *info) override
    {
        // No test passes an info object, so a non-null one fails the test.
        EXPECT_EQ(info, nullptr);
        // cancelled is the base's flag, set by cancelConvertPDF.
        calls.push_back(cancelled ? "end cancelled" : "end");
        // Decides whether the engine reports the output as complete; false leads to "Can't write
        // the output file."
        return outputCompletes;
    }
    std::string outputFailure() const override { return failure; }

    std::vector<std::string> calls;
    std::string failure; // what outputFailure() answers
    // List positions (from 1) that convertPDFPage answers with false.
    std::set<int> refused;
    int cancelAt = 0;
    WzPDFConverter *engine = nullptr;
    bool outputCompletes = true;
    // Runs inside each page after the cancel check; the full-disk and background tests use it.
    std::function<void(int)> whilePage;
};

class WzPDFConverterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Release first, then clean the pool, so anything these releases leave in the pool is
        // emptied before the next test.
        for (WzObject *object : owned_) object->release();
        WzGarbager::SharedGarbager()->clean();
    }
    WzString *str(const char *text)
    {
        // InitWithChars gives the caller an object to release, so it goes into owned_ for
        // TearDown.
        WzString *s = WzString::InitWithChars(text);
        owned_.push_back(s);
        return s;
    }
    // Numbers are doubles so tests can pass 0, negatives, 1.9 and 1e300 as page numbers.
    WzArray *pages(const std::vector<double> &numbers)
    {
        WzArray *list = new WzArray();
        for (double n : numbers) list->addObject(n);
        owned_.push_back(list);
        return list;
    }
    void run(WzPDFConverter &engine, WzPDFExporter *exporter, const std::string &path, const std::vector<double> &list, const char *password = nullptr)
    {
        // Only the return value is checked here: a synchronous request returns true even when the
        // conversion fails, so success is read from the delegate's end event.
        EXPECT_TRUE(engine.convertPDFAtPath(exporter, str(path.c_str()), password ? str(password) : nullptr, pages(list), str("docx"), str("/out/x.docx"), nullptr));
    }

    std::vector<WzObject *> owned_;
};

using Events = std::vector<std::string>;

// A cancel inside page 2 lets that page finish and be written, then ends the exporter as cancelled
// with no "save" event; afterwards the engine is neither converting nor busy.
TEST_F(WzPDFConverterTest, CancelDuringPage2Of5FinishesThatPageAndCompletesTheOutput)
{
    TempPDF pdf(5);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    exporter.engine = &engine;
    exporter.cancelAt = 2;
    run(engine, &exporter, pdf.path(), {1, 2, 3, 4, 5});
    EXPECT_EQ(events.events, (Events{"start ok ''", "page 1/5 ok ''", "page 2/5 ok ''", "end failed 'Conversion has been canceled.'"}));
    EXPECT_EQ(exporter.calls, (Events{"begin /out/x.docx count 5", "page 1 at 1/5", "write", "page 2 at 2/5", "write", "end cancelled"}));
    EXPECT_FALSE(engine.isConverting);
    EXPECT_FALSE(engine.isBusy());
}

// Page numbers outside 1…2 (0, 3, -5, 1e300) fail without a page being fetched, yet every position
// still counts toward the 7; one converted page is enough for the run to succeed.
TEST_F(WzPDFConverterTest, PagesOutsideTheDocumentFailAndTheConversionSucceeds)
{
    TempPDF pdf(2);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    run(engine, &exporter, pdf.path(), {1, 0, 2, 3, -5, 1e300, 1.9});
    const std::string outside = "failed 'the page is not in the document'";
    EXPECT_EQ(events.events, (Events{"start ok ''", "page 1/7 ok ''", "page 2/7 " + outside, "page 3/7 ok ''", "page 4/7 " + outside,
                                     "page 5/7 " + outside, "page 6/7 " + outside, "page 7/7 ok ''", "save", "end ok ''"}));
    // No page is fetched for a number out of range; 1.9 is page 1.
    EXPECT_EQ(exporter.calls, (Events{"begin /out/x.docx count 7", "page 1 at 1/7", "write", "page 2 at 3/7", "write", "page 1 at 7/7", "write", "end"}));
}

TEST_F(WzPDFConverterTest, ConvertedPagesAreReportedBeforeThePoolIsCleanedFailedOnesAfter)
{
    TempPDF pdf(2);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    // Page 2 is refused, so its event comes after the pool has been cleaned; the expected calls
    // have no "write" after it.
    exporter.refused = {2};
    run(engine, &exporter, pdf.path(), {1, 2});
    ASSERT_EQ(events.poolSizes.size(), 2u);
    EXPECT_GT(events.poolSizes[0], 0); // the page's string is still pooled
    EXPECT_EQ(events.poolSizes[1], 0);
    EXPECT_EQ(events.events[2], "page 2/2 failed 'the page could not be converted or written'");
    EXPECT_EQ(exporter.calls, (Events{"begin /out/x.docx count 2", "page 1 at 1/2", "write", "page 2 at 2/2", "end"}));
}

// One engine serves every request here, so each case also checks that an earlier failure leaves it
// ready for the next.
TEST_F(WzPDFConverterTest, OpenFailuresEmptyListsAndMissingRequests)
{
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;

    run(engine, &exporter, "/no/such/file.pdf", {1});
    EXPECT_EQ(events.events, (Events{"start ok ''", "end failed 'Can't read the PDF Document.'"}));

    // A cancel that comes while the document fails to open.
    events.events.clear();
    // The cancel arrives during the start callback; the failed open then ends with the cancel
    // message instead of the read error.
    events.onStart = [&engine] { engine.stopConvertsionIfNeed(); };
    run(engine, &exporter, "/no/such/file.pdf", {1});
    EXPECT_EQ(events.events, (Events{"start ok ''", "end failed 'Conversion has been canceled.'"}));
    events.onStart = nullptr;

    // An empty page list still begins and ends the exporter (an empty
    // document is written), and the output's completion decides the result.
    TempPDF pdf(1);
    events.events.clear();
    run(engine, &exporter, pdf.path(), {});
    EXPECT_EQ(events.events, (Events{"start ok ''", "save", "end ok ''"}));
    EXPECT_EQ(exporter.calls, (Events{"begin /out/x.docx count 0", "end"}));
    exporter.calls.clear();
    events.events.clear();
    // With no pages at all, the exporter's completion alone decides the end result.
    exporter.outputCompletes = false;
    run(engine, &exporter, pdf.path(), {});
    EXPECT_EQ(events.events, (Events{"start ok ''", "save", "end failed 'Can't write the output file.'"}));
    exporter.outputCompletes = true;
    exporter.calls.clear();

    // No exporter or no source path: nothing at all.
    events.events.clear();
    // A missing exporter or source path returns true but emits no event and makes no exporter
    // call.
    EXPECT_TRUE(engine.convertPDFAtPath(nullptr, str(pdf.path().c_str()), nullptr, pages({1}), str("pptx"), str("/o.pptx"), nullptr));
    EXPECT_TRUE(engine.convertPDFAtPath(&exporter, nullptr, nullptr, pages({1}), str("docx"), str("/o.docx"), nullptr));
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(exporter.calls.empty());
}

TEST_F(WzPDFConverterTest, OutputThatCannotBeCompletedFailsTheConversion)
{
    TempPDF pdf(2);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    exporter.outputCompletes = false;
    // Page 1 is refused and page 2 converts, so the failure at the end comes only from
    // outputCompletes being false.
    exporter.refused = {1}; // single failed pages alone never fail it
    run(engine, &exporter, pdf.path(), {1, 2});
    EXPECT_EQ(events.events.back(), "end failed 'Can't write the output file.'");
}

TEST_F(WzPDFConverterTest, AnOutputThatIsTheSourceItselfIsRefusedBeforeAnythingIsWritten)
{
    TempPDF pdf(1);
    const std::string link = pdf.path() + ".link.docx";
    // The link has a .docx name but resolves to the input, so the check is made on the file the
    // path reaches, not on the text of the path.
    ASSERT_EQ(symlink(pdf.path().c_str(), link.c_str()), 0);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    for (const std::string &output : {pdf.path(), link}) {
        events.events.clear();
        EXPECT_TRUE(engine.convertPDFAtPath(&exporter, str(pdf.path().c_str()), nullptr, pages({1}), str("docx"),
                                            str(output.c_str()), nullptr));
        EXPECT_EQ(events.events, (Events{"start ok ''", "end failed 'Can't write the output file: " + output + ": it is the input PDF.'"}))
            << output;
    }
    // The refusal comes before convertPDFBegin, so the exporter never saw a call.
    EXPECT_TRUE(exporter.calls.empty());
    std::remove(link.c_str());

    // Any other output converts as before.
    events.events.clear();
    run(engine, &exporter, pdf.path(), {1});
    EXPECT_EQ(events.events.back(), "end ok ''");
}

// Once the output cannot be completed (a full disk), the run stops at that
// page: the pages after it are not converted only to fail the same way, and
// the end names the first failure.
TEST_F(WzPDFConverterTest, TheRunStopsAtTheFirstFailureOfTheOutput)
{
    TempPDF pdf(4);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    // outputCompletes is false and the failure text is set inside page 2; the expected calls show
    // pages 3 and 4 are never fetched, while "save" and the exporter's end still happen.
    exporter.outputCompletes = false;
    exporter.refused = {2};
    exporter.whilePage = [&exporter](int index) {
        if (index == 2) exporter.failure = "/out/x.docx: page 2 could not be written: No space left on device";
    };
    run(engine, &exporter, pdf.path(), {1, 2, 3, 4});
    EXPECT_EQ(events.events, (Events{"start ok ''", "page 1/4 ok ''", "page 2/4 failed 'the page could not be converted or written'", "save",
                                     "end failed 'Can't write the output file: /out/x.docx: page 2 could not be written: No space left on device.'"}));
    EXPECT_EQ(exporter.calls, (Events{"begin /out/x.docx count 4", "page 1 at 1/4", "write", "page 2 at 2/4", "end"}));
}

// A conversion in which no page of the document was converted is no
// conversion: it fails, each page named as it failed.
TEST_F(WzPDFConverterTest, TheBaseExporterConvertsNothingAndTheConversionFails)
{
    TempPDF pdf(2);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    WzPDFExporter exporter;
    // The base exporter refuses each page, so no page converts and the run fails even though the
    // output itself is never at fault.
    run(engine, &exporter, pdf.path(), {1, 2});
    EXPECT_EQ(events.events, (Events{"start ok ''", "page 1/2 failed 'the page could not be converted or written'",
                                     "page 2/2 failed 'the page could not be converted or written'", "save",
                                     "end failed 'No page could be converted.'"}));
    // After the run the base's fields hold the last page: page 2, at position 2, of 2.
    EXPECT_EQ(exporter.pdfPageNumber, 2);
    EXPECT_EQ(exporter.pageIndex, 2);
    EXPECT_EQ(exporter.pageCount, 2);
    EXPECT_STREQ(exporter.outputPath->UTF8String(), "/out/x.docx");
    EXPECT_FALSE(exporter.cancelled);
    exporter.cancelConvertPDF();
    EXPECT_TRUE(exporter.cancelled);
    // The base exporter answers false here.
    EXPECT_FALSE(exporter.convertPDFAllPages());
}

TEST_F(WzPDFConverterTest, ThePasswordOpensTheDocument)
{
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    // A fixture encrypted with AES-256 under the user password "user"; a wrong password fails like
    // an unreadable file.
    const std::string file = std::string(WZ_PROJECT_SOURCE_DIR) + "/libxpdf/XPDFScanner/tests/fixtures/user-aes256.pdf";
    run(engine, &exporter, file, {1}, "wrong");
    EXPECT_EQ(events.events.back(), "end failed 'Can't read the PDF Document.'");
    events.events.clear();
    run(engine, &exporter, file, {1}, "user");
    EXPECT_EQ(events.events.back(), "end ok ''");
}

class ThreadlessConverter : public WzPDFConverter {
public:
    using WzPDFConverter::WzPDFConverter;

protected:
    // Returns EAGAIN in place of starting a thread, which the engine must treat as pthread_create
    // failing.
    int _createThread(pthread_t *, void *(*)(void *), void *) override { return EAGAIN; }
};

TEST_F(WzPDFConverterTest, AThreadThatCannotStartEndsTheConversionAsFailed)
{
    TempPDF pdf(1);
    RecordingDelegate events;
    ThreadlessConverter engine(&events);
    FakeExporter exporter;
    // The engine prints its error on stdout; capturing it keeps the output exact and checkable.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(engine.convertPDFAtPathAsynInBackground(&exporter, str(pdf.path().c_str()), nullptr, pages({1}), str("docx"), str("/o.docx"), nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: pthread_create failed\n");
    // The failure reaches the delegate as an end event with no start event, and the call returns
    // false.
    EXPECT_EQ(events.events, (Events{"end failed 'Can't start the conversion thread.'"}));
    EXPECT_FALSE(engine.isBusy());
    EXPECT_TRUE(exporter.calls.empty());
}

// A background conversion stopped inside page 1 until the test lets it go on.
struct PausedConversion {
    std::promise<void> inPage;
    std::promise<void> goOn;
    const XPDFSettings *settingsInPage = nullptr;
    GlobalParams *paramsInPage = nullptr;
    const XPDFSettings *settingsAfter = nullptr;
    GlobalParams *paramsAfter = nullptr;

    void pause(int index)
    {
        // Only page 1 pauses, so later pages run straight through once the test releases it.
        if (index != 1) return;
        settingsInPage = XPDFGlobalSettings::current();
        paramsInPage = globalParams.get();
        // Tells the test the worker is inside page 1, then blocks until goOn is set; the values
        // read after waking show whether anything replaced the globals during the pause.
        inPage.set_value();
        goOn.get_future().wait();
        settingsAfter = XPDFGlobalSettings::current();
        paramsAfter = globalParams.get();
    }
};

TEST_F(WzPDFConverterTest, ACheckOpenDuringABackgroundConversionLeavesItsSettingsInPlace)
{
    TempPDF pdf(3);
    TempPDF other(2);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    // The engine's own settings file; the check below must join these settings rather than load
    // its own.
    engine.setSettingsPath(str(WZ_RESOURCES_DIR "/WzPDFParser.bundle/PDFCMap/cmapfile"));
    FakeExporter exporter;
    PausedConversion paused;
    exporter.whilePage = [&paused](int index) { paused.pause(index); };
    FakeExporter second;

    ASSERT_TRUE(engine.convertPDFAtPathAsynInBackground(&exporter, str(pdf.path().c_str()), nullptr, pages({1, 2, 3}), str("docx"), str("/o.docx"), nullptr));
    // From here until goOn is set, the worker is held inside page 1.
    paused.inPage.get_future().wait();
    EXPECT_TRUE(engine.isBusy());
    {
        // The command line's kind of check, on this thread, while page 1 runs.
        WzPDFDocument check(other.path().c_str(), nullptr, nullptr);
        EXPECT_TRUE(check.isOpenSuccess());
        EXPECT_EQ(check.pageCount(), 2);
        // The open joined the settings in force instead of installing its own.
        EXPECT_EQ(globalParams.get(), paused.paramsInPage);
        EXPECT_EQ(XPDFGlobalSettings::current(), paused.settingsInPage);
        // Two live settings users: the running conversion and the check document.
        EXPECT_EQ(XPDFGlobalSettings::liveCount(), 2);
    }
    // A second request while one runs is refused without an event.
    EXPECT_FALSE(engine.convertPDFAtPath(&second, str(other.path().c_str()), nullptr, pages({1}), str("docx"), str("/p.docx"), nullptr));
    // Neither the synchronous nor the background call starts a second run while one is busy; both
    // return false and no exporter call is made.
    EXPECT_FALSE(engine.convertPDFAtPathAsynInBackground(&second, str(other.path().c_str()), nullptr, pages({1}), str("docx"), str("/p.docx"), nullptr));
    EXPECT_TRUE(second.calls.empty());
    paused.goOn.set_value();
    // Waits for the worker to finish before the values it recorded are read.
    engine.waitUntilIdle();

    ASSERT_NE(paused.settingsInPage, nullptr);
    EXPECT_EQ(paused.settingsAfter, paused.settingsInPage);
    EXPECT_EQ(paused.paramsAfter, paused.paramsInPage);
    EXPECT_FALSE(paused.settingsInPage->dataFolder().empty()); // the engine's own settings file
    // Once both users are gone, no settings stay live and globalParams is reset to null.
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 0);
    EXPECT_EQ(globalParams.get(), nullptr);
    EXPECT_EQ(events.events, (Events{"start ok ''", "page 1/3 ok ''", "page 2/3 ok ''", "page 3/3 ok ''", "save", "end ok ''"}));
}

TEST_F(WzPDFConverterTest, ACancelFromAnotherThreadReachesTheExporterInHand)
{
    TempPDF pdf(3);
    RecordingDelegate events;
    WzPDFConverter engine(&events);
    FakeExporter exporter;
    PausedConversion paused;
    exporter.whilePage = [&paused](int index) { paused.pause(index); };
    ASSERT_TRUE(engine.convertPDFAtPathAsynInBackground(&exporter, str(pdf.path().c_str()), nullptr, pages({1, 2, 3}), str("txt"), str("/o.txt"), nullptr));
    paused.inPage.get_future().wait();
    // Called from the test thread while the worker is blocked in page 1.
    engine.stopConvertsionIfNeed();
    // The flag is set on the exporter right away, before the worker resumes.
    EXPECT_TRUE(exporter.cancelled);
    paused.goOn.set_value();
    engine.waitUntilIdle();
    // Page 1 still reports ok, then the run ends as cancelled without pages 2 and 3.
    EXPECT_EQ(events.events, (Events{"start ok ''", "page 1/3 ok ''", "end failed 'Conversion has been canceled.'"}));
    EXPECT_EQ(exporter.calls.back(), "end cancelled");
    // The engine keeps copies of the request, not the caller's objects.
    EXPECT_STREQ(engine.outputPath->UTF8String(), "/o.txt");
    EXPECT_EQ(engine.pageNumbers->count, 3);
}

} // namespace
