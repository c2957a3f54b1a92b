/*
 * Serves poppler the bytes of one open file through a growing buffer: getChar, lookChar and
 * getChars drain the bytes between bufPtr_ and bufEnd_, and fillBuf refills from offset_ once they
 * run out. Copies and substreams share one File, so the handle, the name and the read counter last
 * as long as any stream made from it. bufPos_ is the file position of the buffer's first byte, and
 * getPos adds the consumed part to it. Every move (reset, setPos, moveStart) empties the buffer
 * and drops the refill size back to kFirstRead. close restores the offset saved by the last reset,
 * and only once.
 */
#include "XPDFFileStream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "goo/GooString.h"
#include "goo/gfile.h"

// Shared by every stream made from one open; reads counts the refills of all of them.
struct XPDFFileStream::File {
    std::unique_ptr<GooFile> file;
    GooString name;
    std::atomic<long long> reads{0};
};

XPDFFileStream *XPDFFileStream::open(const std::string &path)
{
    std::unique_ptr<GooFile> opened = GooFile::open(path);
    if (!opened) {
        return nullptr;
    }
    auto file = std::make_shared<File>();
    file->file = std::move(opened);
    file->name = GooString(path);
    // The file's size becomes the length of the whole-file stream, which is not limited.
    const Goffset size = file->file->size();
    return new XPDFFileStream(std::move(file), 0, false, size, Object(objNull));
}

// buf_ starts at kFirstRead bytes and only ever grows, in fillBuf.
XPDFFileStream::XPDFFileStream(std::shared_ptr<File> file, Goffset startA, bool limitedA, Goffset lengthA, Object &&dictA)
    : BaseStream(std::move(dictA), lengthA), file_(std::move(file)), offset_(startA), start_(startA), limited_(limitedA), buf_(kFirstRead)
{
    bufPtr_ = bufEnd_ = buf_.data();
    bufPos_ = start_;
}

XPDFFileStream::~XPDFFileStream()
{
    close();
}

BaseStream *XPDFFileStream::copy()
{
    return new XPDFFileStream(file_, start_, limited_, length, dict.copy());
}

Stream *XPDFFileStream::makeSubStream(Goffset startA, bool limitedA, Goffset lengthA, Object &&dictA)
{
    return new XPDFFileStream(file_, startA, limitedA, lengthA, std::move(dictA));
}

void XPDFFileStream::readAfresh()
{
    nextRead_ = kFirstRead;
}

void XPDFFileStream::reset()
{
    savePos_ = offset_;
    offset_ = start_;
    saved_ = true;
    bufPtr_ = bufEnd_ = buf_.data();
    bufPos_ = start_;
    readAfresh();
}

void XPDFFileStream::close()
{
    if (saved_) {
        offset_ = savePos_;
        saved_ = false;
    }
}

bool XPDFFileStream::fillBuf()
{
    // Moves bufPos_ past the bytes just served: a buffer of 256 bytes at 1000 leaves it at 1256,
    // the position of the refill's first byte.
    bufPos_ += bufEnd_ - buf_.data();
    // The buffer read whole: the stream is read straight on, and the next
    // piece is larger.
    const bool onward = bufEnd_ != buf_.data() && bufPtr_ >= bufEnd_;
    bufPtr_ = bufEnd_ = buf_.data();
    // A limited stream ends at start_ + length, whatever the file holds beyond it.
    if (limited_ && bufPos_ >= start_ + length) {
        return false;
    }
    if (onward) {
        // Doubling on each straight-on refill: 256, 512 and so on, reaching kLargestRead (65536)
        // after eight of them.
        nextRead_ = std::min(nextRead_ * 2, kLargestRead);
    }
    Goffset n = nextRead_;
    // Trimmed to the limit: with start 0, length 1000, bufPos_ 900 and a refill size of 512, n
    // becomes 100.
    if (limited_ && bufPos_ + n > start_ + length) {
        n = start_ + length - bufPos_;
    }
    // A smaller refill reuses the larger buffer.
    if (static_cast<size_t>(n) > buf_.size()) {
        buf_.resize(static_cast<size_t>(n));
    }
    bufPtr_ = bufEnd_ = buf_.data();
    const int got = file_->file->read(buf_.data(), static_cast<int>(n), offset_);
    file_->reads.fetch_add(1, std::memory_order_relaxed);
    // A failed read ends the stream, though it is still counted.
    if (got < 0) {
        return false;
    }
    offset_ += got;
    bufEnd_ = buf_.data() + got;
    // Zero bytes read, at the end of the file, also reports the end.
    return bufPtr_ < bufEnd_;
}

int XPDFFileStream::getChars(int nChars, unsigned char *buffer)
{
    int n = 0;
    // Copies whole buffered runs at a time and returns fewer than nChars only at the end of the
    // stream.
    while (n < nChars) {
        if (bufPtr_ >= bufEnd_ && !fillBuf()) {
            break;
        }
        const int m = static_cast<int>(std::min<Goffset>(bufEnd_ - bufPtr_, nChars - n));
        std::memcpy(buffer + n, bufPtr_, static_cast<size_t>(m));
        bufPtr_ += m;
        n += m;
    }
    return n;
}

void XPDFFileStream::setPos(Goffset pos, int dir)
{
    // A non-negative dir takes pos as absolute; otherwise pos counts back from the file's end,
    // clamped so that size 1000 and pos 1500 give offset 0.
    if (dir >= 0) {
        offset_ = pos;
        bufPos_ = pos;
    } else {
        const Goffset size = file_->file->size();
        if (pos > size) {
            pos = size;
        }
        offset_ = size - pos;
        bufPos_ = offset_;
    }
    bufPtr_ = bufEnd_ = buf_.data();
    readAfresh();
}

void XPDFFileStream::moveStart(Goffset delta)
{
    start_ += delta;
    bufPtr_ = bufEnd_ = buf_.data();
    bufPos_ = start_;
    readAfresh();
}

GooString *XPDFFileStream::getFileName()
{
    return &file_->name;
}

// Relaxed: the load is a count and orders nothing against the reads.
long long XPDFFileStream::fileReads() const
{
    return file_->reads.load(std::memory_order_relaxed);
}
