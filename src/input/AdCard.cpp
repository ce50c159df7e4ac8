#include "input/AdCard.h"

#include <cmath>

#include "ads/AdsSettingsKeys.h"
#include "platform/Settings.h"

namespace tp::app {

using ads::AdFormat;
using ads::AdsSdk;

bool AdCard::closeActive(const AdsSdk::Presentation& p) {
    if (p.rewarded) return p.rewardEarned || (!p.closesIn && p.timeOnScreen >= kCloseAfterSeconds);
    return p.timeOnScreen >= kCloseAfterSeconds;
}

std::string AdCard::countdownText(const AdsSdk::Presentation& p) {
    if (p.rewarded && p.rewardEarned) return "Reward earned";
    if (p.closesIn) {
        int s = int(std::ceil(*p.closesIn - 1e-6));
        return p.rewarded ? "Reward in " + std::to_string(s) + " s" : "Ad ends in " + std::to_string(s) + " s";
    }
    double left = kCloseAfterSeconds - p.timeOnScreen;
    if (left > 0) return "Close in " + std::to_string(int(std::ceil(left - 1e-6))) + " s";
    return "";
}

std::string AdCard::title(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "Banner";
        case AdFormat::MediumRectangle: return "Medium rectangle";
        case AdFormat::Interstitial: return "Interstitial ad";
        case AdFormat::Rewarded: return "Rewarded ad";
        case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
        case AdFormat::AppOpen: return "App open ad";
    }
    return "Ad";
}

bool AdCard::testUnit(const Settings& settings, const std::string& unitId) {
    if (unitId.empty()) return false;
    for (const char* key : {adskeys::kTestBannerId, adskeys::kTestMediumRectangleId, adskeys::kTestAppOpenId,
                            adskeys::kTestInterstitialId, adskeys::kTestRewardedId, adskeys::kTestRewardedInterstitialId})
        if (settings.getString(key) == unitId) return true;
    return false;
}

bool AdCard::close() {
    auto* sdk = AdsSdk::current();
    if (!sdk) return false;
    auto p = sdk->presentation();
    if (!p || !closeActive(*p)) return false;
    sdk->dismiss();
    return true;
}

}  // namespace tp::app
