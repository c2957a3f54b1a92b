#ifndef XPDF_IMAGE_FILE_CACHE_H
#define XPDF_IMAGE_FILE_CACHE_H

// Image files one conversion has already written, by what they were made
// from. A slide deck draws the same background and logo on every page:
// decoding, composing and cutting them again gives the very same pixels, so
// a page asks here first and takes the earlier file (and the rectangle
// found with it) instead.
//
// A key must name everything the file's pixels and rectangle follow from;
// `Key` writes numbers by their exact bits, so two keys are equal only for
// equal inputs. Source files are named by path: the image kit never writes
// into a file it has handed out, so one path stands for one content.
//
// The cache holds paths, not pixels, and at most `maxEntries` of them (once
// full it keeps what it has and records nothing more). A file that is gone
// is not handed out. Calls may come from any thread. Beside it, `pixels()`
// keeps the decoded samples of the files written last, for the stages
// that would read them back.

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "WzGeometry.h"
#include "WzTransform.h"
#include "XPDFImagePixelStore.h"

class WzArray;
class WzPath;
class WzString;

class XPDFImageFileCache {
public:
    static constexpr size_t kDefaultMaxEntries = 4096;

    explicit XPDFImageFileCache(size_t maxEntries = kDefaultMaxEntries);

    XPDFImageFileCache(const XPDFImageFileCache &) = delete;
    XPDFImageFileCache &operator=(const XPDFImageFileCache &) = delete;

    // The file recorded under `key` (a new autoreleased string), with its
    // rectangle written to `rect` when given; null when none is recorded or
    // the file is gone (or a folder stands in its place). A picture `pixels()`
    // keeps unwritten counts as there.
    WzString *fileForKey(const std::string &key, WzRect *rect = nullptr);
    // The path recorded under `key` (a new autoreleased string) whether its
    // file is there or not; null when none is recorded.
    WzString *recordedFileForKey(const std::string &key);
    // Records `path` and `rect` under `key`, in place of what the key held
    // (an empty key or path records nothing, nor does a new key once the
    // cache is full).
    void setFileForKey(const std::string &key, WzString *path, WzRect rect = WzRectZero);
    size_t count();

    XPDFImagePixelStore &pixels() { return pixels_; }

    // A key made of the values appended in order, each tagged by its kind.
    class Key {
    public:
        explicit Key(const char *kind);
        Key &add(const char *text);
        Key &add(WzString *text);
        Key &add(int value);
        Key &add(float value);
        Key &add(WzSize size);
        Key &add(WzRect rect);
        Key &add(WzTransform transform);
        // The path's transform, fill rule and the points each element uses.
        Key &add(WzPath *path);
        // Every WzPath of the array in order (other objects count as gaps).
        Key &addPaths(WzArray *paths);
        const std::string &text() const { return text_; }

    private:
        void addBits(unsigned long long bits, int hexDigits);
        std::string text_;
    };

private:
    struct Entry {
        std::string path;
        WzRect rect;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    size_t maxEntries_;
    XPDFImagePixelStore pixels_;
};

#endif
