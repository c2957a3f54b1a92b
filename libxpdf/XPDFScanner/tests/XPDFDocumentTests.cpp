/*
 * Exercises XPDFDocument, which opens a PDF from a path, a settings path and owner and user
 * passwords, and WzPDFDocument, which offers one password in both slots. Each test opens fixtures,
 * or files written into a shared temporary folder, and checks open success, encryption, page count
 * and page lookup. Most tests also check that the shared globalParams is null again once every
 * document has closed. Several capture stderr and expect it empty, so no open path may print on
 * bad input. The keeping tests use one static kept slot: keep fills it, and the next open either
 * takes the kept handle over or closes it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GlobalParams.h"
#include "Page.h"
#include "goo/GooString.h"

#include "PDFTestWriter.h"
#include "TestTempDir.h"
#include "WzPDFDocument.h"
#include "WzString.h"
#include "XPDFDocument.h"
#include "XPDFGlobalSettings.h"
#include "XPDFSettings.h"

namespace fs = std::filesystem;

namespace {

// The trailing slash lets a fixture's file name be appended directly.
const std::string kFixtures = std::string(WZ_TEST_SOURCE_DIR) + "/fixtures/";
// A file path, not a folder: the settings tests expect the data folder to be this file's parent
// directory.
const std::string kSettings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";

// A string owned by the test, released at the end of the scope.
struct Text {
    // A null text stays a null string, so openDocument passes a missing password as null rather
    // than as a string.
    explicit Text(const char *text) : string(text ? WzString::InitWithChars(text) : nullptr) { }
    ~Text()
    {
        // Needed because a Text built from null holds no string.
        if (string) {
            string->release();
        }
    }
    WzString *string;
};

// The four Text wrappers release their strings as this returns, right after the constructor runs,
// so every test here depends on XPDFDocument having finished with them or holding its own
// reference. The default settings path is the bundled CMap file.
std::unique_ptr<XPDFDocument> openDocument(const std::string &path, const char *owner, const char *user, const std::string &settings = kSettings)
{
    Text pdf(path.c_str());
    Text settingsPath(settings.c_str());
    Text ownerText(owner);
    Text userText(user);
    // Argument order is PDF path, settings path, owner password, user password.
    return std::make_unique<XPDFDocument>(pdf.string, settingsPath.string, ownerText.string, userText.string);
}

// A path in the test program's temporary folder, removed when it ends.
std::string tempPath(const std::string &name)
{
    // Static, so the folder is made on the first call and shared by every test in the program;
    // names must differ between tests that write files.
    static const TestTempDir folder("xpdfdocument");
    return folder.file(name);
}

} // namespace

// The password is offered as both owner and user password, as the command
// line and the engine do.
TEST(XPDFDocument, PasswordsOfferedAsOwnerAndUser)
{
    // One row per open: the fixture, the password offered in both slots, and whether it should
    // open and report encryption.
    struct Case {
        const char *file;
        const char *password;
        bool opens;
        bool encrypted;
    };
    // For example, user-aes256.pdf with "wrong" is refused but still reports encryption, while
    // unknown-filter.pdf is refused and reports none.
    const Case cases[] = {
        { "plain.pdf", nullptr, true, false },
        { "plain.pdf", "user", true, false },
        { "plain.pdf", "owner", true, false },
        { "plain.pdf", "wrong", true, false },
        // RC4, owner password only: anyone may open it, whatever is typed.
        { "owner-rc4.pdf", nullptr, true, true },
        { "owner-rc4.pdf", "user", true, true },
        { "owner-rc4.pdf", "owner", true, true },
        { "owner-rc4.pdf", "wrong", true, true },
        // AES-256 with a user password.
        { "user-aes256.pdf", nullptr, false, true },
        { "user-aes256.pdf", "user", true, true },
        { "user-aes256.pdf", "owner", true, true },
        { "user-aes256.pdf", "wrong", false, true },
        // A security handler nobody implements: refused, but not a password matter.
        { "unknown-filter.pdf", nullptr, false, false },
    };
    // Captured across all cases; the check after the loop expects nothing was printed by any open.
    testing::internal::CaptureStderr();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + (c.password ? c.password : "(none)"));
        // No settings path is given here, unlike the four-argument construction in the keeping
        // test.
        WzPDFDocument document((kFixtures + c.file).c_str(), c.password, c.password);
        EXPECT_EQ(document.isOpenSuccess(), c.opens);
        EXPECT_EQ(document.isHavePassword(), c.encrypted);
        // Every fixture holds one page, and a refused open offers none.
        EXPECT_EQ(document.pageCount(), c.opens ? 1 : 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Each document dies at the end of its loop pass, so the shared globalParams must be released
    // once none is open.
    EXPECT_EQ(globalParams.get(), nullptr);
}

// The user password opens the AES-256 file only in the user slot, while the owner password opens
// it from the owner slot whether the user slot is null or empty.
TEST(XPDFDocument, UserPasswordOpensOnlyAsUserPassword)
{
    const std::string file = kFixtures + "user-aes256.pdf";
    EXPECT_FALSE(openDocument(file, "user", nullptr)->isOpenSuccess());
    EXPECT_TRUE(openDocument(file, nullptr, "user")->isOpenSuccess());
    EXPECT_TRUE(openDocument(file, "owner", nullptr)->isOpenSuccess());
    EXPECT_TRUE(openDocument(file, "owner", "")->isOpenSuccess());
}

TEST(XPDFDocument, UnreadableFilesFailCleanly)
{
    const std::string text = tempPath("text.pdf");
    // A file that exists but holds no PDF header or structure.
    std::ofstream(text) << "just some text, no PDF here\n";
    const std::string empty = tempPath("empty.pdf");
    std::ofstream(empty).close();

    testing::internal::CaptureStderr();
    // Five inputs: a file that was never written, plain text, zero bytes, an empty path, and a
    // directory.
    for (const std::string &path : { tempPath("missing.pdf"), text, empty, std::string(), fs::temp_directory_path().string() }) {
        SCOPED_TRACE(path);
        std::unique_ptr<XPDFDocument> document = openDocument(path, nullptr, nullptr);
        EXPECT_FALSE(document->isOpenSuccess());
        EXPECT_FALSE(document->isHavePassword());
        EXPECT_EQ(document->pageCount(), 0);
        // A failed open offers no page, and doneWithPage on a page never fetched must do no harm.
        EXPECT_EQ(document->getPage(1), nullptr);
        document->doneWithPage(1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Removed here because the shared folder is only cleared when the program ends.
    std::remove(text.c_str());
    std::remove(empty.c_str());
}

// Null paths must be reported with exactly these lines and stop the open before any PDFDoc,
// settings or globalParams exist.
TEST(XPDFDocument, NullPathsAreRefusedBeforeTheCore)
{
    Text pdf((kFixtures + "plain.pdf").c_str());
    // An empty but non-null string, so only the null PDF path trips the first case.
    Text settings("");
    struct Case {
        WzString *pdf;
        WzString *settings;
        const char *message;
    };
    const Case cases[] = {
        { nullptr, settings.string, "error, strPdfFile == NULL.\n" },
        { pdf.string, nullptr, "error, strMapFile == NULL.\n" },
    };
    for (const Case &c : cases) {
        // Captured per case because each case expects its own message.
        testing::internal::CaptureStderr();
        XPDFDocument document(c.pdf, c.settings, nullptr, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_FALSE(document.isOpenSuccess());
        EXPECT_FALSE(document.isHavePassword());
        EXPECT_EQ(document.pdfDoc(), nullptr);
        EXPECT_EQ(document.settings(), nullptr);
        EXPECT_EQ(globalParams.get(), nullptr);
    }
}

TEST(XPDFDocument, PagesByNumber)
{
    PDFTestWriter pdf;
    // Three pages whose media boxes are 100, 200 and 300 wide, so page n must be 100 × n wide.
    const int root = pdf.addPages({ { "0 0 100 50", "", "<< >>", "" }, { "0 0 200 50", "", "<< >>", "" }, { "0 0 300 50", "", "<< >>", "" } });
    const std::string path = tempPath("pages.pdf");
    ASSERT_TRUE(pdf.writeFile(path, root));

    std::unique_ptr<XPDFDocument> document = openDocument(path, nullptr, nullptr);
    ASSERT_TRUE(document->isOpenSuccess());
    EXPECT_FALSE(document->isHavePassword());
    ASSERT_EQ(document->pageCount(), 3);
    for (int number = 1; number <= 3; ++number) {
        Page *page = document->getPage(number);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getMediaWidth(), 100.0 * number);
        // Each fetched page is handed back before the next is asked for.
        document->doneWithPage(number);
    }
    // Pages are numbered from 1: zero, negative numbers and numbers past the count give null.
    EXPECT_EQ(document->getPage(0), nullptr);
    EXPECT_EQ(document->getPage(-1), nullptr);
    EXPECT_EQ(document->getPage(4), nullptr);
    // The document is closed before its file is removed.
    document.reset();
    std::remove(path.c_str());
}

TEST(XPDFDocument, ResourceSettingsGivePopplerTheBundledCMaps)
{
    std::unique_ptr<XPDFDocument> document = openDocument(kFixtures + "plain.pdf", nullptr, nullptr);
    ASSERT_NE(document->settings(), nullptr);
    // The settings take their data folder from the directory holding the cmapfile path.
    EXPECT_EQ(fs::path(document->settings()->dataFolder()), fs::path(kSettings).parent_path());
    EXPECT_EQ(globalParams->getTextEncodingName(), "UTF-8");
    const GooString collection("Adobe-Japan1");
    const GooString name("UniJIS-UCS2-H");
    // Found only if the bundled CMap folder is the one globalParams searches.
    EXPECT_NE(globalParams->getCMap(&collection, &name), nullptr);
}

TEST(XPDFDocument, ClosingOneDocumentKeepsTheOthersSettings)
{
    std::unique_ptr<XPDFDocument> first = openDocument(kFixtures + "plain.pdf", nullptr, nullptr);
    // Opened with an empty settings path while the first document still holds the shared settings.
    std::unique_ptr<XPDFDocument> second = openDocument(kFixtures + "owner-rc4.pdf", nullptr, nullptr, "");
    ASSERT_TRUE(first->isOpenSuccess());
    ASSERT_TRUE(second->isOpenSuccess());
    // Closing the first of two documents must not tear down globalParams or switch the current
    // settings away from the survivor.
    first.reset();
    ASSERT_NE(globalParams.get(), nullptr);
    EXPECT_EQ(XPDFGlobalSettings::current(), second->settings());
    Page *page = second->getPage(1);
    ASSERT_NE(page, nullptr);
    // The owner-rc4 fixture's page is 200 wide.
    EXPECT_EQ(page->getMediaWidth(), 200);
    second.reset();
    // The last close releases globalParams.
    EXPECT_EQ(globalParams.get(), nullptr);
}

// A kept handle is taken over by the next open of the same file (under any
// path) with the same settings path and passwords: one settings user, one
// document, and the settings are still given back when it closes.
TEST(XPDFDocument, KeptDocumentIsTakenOverByTheSameOpen)
{
    const std::string file = kFixtures + "user-aes256.pdf";
    std::unique_ptr<XPDFDocument> tested = openDocument(file, "user", "user");
    ASSERT_TRUE(tested->isOpenSuccess());
    PDFDoc *opened = tested->pdfDoc();
    const XPDFSettings *settings = tested->settings();
    // Ownership moves into the static slot; the settings count stays at one because the kept
    // handle still holds them.
    XPDFDocument::keep(std::move(tested));
    EXPECT_TRUE(XPDFDocument::hasKept());
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 1);

    // The same file through another path: a link beside it.
    const std::string link = tempPath("kept-link.pdf");
    // Clears a link left by an earlier run, since symlink fails if the name exists.
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    // Same file through the link, same settings path and passwords, so the kept handle is taken
    // over: same PDFDoc, same settings, slot emptied, still one settings user.
    std::unique_ptr<XPDFDocument> converted = openDocument(link, "user", "user");
    EXPECT_TRUE(converted->wasKept());
    EXPECT_FALSE(XPDFDocument::hasKept());
    EXPECT_EQ(converted->pdfDoc(), opened);
    EXPECT_EQ(converted->settings(), settings);
    EXPECT_TRUE(converted->isOpenSuccess());
    EXPECT_TRUE(converted->isHavePassword());
    EXPECT_EQ(converted->pageCount(), 1);
    EXPECT_NE(converted->getPage(1), nullptr);
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 1);
    converted.reset();
    // Closing the taken-over handle gives the settings back, leaving no users and no globalParams.
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 0);
    EXPECT_EQ(globalParams.get(), nullptr);
    std::remove(link.c_str());
}

// Any other open closes the kept handle before joining the settings, so its
// settings are read from its own path; the kept handle's settings never leak
// into it.
TEST(XPDFDocument, KeptDocumentIsClosedByAnyOtherOpen)
{
    const std::string plain = kFixtures + "plain.pdf";
    const std::string changed = tempPath("kept-changed.pdf");
    // A copy, so the "file changed" case can append to it without touching the fixture.
    fs::copy_file(plain, changed, fs::copy_options::overwrite_existing);
    struct Case {
        const char *name;
        std::string keptFile;
        const char *keptPassword;
        std::string keptSettings;
        std::string file;
        const char *password;
        std::string settings;
        bool touch; // the file changes between the two opens
    };
    // Each row differs from the kept open in one thing: settings path, password, file, or
    // contents. In "other settings" the kept handle used an empty settings path, so the checks on
    // the new handle's data folder and encoding show its settings were read from kSettings.
    const Case cases[] = {
        { "other settings", plain, nullptr, "", plain, nullptr, kSettings, false },
        { "other password", plain, "user", kSettings, plain, nullptr, kSettings, false },
        { "other file", kFixtures + "owner-rc4.pdf", nullptr, kSettings, plain, nullptr, kSettings, false },
        { "file changed", changed, nullptr, kSettings, changed, nullptr, kSettings, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<XPDFDocument> tested = openDocument(c.keptFile, c.keptPassword, c.keptPassword, c.keptSettings);
        ASSERT_TRUE(tested->isOpenSuccess());
        XPDFDocument::keep(std::move(tested));
        if (c.touch) {
            // Appended after keeping, so the path and settings match but the contents differ.
            std::ofstream(changed, std::ios::app) << "\n% appended\n";
        }
        std::unique_ptr<XPDFDocument> converted = openDocument(c.file, c.password, c.password, c.settings);
        EXPECT_FALSE(converted->wasKept());
        EXPECT_FALSE(XPDFDocument::hasKept());
        ASSERT_TRUE(converted->isOpenSuccess());
        // One settings user means the kept handle was closed before the new open joined the
        // settings.
        EXPECT_EQ(XPDFGlobalSettings::liveCount(), 1);
        EXPECT_EQ(fs::path(converted->settings()->dataFolder()), fs::path(kSettings).parent_path());
        EXPECT_EQ(globalParams->getTextEncodingName(), "UTF-8");
        converted.reset();
        EXPECT_EQ(globalParams.get(), nullptr);
    }
    std::remove(changed.c_str());
}

TEST(XPDFDocument, KeepingReplacesClosesAndRefusesFailedOpens)
{
    // Keeping nothing leaves the slot empty.
    XPDFDocument::keep(nullptr);
    EXPECT_FALSE(XPDFDocument::hasKept());
    testing::internal::CaptureStderr();
    // A missing file and an AES-256 file without its password both fail to open, and a failed
    // handle is not kept.
    XPDFDocument::keep(openDocument(tempPath("missing.pdf"), nullptr, nullptr));
    EXPECT_FALSE(XPDFDocument::hasKept());
    XPDFDocument::keep(openDocument(kFixtures + "user-aes256.pdf", nullptr, nullptr));
    EXPECT_FALSE(XPDFDocument::hasKept());
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    XPDFDocument::keep(openDocument(kFixtures + "plain.pdf", nullptr, nullptr));
    // Keeping a second handle closes the first, so one settings user remains.
    XPDFDocument::keep(openDocument(kFixtures + "owner-rc4.pdf", nullptr, nullptr));
    EXPECT_TRUE(XPDFDocument::hasKept());
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 1);
    std::unique_ptr<XPDFDocument> taken = openDocument(kFixtures + "owner-rc4.pdf", nullptr, nullptr);
    EXPECT_TRUE(taken->wasKept());
    taken.reset();

    XPDFDocument::keep(openDocument(kFixtures + "plain.pdf", nullptr, nullptr));
    // Closes the kept handle and its settings; the second call on an empty slot must do nothing.
    XPDFDocument::closeKept();
    EXPECT_FALSE(XPDFDocument::hasKept());
    EXPECT_EQ(XPDFGlobalSettings::liveCount(), 0);
    EXPECT_EQ(globalParams.get(), nullptr);
    XPDFDocument::closeKept();

    // The command line's handle: kept after its test, empty afterwards.
    WzPDFDocument check((kFixtures + "plain.pdf").c_str(), nullptr, nullptr, kSettings.c_str());
    ASSERT_TRUE(check.isOpenSuccess());
    // Keeping hands the handle to the slot, leaving this object as an unopened document with no
    // pages.
    check.keep();
    EXPECT_FALSE(check.isOpenSuccess());
    EXPECT_EQ(check.pageCount(), 0);
    EXPECT_TRUE(XPDFDocument::hasKept());
    taken = openDocument(kFixtures + "plain.pdf", nullptr, nullptr);
    EXPECT_TRUE(taken->wasKept());
    taken.reset();
    // The slot is already empty after the takeover; the checks that follow expect globalParams
    // gone.
    WzPDFDocument::closeKept();
    EXPECT_EQ(globalParams.get(), nullptr);
}

namespace {

// A valid one-page file to damage; `catalogExtra` and `pagesBody` replace
// parts of it when given.
std::string damageable(const std::string &catalogExtra = std::string(), const std::string &pagesBody = std::string())
{
    // The Pages object number is reserved first so the page can name its parent before the tree's
    // body is written.
    PDFTestWriter pdf;
    const int pages = pdf.reserveObject();
    const int content = pdf.addStream("", "0 0 m 100 50 l S");
    const int page = pdf.addObject("<< /Type /Page /Parent " + PDFTestWriter::ref(pages) + " /MediaBox [0 0 200 100] /Contents " + PDFTestWriter::ref(content) + " >>");
    // A given pagesBody replaces the one-page tree whole; catalogExtra is inserted into the
    // catalog dictionary.
    pdf.setObject(pages, pagesBody.empty() ? "<< /Type /Pages /Kids [" + PDFTestWriter::ref(page) + "] /Count 1 >>" : pagesBody);
    const int root = pdf.addObject("<< /Type /Catalog /Pages " + PDFTestWriter::ref(pages) + " " + catalogExtra + " >>");
    return pdf.build(root);
}

std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    // The search resumes past the inserted text, so a replacement containing `from` is not
    // replaced again: "startxref\n" → "startxref\n99999999" happens once per occurrence.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Every offset of the cross-reference table pointing into the header.
std::string brokenOffsets(std::string text)
{
    const size_t table = text.find("xref\n");
    // Each in-use entry reads as ten offset digits then " 00000 n"; the ten digits before each
    // match are overwritten with offset 3, which lies inside the header. The free entry, with
    // generation 65535 and "f", is left alone.
    for (size_t at = text.find(" 00000 n", table); at != std::string::npos; at = text.find(" 00000 n", at + 1)) {
        text.replace(at - 10, 10, "0000000003");
    }
    return text;
}

} // namespace

// Damaged files are repaired or refused; either way nothing crashes, nothing
// is printed, and every page the handle offers can be fetched.  The outcomes
// are those of the PDF core's 22.x reader and repair.
TEST(XPDFDocument, DamagedFilesNeverCrash)
{
    const std::string valid = damageable();
    // Marks a case where either outcome is accepted.
    const int either = -1;
    struct Case {
        std::string what;
        std::string data;
        int opens; // 1 opens, 0 refused, either
        int pages; // the page count offered, or either
    };
    // Each row is a damaged file and the expected open result and page count.
    std::vector<Case> cases = {
        { "cross-reference offsets all wrong", brokenOffsets(valid), 1, 1 },
        { "startxref past the end", replaced(valid, "startxref\n", "startxref\n99999999"), 1, 1 },
        { "no cross-reference table or trailer", valid.substr(0, valid.find("xref\n")), 0, 0 },
        // The count is the tree's own; neither entry is a page.
        { "page tree whose Kids hold the tree itself", damageable("", "<< /Type /Pages /Kids [1 0 R 1 0 R] /Count 2 >>"), 1, 2 },
        { "absurd page count", replaced(valid, "/Count 1", "/Count 2147483647"), 1, 0 },
        { "negative page count", replaced(valid, "/Count 1", "/Count -7"), 1, 0 },
        { "arrays nested 100000 deep", damageable("/Deep " + std::string(100000, '[')), 1, 1 },
        { "dictionaries nested 20000 deep", damageable("/Deep " + [] {
              // Twenty thousand dictionaries opened and never closed.
              std::string s;
              for (int i = 0; i < 20000; ++i) s += "<< /A ";
              return s;
          }()), 1, 1 },
        { "MediaBox of strings and an absurd rotation", replaced(valid, "/MediaBox [0 0 200 100]", "/MediaBox [(a) /b 1e308 -1e308] /Rotate 45"), 1, 1 },
        { "standard handler without its keys", replaced(valid, "trailer\n<<", "trailer\n<< /Encrypt << /Filter /Standard /V 99 /R 99 >>"), 1, 1 },
        { "cross-reference stream with absurd widths", "%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 3 /W [100 100 100] /Root 2 0 R /Length 3 >>\nstream\nabc\nendstream\nendobj\nstartxref\n9\n%%EOF\n", 0, 0 },
        { "only a header", "%PDF-1.7\n", 0, 0 },
        { "truncated inside the first object", valid.substr(0, 20), 0, 0 },
        { "last digit of the startxref offset and the end marker cut off", valid.substr(0, valid.size() - 8), 1, 1 },
    };
    // Whether the repair finds a catalog and a page tree in what is left of
    // a file cut in the middle depends on which objects the cut takes and on
    // the repair's heuristics: either outcome is right, as long as a refused
    // file offers no page and a repaired one no more than the file held.
    for (size_t cut : { valid.size() / 4, valid.size() / 2, valid.size() * 3 / 4 }) {
        // Cuts at a quarter, a half and three quarters of the valid file.
        cases.push_back({ "truncated at " + std::to_string(cut), valid.substr(0, cut), either, either });
    }

    const std::string path = tempPath("damaged.pdf");
    testing::internal::CaptureStderr();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Truncated and written in binary each pass, so no bytes of a longer earlier case remain.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.data;
        std::unique_ptr<XPDFDocument> document = openDocument(path, nullptr, nullptr);
        if (c.opens != either) {
            EXPECT_EQ(document->isOpenSuccess(), c.opens == 1);
        }
        const int count = document->pageCount();
        if (c.pages != either) {
            EXPECT_EQ(count, c.pages);
        } else {
            // With no fixed count, an opened file must offer exactly the one page the valid file
            // held, and a refused one none.
            EXPECT_EQ(count, document->isOpenSuccess() ? 1 : 0);
        }
        // Probes around the count, which also asks for pages 0 and -1 when the count is 0 or 1;
        // reading the boxes and rotation of any page returned must not crash.
        for (int number : { 1, 2, count - 1, count, count + 1 }) {
            if (Page *page = document->getPage(number)) {
                page->getMediaBox();
                page->getCropBox();
                page->getRotate();
            }
        }
        EXPECT_EQ(document->getPage(count + 1), nullptr);
    }
    // Neither the reader nor its repair may print anything for any case.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::remove(path.c_str());
}
