/*
 * Exercises WzArray, the retain-counted object array, along with WzNumber and the sort
 * comparators, through Google Test cases. Most cases run under ArrayTest, whose TearDown drains
 * the shared autorelease pool and then expects it to be empty. Two helpers build arrays of strings
 * from C texts and read their texts back, so most checks compare plain string vectors. Each case
 * pairs every created array with a release and checks retain counts directly, so a change in who
 * holds a reference shows up as a failed count rather than a silent leak.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "WzArray.h"
#include "WzGarbager.h"
#include "WzNumber.h"
#include "WzString.h"

namespace {

class ArrayTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The pool is cleaned before its count is checked; in the other order any test that left
        // autoreleased objects would fail.
        WzGarbager::SharedGarbager()->clean();
        EXPECT_EQ(0, WzGarbager::SharedGarbager()->count());
    }
};

// The texts of an array of strings, in order.
std::vector<std::string> textsOf(WzArray* array) {
    // Every element must be a WzString; the static_cast below does no check, so an array holding
    // numbers must not be passed here.
    std::vector<std::string> texts;
    for (int i = 0; i < array->count; ++i)
        texts.push_back(static_cast<WzString*>(array->objectAtIndex(i))->UTF8String());
    return texts;
}

// The array comes back with one reference that the caller must release; each text is wrapped in a
// string that, as the retain-count check further down shows, the array alone holds.
WzArray* arrayOfTexts(std::initializer_list<const char*> texts) {
    WzArray* array = new WzArray();
    for (const char* text : texts)
        array->addObject(text);
    return array;
}

TEST_F(ArrayTest, GrowsByDoublingAndShrinksByHalves) {
    WzArray* array = new WzArray();
    EXPECT_EQ(0, array->count);
    EXPECT_EQ(8, array->capacity);
    for (int i = 0; i < 16; ++i)
        array->addObject(i);
    EXPECT_EQ(16, array->capacity);
    // Capacity after the removal that leaves each count.
    const int64_t kCapacityAtCount[16] = {1, 1, 2, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16};
    // Trace from capacity 16: counts 15 to 9 keep 16, count 8 halves it to 8, counts 7 to 5 keep
    // 8, count 4 gives 4, count 2 gives 2, count 1 gives 1, and count 0 still leaves one slot.
    while (array->count > 0) {
        array->removeLastObject();
        EXPECT_EQ(kCapacityAtCount[array->count], array->capacity) << "count " << array->count;
    }
    // It grows again from one slot.
    for (int i = 0; i < 3; ++i)
        array->addObject(i);
    EXPECT_EQ(4, array->capacity);
    // removeAllObjects returns 1 when it removed something and puts the capacity back to 8; on an
    // already empty array it returns 0.
    EXPECT_EQ(1, array->removeAllObjects());
    EXPECT_EQ(8, array->capacity);
    EXPECT_EQ(0, array->removeAllObjects());
    array->release();

    // A requested capacity of 0 falls back to the default of 8, while a positive request such as 3
    // is kept, as a later case shows.
    WzArray* small = new WzArray(0);
    EXPECT_EQ(8, small->capacity);
    small->release();
}

TEST_F(ArrayTest, ReadingOutsideGivesNull) {
    WzArray* array = arrayOfTexts({"a", "b"});
    EXPECT_EQ(nullptr, array->objectAtIndex(-1));
    EXPECT_EQ(nullptr, array->objectAtIndex(2));
    WzArray* empty = new WzArray();
    EXPECT_EQ(nullptr, empty->firstObject());
    EXPECT_EQ(nullptr, empty->lastObject());
    EXPECT_EQ("a", std::string(*static_cast<WzString*>(array->firstObject())));
    EXPECT_EQ("b", std::string(*static_cast<WzString*>(array->lastObject())));

    // The null argument is skipped rather than ending the list, so the nested array holds array
    // and empty and its count is 2.
    WzArray* nested = WzArray::NewArrayWithObjects(array, nullptr, empty);
    EXPECT_EQ(2, nested->count);
    // The two-index form reads element 0 of the outer array and then index 1 inside it; any index
    // out of range, or an outer element that is not an array, yields nullptr.
    EXPECT_EQ(array->objectAtIndex(1), nested->objectAtIndex(0, 1));
    EXPECT_EQ(nullptr, nested->objectAtIndex(0, 2));
    EXPECT_EQ(nullptr, nested->objectAtIndex(1, 0));
    EXPECT_EQ(nullptr, nested->objectAtIndex(2, 0));
    EXPECT_EQ(nullptr, array->objectAtIndex(0, 0)); // a string is no array
    nested->release();
    array->release();
    empty->release();
}

TEST_F(ArrayTest, SearchPrefersIdentityThenEqualTextOrValue) {
    WzArray* array = arrayOfTexts({"a", "b"});
    WzString third("b");
    // indexOfObject matches a different string with equal text, while containObject only accepts
    // the very object stored.
    EXPECT_EQ(1, array->indexOfObject(&third));
    EXPECT_FALSE(array->containObject(&third));
    EXPECT_TRUE(array->containObject(array->objectAtIndex(1)));
    EXPECT_EQ(-1, array->indexOfObject(nullptr));
    WzString absent("c");
    EXPECT_EQ(-1, array->indexOfObject(&absent));
    array->release();

    WzArray* numbers = new WzArray();
    numbers->addObject(1.0);
    WzNumber one(1);
    // A number matches across kinds by value: the int 1 finds the stored double 1.0.
    EXPECT_EQ(0, numbers->indexOfObject(&one));
    WzNumber nan(0.0 / 0.0);
    numbers->addObject(&nan);
    EXPECT_EQ(1, numbers->indexOfObject(&nan)); // identity still finds it
    WzNumber otherNan(0.0 / 0.0);
    // A different NaN object is not found, since NaN never compares equal by value and only
    // identity could match it.
    EXPECT_EQ(-1, numbers->indexOfObject(&otherNan));
    numbers->release();
}

TEST_F(ArrayTest, RemoveObjectTakesIdenticalThenEqualElements) {
    WzString* s = new WzString("same");
    WzString* t = new WzString("same");
    WzArray* array = WzArray::NewArrayWithObjects(s, t, s);
    EXPECT_EQ(0, array->indexOfObject(s));
    // s has its own reference plus one for each of the two slots that hold it.
    EXPECT_EQ(3, s->retainCount());
    // One call takes every slot identical to s and also t, whose text is equal, so the count drops
    // to 0, s falls back to 1 and t's array reference goes too.
    EXPECT_EQ(0, array->removeObject(s));
    EXPECT_EQ(0, array->count);
    EXPECT_EQ(1, s->retainCount());
    EXPECT_EQ(1, t->retainCount());
    s->release();
    t->release();
    array->release();

    // The element handed back may be held by the array alone: the search
    // after the first removal must not read a destroyed object.
    array = arrayOfTexts({"x", "y", "x"});
    array->removeObject(array->lastObject());
    // Only "y" remains, so the equal "x" at the front was also taken after the held one was
    // released.
    EXPECT_EQ(std::vector<std::string>({"y"}), textsOf(array));
    array->release();
}

TEST_F(ArrayTest, AddingTextsAndNumbers) {
    WzArray* array = new WzArray();
    array->addObject("");
    array->addObject((const char*)nullptr);
    array->addObject((WzObject*)nullptr);
    // Empty text, a null C string and a null object each add nothing.
    EXPECT_EQ(0, array->count);
    array->addObject("50%");
    array->addObject("%d%s");
    // Texts with percent signs are stored as written, not read as format strings.
    EXPECT_EQ((std::vector<std::string>{"50%", "%d%s"}), textsOf(array));
    EXPECT_EQ(1, array->objectAtIndex(0)->retainCount()); // the array holds the only reference

    WzArray* numbers = new WzArray();
    numbers->addObject(true);
    numbers->addObject(3);
    numbers->addObject(3L);
    numbers->addObject(2.5f);
    numbers->addObject(0.25);
    const int kinds[] = {0, 1, 2, 3, 4};
    const double values[] = {1, 3, 3, 2.5, 0.25};
    for (int i = 0; i < 5; ++i) {
        WzNumber* number = static_cast<WzNumber*>(numbers->objectAtIndex(i));
        // bool, int, long, float and double give kinds 0 to 4 in that order, and each value reads
        // back as a double.
        EXPECT_EQ(kinds[i], number->kind);
        EXPECT_EQ(values[i], number->value);
    }
    array->release();
    numbers->release();
}

TEST_F(ArrayTest, InsertingClampsTheIndex) {
    WzArray* array = arrayOfTexts({"a", "b"});
    WzString x("x"), y("y"), z("z");
    array->insertObjectAtIndex(-3, &x);
    array->insertObjectAtIndex(array->count + 5, &y);
    array->insertObjectAtIndex(2, &z);
    // Trace: -3 clamps to the front giving x,a,b; count+5 clamps to the end giving x,a,b,y; then z
    // goes in at 2.
    EXPECT_EQ((std::vector<std::string>{"x", "a", "z", "b", "y"}), textsOf(array));
    array->insertObjectAtIndex(0, nullptr);
    EXPECT_EQ(5, array->count);
    // Inserting into a full array grows it first.
    for (int i = 0; i < 20; ++i)
        array->insertObjectAtIndex(1, &x);
    EXPECT_EQ(25, array->count);
    // From capacity 8 the 25 elements force two doublings, 8 to 16 to 32.
    EXPECT_EQ(32, array->capacity);
    array->release();
    // x was retained once per insertion; releasing the array drops every one of those references.
    EXPECT_EQ(1, x.retainCount());
}

TEST_F(ArrayTest, RemovingByIndexAndByOtherArray) {
    WzArray* array = arrayOfTexts({"a", "b", "c", "d"});
    // An index equal to the count, or a negative one, removes nothing and returns 0; a valid index
    // returns 1.
    EXPECT_EQ(0, array->removeObjectAtIndex(array->count));
    EXPECT_EQ(0, array->removeObjectAtIndex(-1));
    EXPECT_EQ(1, array->removeObjectAtIndex(1));
    EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), textsOf(array));

    WzArray* empty = new WzArray();
    EXPECT_TRUE(empty->removeLastObject());
    EXPECT_EQ(0, empty->removeObjectsInArray(array));
    EXPECT_EQ(0, array->removeObjectsInArray(empty));
    EXPECT_EQ(0, array->removeObjectsInArray(nullptr));

    // Identity only, one removal per element of the other array.
    WzArray* others = WzArray::NewArrayWithObjects(array->objectAtIndex(2), array->objectAtIndex(0));
    WzString equalText("c");
    others->addObject(&equalText);
    // others holds d and a by identity plus an unrelated "c"; d and a go, and the equal-text "c"
    // does not, leaving only "c".
    EXPECT_EQ(1, array->removeObjectsInArray(others));
    EXPECT_EQ((std::vector<std::string>{"c"}), textsOf(array));

    // Removing its own elements from itself.
    array->addObject("e");
    // The array names itself, so both of its elements, c and the added e, are removed and it ends
    // empty.
    EXPECT_EQ(1, array->removeObjectsInArray(array));
    EXPECT_EQ(0, array->count);
    others->release();
    array->release();
    empty->release();
}

// The one-pass removal of large arrays against the search for each victim
// in turn, on random arrays with repeated elements, victims named several
// times or not held at all, and the shrink steps of both; the references
// left show that each object lost as many as were removed.
TEST_F(ArrayTest, LargeRemovalsMatchTheSearchForEachVictim) {
    // A fixed seed makes every round reproducible, so a failing round number can be rerun.
    std::mt19937 random(46);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<WzNumber*> pool;
    for (int i = 0; i < 60; ++i)
        pool.push_back(new WzNumber(i));
    for (int round = 0; round < 200; ++round) {
        const int size = pick(0, 400), victimCount = pick(0, 300), kinds = pick(1, 60);
        WzArray* fast = new WzArray();
        WzArray* plain = new WzArray();
        if (round % 3 == 0) {
            // Both arrays get the same step so their capacities can be compared after removal.
            fast->step = pick(1, 40);
            plain->step = fast->step;
        }
        for (int i = 0; i < size; ++i) {
            WzNumber* n = pool[static_cast<size_t>(pick(0, kinds - 1))];
            fast->addObject(n);
            plain->addObject(n);
        }
        WzArray* victims = new WzArray();
        for (int i = 0; i < victimCount; ++i)
            victims->addObject(pool[static_cast<size_t>(pick(0, 59))]);
        // Every seventeenth round removes the array's own elements from itself.
        fast->removeObjectsInArray(round % 17 == 0 ? fast : victims);
        WzArray* source = round % 17 == 0 ? plain : victims;
        // A copy is walked so the list of victims stays fixed even when the source is plain itself
        // and shrinks during the loop.
        WzArray* held = new WzArray(source);
        for (int64_t i = 0; i < held->count; ++i)
            for (int64_t j = 0; j < plain->count; ++j)
                if (plain->objects[j] == held->objects[i]) {
                    // Only the first identical slot goes for each victim entry, which is the
                    // result the one-pass removal must reproduce, in the same order.
                    plain->removeObjectAtIndex(static_cast<long>(j));
                    break;
                }
        held->release();
        ASSERT_EQ(plain->count, fast->count) << round;
        EXPECT_EQ(plain->capacity, fast->capacity) << round;
        for (int64_t i = 0; i < plain->count; ++i)
            ASSERT_EQ(plain->objects[i], fast->objects[i]) << round << " " << i;
        victims->release();
        plain->release();
        fast->release();
        // After all three arrays are released each pool number is back to its own single
        // reference, so no removal dropped too many or too few.
        for (WzNumber* n : pool)
            ASSERT_EQ(1, n->retainCount()) << round;
    }
    for (WzNumber* n : pool)
        n->release();
}

TEST_F(ArrayTest, CopiesAndSubarrays) {
    WzArray* array = arrayOfTexts({"a", "b", "c", "d"});
    WzArray* copied = array->copy();
    WzArray* constructed = new WzArray(array);
    EXPECT_EQ(textsOf(array), textsOf(copied));
    EXPECT_EQ(textsOf(array), textsOf(constructed));
    // Each element is held by the original, the copy and the constructed array, hence 3.
    EXPECT_EQ(3, array->objectAtIndex(0)->retainCount());
    EXPECT_EQ(1, copied->retainCount());

    struct Row {
        int64_t location;
        int64_t length;
        std::vector<std::string> expected;
    } rows[] = {
        {2, 5, {"c", "d"}},
        {-2, 3, {"a"}},
        {1, 2, {"b", "c"}},
        {4, 1, {}},
        {0, 0, {}},
        {1, INT64_MAX, {"b", "c", "d"}},
        {INT64_MIN, 2, {}},
    };
    for (const Row& row : rows) {
        // The range is clipped to the array: 2,5 gives indexes 2 and 3; -2,3 covers -2 to 0 and
        // keeps index 0 only; INT64_MAX as a length and INT64_MIN as a location must not overflow
        // the arithmetic.
        WzArray* sub = array->subarrayWithRange(WzMakeRange(row.location, row.length));
        EXPECT_EQ(row.expected, textsOf(sub)) << row.location << "," << row.length;
    }

    copied->addObjectsFromArray(array);
    EXPECT_EQ(8, copied->count);
    copied->addObjectsFromArray(copied); // its own elements, once
    EXPECT_EQ(16, copied->count);
    // Going from 8 to 16 elements lands exactly on a capacity of 16.
    EXPECT_EQ(16, copied->capacity);
    copied->release();
    constructed->release();
    array->release();
}

// An array that never held an object has no slots yet: every way of
// storing the first objects (into a new, a copied empty, an emptied array)
// gets them, with the capacity an array with its slots would have.
TEST_F(ArrayTest, TheFirstObjectsOfAnEmptyArrayAreStoredHoweverTheyCome) {
    WzArray* twenty = new WzArray();
    for (int i = 0; i < 20; ++i)
        twenty->addObject(i);
    WzArray* empty = new WzArray();
    const struct {
        const char* what;
        WzArray* (*make)(WzArray* empty);
        void (*fill)(WzArray* array, WzArray* twenty);
        int64_t count;
        int64_t capacity;
    } cases[] = {
        {"added", [](WzArray*) { return new WzArray(); },
         [](WzArray* a, WzArray*) { a->addObject(7); }, 1, 8},
        {"inserted", [](WzArray*) { return new WzArray(3); },
         [](WzArray* a, WzArray*) { a->insertObjectAtIndex(5, WzString::withChars("x")); }, 1, 3},
        {"taken from a longer array", [](WzArray*) { return new WzArray(); },
         [](WzArray* a, WzArray* t) { a->addObjectsFromArray(t); }, 20, 32},
        {"into a copy of an empty array", [](WzArray* e) { return new WzArray(e); },
         [](WzArray* a, WzArray* t) { a->addObjectsFromArray(t); }, 20, 32},
        {"into an emptied array",
         [](WzArray*) {
             WzArray* a = new WzArray();
             a->addObject(1);
             a->removeAllObjects();
             return a;
         },
         [](WzArray* a, WzArray*) {
             a->insertObjectAtIndex(0, WzString::withChars("y"));
             a->addObject(2);
         },
         2, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with no elements and no readable slot, whatever capacity it was made
        // with.
        WzArray* array = c.make(empty);
        EXPECT_EQ(0, array->count);
        EXPECT_EQ(nullptr, array->objectAtIndex(0));
        c.fill(array, twenty);
        ASSERT_EQ(c.count, array->count);
        // Expected capacities: insertion at a clamped index into new WzArray(3) keeps 3; twenty
        // elements grow 8 to 16 to 32; the emptied array is back at 8 after removeAllObjects.
        EXPECT_EQ(c.capacity, array->capacity);
        for (int i = 0; i < array->count; ++i)
            EXPECT_NE(nullptr, array->objectAtIndex(i));
        array->release();
    }
    empty->release();
    twenty->release();
}

// The sort passes pointers to slots, so each argument is dereferenced once to reach the string;
// only the first byte is compared, so "a1", "a2" and "a3" tie.
int compareTexts(const void* a, const void* b) {
    WzString* x = *(WzString* const*)a;
    WzString* y = *(WzString* const*)b;
    return x->UTF8String()[0] - y->UTF8String()[0];
}

TEST_F(ArrayTest, SortKeepsEqualKeysInOrderAndReverses) {
    WzArray* array = arrayOfTexts({"b1", "a1", "b2", "a2", "c", "a3"});
    array->sortUsingComparator(compareTexts);
    // Ties keep their input order, so the sort is stable.
    EXPECT_EQ((std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "c"}), textsOf(array));
    array->reverseOrder();
    EXPECT_EQ((std::vector<std::string>{"c", "b2", "b1", "a3", "a2", "a1"}), textsOf(array));
    array->release();
}

TEST(ArrayDeathTest, SubscriptOutOfRangeStops) {
    WzArray* array = arrayOfTexts({"a"});
    EXPECT_EQ(std::string("a"), static_cast<WzString*>((*array)[0])->UTF8String());
    // The subscript operator stops the process with this message; EXPECT_DEATH runs it in a child,
    // so the array here is untouched.
    EXPECT_DEATH((*array)[1], "WzArray: Outof range");
    EXPECT_DEATH((*array)[-1], "WzArray: Outof range");
    array->release();
}

TEST(Comparators, ValuesAndTexts) {
    int i1 = 3, i2 = 5;
    // The int and char comparators return the plain difference, 3 - 5 = -2 and 'a' - 'c' = -2.
    EXPECT_EQ(-2, WzSortComparator_int(&i1, &i2));
    double d1 = 1.0, d2 = 1.0;
    EXPECT_EQ(-1, WzSortComparator_double(&d1, &d2)); // never 0
    d1 = 2.0;
    EXPECT_EQ(1, WzSortComparator_double(&d1, &d2));
    signed char c1 = 'a', c2 = 'c';
    EXPECT_EQ(-2, WzSortComparator_char(&c1, &c2));
    EXPECT_LT(WzSortComparator_string("abc", "abd"), 0);
    WzNumber one(1), two(2);
    // The number comparator orders descending, like compareWithNumber: 1 against 2 gives 1.
    EXPECT_EQ(1, WzSortComparator_WzNumber(&one, &two));
    WzString a("a"), b("b");
    EXPECT_LT(WzSortComparator_WzString(&a, &b), 0);
}

TEST(Number, KindsValuesAndText) {
    WzNumber one(1), two(2), oneDouble(1.0);
    EXPECT_EQ(1, one.compareWithNumber(&two));   // descending order
    EXPECT_EQ(-1, two.compareWithNumber(&one));
    EXPECT_EQ(0, one.compareWithNumber(&oneDouble));
    EXPECT_TRUE(one.isEqualToNumber(&oneDouble));
    EXPECT_FALSE(one.isEqualToNumber(&two));
    EXPECT_FALSE(one.isEqualToNumber(nullptr));
    EXPECT_FALSE(one.isEqual(&oneDouble)); // isEqual stays identity

    struct Row {
        WzNumber number;
        const char* text;
    } rows[] = {
        {WzNumber(3), "3"},
        {WzNumber(3L), "3.000000"},
        {WzNumber(true), "1"},
        {WzNumber(0.5f), "0.500000"},
        {WzNumber(-2.25), "-2.250000"},
    };
    for (Row& row : rows)
        EXPECT_STREQ(row.text, row.number.cString());

    WzNumber floatNumber(1.5f);
    WzNumber* copied = floatNumber.copy();
    // The copy keeps the float kind 3 and its value, and raw holds the same value as a double.
    EXPECT_EQ(3, copied->kind);
    EXPECT_EQ(1.5, copied->value);
    double raw;
    memcpy(&raw, copied->raw, sizeof raw);
    EXPECT_EQ(1.5, raw);
    copied->release();

    EXPECT_EQ(4, wz_abs_int(-4));
    // The absolute value of INT_MIN is clamped to INT_MAX instead of overflowing.
    EXPECT_EQ(INT_MAX, wz_abs_int(INT_MIN));
    EXPECT_EQ(1.5f, wz_abs_float(-1.5f));
    EXPECT_EQ(2.5, wz_abs_double(-2.5));
}

} // namespace
