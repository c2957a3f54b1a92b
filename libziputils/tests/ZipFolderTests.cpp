#include "TestTempDir.h"
#include "ZipTestData.h"
#include "libziputils.h"

#include <gtest/gtest.h>
#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Entries = std::map<std::string, std::string>;

// Reads every entry of an archive (name -> content); CRC mismatches and
// unreadable archives fail the calling test.
bool readArchive(const std::string& path, Entries& entries, std::vector<std::string>* order = nullptr)
{
  unzFile archive = unzOpen64(path.c_str());
  if (archive == nullptr)
    return false;
  bool ok = true;
  for (int status = unzGoToFirstFile(archive); ok && status == UNZ_OK;
       status = unzGoToNextFile(archive)) {
    char name[1024];
    unz_file_info64 info;
    ok = unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
         unzOpenCurrentFile(archive) == UNZ_OK;
    std::string content;
    char buffer[4096];
    int got;
    while (ok && (got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
      content.append(buffer, got);
    ok = ok && unzCloseCurrentFile(archive) == UNZ_OK;
    entries[name] = content;
    if (order)
      order->push_back(name);
  }
  unzClose(archive);
  return ok;
}

class ZipFolderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.ok());
    root = folder.path();
  }

  std::string path(const std::string& relative) const { return root + "/" + relative; }
  void makeFolder(const std::string& relative) { ASSERT_EQ(mkdir(path(relative).c_str(), 0755), 0); }
  void makeFile(const std::string& relative, const std::string& content)
  {
    FILE* file = fopen(path(relative).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(content.data(), 1, content.size(), file);
    fclose(file);
  }
  bool exists(const std::string& relative) const { return access(path(relative).c_str(), F_OK) == 0; }

  // A package-like work folder with an empty subfolder, a link to a file
  // and a named pipe.
  void makeWorkFolder()
  {
    makeFolder("work");
    makeFile("work/[Content_Types].xml", "<Types/>");
    makeFolder("work/_rels");
    makeFile("work/_rels/.rels", "<Relationships/>");
    makeFolder("work/word");
    makeFolder("work/word/media");
    makeFile("work/word/media/image1.png", std::string(5000, 'x') + "end");
    makeFolder("work/empty");
    makeFile("outside.txt", "linked content");
    ASSERT_EQ(symlink(path("outside.txt").c_str(), path("work/link.txt").c_str()), 0);
    ASSERT_EQ(mkfifo(path("work/pipe").c_str(), 0644), 0);
  }

  TestTempDir folder{"wz_zip_test"};
  std::string root;
};

TEST_F(ZipFolderTest, PacksRegularFilesUnderRelativeNames)
{
  makeWorkFolder();
  const Entries expected = {
    {"[Content_Types].xml", "<Types/>"},
    {"_rels/.rels", "<Relationships/>"},
    {"word/media/image1.png", std::string(5000, 'x') + "end"},
    {"link.txt", "linked content"},
  };
  for (const char* folder : {"work", "work/"}) {
    SCOPED_TRACE(folder);
    makeFile("out.docx", "old archive");
    ASSERT_EQ(wz_zip_folder(path(folder).c_str(), path("out.docx").c_str()), WZ_ZIP_SUCCESS);
    Entries entries;
    ASSERT_TRUE(readArchive(path("out.docx"), entries));
    EXPECT_EQ(entries, expected);
  }
}

// Pictures (PNG, JPEG, any case) are stored as they are, everything else
// deflated; both read back unchanged.
TEST_F(ZipFolderTest, PicturesAreStoredOtherFilesDeflated)
{
  makeFolder("work");
  makeFolder("work/media.png");
  const std::string text(3000, 'a');
  const std::map<std::string, bool> files = {
    {"a.png", true}, {"b.JPEG", true}, {"c.Jpg", true}, {"d.xml", false},
    {"png", false}, {"e.png.xml", false}, {"media.png/f", false},
  };
  for (const auto& file : files)
    makeFile("work/" + file.first, text);
  ASSERT_EQ(wz_zip_folder(path("work").c_str(), path("out.zip").c_str()), WZ_ZIP_SUCCESS);
  Entries entries;
  ASSERT_TRUE(readArchive(path("out.zip"), entries));
  EXPECT_EQ(entries.size(), files.size());
  unzFile archive = unzOpen64(path("out.zip").c_str());
  ASSERT_NE(archive, nullptr);
  for (const auto& file : files) {
    SCOPED_TRACE(file.first);
    EXPECT_EQ(entries[file.first], text);
    ASSERT_EQ(unzLocateFile(archive, file.first.c_str(), 1), UNZ_OK);
    unz_file_info64 info;
    ASSERT_EQ(unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.compression_method, file.second ? 0u : static_cast<unsigned long>(Z_DEFLATED));
  }
  unzClose(archive);
}

// An entry over 4 MB (a page of thousands of drawings) is deflated at the
// fastest level, which the archive records in the entry's flags (bits 1-2
// both set); a smaller one at the default level. All read back unchanged
// with their checksums (a large entry's worked out apart from zlib), also a
// large entry that does not compress (every byte value, in no order).
TEST_F(ZipFolderTest, LargeEntriesAreDeflatedAtTheFastestLevel)
{
  makeFolder("work");
  std::string large;
  for (int i = 0; large.size() <= 4u * 1024 * 1024; ++i)
    large += "<v:shape id=\"" + std::to_string(i) + "\" path=\"m0,0l" + std::to_string(i % 997) + ",0e\"/>\n";
  const std::string small = large.substr(0, 100000);
  const std::string noise = noiseBytes(4u * 1024 * 1024 + 333);
  makeFile("work/large.xml", large);
  makeFile("work/small.xml", small);
  makeFile("work/noise.bin", noise);
  ASSERT_EQ(wz_zip_folder(path("work").c_str(), path("out.zip").c_str()), WZ_ZIP_SUCCESS);
  Entries entries;
  ASSERT_TRUE(readArchive(path("out.zip"), entries));
  EXPECT_EQ(entries["large.xml"], large);
  EXPECT_EQ(entries["small.xml"], small);
  EXPECT_TRUE(entries["noise.bin"] == noise);
  unzFile archive = unzOpen64(path("out.zip").c_str());
  ASSERT_NE(archive, nullptr);
  for (const auto& expected :
       std::map<std::string, unsigned long>{{"large.xml", 6}, {"small.xml", 0}, {"noise.bin", 6}}) {
    SCOPED_TRACE(expected.first);
    ASSERT_EQ(unzLocateFile(archive, expected.first.c_str(), 1), UNZ_OK);
    unz_file_info64 info;
    ASSERT_EQ(unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.compression_method, static_cast<unsigned long>(Z_DEFLATED));
    EXPECT_EQ(info.flag & 6, expected.second);
  }
  unzClose(archive);
}

// A large entry whose deflated pieces cannot all be written (the file size
// limit stops the archive at 1 MB, past the smaller entries) fails the
// package: reported, and the unfinished archive is dropped.
TEST_F(ZipFolderTest, LargeEntryCutShortByTheDiskLeavesNoArchive)
{
  makeFolder("work");
  makeFile("work/a.xml", "<a/>");
  const std::string noise = noiseBytes(4u * 1024 * 1024 + 1);
  makeFile("work/noise.bin", noise);
  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  struct rlimit limit = previous;
  limit.rlim_cur = 1024 * 1024;
  void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  testing::internal::CaptureStderr();
  const int result = wz_zip_folder(path("work").c_str(), path("out.zip").c_str());
  const std::string messages = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(result, WZ_ZIP_FAILURE);
  EXPECT_EQ(messages, "Error add File to Zip: noise.bin\n"
                      "Error add File to Zip: noise.bin\n"
                      "Error add Folder to Zip: " + path("work/") + "\n");
  EXPECT_FALSE(exists("out.zip"));
}

// The archive is read back by an independent reader: the package checker
// accepts a minimal word-processing package packed from its work folder.
TEST_F(ZipFolderTest, PackedWorkFolderIsAValidPackage)
{
  makeFolder("work");
  makeFolder("work/_rels");
  makeFolder("work/word");
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  makeFile("work/[Content_Types].xml",
           declaration +
               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
  makeFile("work/_rels/.rels",
           declaration +
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
               "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
  makeFile("work/word/document.xml",
           declaration +
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
               "<w:body><w:p><w:r><w:t>Hello</w:t></w:r></w:p></w:body></w:document>");
  ASSERT_EQ(wz_zip_folder(path("work").c_str(), path("out.docx").c_str()), WZ_ZIP_SUCCESS);
  ASSERT_EQ(access(WZ_DOCX_VALIDATE, X_OK), 0) << "package checker missing: " << WZ_DOCX_VALIDATE;
  std::string command = std::string(WZ_DOCX_VALIDATE) + " '" + path("out.docx") + "' >&2";
  EXPECT_EQ(system(command.c_str()), 0);
}

TEST_F(ZipFolderTest, EmptyFolderGivesValidEmptyArchive)
{
  makeFolder("empty");
  ASSERT_EQ(wz_zip_folder(path("empty").c_str(), path("out.zip").c_str()), WZ_ZIP_SUCCESS);
  // An archive without entries is its end-of-central-directory record alone
  // (minizip's reader refuses to open it, other readers list nothing).
  FILE* file = fopen(path("out.zip").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string bytes(100, '\0');
  bytes.resize(fread(&bytes[0], 1, bytes.size(), file));
  fclose(file);
  EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST_F(ZipFolderTest, RejectedFolderLeavesExistingArchiveAlone)
{
  makeFile("plain.txt", "not a folder");
  struct Case {
    std::string folder;
    std::string message;
  } cases[] = {
    {path("missing"), "Error getting file status, " + path("missing") + "\n"},
    {path("plain.txt"), "Error is not an folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    makeFile("out.docx", "old archive");
    testing::internal::CaptureStderr();
    EXPECT_EQ(wz_zip_folder(c.folder.c_str(), path("out.docx").c_str()), WZ_ZIP_FAILURE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_TRUE(exists("out.docx"));
  }
}

TEST_F(ZipFolderTest, FailureDuringWalkRemovesPartialArchive)
{
  makeFolder("work");
  makeFile("work/a.txt", "a");
  makeFolder("work/sub");
  ASSERT_EQ(symlink(path("nowhere").c_str(), path("work/sub/dangling").c_str()), 0);
  makeFile("out.docx", "old archive");

  testing::internal::CaptureStderr();
  EXPECT_EQ(wz_zip_folder(path("work").c_str(), path("out.docx").c_str()), WZ_ZIP_FAILURE);
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(messages, "Error getting file status, " + path("work//sub") + "/dangling\n"
                      "Error add Folder to Zip: sub\n"
                      "Error add Folder to Zip: " + path("work/") + "\n");
  EXPECT_FALSE(exists("out.docx"));
}

// A file that passes the status check but cannot be read makes the writer
// refuse it after the entry was opened: reported by the file level and by
// the walk, and the unfinished archive is dropped.
TEST_F(ZipFolderTest, FileRefusedByWriterIsReportedTwiceAndLeavesNoArchive)
{
  // Process memory at address 0 reads as an I/O error, though the file is
  // regular and opens for reading.
  struct stat status;
  ASSERT_EQ(stat("/proc/self/mem", &status), 0) << "/proc is not mounted";
  ASSERT_TRUE(S_ISREG(status.st_mode));
  makeFolder("work");
  makeFile("work/a.txt", "a");
  ASSERT_EQ(symlink("/proc/self/mem", path("work/mem").c_str()), 0);
  makeFile("out.docx", "old archive");

  testing::internal::CaptureStderr();
  EXPECT_EQ(wz_zip_folder(path("work").c_str(), path("out.docx").c_str()), WZ_ZIP_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error add File to Zip: mem\n"
            "Error add File to Zip: mem\n"
            "Error add Folder to Zip: " + path("work/") + "\n");
  EXPECT_FALSE(exists("out.docx"));
}

TEST_F(ZipFolderTest, UncreatableArchiveIsReported)
{
  makeFolder("work");
  testing::internal::CaptureStderr();
  EXPECT_EQ(wz_zip_folder(path("work").c_str(), path("no/such/out.zip").c_str()), WZ_ZIP_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening zip file\n");

  const char* files[] = {nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(wz_zip_files(path("no/such/out.zip").c_str(), files, 0), WZ_ZIP_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening zip file for writing\n");
}

TEST_F(ZipFolderTest, FilesArePackedUnderBaseNames)
{
  makeFolder("one");
  makeFile("one/first.xml", "1");
  makeFile("second.xml", "2");
  std::string first = path("one/first.xml"), second = path("second.xml");
  const char* files[] = {first.c_str(), second.c_str()};
  ASSERT_EQ(wz_zip_files(path("out.zip").c_str(), files, 2), WZ_ZIP_SUCCESS);
  Entries entries;
  std::vector<std::string> order;
  ASSERT_TRUE(readArchive(path("out.zip"), entries, &order));
  EXPECT_EQ(entries, (Entries{{"first.xml", "1"}, {"second.xml", "2"}}));
  EXPECT_EQ(order, (std::vector<std::string>{"first.xml", "second.xml"}));
}

TEST_F(ZipFolderTest, MissingFileInListLeavesNoArchive)
{
  makeFile("present.xml", "1");
  std::string present = path("present.xml"), missing = path("missing.xml");
  const char* files[] = {present.c_str(), missing.c_str()};
  makeFile("out.zip", "old archive");
  testing::internal::CaptureStderr();
  EXPECT_EQ(wz_zip_files(path("out.zip").c_str(), files, 2), WZ_ZIP_FAILURE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error getting file status, " + missing + "\nError add File to Zip: missing.xml\n");
  EXPECT_FALSE(exists("out.zip"));
}

TEST_F(ZipFolderTest, SelfTestWorksInTemporaryFolder)
{
  // Point the self-test at this test's folder so that what it leaves behind
  // would be visible.
  const char* previous = getenv("TMPDIR");
  std::string saved = previous != nullptr ? previous : "";
  setenv("TMPDIR", root.c_str(), 1);
  testing::internal::CaptureStdout();
  int result = wz_run_tests_libziputils();
  std::string output = testing::internal::GetCapturedStdout();
  if (previous != nullptr)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");

  EXPECT_EQ(result, 0);
  EXPECT_EQ(output.rfind("===> Start testing...\n", 0), 0u);
  EXPECT_NE(output.find("Zip folder success, \nfolder_path: " + root + "/wz_ziputils_"), std::string::npos)
      << output;
  EXPECT_NE(output.find("===> End testing.\n"), std::string::npos);
  EXPECT_EQ(rmdir(root.c_str()), 0) << "self-test left files behind";
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
}

} // namespace

// JPEG data that deflates well (a scanner's page image of mostly white
// paper, which a PDF deflates over its JPEG data) is deflated like the
// other entries; JPEG data as tight as deflate packs it, and a file named
// JPEG that holds no JPEG data, stay stored. All read back unchanged.
TEST_F(ZipFolderTest, JpegDataThatDeflatesWellIsDeflated)
{
  makeFolder("work");
  std::mt19937 random(87);
  std::string plain("\xFF\xD8\xFF\xE0", 4), tight = plain;
  for (int i = 0; i < 60000; ++i) {
    plain += static_cast<char>(i % 64 < 60 ? 0 : random() % 256);
    tight += static_cast<char>(random() % 256);
  }
  const std::map<std::string, std::pair<std::string, bool>> files = {
    {"white.jpeg", {plain, true}},
    {"photo.JPG", {tight, false}},
    {"short.jpeg", {plain.substr(0, 500), false}},
    {"text.jpeg", {std::string(5000, 'a'), false}},
  };
  for (const auto& file : files)
    makeFile("work/" + file.first, file.second.first);
  ASSERT_EQ(wz_zip_folder(path("work").c_str(), path("out.zip").c_str()), WZ_ZIP_SUCCESS);
  Entries entries;
  ASSERT_TRUE(readArchive(path("out.zip"), entries));
  unzFile archive = unzOpen64(path("out.zip").c_str());
  ASSERT_NE(archive, nullptr);
  for (const auto& file : files) {
    SCOPED_TRACE(file.first);
    EXPECT_EQ(entries[file.first], file.second.first);
    ASSERT_EQ(unzLocateFile(archive, file.first.c_str(), 1), UNZ_OK);
    unz_file_info64 info;
    ASSERT_EQ(unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.compression_method, file.second.second ? static_cast<unsigned long>(Z_DEFLATED) : 0u);
  }
  unzClose(archive);
}
