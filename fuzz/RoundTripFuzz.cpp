// The daily reward calendar reads "LastRewardTime" from the store, where any
// text may stand. Whatever parses must write back and read as the same instant.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dailyrewards/RoundTripText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto t = tp::parseRoundTrip(text);
    if (!t) return 0;
    // Only UTC is sure to stay within years 1 to 9999 for every instant read.
    std::string again = tp::formatRoundTrip(*t, std::chrono::minutes(0));
    auto back = tp::parseRoundTrip(again);
    if (!back || *back != *t) {
        std::fprintf(stderr, "round trip lost the instant: '%.*s' -> '%s'\n", int(size), text.data(), again.c_str());
        std::abort();
    }
    return 0;
}
