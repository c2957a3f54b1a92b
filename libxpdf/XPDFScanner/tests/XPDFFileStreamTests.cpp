#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "Object.h"
#include "Stream.h"
#include "goo/gfile.h"

#include "TestTempDir.h"
#include "XPDFFileStream.h"

namespace {

class FileStreamTest : public ::testing::Test {
protected:
    // A file of `size` random bytes.
    std::string writeFile(size_t size, unsigned seed)
    {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char &c : bytes) {
            c = static_cast<char>(random() & 0xFF);
        }
        const std::string path = dir_.file("bytes-" + std::to_string(seed) + ".bin");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    TestTempDir dir_{"wz-file-stream"};
};

// What a stream gives for one step of reading or moving, and where it
// stands after.
std::string step(Stream *stream, int op, int value, Goffset size)
{
    std::string out;
    switch (op) {
    case 0:  // a few characters one by one
        for (int i = 0; i < value % 40; ++i) {
            out += std::to_string(stream->getChar()) + ",";
        }
        break;
    case 1:
        out = std::to_string(stream->lookChar());
        break;
    case 2: {  // a block, as images and fonts read
        std::string block(static_cast<size_t>(value), '\0');
        const int got = stream->doGetChars(value, reinterpret_cast<unsigned char *>(&block[0]));
        out = std::to_string(got) + ":" + block.substr(0, static_cast<size_t>(got > 0 ? got : 0));
        break;
    }
    case 3:
        stream->setPos(value % (size + 10));
        break;
    case 4:  // from the end, as the cross-reference table is found
        stream->setPos(value % 3000, -1);
        break;
    case 5:
        stream->reset();
        break;
    case 6:  // done with, and read again from its start
        stream->close();
        stream->reset();
        break;
    }
    return out + "@" + std::to_string(stream->getPos());
}

} // namespace

// Every read and move of random steps gives what poppler's own file stream
// gives on the same file: the whole file, limited substreams (which end at
// their length) and unlimited ones (which end at the file's end), copies,
// and a start moved on.
TEST_F(FileStreamTest, GivesTheBytesOfPopplersFileStream)
{
    const Goffset size = 300000;
    const std::string path = writeFile(static_cast<size_t>(size), 5);
    std::unique_ptr<GooFile> file = GooFile::open(path);
    ASSERT_TRUE(file);
    std::unique_ptr<XPDFFileStream> whole(XPDFFileStream::open(path));
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->getLength(), size);
    ASSERT_STREQ(whole->getFileName()->c_str(), path.c_str());
    struct Case {
        const char *name;
        Goffset start;
        bool limited;
        Goffset length;
    } cases[] = {
        {"whole file", 0, false, size},
        {"limited", 1234, true, 70000},
        {"limited past the end", size - 500, true, 9000},
        {"empty", 77, true, 0},
        {"unlimited from inside", 150000, false, 0},
    };
    std::mt19937 random(11);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int copy = 0; copy < 2; ++copy) {
            FileStream reference(file.get(), c.start, c.limited, c.length, Object(objNull));
            std::unique_ptr<Stream> ours(whole->makeSubStream(c.start, c.limited, c.length, Object(objNull)));
            std::unique_ptr<BaseStream> copied;
            if (copy == 1) {
                copied.reset(static_cast<BaseStream *>(ours.get())->copy());
            }
            Stream *stream = copy == 1 ? copied.get() : ours.get();
            stream->reset();
            reference.reset();
            for (int i = 0; i < 3000; ++i) {
                // Long straight runs of blocks between moves.
                const int op = random() % 10 < 6 ? 2 : static_cast<int>(random() % 7);
                const int value = static_cast<int>(random() % (op == 2 ? 20000 : 400000));
                ASSERT_EQ(step(stream, op, value, size), step(&reference, op, value, size)) << "step " << i << " op " << op;
            }
            static_cast<BaseStream *>(stream)->moveStart(10);
            reference.moveStart(10);
            stream->reset();
            reference.reset();
            EXPECT_EQ(step(stream, 2, 5000, size), step(&reference, 2, 5000, size));
            EXPECT_EQ(static_cast<BaseStream *>(stream)->getStart(), reference.getStart());
        }
    }
}

// A stream read straight on reads the file in growing pieces, up to the
// largest; one moved elsewhere reads a first small piece again.
TEST_F(FileStreamTest, ReadsStraightRunsInGrowingPieces)
{
    const size_t size = 2 << 20;
    const std::string path = writeFile(size, 9);
    std::unique_ptr<XPDFFileStream> stream(XPDFFileStream::open(path));
    ASSERT_TRUE(stream);
    stream->reset();
    std::string all(size, '\0');
    ASSERT_EQ(stream->doGetChars(static_cast<int>(size), reinterpret_cast<unsigned char *>(&all[0])), static_cast<int>(size));
    EXPECT_EQ(stream->getChar(), EOF);
    // 256 to 32 KiB in nine reads, then 64 KiB at a time (poppler's own
    // stream: 8,192 reads).
    const long long pieces = 9 + static_cast<long long>((size - (64 * 1024 - 256)) / (64 * 1024)) + 2;
    EXPECT_LE(stream->fileReads(), pieces);

    const long long before = stream->fileReads();
    stream->setPos(1000);
    EXPECT_EQ(stream->getChar(), static_cast<unsigned char>(all[1000]));
    EXPECT_EQ(stream->fileReads(), before + 1);
    // The first piece after the move is small: a lookup reads little.
    for (int i = 1; i < XPDFFileStream::kFirstRead; ++i) {
        stream->getChar();
    }
    EXPECT_EQ(stream->fileReads(), before + 1);
    stream->getChar();
    EXPECT_EQ(stream->fileReads(), before + 2);

    EXPECT_EQ(XPDFFileStream::open(dir_.file("missing.pdf")), nullptr);
}
