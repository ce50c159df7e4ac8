#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "dailyrewards/DateTime.h"

namespace tp {

// The calendar's stored date-time text, the "O" round-trip form:
//   yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm   (local wall time and its UTC offset)
// Digits are ASCII whatever the locale.

// Written with the given offset from UTC.
std::string formatRoundTrip(DateTime t, std::chrono::minutes utcOffset);
// Written with the local zone's offset at t.
std::string formatRoundTripLocal(DateTime t);

// Reads the form above, and also a trailing "Z" (UTC) or no zone at all (local
// wall time). Anything else, out-of-range fields included, gives nothing; it
// never reads past the text and never throws.
std::optional<DateTime> parseRoundTrip(std::string_view text);

// The local zone's offset from UTC at t (0 when the zone cannot tell).
std::chrono::minutes localUtcOffset(DateTime t);

}  // namespace tp
