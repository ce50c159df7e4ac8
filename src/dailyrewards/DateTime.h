#pragma once
#include <chrono>

#include "dailyrewards/TimeSpan.h"
#include "platform/TypeRegistry.h"

namespace tp {

// An instant on the local date-time clock, held as UTC ticks so that
// differences are real elapsed time whatever the zone does. A default one is
// the smallest date-time, 0001-01-01T00:00:00Z. Arithmetic saturates.
class DateTime {
public:
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, Ticks>;

    constexpr DateTime() = default;
    constexpr explicit DateTime(TimePoint instant) : instant_(instant) {}

    static DateTime fromClock(std::chrono::system_clock::time_point t);
    static constexpr DateTime minValue() { return DateTime(); }

    constexpr TimePoint instant() const { return instant_; }

    friend DateTime operator+(DateTime t, TimeSpan s);
    friend TimeSpan operator-(DateTime a, DateTime b);
    DateTime& operator+=(TimeSpan s) { return *this = *this + s; }
    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    static constexpr Ticks kMinTicks{-621'355'968'000'000'000};  // 0001-01-01 from 1970-01-01
    TimePoint instant_{kMinTicks};
};

// Scenarios and tools see a date-time as its stored text (local offset).
template <>
struct FieldTypeOf<DateTime> {
    static const FieldType* get();
};

}  // namespace tp
