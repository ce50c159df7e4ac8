/*
 * Turns clock readings into ticks, does the tick arithmetic behind DateTime's operators, and gives
 * tools a text view of a date-time. Both operators pass raw tick counts through the saturating
 * helpers, so overflow stops at an int64 limit. The field type reads and writes through the
 * round-trip formatter and parser.
 */
#include "dailyrewards/DateTime.h"

#include <limits>

#include "dailyrewards/RoundTripText.h"
#include "platform/SceneLoader.h"

namespace tp {

namespace {

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t r;
    // Subtracting a negative b can only overflow upward: 0 minus the int64 minimum gives the
    // maximum.
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

}  // namespace

DateTime DateTime::fromClock(std::chrono::system_clock::time_point t) {
    // Floor, not truncation, so an instant before 1970 also goes to the earlier tick.
    return DateTime(std::chrono::floor<Ticks>(t));
}

DateTime operator+(DateTime t, TimeSpan s) {
    int64_t ticks = saturatingAdd(t.instant_.time_since_epoch().count(), s.ticks().count());
    return DateTime(DateTime::TimePoint(Ticks(ticks)));
}

TimeSpan operator-(DateTime a, DateTime b) {
    return TimeSpan(Ticks(saturatingSub(a.instant_.time_since_epoch().count(), b.instant_.time_since_epoch().count())));
}

namespace {

struct DateTimeType : FieldType {
    DateTimeType() : FieldType(FieldKind::String, "date-time") {}
    bool load(void*, const nlohmann::json&, LoadContext& ctx) const override {
        return ctx.fail("a date-time is set at run time, not in scene data");
    }
    std::optional<Value> get(const void* f) const override {
        return Value(formatRoundTripLocal(*static_cast<const DateTime*>(f)));
    }
    bool set(void* f, const Value& v) const override {
        auto* s = std::get_if<std::string>(&v);
        if (!s) return false;
        auto parsed = parseRoundTrip(*s);
        if (!parsed) return false;
        *static_cast<DateTime*>(f) = *parsed;
        return true;
    }
};

}  // namespace

const FieldType* FieldTypeOf<DateTime>::get() {
    static DateTimeType t;
    return &t;
}

}  // namespace tp
