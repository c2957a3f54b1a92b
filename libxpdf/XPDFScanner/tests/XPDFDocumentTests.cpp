#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GlobalParams.h"
#include "Page.h"
#include "goo/GooString.h"

#include "PDFTestWriter.h"
#include "WzPDFDocument.h"
#include "WzString.h"
#include "XPDFDocument.h"
#include "XPDFGlobalSettings.h"
#include "XPDFSettings.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(WZ_TEST_SOURCE_DIR) + "/fixtures/";
const std::string kSettings = std::string(WZ_RESOURCES_DIR) + "/WzPDFParser.bundle/PDFCMap/cmapfile";

// A string owned by the test, released at the end of the scope.
struct Text {
    explicit Text(const char *text) : string(text ? new WzString(static_cast<int64_t>(strlen(text)), text) : nullptr) { }
    ~Text()
    {
        if (string) {
            string->release();
        }
    }
    WzString *string;
};

std::unique_ptr<XPDFDocument> openDocument(const std::string &path, const char *owner, const char *user, const std::string &settings = kSettings)
{
    Text pdf(path.c_str());
    Text settingsPath(settings.c_str());
    Text ownerText(owner);
    Text userText(user);
    return std::make_unique<XPDFDocument>(pdf.string, settingsPath.string, ownerText.string, userText.string);
}

std::string tempPath(const std::string &name)
{
    return (fs::temp_directory_path() / ("xpdfdocument-" + std::to_string(getpid()) + "-" + name)).string();
}

} // namespace

// The password is offered as both owner and user password, as the command
// line and the engine do.
TEST(XPDFDocument, PasswordsOfferedAsOwnerAndUser)
{
    struct Case {
        const char *file;
        const char *password;
        bool opens;
        bool encrypted;
    };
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
    testing::internal::CaptureStderr();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + (c.password ? c.password : "(none)"));
        WzPDFDocument document((kFixtures + c.file).c_str(), c.password, c.password);
        EXPECT_EQ(document.isOpenSuccess(), c.opens);
        EXPECT_EQ(document.isHavePassword(), c.encrypted);
        EXPECT_EQ(document.pageCount(), c.opens ? 1 : 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(globalParams.get(), nullptr);
}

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
    std::ofstream(text) << "just some text, no PDF here\n";
    const std::string empty = tempPath("empty.pdf");
    std::ofstream(empty).close();

    testing::internal::CaptureStderr();
    for (const std::string &path : { tempPath("missing.pdf"), text, empty, std::string(), fs::temp_directory_path().string() }) {
        SCOPED_TRACE(path);
        std::unique_ptr<XPDFDocument> document = openDocument(path, nullptr, nullptr);
        EXPECT_FALSE(document->isOpenSuccess());
        EXPECT_FALSE(document->isHavePassword());
        EXPECT_EQ(document->pageCount(), 0);
        EXPECT_EQ(document->getPage(1), nullptr);
        document->doneWithPage(1);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::remove(text.c_str());
    std::remove(empty.c_str());
}

TEST(XPDFDocument, NullPathsAreRefusedBeforeTheCore)
{
    Text pdf((kFixtures + "plain.pdf").c_str());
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
        document->doneWithPage(number);
    }
    EXPECT_EQ(document->getPage(0), nullptr);
    EXPECT_EQ(document->getPage(-1), nullptr);
    EXPECT_EQ(document->getPage(4), nullptr);
    document.reset();
    std::remove(path.c_str());
}

TEST(XPDFDocument, ResourceSettingsGivePopplerTheBundledCMaps)
{
    std::unique_ptr<XPDFDocument> document = openDocument(kFixtures + "plain.pdf", nullptr, nullptr);
    ASSERT_NE(document->settings(), nullptr);
    EXPECT_EQ(fs::path(document->settings()->dataFolder()), fs::path(kSettings).parent_path());
    EXPECT_EQ(globalParams->getTextEncodingName(), "UTF-8");
    const GooString collection("Adobe-Japan1");
    const GooString name("UniJIS-UCS2-H");
    EXPECT_NE(globalParams->getCMap(&collection, &name), nullptr);
}

TEST(XPDFDocument, ClosingOneDocumentKeepsTheOthersSettings)
{
    std::unique_ptr<XPDFDocument> first = openDocument(kFixtures + "plain.pdf", nullptr, nullptr);
    std::unique_ptr<XPDFDocument> second = openDocument(kFixtures + "owner-rc4.pdf", nullptr, nullptr, "");
    ASSERT_TRUE(first->isOpenSuccess());
    ASSERT_TRUE(second->isOpenSuccess());
    first.reset();
    ASSERT_NE(globalParams.get(), nullptr);
    EXPECT_EQ(XPDFGlobalSettings::current(), second->settings());
    Page *page = second->getPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getMediaWidth(), 200);
    second.reset();
    EXPECT_EQ(globalParams.get(), nullptr);
}
