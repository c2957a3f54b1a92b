#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct isal_zstream;

// Deflates one archive entry's data, given a piece at a time, into a raw
// deflate stream (no zlib or gzip wrapper) with ISA-L's igzip.  The working
// memory is fixed whatever the entry's size: the stream's state, one level
// buffer and an output buffer (about 0.2 MB at level 1), so a large entry
// never has to be held whole.  igzip's levels run from 0 (fastest) to 3.
class ZipEntryDeflater {
public:
  // Receives each piece of deflated output; gives false when it could not
  // take it, which ends the stream as failed.
  using Sink = std::function<bool(const unsigned char* data, size_t size)>;

  // The level archives use.  On the large XML parts of the benchmark
  // documents and stress pages (92 MB) it packs 2% smaller than zlib's
  // fastest level in a fifth of its time; level 2 packs 0.2% smaller still
  // with a level buffer half again as large, level 3 2% smaller in five
  // times the time (as long as zlib's).  Level 0 turns incompressible data
  // a fifth larger instead of storing it.
  static const int kArchiveLevel = 1;

  // levelBufferSize 0 takes the level's default size.  A level outside 0-3
  // or a buffer the level cannot work with makes every deflate() fail.
  explicit ZipEntryDeflater(int level = kArchiveLevel, size_t levelBufferSize = 0);
  ~ZipEntryDeflater();
  ZipEntryDeflater(const ZipEntryDeflater&) = delete;
  ZipEntryDeflater& operator=(const ZipEntryDeflater&) = delete;

  // Deflates the next `size` bytes of the entry (`last`: they end it; an
  // empty entry is a single empty last piece), handing all output finished
  // so far to `sink`.  False when the compressor refuses or stalls, the
  // sink fails, or the stream was over or failed already: then the output
  // handed on is unfinished and must not be kept.
  bool deflate(const unsigned char* data, size_t size, bool last, const Sink& sink);

  // Whether the stream was completed by a successful last piece.
  bool finished() const { return state_ == State::Finished; }

  uint64_t bytesIn() const { return bytesIn_; }
  uint64_t bytesOut() const { return bytesOut_; }

private:
  enum class State { Open, Finished, Failed };

  bool run(const Sink& sink);

  std::unique_ptr<isal_zstream> stream_;
  std::unique_ptr<unsigned char[]> levelBuffer_;
  std::unique_ptr<unsigned char[]> output_;
  State state_ = State::Open;
  uint64_t bytesIn_ = 0;
  uint64_t bytesOut_ = 0;
};
