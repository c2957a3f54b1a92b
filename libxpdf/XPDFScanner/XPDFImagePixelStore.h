#ifndef XPDF_IMAGE_PIXEL_STORE_H
#define XPDF_IMAGE_PIXEL_STORE_H

// The decoded samples of picture files the image kit has just written, kept
// by path so that the stages after (cutting an image to its clip, merging
// the images of a page) take them from memory instead of decoding the file
// again: a page image or a 300 dpi stencil mask cost as much to read back
// as to write.
//
// A kept picture gives exactly the pixels its file gives when loaded as
// four-byte pixels: grey g as (g, g, g, 255), RGB with alpha 255, RGBA as
// it is, and a stencil (one bit per pixel, 1 where it paints, rows of whole
// bytes with the first pixel in the highest bit, and the colour it paints
// in) as that colour with alpha 255 where it paints, 0 elsewhere. A bit
// rather than a byte a pixel: a scanned page's two 300 dpi text masks took
// 21 MB, a quarter of the page's memory, as bytes. The kit never writes into a file it has handed out, so one path
// stands for one content.
//
// Stencils are kept for the page: a scanned page's text
// masks are merged with its page image at the page's end. Of the other
// pictures only the latest is kept, for the cut that follows its export at
// once, until forgetLatest(): kept through the page, pictures that are
// never cut or merged (most of them) held their memory until its end, and
// every picture after them took fresh memory instead of theirs. At most `maxBytes` of samples are
// kept; the oldest pictures make room for a new one, and one larger than
// that is not kept. Calls may come from any thread.
//
// A picture may also be kept before its file is written (keepUnwritten): a
// stencil merged with the page image, or an image the page only shows cut
// to its clip, is never needed as a file of its own, and writing it cost as
// much as everything else done with it. Its path is reserved and its file
// is written by writeFile() when a stage needs it, or before the picture is
// forgotten by anything but discardUnwritten() and clear(), which leave it
// unwritten for good (what the page has not asked for by its end it does
// not need).

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class WzString;

class XPDFImagePixelStore {
public:
    static constexpr size_t kDefaultMaxBytes = size_t(48) << 20;

    enum class Layout { Gray, RGB, RGBA, Stencil };

    struct Picture {
        int width = 0;
        int height = 0;
        Layout layout = Layout::RGB;
        unsigned char colour[3] = {0, 0, 0};  // what a stencil paints
        std::vector<unsigned char> samples;     // rows top first, packed

        // Channels of a pixel, a byte each (a stencil's one is a bit).
        size_t channels() const;
        // Bytes of samples a row.
        size_t rowBytes() const;
        // The samples hold width × height pixels of the layout.
        bool complete() const;
        // Writes the four-byte pixels the picture's file gives, rows reversed
        // with `flipRows`, into `out` (width × height × 4 bytes).
        void toRGBA(unsigned char *out, bool flipRows) const;
        // The same for row `y` (top first) into `out` (width × 4 bytes).
        void rowToRGBA(size_t y, unsigned char *out) const;
        // Writes the picture's PNG file: grey as it is, RGB and RGBA in the
        // smallest layout that holds their pixels, a stencil as a 1-bit
        // picture of its colour and transparency (png_utils_save_bilevel_to_png).
        // On failure no file is left (and
        // the writers count the failure).
        bool writePNG(const char *path) const;
    };

    explicit XPDFImagePixelStore(size_t maxBytes = kDefaultMaxBytes);
    XPDFImagePixelStore(const XPDFImagePixelStore &) = delete;
    XPDFImagePixelStore &operator=(const XPDFImagePixelStore &) = delete;

    // Keeps `picture` as the content of `path` (in place of what the path
    // held); an incomplete picture, an empty path or one over the limit is
    // not kept.
    void keep(WzString *path, std::shared_ptr<const Picture> picture);
    // Keeps `picture` for `path` with its file not yet written. False when it
    // is not kept (as keep() would not): the caller writes the file itself.
    bool keepUnwritten(WzString *path, std::shared_ptr<const Picture> picture);
    // True when `path` names a picture kept whose file is not written yet.
    bool isUnwritten(WzString *path);
    // Writes the file of an unwritten picture now (the picture stays kept).
    // True when `path` has nothing waiting to be written (anything else is
    // as it was); false when the write failed, and the picture is forgotten.
    bool writeFile(WzString *path);
    // Forgets an unwritten picture without writing its file; a picture whose
    // file is written stays kept.
    void discardUnwritten(WzString *path);
    // The unwritten picture of `from` becomes the one of `to` (whose own
    // picture is forgotten); nothing is written. False when `from` has none.
    bool moveUnwritten(WzString *from, WzString *to);
    // The picture kept for `path`, null when none is.
    std::shared_ptr<const Picture> find(WzString *path);
    // Forgets every picture, the unwritten ones left unwritten.
    void clear();
    // Forgets the latest picture that is no stencil (writing its file first
    // when it is unwritten).
    void forgetLatest();
    // The path of the latest picture that is no stencil while it is kept,
    // else empty.
    std::string latest();
    size_t bytes();
    size_t count();

private:
    struct Entry {
        std::string path;
        std::shared_ptr<const Picture> picture;
        bool unwritten = false;
    };
    bool keepLocked(const std::string &key, std::shared_ptr<const Picture> picture, bool unwritten);
    // Forgets an entry, writing its file first when it is unwritten.
    void forget(std::list<Entry>::iterator entry);
    // Forgets an entry as it is.
    void drop(std::list<Entry>::iterator entry);
    void forgetLatestLocked();

    std::mutex mutex_;
    std::list<Entry> entries_;  // oldest first
    std::unordered_map<std::string, std::list<Entry>::iterator> byPath_;
    std::string latestOther_;  // the path of the one picture kept that is no stencil
    size_t bytes_ = 0;
    size_t maxBytes_;
};

#endif
