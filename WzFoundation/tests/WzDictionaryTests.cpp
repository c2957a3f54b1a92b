/*
 * Tests WzDictionary as an insertion-ordered map from string keys to retained objects. The tests
 * cover lookup by key text, replacing an entry in place, removal that moves the last entry into
 * the hole, duplicates added with add, growth, copying, and sorting once there are 32 entries.
 * Helpers turn allKeys and allValues into std::string vectors so that order can be compared
 * directly. Each test releases what it created, and retain counts are checked to show who holds
 * each object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WriterTestSupport.h"
#include "WzArray.h"
#include "WzDictionary.h"
#include "WzString.h"

namespace {

using Dictionary = wztest::PoolCleaner;

// Casts every element to WzString, so it is only meant for arrays whose elements are all strings.
std::vector<std::string> texts(WzArray* array) {
    std::vector<std::string> result;
    for (int i = 0; i < array->count; ++i)
        result.push_back(static_cast<WzString*>(array->objectAtIndex(i))->UTF8String());
    return result;
}

std::vector<std::string> keysOf(WzDictionary* dictionary) { return texts(dictionary->allKeys()); }

// Gives "<null>" for a missing key, so that an absent key cannot be confused with an empty value.
std::string valueText(WzDictionary* dictionary, const char* key) {
    WzString* value = static_cast<WzString*>(dictionary->objectForKey(key));
    return value ? value->UTF8String() : "<null>";
}

// a, b, c with the values A, B, C.
WzDictionary* abc() {
    // setObjectForKey takes the value first and the key second, so the entries in order are a, b,
    // c.
    WzDictionary* dictionary = new WzDictionary();
    dictionary->setObjectForKey("A", "a");
    dictionary->setObjectForKey("B", "b");
    dictionary->setObjectForKey("C", "c");
    return dictionary;
}

TEST_F(Dictionary, ANewDictionaryReadsAsEmpty) {
    WzDictionary* dictionary = new WzDictionary();
    WzString* key = new WzString("k");
    EXPECT_EQ(dictionary->objectForKey(key), nullptr);
    EXPECT_EQ(dictionary->objectForKey("k"), nullptr);
    EXPECT_FALSE(dictionary->hasKey("k"));
    EXPECT_EQ(dictionary->allKeys()->count, 0);
    // An index with no entry gives null rather than failing, and capacity 0 below shows that
    // nothing is reserved before the first insert.
    EXPECT_EQ(dictionary->key(0), nullptr);
    EXPECT_EQ(dictionary->value(0), nullptr);
    dictionary->removeObjectForKey(key);
    EXPECT_EQ(dictionary->count(), 0);
    EXPECT_EQ(dictionary->capacity(), 0);

    key->release();
    dictionary->release();
}

TEST_F(Dictionary, ReplacingKeepsThePlaceAndReleasesTheOldEntry) {
    WzDictionary* dictionary = abc();
    WzString* oldValue = static_cast<WzString*>(dictionary->objectForKey("b"));
    WzString* oldKey = dictionary->key(1);
    // Extra references keep the old objects alive after they are replaced, so their retain counts
    // can still be read.
    oldValue->retain();
    oldKey->retain();
    WzString* newKey = new WzString("b");
    WzString* newValue = new WzString("B2");
    dictionary->setObjectForKey(newValue, newKey);

    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(texts(dictionary->allValues()), (std::vector<std::string>{"A", "B2", "C"}));
    EXPECT_EQ(dictionary->key(1), newKey);  // the entry holds the new key object
    // A count of 1 shows that the dictionary gave up both its value reference and its key
    // reference.
    EXPECT_EQ(oldValue->retainCount(), 1);  // only our reference is left
    EXPECT_EQ(oldKey->retainCount(), 1);

    // Storing what the entry already holds must not destroy it on the way.
    WzGarbager::SharedGarbager()->clean();  // drops the arrays of allValues()
    dictionary->setObjectForKey(newValue, newKey);
    EXPECT_EQ(valueText(dictionary, "b"), "B2");
    // Two references means storing the same object again neither leaked a retain nor released one
    // too many.
    EXPECT_EQ(newValue->retainCount(), 2);

    oldValue->release();
    oldKey->release();
    newKey->release();
    newValue->release();
    dictionary->release();
}

TEST_F(Dictionary, RemovalMovesTheLastEntryIntoTheHole) {
    struct Case {
        const char* removed;
        std::vector<std::string> keys;
    };
    // Removing a from a, b, c moves c into slot 0, giving c, b; removing the last entry just
    // shortens the list; a missing key changes nothing.
    const Case cases[] = {
        {"a", {"c", "b"}},
        {"b", {"a", "c"}},
        {"c", {"a", "b"}},
        {"missing", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        WzDictionary* dictionary = abc();
        dictionary->removeObjectForKey(c.removed);
        EXPECT_EQ(keysOf(dictionary), c.keys) << c.removed;
        dictionary->release();
    }

    // A null value removes the key the same way.
    WzDictionary* dictionary = abc();
    // The cast picks the object overload, since a bare nullptr could also match the form that
    // takes text.
    dictionary->setObjectForKey(static_cast<WzObject*>(nullptr), "b");
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"a", "c"}));
    // A key set after a removal goes to the end.
    dictionary->setObjectForKey("B", "b");
    EXPECT_EQ(keysOf(dictionary), (std::vector<std::string>{"a", "c", "b"}));
    dictionary->release();
}

TEST_F(Dictionary, KeysCompareByTextAndAreStoredVerbatim) {
    WzDictionary* dictionary = new WzDictionary();
    // The value comes first, the key second.
    dictionary->setObjectForKey("x", "k");
    // The key contains format characters, to check that it is stored and matched as plain text.
    dictionary->setObjectForKey("50%", "%d%s");
    WzString* sameText = new WzString("k");
    EXPECT_EQ(static_cast<WzString*>(dictionary->objectForKey(sameText))->UTF8String(),
              std::string("x"));
    EXPECT_TRUE(dictionary->hasKey(sameText));
    EXPECT_EQ(valueText(dictionary, "%d%s"), "50%");
    // Matching is case-sensitive, and empty text finds nothing.
    EXPECT_EQ(valueText(dictionary, "K"), "<null>");
    EXPECT_EQ(valueText(dictionary, ""), "<null>");
    EXPECT_EQ(dictionary->key(2), nullptr);
    EXPECT_EQ(dictionary->key(-1), nullptr);
    EXPECT_EQ(dictionary->value(2), nullptr);
    sameText->release();
    dictionary->release();
}

TEST_F(Dictionary, DuplicatesFromAddAnswerNewestAndRemoveOldestFirst) {
    WzDictionary* dictionary = new WzDictionary();
    WzString* first = new WzString("first");
    WzString* second = new WzString("second");
    // add does not replace an entry with the same key: lookup returns the newest entry, and
    // removal drops the oldest one first, so count stays 1.
    dictionary->add("k", first);
    dictionary->add("k", second);
    EXPECT_EQ(dictionary->objectForKey("k"), second);
    dictionary->removeObjectForKey("k");
    EXPECT_EQ(dictionary->objectForKey("k"), second);
    EXPECT_EQ(dictionary->count(), 1);
    first->release();
    second->release();
    dictionary->release();
}

TEST_F(Dictionary, GrowsFromEightByDoublingAndCopiesKeepOrder) {
    WzDictionary* dictionary = new WzDictionary();
    char key[8];
    for (int i = 0; i < 9; ++i) {
        snprintf(key, sizeof key, "k%d", i);
        dictionary->setObjectForKey(key, key);
        // Capacity is 8 for the first eight entries and doubles to 16 at the ninth.
        EXPECT_EQ(dictionary->capacity(), i < 8 ? 8 : 16) << i;
    }
    WzDictionary* copy = static_cast<WzDictionary*>(dictionary->copy());
    // The copy is sized to exactly its 9 entries and shares the same value objects, retaining
    // each, hence retainCount 2.
    EXPECT_EQ(copy->capacity(), 9);
    EXPECT_EQ(keysOf(copy), keysOf(dictionary));
    EXPECT_EQ(copy->value(3), dictionary->value(3));
    EXPECT_EQ(dictionary->value(3)->retainCount(), 2);
    copy->release();
    dictionary->release();
}

TEST_F(Dictionary, SortingStartsAtThirtyTwoEntriesAndOrderedRemovalKeepsOrder) {
    WzDictionary* dictionary = new WzDictionary();
    char key[8];
    // The 31 keys k30 down to k00 are added in reverse; _sort leaves 31 entries unsorted, and the
    // 32nd entry makes it sort.
    for (int i = 30; i >= 0; --i) {
        snprintf(key, sizeof key, "k%02d", i);
        dictionary->setObjectForKey(key, key);
    }
    dictionary->_sort();
    EXPECT_FALSE(dictionary->isSorted());
    EXPECT_EQ(dictionary->key(0)->UTF8String(), std::string("k30"));

    dictionary->setObjectForKey("k31", "k31");
    dictionary->_sort();
    ASSERT_TRUE(dictionary->isSorted());
    for (int i = 0; i < 32; ++i) {
        snprintf(key, sizeof key, "k%02d", i);
        EXPECT_EQ(dictionary->key(i)->UTF8String(), std::string(key));
    }
    // Removal from a sorted dictionary keeps the order instead of moving the last entry into the
    // hole; the missing k99 is ignored, so 32 - 3 = 29.
    dictionary->removeObjectForKey("k05");
    dictionary->removeObjectForKey("k00");
    dictionary->removeObjectForKey("k31");
    dictionary->removeObjectForKey("k99");
    EXPECT_EQ(dictionary->count(), 29);
    std::vector<std::string> keys = keysOf(dictionary);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(valueText(dictionary, "k06"), "k06");

    // After this insertion isSorted is false; the key is appended at the end but would sort before
    // every k key.
    dictionary->setObjectForKey("new", "a-new-key");
    EXPECT_FALSE(dictionary->isSorted());
    dictionary->release();
}

}  // namespace
