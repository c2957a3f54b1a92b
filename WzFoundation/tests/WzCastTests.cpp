#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "WzArray.h"
#include "WzCast.h"
#include "WzObject.h"
#include "WzString.h"

namespace {

// A second base ahead of nothing in the chain: casting to it moves the
// pointer, which the remembered answer must repeat.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class Plain : public WzObject {};
class Derived : public Plain {};
class Mixed : public Plain, public Tagged {};
class Other : public WzObject {};

// Each cast agrees with dynamic_cast for every object, asked in turn many
// times over (more types than the remembered slots, so answers are
// replaced and worked out again).
template <typename T>
void expectSameAsDynamicCast(const std::vector<WzObject*>& objects) {
    for (int round = 0; round < 3; ++round) {
        for (WzObject* object : objects) {
            EXPECT_EQ(WzCast<T>(object), dynamic_cast<T*>(object)) << typeid(*object).name();
        }
    }
}

TEST(WzCast, AnswersAsDynamicCastForEveryTypeAndThread) {
    std::vector<WzObject*> objects = {new Plain(),  new Derived(), new Mixed(), new Other(),
                                      new WzArray(), new WzString(), new WzObject(), new Mixed()};
    EXPECT_EQ(WzCast<Plain>(nullptr), nullptr);
    const auto check = [&objects] {
        expectSameAsDynamicCast<Plain>(objects);
        expectSameAsDynamicCast<Derived>(objects);
        expectSameAsDynamicCast<Tagged>(objects);
        expectSameAsDynamicCast<Other>(objects);
        expectSameAsDynamicCast<WzArray>(objects);
        expectSameAsDynamicCast<WzObject>(objects);
    };
    check();
    Tagged* tagged = WzCast<Tagged>(objects[2]);
    ASSERT_NE(tagged, nullptr);
    EXPECT_NE(static_cast<void*>(tagged), static_cast<void*>(objects[2]));
    EXPECT_EQ(tagged->tag, 7);
    // Each thread keeps its own answers.
    std::thread other(check);
    other.join();
    check();
    for (WzObject* object : objects) object->release();
}

}  // namespace
