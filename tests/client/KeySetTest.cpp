#include <gtest/gtest.h>

#include <random>
#include <set>

#include "app/client/KeySet.h"

namespace tp::client {
namespace {

// The set is filled to its load limit with keys that probe across the end of
// the table, and answers exactly like a std::set for present and absent keys.
TEST(KeySetTest, FindsWhatWasAddedAndNothingElse) {
    std::mt19937_64 random(7);
    for (size_t expected : {0u, 1u, 8u, 1000u}) {
        KeySet set;
        set.reset(expected);
        std::set<uint64_t> truth;
        for (size_t i = 0; i < expected; ++i) {
            uint64_t k = i % 5 == 0 ? i : random();  // small keys crowd the same slots
            set.add(k);
            truth.insert(k);
        }
        for (uint64_t k : truth) EXPECT_TRUE(set.contains(k)) << k;
        for (int i = 0; i < 2000; ++i) {
            uint64_t k = i < 100 ? uint64_t(i) + expected : random();
            EXPECT_EQ(set.contains(k), truth.count(k) == 1) << k;
        }
        EXPECT_EQ(set.size(), expected);
    }
}

TEST(KeySetTest, GrowsPastWhatItWasMadeFor) {
    KeySet set;  // never reset: no room at all
    for (uint64_t k = 1; k <= 5000; ++k) set.add(k * 977);
    for (uint64_t k = 1; k <= 5000; ++k) ASSERT_TRUE(set.contains(k * 977)) << k;
    EXPECT_FALSE(set.contains(977 * 5001));
    EXPECT_EQ(set.size(), 5000u);
}

TEST(KeySetTest, ZeroIsAKeyLikeAnyOtherAndResetForgetsEverything) {
    KeySet set;
    EXPECT_FALSE(set.contains(0));
    set.reset(4);
    set.add(0);
    set.add(0);
    set.add(42);
    EXPECT_TRUE(set.contains(0));
    EXPECT_TRUE(set.contains(42));
    EXPECT_FALSE(set.contains(1));
    EXPECT_EQ(set.size(), 3u);  // a key added twice counts twice
    set.reset(4);
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(set.contains(42));
    EXPECT_EQ(set.size(), 0u);
}

}  // namespace
}  // namespace tp::client
