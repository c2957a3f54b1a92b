#ifndef XPDF_STREAM_BYTES_H
#define XPDF_STREAM_BYTES_H

// The decoded bytes of a stream, read from its start in pieces of any size.
//
// A stream object whose last filter is a plain FlateDecode (no predictor)
// is inflated by zlib from the bytes under that filter: the PDF core's own
// inflater takes some four times as long, and a page of screenshots spent
// most of its time there. Every other stream, an inline image's and one
// whose deflated data zlib refuses from its first bytes (a header the core
// takes and zlib does not) are read through the core's filters as they are.
// Either way the bytes are the same: inflating is exact, and where the data
// is cut short or broken both stop where it breaks (zlib's check of the
// data's sum, which the core does not make, is not waited for).

#include <cstddef>
#include <memory>

class Stream;

class XPDFStreamBytes {
public:
    // Resets `stream` (not owned, which must outlive this) to its start.
    explicit XPDFStreamBytes(Stream *stream);
    // Closes the stream.
    ~XPDFStreamBytes();
    XPDFStreamBytes(const XPDFStreamBytes &) = delete;
    XPDFStreamBytes &operator=(const XPDFStreamBytes &) = delete;

    // Whether `stream` is inflated by zlib: the last filter of a stream
    // object is FlateDecode without a predictor.
    static bool InflatesItself(Stream *stream);

    // Fills `to` with the next `count` bytes; fewer where the data ends.
    size_t read(unsigned char *to, size_t count);

private:
    struct Inflater;
    size_t readThroughCore(unsigned char *to, size_t count);

    Stream *stream_;
    std::unique_ptr<Inflater> inflater_;
};

#endif
