/*
 * Tests XPDFImageFileCache, which records an image file path and a rect under a text key, and its
 * Key builder. The cache tests write real files into the media folder, because a lookup gives
 * nothing for a file that is gone or is a folder, and a full cache refuses new keys but still
 * replaces entries. The Key tests compare the text() of keys differing in a single value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "PictureTestSupport.h"
#include "WzArray.h"
#include "WzPath.h"
#include "WzString.h"
#include "XPDFImageFileCache.h"

using namespace picturetest;

namespace {

using Key = XPDFImageFileCache::Key;

class FileCache : public PictureTest {
protected:
    // A new file in the media folder.
    WzString *file(const std::string &name) { return WzString::withChars(writeImage(media_, name, 2, 2, kRed).c_str()); }
};

// The first point starts the path and each later one adds a line; `closed` closes it.
WzPath *pathOf(std::initializer_list<WzPoint> points, bool closed)
{
    WzPath *path = new WzPath();
    path->autorelease();
    bool first = true;
    for (WzPoint p : points) {
        if (first) {
            path->moveTo(p);
        } else {
            path->lineTo(p);
        }
        first = false;
    }
    if (closed) {
        path->close();
    }
    return path;
}

} // namespace

TEST_F(FileCache, GivesTheRecordedFileAndRectWhileTheFileExists)
{
    XPDFImageFileCache cache;
    WzString *a = file("a.png");
    // A key never set gives null.
    EXPECT_EQ(cache.fileForKey("k"), nullptr);
    cache.setFileForKey("k", a, WzRect{{1, 2}, {3, 4}});
    // Starts at zero so the check shows the lookup filled in the rect.
    WzRect rect = WzRectZero;
    WzString *found = cache.fileForKey("k", &rect);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->UTF8String(), a->UTF8String());
    expectRect(rect, 1, 2, 3, 4);

    // A file that is gone is not handed out; a new one takes its place.
    std::remove(a->UTF8String());
    // The entry is still recorded but not handed out once its file is gone.
    EXPECT_EQ(cache.fileForKey("k", &rect), nullptr);
    WzString *b = file("b.png");
    // Setting the key again replaces both the file and the rect.
    cache.setFileForKey("k", b, WzRect{{5, 6}, {7, 8}});
    found = cache.fileForKey("k", &rect);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->UTF8String(), b->UTF8String());
    expectRect(rect, 5, 6, 7, 8);

    // A folder is not a file; empty keys and paths record nothing.
    cache.setFileForKey("folder", folder());
    EXPECT_EQ(cache.fileForKey("folder"), nullptr);
    cache.setFileForKey("", b);
    cache.setFileForKey("empty", WzString::withChars(""));
    cache.setFileForKey("null", nullptr);
    // Two entries: "k" and "folder". The folder is recorded but refused by lookups; the empty key,
    // empty path and null path add nothing.
    EXPECT_EQ(cache.count(), 2u);
}

TEST_F(FileCache, AFullCacheRecordsNoNewKeyButStillReplaces)
{
    // Room for two keys, so "3" is dropped while "2" can still be replaced.
    XPDFImageFileCache cache(2);
    WzString *a = file("a.png");
    WzString *b = file("b.png");
    cache.setFileForKey("1", a);
    cache.setFileForKey("2", a);
    cache.setFileForKey("3", a);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.fileForKey("3"), nullptr);
    cache.setFileForKey("2", b);
    ASSERT_NE(cache.fileForKey("2"), nullptr);
    EXPECT_STREQ(cache.fileForKey("2")->UTF8String(), b->UTF8String());
}

// Keys are equal exactly when the values are: texts carry their length,
// numbers their bits, paths the points their elements use.
TEST(XPDFImageFileCacheKey, EqualOnlyForEqualValues)
{
    EXPECT_EQ(Key("M").add("ab").add("c").text(), Key("M").add("ab").add("c").text());
    // "ab"+"c" and "a"+"bc" join to the same characters, so they differ only because each text
    // carries its length.
    EXPECT_NE(Key("M").add("ab").add("c").text(), Key("M").add("a").add("bc").text());
    EXPECT_NE(Key("M").add("a").text(), Key("C").add("a").text());
    // A null string and an empty one give the same key.
    EXPECT_EQ(Key("M").add(static_cast<WzString *>(nullptr)).text(), Key("M").add("").text());
    // Neighbouring floats differ, and int 1 differs from float 1.
    EXPECT_NE(Key("M").add(1.0f).text(), Key("M").add(std::nextafter(1.0f, 2.0f)).text());
    EXPECT_NE(Key("M").add(1).text(), Key("M").add(1.0f).text());
    EXPECT_NE(Key("M").add(WzTransformIdentity).text(), Key("M").add(WzTransformMakeScale(1, -1)).text());
    EXPECT_NE(Key("M").add(WzRect{{0, 0}, {1, 2}}).text(), Key("M").add(WzRect{{0, 0}, {2, 1}}).text());

    WzPath *open = pathOf({{0, 0}, {10, 0}, {10, 10}}, false);
    WzPath *closed = pathOf({{0, 0}, {10, 0}, {10, 10}}, true);
    WzPath *moved = pathOf({{0, 0}, {10, 0}, {10, 11}}, true);
    // Two paths built separately from the same points give equal keys, so keys follow values, not
    // objects.
    EXPECT_EQ(Key("C").add(closed).text(), Key("C").add(pathOf({{0, 0}, {10, 0}, {10, 10}}, true)).text());
    EXPECT_NE(Key("C").add(open).text(), Key("C").add(closed).text());
    EXPECT_NE(Key("C").add(closed).text(), Key("C").add(moved).text());
    WzPath *shifted = pathOf({{0, 0}, {10, 0}, {10, 10}}, true);
    shifted->transform = WzTransformMakeTranslation(1, 0);
    EXPECT_NE(Key("C").add(closed).text(), Key("C").add(shifted).text());
    WzPath *evenOdd = pathOf({{0, 0}, {10, 0}, {10, 10}}, true);
    evenOdd->fillMode = kWzPathFillModeEvenOdd;
    EXPECT_NE(Key("C").add(closed).text(), Key("C").add(evenOdd).text());

    WzArray *one = new WzArray();
    one->autorelease();
    one->addObject(closed);
    WzArray *two = new WzArray();
    two->autorelease();
    two->addObject(closed);
    two->addObject(closed);
    // Lists differ by their number of paths, and no list differs from a list of one path.
    EXPECT_NE(Key("C").addPaths(one).text(), Key("C").addPaths(two).text());
    EXPECT_NE(Key("C").addPaths(nullptr).text(), Key("C").addPaths(one).text());
    // No list and an empty one both clip nothing.
    WzArray *none = new WzArray();
    none->autorelease();
    EXPECT_EQ(Key("C").addPaths(nullptr).text(), Key("C").addPaths(none).text());
}
