/*
 * Keeps decoded pictures in memory by file path, so later stages can read pixels without decoding
 * the file again. Entries sit in a list in the order they were kept, oldest first, with a map from
 * path to list position, all guarded by one mutex. Picture turns any of its four layouts into
 * four-byte pixels and writes its PNG. The public calls take the lock and work through keepLocked,
 * forget and drop. forget writes an unwritten entry's file before dropping it, and bytes_ tracks
 * the total size of the kept samples.
 */
#include "XPDFImagePixelStore.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "WzString.h"
#include "pngutils/libpng_utils.h"

namespace {

// The grey layout of png_utils_save_buffer_to_png.
constexpr int kPNGGray = 0;

} // namespace

size_t XPDFImagePixelStore::Picture::channels() const
{
    // A stencil counts as one channel even though its samples are bits; rowBytes does the packing.
    // The trailing return 0 is reached only for a value outside the enum.
    switch (layout) {
    case Layout::Gray:
    case Layout::Stencil:
        return 1;
    case Layout::RGB:
        return 3;
    case Layout::RGBA:
        return 4;
    }
    return 0;
}

size_t XPDFImagePixelStore::Picture::rowBytes() const
{
    // A negative width counts as zero so the size_t arithmetic cannot wrap. Stencil rows round up
    // to whole bytes: width 10 gives (10 + 7) / 8 = 2 bytes, while an RGB row of width 10 gives
    // 30.
    const size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    return layout == Layout::Stencil ? (w + 7) / 8 : channels() * w;
}

bool XPDFImagePixelStore::Picture::complete() const
{
    // Checking the sides first also keeps row nonzero for the division below.
    if (width <= 0 || height <= 0) {
        return false;
    }
    const size_t row = rowBytes();
    // Both the remainder and the quotient are checked, so a size that is not a whole number of
    // rows fails. A 10 × 4 stencil needs exactly 8 bytes.
    return samples.size() % row == 0 && samples.size() / row == static_cast<size_t>(height);
}

void XPDFImagePixelStore::Picture::toRGBA(unsigned char *out, bool flipRows) const
{
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    for (size_t y = 0; y < h; ++y) {
        // With flipRows, source row y lands at h - 1 - y: for h = 3, row 0 goes to the last output
        // row. Output rows are w × 4 bytes apart.
        rowToRGBA(y, out + (flipRows ? h - 1 - y : y) * w * 4);
    }
}

void XPDFImagePixelStore::Picture::rowToRGBA(size_t y, unsigned char *d) const
{
    const size_t w = static_cast<size_t>(width);
    const unsigned char *s = samples.data() + y * rowBytes();
    switch (layout) {
    case Layout::RGBA:
        std::memcpy(d, s, w * 4);
        break;
    case Layout::RGB:
        for (size_t x = 0; x < w; ++x, s += 3, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
        break;
    case Layout::Gray:
        for (size_t x = 0; x < w; ++x, ++s, d += 4) {
            d[0] = d[1] = d[2] = *s;
            d[3] = 255;
        }
        break;
    case Layout::Stencil:
        for (size_t x = 0; x < w; ++x, d += 4) {
            d[0] = colour[0];
            d[1] = colour[1];
            d[2] = colour[2];
            // Pixel x sits in byte x / 8 at bit 7 - x % 8, so x = 10 reads byte 1, bit 5. A set
            // bit gives alpha 255 and a clear bit 0; the colour is written for every pixel.
            d[3] = (s[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
        }
        break;
    }
}

bool XPDFImagePixelStore::Picture::writePNG(const char *path) const
{
    // The savers only read the rows.
    auto *data = const_cast<unsigned char *>(samples.data());
    int written = 0;
    switch (layout) {
    case Layout::Gray:
        written = png_utils_save_buffer_to_png(path, data, width, height, kPNGGray);
        break;
    case Layout::RGB:
    case Layout::RGBA: {
        // In the smallest layout that holds the pixels: a grey image decoded
        // as RGB, or given a soft mask, is a third or a half of the bytes.
        const int channels = static_cast<int>(this->channels());
        // The stride passed is width × channels, the same as rowBytes for these layouts.
        written = png_utils_save_rows_reduced_to_png(path, data, static_cast<ptrdiff_t>(width) * channels, width, height, channels);
        break;
    }
    case Layout::Stencil: {
        // Bilevel as it is, at its own resolution: a scanned page's text
        // mask is a few hundred kilobytes so, where its colour in four bytes
        // a pixel packed to a few megabytes. A side past the PNG library's
        // limit is written as four-byte rows, which the writer thins out.
        constexpr int kBilevelMostSide = 1000000;
        if (width <= kBilevelMostSide && height <= kBilevelMostSide) {
            written = png_utils_save_bilevel_to_png(path, data, rowBytes(), width, height, colour);
        } else {
            auto makeRow = [this](int y, unsigned char *row) { rowToRGBA(static_cast<size_t>(y), row); };
            written = png_utils_save_rgba_rows_made_to_png(path, width, height, makeRow);
        }
        break;
    }
    }
    // The savers report success as 1. Any other result removes whatever partial file was left, so
    // the path never names a broken file.
    if (written != 1) {
        std::remove(path);
        return false;
    }
    return true;
}

XPDFImagePixelStore::XPDFImagePixelStore(size_t maxBytes) : maxBytes_(maxBytes) { }

void XPDFImagePixelStore::drop(std::list<Entry>::iterator entry)
{
    // Subtracting before erasing keeps bytes_ equal to the sum over entries_. drop neither writes
    // a file nor touches latestOther_, so callers that may drop the latest picture clear it
    // themselves.
    bytes_ -= entry->picture->samples.size();
    byPath_.erase(entry->path);
    entries_.erase(entry);
}

void XPDFImagePixelStore::forget(std::list<Entry>::iterator entry)
{
    // Its path was handed out: it must name a file once the pixels are gone.
    if (entry->unwritten) {
        // The write result is ignored because the entry goes either way; on failure writePNG has
        // already removed the file.
        entry->picture->writePNG(entry->path.c_str());
    }
    drop(entry);
}

bool XPDFImagePixelStore::keepLocked(const std::string &key, std::shared_ptr<const Picture> picture, bool unwritten)
{
    const size_t size = picture->samples.size();
    auto same = byPath_.find(key);
    if (same != byPath_.end()) {
        // The new content stands for the path: the old one is never written.
        drop(same->second);
    }
    // A picture that is not a stencil first forgets the previous latest one, writing it if
    // unwritten, even when the new picture then proves too large to keep.
    const bool stencil = picture->layout == Layout::Stencil;
    if (!stencil) {
        forgetLatestLocked();
    }
    if (size > maxBytes_) {
        return false;
    }
    // Oldest entries go first until the new one fits. Since size is at most maxBytes_ here, the
    // loop ends by fitting or by emptying the list.
    while (bytes_ + size > maxBytes_ && !entries_.empty()) {
        forget(entries_.begin());
    }
    try {
        entries_.push_back(Entry{key, std::move(picture), unwritten});
        byPath_[key] = std::prev(entries_.end());
    } catch (const std::bad_alloc &) {
        // If push_back succeeded but the map insert threw, the new list entry is removed again so
        // entries_ and byPath_ stay matched; bytes_ has not been raised yet.
        if (!entries_.empty() && entries_.back().path == key) {
            entries_.pop_back();
        }
        return false;
    }
    if (!stencil) {
        latestOther_ = key;
    }
    bytes_ += size;
    return true;
}

void XPDFImagePixelStore::keep(WzString *path, std::shared_ptr<const Picture> picture)
{
    if (!path || path->byteLength() == 0 || !picture || !picture->complete()) {
        return;
    }
    const std::string key = path->UTF8String();
    std::lock_guard<std::mutex> lock(mutex_);
    keepLocked(key, std::move(picture), false);
}

bool XPDFImagePixelStore::keepUnwritten(WzString *path, std::shared_ptr<const Picture> picture)
{
    if (!path || path->byteLength() == 0 || !picture || !picture->complete()) {
        return false;
    }
    const std::string key = path->UTF8String();
    std::lock_guard<std::mutex> lock(mutex_);
    return keepLocked(key, std::move(picture), true);
}

bool XPDFImagePixelStore::isUnwritten(WzString *path)
{
    if (!path || path->byteLength() == 0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byPath_.find(path->UTF8String());
    return found != byPath_.end() && found->second->unwritten;
}

bool XPDFImagePixelStore::writeFile(WzString *path)
{
    if (!path || path->byteLength() == 0) {
        // A null or empty path has nothing waiting to be written, which counts as success.
        return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byPath_.find(path->UTF8String());
    if (found == byPath_.end() || !found->second->unwritten) {
        return true;
    }
    Entry &entry = *found->second;
    if (!entry.picture->writePNG(entry.path.c_str())) {
        // A failed write forgets the entry entirely, so find returns null rather than pixels for a
        // path with no file.
        if (latestOther_ == entry.path) {
            latestOther_.clear();
        }
        drop(found->second);
        return false;
    }
    // The entry stays kept; clearing the flag stops a later forget from writing it again.
    entry.unwritten = false;
    return true;
}

void XPDFImagePixelStore::discardUnwritten(WzString *path)
{
    if (!path || path->byteLength() == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byPath_.find(path->UTF8String());
    if (found == byPath_.end() || !found->second->unwritten) {
        return;
    }
    if (latestOther_ == found->first) {
        latestOther_.clear();
    }
    drop(found->second);
}

bool XPDFImagePixelStore::moveUnwritten(WzString *from, WzString *to)
{
    if (!from || !to || from->byteLength() == 0 || to->byteLength() == 0) {
        return false;
    }
    const std::string source = from->UTF8String();
    const std::string target = to->UTF8String();
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byPath_.find(source);
    if (found == byPath_.end() || !found->second->unwritten) {
        return false;
    }
    // Moving onto the same path changes nothing and reports success.
    if (source == target) {
        return true;
    }
    auto same = byPath_.find(target);
    if (same != byPath_.end()) {
        if (latestOther_ == target) {
            latestOther_.clear();
        }
        drop(same->second);
    }
    auto entry = found->second;
    // The target key is inserted before the source is erased; list iterators stay valid
    // throughout. entry->path must be updated too, because drop erases the map key by that field.
    byPath_[target] = entry;
    byPath_.erase(source);
    entry->path = target;
    // The latest marker follows the picture to its new path.
    if (latestOther_ == source) {
        latestOther_ = target;
    }
    return true;
}

std::shared_ptr<const XPDFImagePixelStore::Picture> XPDFImagePixelStore::find(WzString *path)
{
    if (!path || path->byteLength() == 0) {
        return nullptr;
    }
    const std::string key = path->UTF8String();
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byPath_.find(key);
    // The caller gets shared ownership, so its pixels stay valid after the store forgets the
    // entry.
    return found != byPath_.end() ? found->second->picture : nullptr;
}

void XPDFImagePixelStore::forgetLatestLocked()
{
    // latestOther_ may be empty or name a path already dropped; then only the clear happens.
    auto latest = byPath_.find(latestOther_);
    if (latest != byPath_.end()) {
        forget(latest->second);
    }
    latestOther_.clear();
}

void XPDFImagePixelStore::forgetLatest()
{
    std::lock_guard<std::mutex> lock(mutex_);
    forgetLatestLocked();
}

std::string XPDFImagePixelStore::latest()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // latestOther_ is checked against byPath_ because it can name a path whose entry is gone.
    return byPath_.count(latestOther_) != 0 ? latestOther_ : std::string();
}

void XPDFImagePixelStore::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is written here: unwritten pictures lose their pixels and never get files.
    entries_.clear();
    byPath_.clear();
    latestOther_.clear();
    bytes_ = 0;
}

size_t XPDFImagePixelStore::bytes()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

size_t XPDFImagePixelStore::count()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}
