#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "WzArray.h"
#include "WzGarbager.h"
#include "WzNumber.h"
#include "WzObject.h"
#include "WzString.h"

namespace {

// Counts its destructions so a test can tell exactly when an object dies.
class Probe : public WzObject {
public:
    explicit Probe(int* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { ++*_destroyed; }

private:
    int* _destroyed;
};

class DerivedProbe : public Probe {
public:
    using Probe::Probe;
};

// Ends every test with an empty pool so that nothing leaks between tests.
class PoolTest : public ::testing::Test {
protected:
    void TearDown() override {
        WzGarbager::SharedGarbager()->clean();
        EXPECT_EQ(0, WzGarbager::SharedGarbager()->count());
    }
};

// One lifecycle per row: the steps run in order on a fresh object:
//   r retain   R release   a autorelease   e endAutorelease   c clean pool
//   h stored in an array   u the array is released
struct LifecycleCase {
    const char* steps;
    bool alive;          // after the steps
    int retainCount;     // when alive
};

const LifecycleCase kLifecycle[] = {
    {"", true, 1},
    {"rR", true, 1},
    {"R", false, 0},
    {"rRR", false, 0},
    {"a", true, 2},       // the pool holds one more reference while pooled
    {"ac", false, 0},     // a lone autoreleased object dies with the cleaning
    {"ahc", true, 1},     // held by an array, it survives with the array's reference
    {"ahcu", false, 0},
    {"aRc", false, 0},    // released in spite of autorelease: the pool drops only its own
    {"raac", false, 0},   // two autoreleases, two given-up references
    {"rac", true, 1},
    {"ae", false, 0},     // taken out of the pool before the cleaning
    {"rae", true, 1},
    {"raec", true, 1},    // nothing left in the pool for the cleaning to drop
    {"aec", false, 0},
    // Autoreleased twice on a single reference (a holder's mistake): the
    // pool still drops each reference once and never touches a dead object.
    {"aac", false, 0},
    {"aae", false, 0},
    // Autoreleased twice and then released by its holder as well: only the
    // references still counted are dropped, never one of a dead object.
    {"raRac", false, 0},
    {"aaRc", false, 0},
    {"aaRe", false, 0},
};

class LifecycleTest : public PoolTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, StepsGiveExpectedCountAndDestruction) {
    const LifecycleCase& c = GetParam();
    int destroyed = 0;
    Probe* probe = new Probe(&destroyed);
    WzArray* holder = new WzArray();
    bool holderReleased = false;
    for (const char* step = c.steps; *step; ++step) {
        switch (*step) {
        case 'r': probe->retain(); break;
        case 'R': probe->release(); break;
        case 'a': EXPECT_TRUE(probe->autorelease()); break;
        case 'e': EXPECT_TRUE(probe->endAutorelease()); break;
        case 'c': WzGarbager::SharedGarbager()->clean(); break;
        case 'h': holder->addObject(probe); break;
        case 'u': holder->release(); holderReleased = true; break;
        }
    }
    EXPECT_EQ(c.alive ? 0 : 1, destroyed) << c.steps;
    if (c.alive) {
        EXPECT_EQ(c.retainCount, probe->retainCount()) << c.steps;
        // Let the pool and the array drop theirs, then give up ours.
        if (!holderReleased) {
            holder->removeAllObjects();
        }
        WzGarbager::SharedGarbager()->clean();
        while (destroyed == 0)
            probe->release();
    }
    if (!holderReleased)
        holder->release();
    EXPECT_EQ(1, destroyed) << c.steps;
}

INSTANTIATE_TEST_SUITE_P(Object, LifecycleTest, ::testing::ValuesIn(kLifecycle),
                         [](const ::testing::TestParamInfo<LifecycleCase>& info) {
                             return std::string("steps_") + (*info.param.steps ? info.param.steps : "none");
                         });

TEST_F(PoolTest, CleanReportsWhetherAnythingWasPooled) {
    EXPECT_FALSE(WzGarbager::SharedGarbager()->clean());
    WzObject* object = WzObject::Init();
    object->autorelease();
    EXPECT_EQ(1, WzGarbager::SharedGarbager()->count());
    EXPECT_TRUE(WzGarbager::SharedGarbager()->clean());
    EXPECT_EQ(0, WzGarbager::SharedGarbager()->count());
    EXPECT_FALSE(WzGarbager::SharedGarbager()->clean());
}

// A large pool of objects autoreleased a random number of times each, the
// entries interleaved: every object gives up, at its first entry, the pool's
// references and as many handed-over ones as it still counts, so it dies
// exactly when it was autoreleased at least as often as it was held.
TEST_F(PoolTest, CleaningManyObjectsDropsEachOnesReferencesOnce) {
    std::mt19937 random(36);
    for (int round = 0; round < 4; ++round) {
        const int objects = round == 0 ? 3 : 3000 * round;
        std::vector<int> destroyed(static_cast<size_t>(objects), 0);
        std::vector<Probe*> probes;
        std::vector<int> held, pooled;
        std::vector<Probe*> entries;
        for (int i = 0; i < objects; ++i) {
            probes.push_back(new Probe(&destroyed[static_cast<size_t>(i)]));
            held.push_back(1 + std::uniform_int_distribution<int>(0, 2)(random));
            pooled.push_back(std::uniform_int_distribution<int>(0, 4)(random));
            for (int r = 1; r < held.back(); ++r) probes.back()->retain();
            for (int a = 0; a < pooled.back(); ++a) entries.push_back(probes.back());
        }
        std::shuffle(entries.begin(), entries.end(), random);
        for (Probe* probe : entries) EXPECT_TRUE(probe->autorelease());
        EXPECT_EQ(WzGarbager::SharedGarbager()->count(), static_cast<int64_t>(entries.size()));
        WzGarbager::SharedGarbager()->clean();
        for (int i = 0; i < objects; ++i) {
            const size_t at = static_cast<size_t>(i);
            const int left = held[at] - std::min(pooled[at], held[at]);
            ASSERT_EQ(destroyed[at], left == 0 ? 1 : 0) << i;
            if (left == 0) continue;
            EXPECT_EQ(probes[at]->retainCount(), left) << i;
            for (int r = 0; r < left; ++r) probes[at]->release();
            EXPECT_EQ(destroyed[at], 1) << i;
        }
    }
}

TEST_F(PoolTest, ObjectsAutoreleasedByDestructorsDuringCleanWaitForTheNextCleaning) {
    // An array pooled together with a string it holds, in both orders.
    for (int order = 0; order < 2; ++order) {
        WzArray* array = new WzArray();
        WzString* text = new WzString("x");
        array->addObject(text);
        if (order == 0) {
            array->autorelease();
            text->autorelease();
        } else {
            text->autorelease();
            array->autorelease();
        }
        EXPECT_TRUE(WzGarbager::SharedGarbager()->clean());
        EXPECT_EQ(0, WzGarbager::SharedGarbager()->count());
    }
}

TEST_F(PoolTest, EndAutoreleaseTakesOutOnlyThatVeryObject) {
    WzString* first = new WzString("same");
    WzString* second = new WzString("same");
    WzNumber* one = new WzNumber(1);
    WzNumber* alsoOne = new WzNumber(1.0);
    first->retain();
    second->retain();
    one->retain();
    alsoOne->retain();
    first->autorelease();
    second->autorelease();
    one->autorelease();
    alsoOne->autorelease();
    EXPECT_EQ(4, WzGarbager::SharedGarbager()->count());

    EXPECT_TRUE(first->endAutorelease());
    EXPECT_TRUE(one->endAutorelease());
    // The equal-text string and equal-value number stay pooled and counted.
    EXPECT_EQ(2, WzGarbager::SharedGarbager()->count());
    EXPECT_EQ(1, first->retainCount());
    EXPECT_EQ(3, second->retainCount());
    EXPECT_EQ(1, one->retainCount());
    EXPECT_EQ(3, alsoOne->retainCount());

    // An object that is not in the pool keeps its reference, even while
    // other objects are pooled.
    WzObject* never = WzObject::Init();
    EXPECT_TRUE(never->endAutorelease());
    EXPECT_EQ(1, never->retainCount());
    EXPECT_EQ(2, WzGarbager::SharedGarbager()->count());
    never->release();

    WzGarbager::SharedGarbager()->clean();
    EXPECT_EQ(1, second->retainCount());
    EXPECT_EQ(1, alsoOne->retainCount());
    first->release();
    second->release();
    one->release();
    alsoOne->release();
}

TEST_F(PoolTest, RemovingWithoutTheHandedOverReferenceDropsOnlyThePoolsOwn) {
    WzGarbager* pool = WzGarbager::SharedGarbager();
    WzObject* object = WzObject::Init();
    WzObject* other = WzObject::Init();
    EXPECT_EQ(-1, pool->indexOfObject(object));
    object->autorelease();
    object->autorelease();
    other->autorelease();
    EXPECT_EQ(5, object->retainCount() + other->retainCount());
    EXPECT_EQ(0, pool->indexOfObject(object));
    EXPECT_EQ(0, pool->removeObject(object, false));
    EXPECT_EQ(1, object->retainCount());
    EXPECT_EQ(1, pool->count());
    EXPECT_EQ(0, pool->indexOfObject(other));
    object->release();
}

TEST_F(PoolTest, AutoreleaseOfAnObjectWithoutReferencesIsRefused) {
    int destroyed = 0;
    Probe* probe = new Probe(&destroyed);
    probe->unretain(); // count 0 without destruction
    EXPECT_FALSE(probe->autorelease());
    EXPECT_FALSE(probe->endAutorelease());
    EXPECT_EQ(0, WzGarbager::SharedGarbager()->count());
    probe->release(); // at or below 0: destroyed
    EXPECT_EQ(1, destroyed);
}

TEST(Object, IsKindOfClassMatchesOnlyTheExactDynamicType) {
    int destroyed = 0;
    WzObject* derived = new DerivedProbe(&destroyed);
    EXPECT_TRUE(derived->isKindOfClass(typeid(DerivedProbe)));
    EXPECT_FALSE(derived->isKindOfClass(typeid(Probe)));
    EXPECT_FALSE(derived->isKindOfClass(typeid(WzObject)));
    EXPECT_TRUE(derived->classInfo() == typeid(DerivedProbe));
    derived->release();

    WzObject* string = new WzString("a");
    EXPECT_TRUE(string->isKindOfClass(typeid(WzString)));
    EXPECT_FALSE(string->isKindOfClass(typeid(WzObject)));
    EXPECT_FALSE(string->isKindOfClass(typeid(WzArray)));
    string->release();
}

TEST(Object, NamesAndIdentity) {
    struct Row {
        WzObject* object;
        const char* className;
        const char* idClassName;
    } rows[] = {
        {WzObject::Init(), "WzObject", "8WzObject"},
        {new WzString("a"), "WzString", "P8WzString"},
        {new WzArray(), "WzArray", "P7WzArray"},
        {new WzNumber(2), "WzNumber", "P8WzNumber"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(row.className, row.object->className());
        EXPECT_STREQ(row.idClassName, row.object->idClassName());
        EXPECT_STREQ(row.idClassName, row.object->description());
        EXPECT_TRUE(row.object->isEqual(row.object));
        EXPECT_EQ(row.object, row.object->self());
        WzObject* copy = row.object->copy();
        EXPECT_FALSE(row.object->isEqual(copy)); // identity, not contents
        EXPECT_EQ(1, copy->retainCount());
        EXPECT_STREQ(row.className, copy->className());
        copy->release();
        row.object->release();
    }
    EXPECT_TRUE(WzObject::IsDestroy(nullptr));
    char* tabs = WzObject::_newTabSpace(2);
    EXPECT_STREQ("        ", tabs);
    free(tabs);
}

TEST(Object, CopyingAStackObjectStartsAFreshCount) {
    WzString original("abc");
    original.retain();
    WzString copied(original);
    EXPECT_EQ(1, copied.retainCount());
    EXPECT_STREQ("abc", copied.UTF8String());
}

// ---------------------------------------------------------------------------
// Checked allocation

TEST(Mem, ZeroSizesGiveNullWithoutStopping) {
    EXPECT_EQ(nullptr, wzmalloc(0));
    EXPECT_EQ(nullptr, wzmallocn(0, 8));
    void* block = wzmallocn(4, 8);
    ASSERT_NE(nullptr, block);
    block = wzreallocn(block, 16, 8);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, wzreallocn(block, 0, 8)); // frees the block
    block = wzrealloc(nullptr, 10);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, wzrealloc(block, 0));
    wzfree(nullptr);
    char* copy = copyWzString("text");
    EXPECT_STREQ("text", copy);
    wzfree(copy);
}

using MemDeathTest = ::testing::Test;

TEST(MemDeathTest, ImpossibleSizesStopTheProcessWithTheirMessage) {
    EXPECT_EXIT(wzmallocn(-1, 8), ::testing::ExitedWithCode(1), "^Bogus memory allocation size\n$");
    EXPECT_EXIT(wzmallocn(4, 0), ::testing::ExitedWithCode(1), "^Bogus memory allocation size\n$");
    EXPECT_EXIT(wzmallocn(268435456, 8), ::testing::ExitedWithCode(1),
                "^Bogus memory allocation size\n$");
    EXPECT_EXIT(wzreallocn(nullptr, -2, 4), ::testing::ExitedWithCode(1),
                "^Bogus memory allocation size\n$");
    EXPECT_EXIT(wzmalloc(-1), ::testing::ExitedWithCode(1), "^Invalid memory allocation size\n$");
    EXPECT_EXIT(wzrealloc(nullptr, -5), ::testing::ExitedWithCode(1),
                "^Invalid memory allocation size\n$");
}

TEST(MemDeathTest, FailedAllocationStopsWithOutOfMemory) {
    // The child is started afresh so that the address sanitizer, when
    // present, lets the failed allocation return null instead of reporting.
    std::string saved = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (saved + ":allocator_may_return_null=1").c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(wzmalloc(INT64_C(1) << 60), ::testing::ExitedWithCode(1), "Out of memory\n$");
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(Log, SwitchIsOffAndWritesNothing) {
    WzLogSetPath("/nonexistent/folder/log.txt");
    EXPECT_FALSE(WzLogIsEnabled());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    WzLog("%s", "text");
    _WzLog("%d", 1);
    WzLogClose();
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
}

} // namespace
