/*
 * Passes a source stream's bytes through while keeping up to a limit of them; later bytes are
 * still returned but only flagged as overflowed.
 */
#include "XPDFRecordingStream.h"

XPDFRecordingStream::XPDFRecordingStream(Stream* source, Object&& dict, size_t limit)
    : source_(source), dict_(std::move(dict)), limit_(limit)
{
}

XPDFRecordingStream::~XPDFRecordingStream() = default;

int XPDFRecordingStream::getChar()
{
    const int c = source_->getChar();
    if (c != EOF) {
        if (data_.size() < limit_) {
            data_.push_back(static_cast<unsigned char>(c));
        } else {
            overflowed_ = true;
        }
    }
    return c;
}

void XPDFRecordingStream::dropLast(size_t count)
{
    // A count beyond the kept bytes empties them.
    data_.resize(data_.size() > count ? data_.size() - count : 0);
}
