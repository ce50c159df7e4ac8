#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace tp::ads {

// The six ad formats. The names are the ones scenarios and the --ads option
// use, so they are part of the command language, not display text.
enum class AdFormat { Banner, MediumRectangle, Interstitial, Rewarded, RewardedInterstitial, AppOpen };

inline constexpr std::array<AdFormat, 6> kAllFormats = {
    AdFormat::Banner,   AdFormat::MediumRectangle,      AdFormat::Interstitial,
    AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen,
};

// "banner", "mrec", "interstitial", "rewarded", "rewarded_interstitial", "app_open".
const char* formatName(AdFormat format);
std::optional<AdFormat> parseFormat(std::string_view name);

bool isFullScreen(AdFormat format);
bool isRewarded(AdFormat format);

}  // namespace tp::ads
