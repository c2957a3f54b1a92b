#include "XPDFImagePixelStore.h"

#include <cstring>
#include <iterator>

#include "WzString.h"

size_t XPDFImagePixelStore::Picture::channels() const
{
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

bool XPDFImagePixelStore::Picture::complete() const
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    const size_t row = channels() * static_cast<size_t>(width);
    return samples.size() % row == 0 && samples.size() / row == static_cast<size_t>(height);
}

void XPDFImagePixelStore::Picture::toRGBA(unsigned char *out, bool flipRows) const
{
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    for (size_t y = 0; y < h; ++y) {
        rowToRGBA(y, out + (flipRows ? h - 1 - y : y) * w * 4);
    }
}

void XPDFImagePixelStore::Picture::rowToRGBA(size_t y, unsigned char *d) const
{
    const size_t w = static_cast<size_t>(width);
    const unsigned char *s = samples.data() + y * w * channels();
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
        for (size_t x = 0; x < w; ++x, ++s, d += 4) {
            d[0] = colour[0];
            d[1] = colour[1];
            d[2] = colour[2];
            d[3] = *s == 0 ? 255 : 0;
        }
        break;
    }
}

XPDFImagePixelStore::XPDFImagePixelStore(size_t maxBytes) : maxBytes_(maxBytes) { }

void XPDFImagePixelStore::forget(std::list<Entry>::iterator entry)
{
    bytes_ -= entry->picture->samples.size();
    byPath_.erase(entry->path);
    entries_.erase(entry);
}

void XPDFImagePixelStore::keep(WzString *path, std::shared_ptr<const Picture> picture)
{
    if (!path || path->byteLength() == 0 || !picture || !picture->complete()) {
        return;
    }
    const std::string key = path->UTF8String();
    const size_t size = picture->samples.size();
    std::lock_guard<std::mutex> lock(mutex_);
    auto same = byPath_.find(key);
    if (same != byPath_.end()) {
        forget(same->second);
    }
    const bool stencil = picture->layout == Layout::Stencil;
    if (!stencil) {
        forgetLatestLocked();
    }
    if (size > maxBytes_) {
        return;
    }
    while (bytes_ + size > maxBytes_ && !entries_.empty()) {
        forget(entries_.begin());
    }
    entries_.push_back(Entry{key, std::move(picture)});
    byPath_[key] = std::prev(entries_.end());
    if (!stencil) {
        latestOther_ = key;
    }
    bytes_ += size;
}

std::shared_ptr<const XPDFImagePixelStore::Picture> XPDFImagePixelStore::find(WzString *path)
{
    if (!path || path->byteLength() == 0) {
        return nullptr;
    }
    const std::string key = path->UTF8String();
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byPath_.find(key);
    return found != byPath_.end() ? found->second->picture : nullptr;
}

void XPDFImagePixelStore::forgetLatestLocked()
{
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

void XPDFImagePixelStore::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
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
