/*
 * Maps ad formats to their command-language names and back, and groups them as full-screen or
 * rewarded. Parsing compares against formatName's own strings, so the two directions cannot drift
 * apart.
 */
#include "sdk/ads/AdFormat.h"

namespace tp::ads {

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MediumRectangle: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
        case AdFormat::AppOpen: return "app_open";
    }
    return "?";
}

// The match is exact and case-sensitive: "mrec" gives MediumRectangle, while "MREC" or "all" gives
// nullopt.
std::optional<AdFormat> parseFormat(std::string_view name) {
    for (AdFormat f : kAllFormats)
        if (name == formatName(f)) return f;
    return std::nullopt;
}

bool isFullScreen(AdFormat format) {
    return format != AdFormat::Banner && format != AdFormat::MediumRectangle;
}

bool isRewarded(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace tp::ads
