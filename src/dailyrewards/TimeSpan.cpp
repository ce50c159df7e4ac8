/*
 * Builds spans from fractional seconds, splits them into components, and shows them to tools as
 * hours. The hour and day factories and the field setter all end in fromSeconds, so its rounding
 * and saturation apply to them too.
 */
#include "dailyrewards/TimeSpan.h"

#include <cmath>
#include <limits>

#include "platform/SceneLoader.h"

namespace tp {

TimeSpan TimeSpan::fromSeconds(double s) {
    double ticks = std::round(s * double(Ticks::period::den));
    // Saturate: a span past the range of the clock means "far away", not garbage.
    constexpr double lo = double(std::numeric_limits<int64_t>::min());
    // A double cannot hold the int64 maximum and rounds it up to 2^63, so only values strictly
    // below hi may be cast.
    constexpr double hi = double(std::numeric_limits<int64_t>::max());
    // The negated test also catches NaN, which fails every ordering comparison and would otherwise
    // reach the cast; it gives the minimum.
    if (!(ticks > lo)) return TimeSpan(Ticks(std::numeric_limits<int64_t>::min()));
    if (!(ticks < hi)) return TimeSpan(Ticks(std::numeric_limits<int64_t>::max()));
    return TimeSpan(Ticks(int64_t(ticks)));
}

// For -25.5 hours the parts are days -1, hours -1, minutes -30 and seconds 0, since % keeps the
// sign of its left operand.
int TimeSpan::days() const { return int(std::chrono::duration_cast<std::chrono::days>(ticks_).count()); }
int TimeSpan::hours() const { return int(std::chrono::duration_cast<std::chrono::hours>(ticks_).count() % 24); }
int TimeSpan::minutes() const { return int(std::chrono::duration_cast<std::chrono::minutes>(ticks_).count() % 60); }
int TimeSpan::seconds() const { return int(std::chrono::duration_cast<std::chrono::seconds>(ticks_).count() % 60); }

namespace {

struct TimeSpanType : FieldType {
    TimeSpanType() : FieldType(FieldKind::Float, "time span (hours)") {}
    bool load(void*, const nlohmann::json&, LoadContext& ctx) const override {
        return ctx.fail("a time span is set at run time, not in scene data");
    }
    std::optional<Value> get(const void* f) const override {
        return Value(float(static_cast<const TimeSpan*>(f)->totalHours()));
    }
    bool set(void* f, const Value& v) const override {
        double hours;
        if (auto* i = std::get_if<int>(&v)) hours = *i;
        else if (auto* x = std::get_if<float>(&v)) hours = *x;
        else return false;
        // Without this, infinity would be stored as a saturated span and NaN as the minimum.
        if (!std::isfinite(hours)) return false;
        *static_cast<TimeSpan*>(f) = TimeSpan::fromHours(hours);
        return true;
    }
};

}  // namespace

const FieldType* FieldTypeOf<TimeSpan>::get() {
    static TimeSpanType t;
    return &t;
}

}  // namespace tp
