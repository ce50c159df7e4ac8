#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/ads/AdFormat.h"

namespace tp::ads {

// How the simulated network treats one format.
struct FormatSettings {
    double fill = 1.0;                 // chance a load fills, 0..1
    double latency = 1.0;              // real seconds from load request to result
    bool showFails = false;            // show=fail: Show raises the failed-to-show event
    std::optional<double> watch = 5.0; // real seconds until the ad closes itself; empty: never
    bool earnReward = true;            // reward=earn / reward=skip
    bool showRefused = false;          // show=refuse: a loaded ad answers canShow() false

    friend bool operator==(const FormatSettings&, const FormatSettings&) = default;
};

// The per-format settings and their text form:
//   FORMAT KEY=VALUE...            (the scenario `ads` command; FORMAT may be `all`)
//   GROUP;GROUP...                 (the --ads option)
// keys: fill=0..1, latency=SECONDS, show=ok|fail|refuse, watch=SECONDS|never, reward=earn|skip.
// A text with an error changes nothing and the message names the bad part.
class AdNetworkSettings {
public:
    const FormatSettings& operator[](AdFormat f) const { return formats_[static_cast<int>(f)]; }
    FormatSettings& operator[](AdFormat f) { return formats_[static_cast<int>(f)]; }

    // One group: "rewarded fill=0 latency=3". Returns the error, if any.
    std::optional<std::string> apply(std::string_view group);
    // Several groups separated by ';'; empty groups are skipped. All or nothing.
    std::optional<std::string> applyAll(std::string_view groups);

    friend bool operator==(const AdNetworkSettings&, const AdNetworkSettings&) = default;

private:
    std::array<FormatSettings, kAllFormats.size()> formats_{};
};

}  // namespace tp::ads
