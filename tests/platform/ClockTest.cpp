#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/Runtime.h"
#include "platform/Services.h"

using namespace std::chrono;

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

// A headless run's date does not depend on when it runs: it starts on a fixed
// day and moves with the frames, plus what a scenario shifts it by.
TEST(HeadlessDateTime, StartsOnAFixedDateAndMovesWithTheFrames) {
    tp::Runtime rt(tp::Runtime::Config{});
    const auto start = sys_days{year{2026} / January / 5} + hours{12};
    EXPECT_EQ(rt.services().dateTime().now(), start);
    rt.runFrames(120);
    EXPECT_NEAR(duration<double>(rt.services().dateTime().now() - start).count(), 2.0, 1e-6);
    rt.services().dateTime().shift(hours{-30});
    EXPECT_NEAR(duration<double>(rt.services().dateTime().now() - start).count(), 2.0 - 30 * 3600, 1e-6);
}

}  // namespace
