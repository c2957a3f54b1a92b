/*
 * Maps keys built by Key to image files already written, guarding entries_ with one mutex so that
 * each lookup and record may come from any thread. setFileForKey records or replaces a path and
 * rectangle. fileForKey hands a path back only while a plain file stands there or the pixel store
 * keeps it unwritten; recordedFileForKey hands it back unchecked. Key turns a sequence of tagged
 * values into one string, so equal strings need equal values in the same order.
 */
#include "XPDFImageFileCache.h"

#include <cstdint>
#include <cstring>

#include "WzArray.h"
#include "WzFileManager.h"
#include "WzPath.h"
#include "WzString.h"

namespace {

// False both for a missing item and for a folder at the path.
bool isFile(const std::string &path)
{
    bool isDirectory = false;
    return WzFileManagerIsExistItem(path.c_str(), &isDirectory) && !isDirectory;
}

} // namespace

XPDFImageFileCache::XPDFImageFileCache(size_t maxEntries) : maxEntries_(maxEntries) { }

WzString *XPDFImageFileCache::fileForKey(const std::string &key, WzRect *rect)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    WzString *path = WzString::withChars(found->second.path.c_str());
    // A picture the pixel store keeps unwritten counts as there, though no file exists yet.
    if (!isFile(found->second.path) && !pixels_.isUnwritten(path)) {
        return nullptr;
    }
    if (rect) {
        *rect = found->second.rect;
    }
    return path;
}

WzString *XPDFImageFileCache::recordedFileForKey(const std::string &key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(key);
    return found != entries_.end() ? WzString::withChars(found->second.path.c_str()) : nullptr;
}

void XPDFImageFileCache::setFileForKey(const std::string &key, WzString *path, WzRect rect)
{
    // Nothing is recorded for an empty key, a null path or an empty path.
    if (key.empty() || !path || path->byteLength() == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(key);
    // An existing key is replaced even when the cache is full.
    if (found != entries_.end()) {
        found->second = Entry{path->UTF8String(), rect};
    } else if (entries_.size() < maxEntries_) {
        entries_.emplace(key, Entry{path->UTF8String(), rect});
    }
}

size_t XPDFImageFileCache::count()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

// A null kind gives an empty prefix.
XPDFImageFileCache::Key::Key(const char *kind) : text_(kind ? kind : "") { }

void XPDFImageFileCache::Key::addBits(unsigned long long bits, int hexDigits)
{
    static const char kHex[] = "0123456789abcdef";
    // Most significant digit first: bits 0x1a with 8 digits give "0000001a".
    for (int shift = 4 * (hexDigits - 1); shift >= 0; shift -= 4) {
        text_.push_back(kHex[(bits >> shift) & 0xF]);
    }
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(const char *text)
{
    // The length first, so that no text can run into the next value.
    const std::string value = text ? text : "";
    // "ab" gives "s2:ab"; a null text gives the same as "", namely "s0:".
    text_.push_back('s');
    text_ += std::to_string(value.size());
    text_.push_back(':');
    text_ += value;
    return *this;
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(WzString *text)
{
    return add(text ? text->UTF8String() : nullptr);
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(int value)
{
    text_.push_back('i');
    // Widened through uint32_t, so that -1 gives "iffffffff".
    addBits(static_cast<uint32_t>(value), 8);
    return *this;
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(float value)
{
    uint32_t bits = 0;
    // By exact bits: 0.0f and -0.0f give "f00000000" and "f80000000", two different keys.
    std::memcpy(&bits, &value, sizeof bits);
    text_.push_back('f');
    addBits(bits, 8);
    return *this;
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(WzSize size)
{
    return add(size.width).add(size.height);
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(WzRect rect)
{
    return add(rect.origin.x).add(rect.origin.y).add(rect.size);
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(WzTransform t)
{
    return add(t.a).add(t.b).add(t.c).add(t.d).add(t.tx).add(t.ty);
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::add(WzPath *path)
{
    // A null path writes only 'n', which no other kind of value writes.
    if (!path) {
        text_.push_back('n');
        return *this;
    }
    text_.push_back('p');
    // The element count comes before the elements, so that the boundaries between them are fixed.
    add(path->transform).add(path->fillMode).add(path->count);
    for (int i = 0; i < path->count; ++i) {
        const WzPathElement &element = path->elements[i];
        add(static_cast<int>(element.type));
        // Only the points the element type uses, so unused point slots never change the key.
        for (int k = 0; k < WzPathElementUsedPointCount(element.type); ++k) {
            add(element.points[k].x).add(element.points[k].y);
        }
    }
    return *this;
}

XPDFImageFileCache::Key &XPDFImageFileCache::Key::addPaths(WzArray *paths)
{
    // A null array counts as empty and writes "a0".
    const int64_t count = paths ? paths->count : 0;
    text_.push_back('a');
    text_ += std::to_string(count);
    for (int64_t i = 0; i < count; ++i) {
        // An object that is not a WzPath is cast to null and writes 'n'.
        add(dynamic_cast<WzPath *>(paths->objectAtIndex(static_cast<int>(i))));
    }
    return *this;
}
