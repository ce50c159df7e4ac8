#include "app/client/DrawingLimit.h"

#include <gtest/gtest.h>

namespace tp::client {
namespace {

// A window or `screen` size beyond what the driver and memory allow is drawn
// at the largest size of the same shape that fits; one within is drawn as is.
TEST(DrawingLimit, FitsWithinTheDriverAndTheBudgetKeepingTheShape) {
    DrawingLimit limit;
    limit.maxSide = 16384;
    const struct {
        glm::ivec2 wanted, drawn;
    } cases[] = {
        {{1280, 720}, {1280, 720}},
        {{3840, 2160}, {3840, 2160}},
        {{0, -5}, {1, 1}},
        {{32767, 32767}, {3344, 3344}},  // the budget: 11.2 million pixels
        {{16384, 16384}, {3344, 3344}},
        {{32767, 100}, {16384, 50}},      // the driver's side
        {{7680, 4320}, {4459, 2508}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted.x << "x" << c.wanted.y);
        glm::ivec2 got = limit.fit(c.wanted.x, c.wanted.y);
        EXPECT_EQ(got, c.drawn);
        EXPECT_LE(std::uint64_t(got.x) * std::uint64_t(got.y), limit.maxPixels);
    }
    limit.maxSide = 4096;  // a small driver
    EXPECT_EQ(limit.fit(8192, 2048), glm::ivec2(4096, 1024));
}

}  // namespace
}  // namespace tp::client
