/*
 * Tests the WzFileManager functions inside a fresh temporary folder: existence and kind checks,
 * creating folders, copying, moving, listing, deleting (which removes links rather than following
 * them), picking an unused file name, and keeping the LC_NUMERIC locale unchanged on wide-path
 * calls. A last test checks WzSystem's executable-folder path, its resource paths and get_dirname.
 * The fixture builds paths under the temporary root, writes and reads files with stdio, and checks
 * existence with lstat. TearDown empties the shared garbager after every test.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "TestTempDir.h"
#include "WzArray.h"
#include "WzFileManager.h"
#include "WzGarbager.h"
#include "WzString.h"
#include "WzSystem.h"

namespace {

class FileManager : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp skips the test body if the temporary folder could not be
        // made.
        ASSERT_TRUE(folder.ok());
        root = folder.path();
    }
    void TearDown() override { WzGarbager::SharedGarbager()->clean(); }
    std::string path(const std::string& relative) const { return root + "/" + relative; }
    static void writeFile(const std::string& file, const std::string& content) {
        FILE* f = fopen(file.c_str(), "wb");
        // A fatal assertion in a void helper only returns from the helper; the test itself keeps
        // running.
        ASSERT_NE(f, nullptr);
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    static std::string readFile(const std::string& file) {
        std::string content;
        FILE* f = fopen(file.c_str(), "rb");
        // The marker text makes a comparison against the expected content fail plainly when the
        // file is absent.
        if (!f) return "<missing>";
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) content.append(buffer, n);
        fclose(f);
        return content;
    }
    static bool exists(const std::string& p) {
        struct stat status;
        // lstat does not follow a final link, so a dangling link still counts as existing; the
        // link tests depend on this.
        return lstat(p.c_str(), &status) == 0;
    }
    // The text goes in through "%s", so a percent sign in a path is not read as a format.
    static WzString* S(const std::string& text) { return _WzString("%s", text.c_str()); }
    TestTempDir folder{"wzfm"};
    std::string root;
};

TEST_F(FileManager, ExistenceAndKinds) {
    writeFile(path("file"), "x");
    bool isFolder = false;
    // isFolder is set true for a folder and false for a file.
    EXPECT_TRUE(WzFileManagerIsExistItemS(S(root), &isFolder));
    EXPECT_TRUE(isFolder);
    EXPECT_TRUE(WzFileManagerIsExistItemS(S(path("file")), &isFolder));
    EXPECT_FALSE(isFolder);
    isFolder = true;
    EXPECT_FALSE(WzFileManagerIsExistItemS(S(path("missing")), &isFolder));
    EXPECT_FALSE(WzFileManagerIsExistItemS(S(""), &isFolder));
    EXPECT_FALSE(WzFileManagerIsExistItemS(nullptr, &isFolder));
    // For a missing, empty or null path isFolder is left as it was, so the true set earlier
    // survives.
    EXPECT_TRUE(isFolder);
    // A missing file reports size 0, the same as an empty file.
    EXPECT_EQ(WzFileManagerFileSizeS(S(path("file"))), 1);
    EXPECT_EQ(WzFileManagerFileSizeS(S(path("missing"))), 0);
    EXPECT_TRUE(WzFileManagerIsPathValid(root.c_str()));
    EXPECT_TRUE(WzFileManagerIsPathValid("/dev/null"));
    // A folder and a device count as valid, while a regular file does not.
    EXPECT_FALSE(WzFileManagerIsPathValid(path("file").c_str()));
}

TEST_F(FileManager, CreateCopyMoveDelete) {
    ASSERT_EQ(chdir(root.c_str()), 0);
    ASSERT_EQ(mkdir("a", 0777), 0);
    EXPECT_TRUE(WzFileManagerCreateDirectoryIfNeedS(S("a/b/c")));
    EXPECT_TRUE(exists(path("a/b/c")));
    // Doubled and trailing slashes are accepted.
    EXPECT_TRUE(WzFileManagerCreateDirectoryS(S(path("x//y/z/"))));
    EXPECT_TRUE(exists(path("x/y/z")));
    EXPECT_TRUE(WzMakeSureFolderPathExists(WzString("%s", path("v/w").c_str())));
    EXPECT_TRUE(exists(path("v/w")));

    // A regular file in the way is a failure, not a folder.
    writeFile(path("plain"), "p");
    EXPECT_FALSE(WzFileManagerCreateDirectoryIfNeedS(S(path("plain"))));
    EXPECT_FALSE(WzFileManagerCreateDirectoryS(S(path("plain/sub"))));

    std::string content(10000, 'q');
    writeFile(path("a/b/c/data"), content);
    EXPECT_TRUE(WzFileManagerCopyItemS(S(path("a/b/c/data")), S(path("a/copy"))));
    EXPECT_EQ(readFile(path("a/copy")), content);
    EXPECT_FALSE(WzFileManagerCopyItemS(S(path("missing")), S(path("a/copy2"))));
    EXPECT_FALSE(WzFileManagerCopyItemS(S(path("a/copy")), S(path("no/such/folder/f"))));
    // A destination that cannot take the bytes is reported.
    EXPECT_FALSE(WzFileManagerCopyItem(path("a/copy").c_str(), "/dev/full"));

    EXPECT_TRUE(WzFileManagerMoveItemS(S(path("a/copy")), S(path("x/moved"))));
    EXPECT_FALSE(exists(path("a/copy")));
    EXPECT_EQ(readFile(path("x/moved")), content);
    EXPECT_FALSE(WzFileManagerMoveItemS(S(path("a/copy")), S(path("x/again"))));

    WzArray* names = WzFileManagerContentsOfDirectoryS(S(path("x")));
    ASSERT_NE(names, nullptr);
    // The folder x holds the folder y and the moved file, which makes 2 names.
    EXPECT_EQ(names->count, 2);
    // The caller owns the returned array and releases it here.
    names->release();
    EXPECT_EQ(WzFileManagerContentsOfDirectoryS(S(path("missing"))), nullptr);

    EXPECT_TRUE(WzFileManagerDeleteItemS(S(path("a"))));
    EXPECT_FALSE(exists(path("a")));
    // Deleting a path that is already gone still reports success.
    EXPECT_TRUE(WzFileManagerDeleteItemS(S(path("a"))));  // nothing left to delete
    EXPECT_TRUE(WzFileManagerDeleteItemS(S(path("plain"))));
    EXPECT_FALSE(exists(path("plain")));
    ASSERT_EQ(chdir("/"), 0);
}

TEST_F(FileManager, DeletingNeverFollowsLinks) {
    ASSERT_TRUE(WzFileManagerCreateDirectory(path("target/inner").c_str(), 0777));
    writeFile(path("target/inner/keep"), "k");
    ASSERT_TRUE(WzFileManagerCreateDirectory(path("doomed").c_str(), 0777));
    ASSERT_EQ(symlink(path("target").c_str(), path("doomed/link").c_str()), 0);
    ASSERT_EQ(symlink(path("target").c_str(), path("toplink").c_str()), 0);

    EXPECT_TRUE(WzFileManagerDeleteItemS(S(path("toplink"))));
    EXPECT_FALSE(exists(path("toplink")));
    EXPECT_TRUE(WzFileManagerDeleteItemS(S(path("doomed"))));
    EXPECT_FALSE(exists(path("doomed")));
    EXPECT_EQ(readFile(path("target/inner/keep")), "k");

    // A dangling link is something to delete too.
    ASSERT_EQ(symlink(path("nowhere").c_str(), path("dangling").c_str()), 0);
    EXPECT_TRUE(WzFileManagerDeleteItemS(S(path("dangling"))));
    EXPECT_FALSE(exists(path("dangling")));
}

TEST_F(FileManager, RemoveDirReportsUnopenableFolder) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(wz_removeDir(path("missing").c_str()), -1);
    // The whole message written to stderr is compared, including the trailing newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening directory " + path("missing") + "\n");
}

TEST_F(FileManager, NewPathWithPath) {
    writeFile(path("report.docx"), "");
    writeFile(path("report (2).docx"), "");
    // With report.docx and report (2).docx taken, the next name is report (3).docx; a name without
    // an extension gets a bare number, as in notes2; a free path comes back unchanged; the dot in
    // the folder v1.0 is not taken as an extension.
    EXPECT_STREQ(WzFileManagerNewPathWithPath(S(path("report.docx")))->UTF8String(), path("report (3).docx").c_str());
    writeFile(path("notes"), "");
    EXPECT_STREQ(WzFileManagerNewPathWithPath(S(path("notes")))->UTF8String(), path("notes2").c_str());
    EXPECT_STREQ(WzFileManagerNewPathWithPath(S(path("fresh.txt")))->UTF8String(), path("fresh.txt").c_str());
    ASSERT_TRUE(WzFileManagerCreateDirectory(path("v1.0").c_str(), 0777));
    writeFile(path("v1.0/notes"), "");
    EXPECT_STREQ(WzFileManagerNewPathWithPath(S(path("v1.0/notes")))->UTF8String(), path("v1.0/notes2").c_str());
}

TEST_F(FileManager, WidePathsKeepTheNumberLocale) {
    const char* before = setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the string returned by setlocale can be overwritten by a later
    // setlocale call.
    std::string saved = before ? before : "";
    std::wstring wide(root.begin(), root.end());
    EXPECT_TRUE(WzFileManagerIsExistItemW(wide.c_str(), nullptr));
    EXPECT_EQ(saved, setlocale(LC_NUMERIC, nullptr));
    char number[16];
    // Printing still uses '.' as the decimal point after the wide-path call.
    snprintf(number, sizeof(number), "%.1f", 1.5);
    EXPECT_STREQ(number, "1.5");
}

TEST(System, ResourcePathsHangOffTheExecutableFolder) {
    char buffer[4096];
    // The buffer receives the executable's folder with no trailing slash; it is compared with
    // /proc/self/exe cut at its last slash.
    WzSystemGetAppExePath(buffer, (int)sizeof(buffer));
    char cwdExe[4096];
    ssize_t n = readlink("/proc/self/exe", cwdExe, sizeof(cwdExe) - 1);
    ASSERT_GT(n, 0);
    cwdExe[n] = 0;
    *strrchr(cwdExe, '/') = 0;
    EXPECT_STREQ(buffer, cwdExe);

    WzString* relative = _WzString("%s", "/Resources.bundle/WzPDFParser.bundle/PDFCMap/cmapfile");
    WzString* full = WzSystemResourceForPath(relative, 65001);
    EXPECT_EQ(std::string(full->UTF8String()), std::string(cwdExe) + relative->UTF8String());
    full->release();

    // A buffer too small for the path gives the empty text, never a cut path.
    char small[16];
    WzSystemGetAppExePath(small, (int)sizeof(small));
    // The check only applies when the folder path plus its terminator cannot fit in 16 bytes.
    if (strlen(cwdExe) >= 15) {
        EXPECT_STREQ(small, "");
    }

    // get_dirname keeps the trailing slash, gives "." for a name without a slash, and returns
    // memory that the caller frees.
    char* dir = get_dirname("/a/b/c");
    EXPECT_STREQ(dir, "/a/b/");
    free(dir);
    dir = get_dirname("c");
    EXPECT_STREQ(dir, ".");
    free(dir);
    WzGarbager::SharedGarbager()->clean();
}

}  // namespace
