#include "ZipEntryDeflater.h"
#include "ZipTestData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Inflates a raw deflate stream; false unless it is one complete stream
// with nothing after it.
bool inflateRaw(const std::string& deflated, std::string& inflated)
{
  z_stream stream = z_stream();
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
    return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  inflated.clear();
  int status = Z_OK;
  while (status == Z_OK) {
    unsigned char buffer[16384];
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    inflated.append(reinterpret_cast<char*>(buffer), sizeof buffer - stream.avail_out);
  }
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole;
}

// Deflates `data` in pieces of `piece` bytes (the last one marked), the
// output gathered in `deflated`; the deflater's answer for the pieces.
bool deflateInPieces(ZipEntryDeflater& deflater, const std::string& data, size_t piece, std::string& deflated)
{
  const ZipEntryDeflater::Sink gather = [&deflated](const unsigned char* bytes, size_t size) {
    deflated.append(reinterpret_cast<const char*>(bytes), size);
    return true;
  };
  size_t at = 0;
  do {
    const size_t size = std::min(piece, data.size() - at);
    const bool last = at + size == data.size();
    if (!deflater.deflate(reinterpret_cast<const unsigned char*>(data.data()) + at, size, last, gather))
      return false;
    at += size;
  } while (at < data.size());
  return true;
}

// Entries of every size and kind, given in pieces of any size, inflate back
// to their bytes, at every level.  At the archives' level, given in the
// archive writer's pieces, incompressible data grows only by the stored
// blocks' headers and markup shrinks well.
TEST(ZipEntryDeflaterTest, DeflatedPiecesInflateBackToTheEntry)
{
  struct Case {
    const char* name;
    std::string data;
    size_t piece;
    bool compresses;
  };
  const std::vector<Case> cases = {
    {"empty", "", 65536, false},
    {"one byte", "x", 65536, false},
    {"markup in single bytes", markupBytes(3000), 1, true},
    {"markup in odd pieces", markupBytes(300000), 777, true},
    {"markup just under a piece", markupBytes(65535), 65536, true},
    {"markup of one piece", markupBytes(65536), 65536, true},
    {"markup just over a piece", markupBytes(65537), 65536, true},
    {"large markup", markupBytes(5u * 1024 * 1024 + 17), 65536, true},
    {"large markup at once", markupBytes(5u * 1024 * 1024 + 17), SIZE_MAX, true},
    {"noise", noiseBytes(3u * 1024 * 1024 + 5), 65536, false},
    {"one repeated byte", std::string(2u * 1024 * 1024, 'a'), 65536, true},
  };
  for (int level = 0; level <= 3; ++level) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at level " + std::to_string(level));
      ZipEntryDeflater deflater(level);
      std::string deflated;
      ASSERT_TRUE(deflateInPieces(deflater, c.data, c.piece, deflated));
      EXPECT_TRUE(deflater.finished());
      EXPECT_EQ(deflater.bytesIn(), c.data.size());
      EXPECT_EQ(deflater.bytesOut(), deflated.size());
      std::string inflated;
      ASSERT_TRUE(inflateRaw(deflated, inflated));
      EXPECT_TRUE(inflated == c.data);
      if (level != ZipEntryDeflater::kArchiveLevel || c.piece < 65536)
        continue;
      if (c.compresses)
        EXPECT_LT(deflated.size(), c.data.size() / 4);
      else
        EXPECT_LE(deflated.size(), c.data.size() + c.data.size() / 100 + 8);
    }
  }
}

// A compressor that refuses (a level it lacks, a level buffer too small
// for its level) or an output that cannot be written fails the stream for
// good: nothing is reported finished, and later pieces are refused too.
TEST(ZipEntryDeflaterTest, FailuresAreReportedAndFinal)
{
  const std::string data = markupBytes(400000);
  struct Case {
    const char* name;
    int level;
    size_t levelBuffer;
    size_t failingWrite; // the sink's first refused call (0: none refused)
  };
  const Case cases[] = {
    {"level below the range", -1, 0, 0},
    {"level above the range", 4, 0, 0},
    {"level buffer too small", 2, 64, 0},
    {"first write refused", 2, 0, 1},
    {"a later write refused", 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZipEntryDeflater deflater(c.level, c.levelBuffer);
    size_t writes = 0;
    const ZipEntryDeflater::Sink sink = [&](const unsigned char*, size_t) {
      return ++writes != c.failingWrite;
    };
    bool ok = true;
    for (size_t at = 0; ok && at < data.size(); at += 65536) {
      const size_t size = std::min<size_t>(65536, data.size() - at);
      ok = deflater.deflate(reinterpret_cast<const unsigned char*>(data.data()) + at, size,
                            at + size == data.size(), sink);
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(deflater.finished());
    if (c.failingWrite != 0) {
      EXPECT_EQ(writes, c.failingWrite);
    }
    const size_t writesBefore = writes;
    EXPECT_FALSE(deflater.deflate(reinterpret_cast<const unsigned char*>("x"), 1, true, sink));
    EXPECT_FALSE(deflater.finished());
    EXPECT_EQ(writes, writesBefore);
  }
}

// A finished stream takes nothing more: a further piece would follow the
// final block, where a reader never looks.
TEST(ZipEntryDeflaterTest, FinishedStreamRefusesMorePieces)
{
  ZipEntryDeflater deflater;
  std::string deflated;
  ASSERT_TRUE(deflateInPieces(deflater, "text", 65536, deflated));
  const std::string before = deflated;
  std::string ignored;
  EXPECT_FALSE(deflateInPieces(deflater, "more", 65536, ignored));
  EXPECT_TRUE(deflater.finished());
  EXPECT_TRUE(ignored.empty());
  std::string inflated;
  ASSERT_TRUE(inflateRaw(before, inflated));
  EXPECT_EQ(inflated, "text");
}

} // namespace
