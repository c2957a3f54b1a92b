#ifndef XPDF_RECORDING_STREAM_H
#define XPDF_RECORDING_STREAM_H

// Reads the data of an inline image from the content stream it is embedded
// in and keeps every byte read. The content stream cannot go back, so the
// interpreter finds the image's end through this stream (decoding it, then
// looking for EI) and hands the scanner the kept bytes as a stream of their
// own, which it may read, reset and read again.

#include <Object.h>
#include <Stream.h>

#include <cstddef>
#include <memory>
#include <vector>

class XPDFRecordingStream : public Stream {
public:
    // Reads `source` (owned) and keeps at most `limit` bytes; `dict` is the
    // image's dictionary, which filters built over this stream read.
    XPDFRecordingStream(Stream* source, Object&& dict, size_t limit);
    ~XPDFRecordingStream() override;

    XPDFRecordingStream(const XPDFRecordingStream&) = delete;
    XPDFRecordingStream& operator=(const XPDFRecordingStream&) = delete;

    // The bytes read so far, and whether some were not kept (past the limit).
    const std::vector<unsigned char>& data() const { return data_; }
    bool overflowed() const { return overflowed_; }
    // Forgets the last `count` kept bytes.
    void dropLast(size_t count);

    StreamKind getKind() const override { return strWeird; }
    // Reading only goes forwards: a reset (filters reset their source) keeps
    // the position.
    void reset() override { }
    void close() override { }
    int getChar() override;
    int lookChar() override { return source_->lookChar(); }
    int getUnfilteredChar() override { return getChar(); }
    void unfilteredReset() override { }
    Goffset getPos() override { return source_->getPos(); }
    void setPos(Goffset, int) override { }
    bool isBinary(bool) const override { return true; }
    BaseStream* getBaseStream() override { return source_->getBaseStream(); }
    Stream* getUndecodedStream() override { return this; }
    Dict* getDict() override { return dict_.isDict() ? dict_.getDict() : nullptr; }
    Object* getDictObject() override { return &dict_; }

private:
    std::unique_ptr<Stream> source_;
    Object dict_;
    size_t limit_;
    std::vector<unsigned char> data_;
    bool overflowed_ = false;
};

#endif
