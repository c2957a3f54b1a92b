#include <gtest/gtest.h>

#include <random>
#include <string>

#include "WriterTestSupport.h"
#include "WzString.h"
#include "WzTextFileWriter.h"

namespace {

using TextFileWriter = wztest::PoolCleaner;
using wztest::readFile;

WzTextFileWriter* openWriter(const std::string& path, bool bom) {
    WzString* pathText = wztest::pathString(path);
    WzTextFileWriter* writer = new WzTextFileWriter(pathText, bom);
    pathText->release();
    return writer;
}

TEST_F(TextFileWriter, WritesTextUnchangedAfterTheOptionalSignature) {
    std::string bomOnly = wztest::outputPath("bom.txt");
    WzTextFileWriter* writer = openWriter(bomOnly, true);
    EXPECT_TRUE(writer->isOk());
    EXPECT_TRUE(writer->closeFile());
    writer->release();
    EXPECT_EQ(readFile(bomOnly), "\xEF\xBB\xBF");

    std::string path = wztest::outputPath("plain.txt");
    writer = openWriter(path, false);
    const char pageText[] = "page <1> & \"%s\"\n";  // written as is
    WzString* page = new WzString(static_cast<int64_t>(sizeof pageText - 1), pageText);
    writer->writeCharacters("a\x01");
    writer->writeCharacters(nullptr);
    writer->writeLinebreak();
    writer->writeIndentation();  // the level is 0: nothing
    writer->write(page);
    writer->write(static_cast<WzString*>(nullptr));
    writer->writeNChars("abc\0def", 6);  // stops at the zero byte
    writer->writeNChars("xyz", 2);
    writer->writeNChars("xyz", -1);
    writer->writeCharactersFormat("%d-%s", 7, "x");
    EXPECT_TRUE(writer->closeFile());
    writer->writeCharacters("after close");
    EXPECT_FALSE(writer->isOk());
    page->release();
    writer->release();
    EXPECT_EQ(readFile(path), "a\x01\npage <1> & \"%s\"\nabcxy7-x");
}

TEST_F(TextFileWriter, FormattedTextIsCutAtItsLimitOnACharacterBoundary) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const std::string a5117(5117, 'a');
    const Case cases[] = {
        {std::string(6000, 'x'), std::string(5118, 'x')},
        {std::string(5118, 'x'), std::string(5118, 'x')},
        // A two-byte character whose second byte would be byte 5119.
        {a5117 + "\xC3\xA9" + "tail", a5117},
        // A three-byte character that fits exactly.
        {std::string(5115, 'a') + "\xE4\xB8\x80" + "tail", std::string(5115, 'a') + "\xE4\xB8\x80"},
    };
    for (const Case& c : cases) {
        std::string path = wztest::outputPath("cut.txt");
        WzTextFileWriter* writer = openWriter(path, false);
        writer->writeCharactersFormat("%s", c.text.c_str());
        writer->release();  // closes the file
        EXPECT_EQ(readFile(path), c.expected) << c.text.size();
    }
}

TEST_F(TextFileWriter, WriteFailuresAreReported) {
    // A full device: the buffered bytes fail when the file is closed.
    WzTextFileWriter* full = openWriter("/dev/full", false);
    ASSERT_TRUE(full->isOk());
    full->writeCharacters("some text that cannot be stored");
    EXPECT_FALSE(full->closeFile());
    EXPECT_TRUE(full->hasError());
    full->release();

    // A path that cannot be opened: no file, every write a no-op.
    WzTextFileWriter* missing = openWriter("/nonexistent-folder/out.txt", true);
    EXPECT_FALSE(missing->isOk());
    EXPECT_TRUE(missing->hasError());
    missing->writeCharacters("ignored");
    EXPECT_FALSE(missing->closeFile());
    missing->release();

    // A writer that was never given a path has nothing to report.
    WzTextFileWriter* idle = new WzTextFileWriter();
    EXPECT_FALSE(idle->hasError());
    EXPECT_TRUE(idle->closeFile());
    idle->release();
}

TEST_F(TextFileWriter, ACopyNeverSharesTheFile) {
    std::string path = wztest::outputPath("copy.txt");
    WzTextFileWriter* writer = openWriter(path, false);
    WzTextFileWriter* copy = static_cast<WzTextFileWriter*>(writer->copy());
    EXPECT_FALSE(copy->isOk());
    copy->writeCharacters("from the copy");
    copy->release();  // must not close the original's file
    writer->writeCharacters("from the original");
    EXPECT_TRUE(writer->closeFile());
    writer->release();
    EXPECT_EQ(readFile(path), "from the original");
}

// Writes are gathered before they reach the file: random mixes of single
// bytes, short texts and pieces larger than the gathering buffer (zero bytes
// included) arrive whole and in order, and opening another path first
// finishes the file before it.
TEST_F(TextFileWriter, WritesOfEverySizeArriveWholeAndInOrder) {
    std::mt19937 random(36);
    for (int round = 0; round < 6; ++round) {
        std::string first = wztest::outputPath("first.txt"), second = wztest::outputPath("second.txt");
        WzTextFileWriter* writer = openWriter(first, round % 2 == 0);
        std::string expected = round % 2 == 0 ? "\xEF\xBB\xBF" : "";
        for (int step = 0; step < 400; ++step) {
            int kind = static_cast<int>(random() % 8);
            if (kind == 0) {
                writer->writeLinebreak();
                expected += "\n";
            } else if (kind == 1) {
                writer->writeCharacters("text");
                expected += "text";
            } else {
                size_t sizes[] = {1, 7, 300, 4096, 65535, 65536, 65537, 200000};
                size_t size = sizes[random() % 8] - random() % 2;
                std::string bytes(size, '\0');
                for (char& byte : bytes) byte = static_cast<char>(random() % 256);
                writer->writeBytes(bytes.data(), bytes.size());
                expected += bytes;
            }
        }
        WzString* secondPath = wztest::pathString(second);
        writer->initWithPath(secondPath, false);
        secondPath->release();
        writer->writeCharacters("second");
        EXPECT_TRUE(writer->closeFile());
        writer->release();
        EXPECT_TRUE(readFile(first) == expected) << round;
        EXPECT_EQ(readFile(second), "second");
    }
}

}  // namespace
