#ifndef XPDF_FILE_STREAM_H
#define XPDF_FILE_STREAM_H

// The bytes of a PDF file for poppler, as its own file stream gives them
// (the same bytes at the same positions, the same ends of limited streams),
// read in larger pieces where a stream is read straight on. Poppler's file
// stream reads 256 bytes a call wherever it reads: a scanned page's 8 MB of
// image data took 32,700 reads of the file, a quarter of its conversion's
// time. Here each refill that follows the one before without a move between
// reads twice as much, from 256 bytes up to 64 KiB; a stream moved
// elsewhere (an object looked up by the cross-reference table) starts again
// at 256, so a lookup reads no more than before.
//
// Every stream made from one (copies and substreams) reads the same open
// file, which stays open while any of them lives.

#include <memory>
#include <string>
#include <vector>

#include "Object.h"
#include "Stream.h"

class GooFile;
class GooString;

class XPDFFileStream : public BaseStream {
public:
    static constexpr int kFirstRead = 256;
    static constexpr int kLargestRead = 64 * 1024;

    // The whole file at `path`, null when it cannot be opened.
    static XPDFFileStream *open(const std::string &path);

    ~XPDFFileStream() override;
    BaseStream *copy() override;
    Stream *makeSubStream(Goffset startA, bool limitedA, Goffset lengthA, Object &&dictA) override;
    StreamKind getKind() const override { return strWeird; }
    void reset() override;
    void close() override;
    int getChar() override { return (bufPtr_ >= bufEnd_ && !fillBuf()) ? EOF : (*bufPtr_++ & 0xff); }
    int lookChar() override { return (bufPtr_ >= bufEnd_ && !fillBuf()) ? EOF : (*bufPtr_ & 0xff); }
    Goffset getPos() override { return bufPos_ + (bufPtr_ - buf_.data()); }
    void setPos(Goffset pos, int dir = 0) override;
    Goffset getStart() override { return start_; }
    void moveStart(Goffset delta) override;
    int getUnfilteredChar() override { return getChar(); }
    void unfilteredReset() override { reset(); }
    GooString *getFileName() override;

    // Reads of the file so far, by this stream and every stream made from it.
    long long fileReads() const;

private:
    struct File;
    XPDFFileStream(std::shared_ptr<File> file, Goffset startA, bool limitedA, Goffset lengthA, Object &&dictA);

    bool fillBuf();
    bool hasGetChars() override { return true; }
    int getChars(int nChars, unsigned char *buffer) override;
    // The next refill reads kFirstRead bytes again.
    void readAfresh();

    std::shared_ptr<File> file_;
    Goffset offset_;  // of the file's next byte to read
    Goffset start_;
    bool limited_;
    std::vector<char> buf_;
    char *bufPtr_;
    char *bufEnd_;
    Goffset bufPos_;  // of buf_'s first byte
    Goffset savePos_ = 0;
    bool saved_ = false;
    int nextRead_ = kFirstRead;
};

#endif
