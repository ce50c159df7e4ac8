#include "platform/Hash.h"

#include <gtest/gtest.h>

namespace tp {
namespace {

// Ghost files, terrain and analytics ids keep these values: a change to any of
// them breaks saved data or a seeded run, so they are pinned.
TEST(HashTest, ValuesAreFixed) {
    EXPECT_EQ(hash::mix32(0), 0u);
    EXPECT_EQ(hash::mix32(1), 0x688990c0u);
    // The first two values of the split-mix sequence from zero.
    EXPECT_EQ(hash::splitMix64(0), 0xe220a8397b1dcdafull);
    EXPECT_EQ(hash::splitMix64(0x9E3779B97F4A7C15ull), 0x6e789e6aa1b965f4ull);
    EXPECT_EQ(hash::fnv32("trail", 5), 0x76556943u);
    EXPECT_EQ(hash::fnv64("trail", 5), 0x80f8ec9c36766f69ull);
    EXPECT_EQ(hash::fnv32("", 0), hash::kFnv32Start);
}

TEST(HashTest, FnvFedInPiecesEqualsFedWhole) {
    EXPECT_EQ(hash::fnv64("il", 2, hash::fnv64("tra", 3)), hash::fnv64("trail", 5));
    EXPECT_EQ(hash::fnv32("il", 2, hash::fnv32("tra", 3)), hash::fnv32("trail", 5));
}

}  // namespace
}  // namespace tp
