#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The date-time clock counts in nanoseconds: a shift beyond its range stops
// at the bound rather than overflow.
TEST(DateTimeClock, AShiftSaturatesInsteadOfOverflowing) {
    using std::chrono::seconds;
    const auto now = std::chrono::system_clock::now();
    for (seconds by : {seconds::max(), seconds::min(), seconds(1'000'000'000'000LL)}) {
        tp::DateTimeClock clock;
        clock.shift(by);
        clock.shift(by);
        EXPECT_EQ(clock.shifted(), by > seconds(0) ? tp::DateTimeClock::kMaxShift : -tp::DateTimeClock::kMaxShift);
        auto moved = std::chrono::duration_cast<seconds>(clock.now() - now);
        EXPECT_LE(std::abs(moved.count() - clock.shifted().count()), 60);
    }
}

}  // namespace
