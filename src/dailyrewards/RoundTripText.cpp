/*
 * Converts between DateTime and its fixed-width stored text. Writing shifts the instant by an
 * offset to wall time and splits that into calendar and clock fields. Reading goes the other way:
 * the shape is checked by position, the fields are range-checked and joined into wall ticks, and
 * the offset is subtracted to get the UTC instant. A text without a zone takes its offset from the
 * local zone.
 */
#include "dailyrewards/RoundTripText.h"

#include <cstdio>
#include <ctime>

namespace tp {

using namespace std::chrono;

namespace {

constexpr size_t kBaseLength = 27;  // yyyy-MM-ddTHH:mm:ss.fffffff
constexpr size_t kOffsetLength = 6; // +hh:mm
constexpr int kMaxOffsetMinutes = 14 * 60;
// The instants the text can stand for: years 1 to 9999 in UTC, so whatever is
// read can be written again in UTC.
constexpr Ticks kFirstInstant = DateTime::minValue().instant().time_since_epoch();
constexpr Ticks kLastInstant{2'534'023'007'999'999'999};  // 9999-12-31T23:59:59.9999999Z

// Reads n ASCII digits at pos; false on anything else.
bool digits(std::string_view s, size_t pos, size_t n, int64_t& out) {
    // The whole run is bounds-checked before a character is read, so a short text fails here.
    if (pos + n > s.size()) return false;
    int64_t v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

bool literal(std::string_view s, size_t pos, char c) { return pos < s.size() && s[pos] == c; }

// Wall-clock ticks since 1970-01-01 for a validated date and time of day.
std::optional<Ticks> wallTicks(int64_t y, int64_t mo, int64_t d, int64_t h, int64_t mi, int64_t sec, int64_t frac) {
    // Year 0 is refused here because the calendar type would accept it. Month and day are left to
    // date.ok(), which also knows month lengths and leap years. A leap second, written as 60, is
    // refused.
    if (y < 1 || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    year_month_day date{year(int(y)), month(unsigned(mo)), day(unsigned(d))};
    if (!date.ok()) return std::nullopt;
    Ticks days = duration_cast<Ticks>(sys_days(date).time_since_epoch());
    return days + duration_cast<Ticks>(hours(h) + minutes(mi) + seconds(sec)) + Ticks(frac);
}

// Offset from "+hh:mm" / "-hh:mm" at pos.
std::optional<minutes> readOffset(std::string_view s, size_t pos) {
    int sign;
    if (literal(s, pos, '+')) sign = 1;
    else if (literal(s, pos, '-')) sign = -1;
    else return std::nullopt;
    int64_t h, m;
    if (!digits(s, pos + 1, 2, h) || !literal(s, pos + 3, ':') || !digits(s, pos + 4, 2, m)) return std::nullopt;
    // The limit applies to the total, so 14:00 passes and 14:01 does not.
    if (m > 59 || h * 60 + m > kMaxOffsetMinutes) return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330 minutes.
    return minutes(sign * (h * 60 + m));
}

}  // namespace

minutes localUtcOffset(DateTime t) {
    std::time_t secs = std::time_t(floor<seconds>(t.instant()).time_since_epoch().count());
    std::tm local{};
    if (!localtime_r(&secs, &local)) return minutes(0);
    return duration_cast<minutes>(seconds(local.tm_gmtoff));
}

std::string formatRoundTrip(DateTime t, minutes utcOffset) {
    // The shift to wall time saturates like the rest of DateTime's arithmetic.
    Ticks wall = (t + TimeSpan(duration_cast<Ticks>(utcOffset))).instant().time_since_epoch();
    // Floor keeps the time of day non-negative before 1970. One tick before the epoch gives the
    // day 1969-12-31 and 863,999,999,999 ticks into it, which prints as 23:59:59.9999999.
    auto dayStart = floor<days>(wall);
    year_month_day date{sys_days(dayStart)};
    Ticks inDay = wall - duration_cast<Ticks>(dayStart);
    auto h = duration_cast<hours>(inDay);
    auto mi = duration_cast<minutes>(inDay - h);
    auto sec = duration_cast<seconds>(inDay - h - mi);
    // What remains is less than a second, 0 to 9,999,999 ticks, and so fits the seven padded
    // digits.
    Ticks frac = inDay - h - mi - sec;
    int64_t off = utcOffset.count();
    char sign = off < 0 ? '-' : '+';
    // Made positive before the split so that the minutes carry no sign of their own: -330 prints
    // as "-05:30".
    if (off < 0) off = -off;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%07lld%c%02lld:%02lld", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(h.count()), int(mi.count()), int(sec.count()),
                  static_cast<long long>(frac.count()), sign, static_cast<long long>(off / 60),
                  static_cast<long long>(off % 60));
    return buf;
}

std::string formatRoundTripLocal(DateTime t) { return formatRoundTrip(t, localUtcOffset(t)); }

std::optional<DateTime> parseRoundTrip(std::string_view s) {
    int64_t y, mo, d, h, mi, sec, frac;
    // The chain stops at the first mismatch and leaves later fields unset, so none of them may be
    // used until shape has been tested.
    bool shape = digits(s, 0, 4, y) && literal(s, 4, '-') && digits(s, 5, 2, mo) && literal(s, 7, '-') &&
                 digits(s, 8, 2, d) && literal(s, 10, 'T') && digits(s, 11, 2, h) && literal(s, 13, ':') &&
                 digits(s, 14, 2, mi) && literal(s, 16, ':') && digits(s, 17, 2, sec) && literal(s, 19, '.') &&
                 digits(s, 20, 7, frac);
    if (!shape) return std::nullopt;
    auto wall = wallTicks(y, mo, d, h, mi, sec, frac);
    if (!wall) return std::nullopt;

    minutes offset;
    // The exact length picks the zone form, so extra characters after a valid text are refused.
    if (s.size() == kBaseLength + kOffsetLength) {
        auto o = readOffset(s, kBaseLength);
        if (!o) return std::nullopt;
        offset = *o;
    } else if (s.size() == kBaseLength + 1 && s[kBaseLength] == 'Z') {
        offset = minutes(0);
    } else if (s.size() == kBaseLength) {
        // Local wall time: the zone's offset near that moment.
        offset = localUtcOffset(DateTime(DateTime::TimePoint(*wall)));
    } else {
        return std::nullopt;
    }
    // Wall time is UTC plus the offset, so the offset comes off: 2024-03-01T01:00 at +02:00 is
    // 2024-02-29T23:00 in UTC.
    Ticks instant = *wall - duration_cast<Ticks>(offset);
    // Checked after the shift, because a valid wall time can leave the range: 0001-01-01T00:00 at
    // +01:00 falls an hour before the first instant.
    if (instant < kFirstInstant || instant > kLastInstant) return std::nullopt;
    return DateTime(DateTime::TimePoint(instant));
}

}  // namespace tp
