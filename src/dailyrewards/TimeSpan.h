#pragma once
#include <chrono>
#include <cstdint>
#include <ratio>

#include "platform/TypeRegistry.h"

namespace tp {

// 100 ns, the resolution of the stored date-time text.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// A signed length of time. Components (hours, minutes, seconds) truncate
// toward zero and carry the span's sign.
class TimeSpan {
public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(Ticks ticks) : ticks_(ticks) {}

    static TimeSpan fromSeconds(double s);
    static TimeSpan fromHours(double h) { return fromSeconds(h * 3600.0); }
    static TimeSpan fromDays(double d) { return fromSeconds(d * 86400.0); }

    constexpr Ticks ticks() const { return ticks_; }
    double totalSeconds() const { return std::chrono::duration<double>(ticks_).count(); }
    double totalHours() const { return totalSeconds() / 3600.0; }

    int days() const;
    int hours() const;    // -23..23, days dropped
    int minutes() const;  // -59..59
    int seconds() const;  // -59..59

    TimeSpan& operator+=(TimeSpan o) {
        ticks_ += o.ticks_;
        return *this;
    }
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }
    friend auto operator<=>(const TimeSpan&, const TimeSpan&) = default;

private:
    Ticks ticks_{0};
};

// Scenarios and tools see a span as a number of hours.
template <>
struct FieldTypeOf<TimeSpan> {
    static const FieldType* get();
};

}  // namespace tp
