#include "ZipEntryDeflater.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <new>

namespace {

// Output is handed on in pieces of this size; the archive buffers them.
const size_t kOutputSize = 16 * 1024;

// igzip counts a call's input in 32 bits: longer pieces go in slices.
const size_t kSliceSize = size_t(1) << 30;

// Calls in a row that neither take input nor give output before the
// stream counts as stalled (a compressor fault must not loop for ever).
const int kStallLimit = 4;

// The level buffer holds the level's hash table and the tokens of a block
// before it is coded.  igzip's small size packs markup as well as its
// default (three times the memory) and as fast: 18.7 MB of XML 929 KB
// against 938 KB.
size_t defaultLevelBufferSize(int level)
{
  switch (level) {
  case 1:
    return ISAL_DEF_LVL1_SMALL;
  case 2:
    return ISAL_DEF_LVL2_SMALL;
  case 3:
    return ISAL_DEF_LVL3_DEFAULT;
  default:
    return ISAL_DEF_LVL0_DEFAULT;
  }
}

} // namespace

ZipEntryDeflater::ZipEntryDeflater(int level, size_t levelBufferSize)
  : stream_(new (std::nothrow) isal_zstream()), output_(new (std::nothrow) unsigned char[kOutputSize])
{
  const size_t bufferSize = levelBufferSize != 0 ? levelBufferSize : defaultLevelBufferSize(level);
  if (!stream_ || !output_ || level < ISAL_DEF_MIN_LEVEL || level > ISAL_DEF_MAX_LEVEL ||
      bufferSize > UINT32_MAX) {
    state_ = State::Failed;
    return;
  }
  isal_deflate_init(stream_.get());
  stream_->level = static_cast<uint32_t>(level);
  stream_->gzip_flag = IGZIP_DEFLATE;
  if (bufferSize > 0) {
    levelBuffer_.reset(new (std::nothrow) unsigned char[bufferSize]);
    if (!levelBuffer_) {
      state_ = State::Failed;
      return;
    }
    stream_->level_buf = levelBuffer_.get();
    stream_->level_buf_size = static_cast<uint32_t>(bufferSize);
  }
}

ZipEntryDeflater::~ZipEntryDeflater() = default;

bool ZipEntryDeflater::deflate(const unsigned char* data, size_t size, bool last, const Sink& sink)
{
  if (state_ != State::Open)
    return false;
  do {
    const size_t slice = std::min(size, kSliceSize);
    stream_->next_in = const_cast<unsigned char*>(data);
    stream_->avail_in = static_cast<uint32_t>(slice);
    stream_->end_of_stream = last && slice == size ? 1 : 0;
    if (!run(sink)) {
      state_ = State::Failed;
      return false;
    }
    bytesIn_ += slice;
    data += slice;
    size -= slice;
  } while (size > 0);
  if (last)
    state_ = State::Finished;
  return true;
}

// Deflates the input set in the stream until igzip has taken all of it
// and, for the last piece, ended the stream, emptying the output buffer
// into the sink as it fills.
bool ZipEntryDeflater::run(const Sink& sink)
{
  for (int idle = 0; idle < kStallLimit;) {
    stream_->next_out = output_.get();
    stream_->avail_out = static_cast<uint32_t>(kOutputSize);
    const uint32_t inputBefore = stream_->avail_in;
    if (isal_deflate(stream_.get()) != COMP_OK)
      return false;
    const size_t produced = kOutputSize - stream_->avail_out;
    if (produced > 0) {
      if (!sink(output_.get(), produced))
        return false;
      bytesOut_ += produced;
    }
    const bool ended = stream_->end_of_stream == 0 || stream_->internal_state.state == ZSTATE_END;
    if (stream_->avail_in == 0 && stream_->avail_out > 0 && ended)
      return true;
    idle = produced == 0 && stream_->avail_in == inputBefore ? idle + 1 : 0;
  }
  return false;
}
