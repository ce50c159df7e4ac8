/*
 * Decides when the full-screen ad on show may be closed, and words its title and countdown. The
 * text and the close key judge the same presentation state, and a close reaches the SDK only once
 * that state allows it.
 */
#include "input/AdCard.h"

#include <cmath>

#include "ads/AdsSettingsKeys.h"
#include "platform/Settings.h"

namespace tp::app {

using ads::AdFormat;
using ads::AdsSdk;

// A rewarded ad that ends by itself stays until its reward is earned, even past 5 seconds; an ad
// without a reward can go at 5, whatever its own countdown says.
bool AdCard::closeActive(const AdsSdk::Presentation& p) {
    if (p.rewarded) return p.rewardEarned || (!p.closesIn && p.timeOnScreen >= kCloseAfterSeconds);
    return p.timeOnScreen >= kCloseAfterSeconds;
}

std::string AdCard::countdownText(const AdsSdk::Presentation& p, const Words& words) {
    if (p.rewarded && p.rewardEarned) return words.tr("Reward earned");
    if (p.closesIn) {
        // Rounds up, so 4.2 seconds shows 5; the small subtraction keeps a rounding error just
        // above 4 from showing 5 as well.
        std::string s = words.number(int(std::ceil(*p.closesIn - 1e-6)));
        return p.rewarded ? words.trf("Reward in {seconds} s", {{"seconds", s}})
                          : words.trf("Ad ends in {seconds} s", {{"seconds", s}});
    }
    double left = kCloseAfterSeconds - p.timeOnScreen;
    if (left > 0) return words.trf("Close in {seconds} s", {{"seconds", words.number(int(std::ceil(left - 1e-6)))}});
    return "";
}

std::string AdCard::title(AdFormat f, const Words& words) {
    switch (f) {
        case AdFormat::Banner: return words.tr("Banner");
        case AdFormat::MediumRectangle: return words.tr("Medium rectangle");
        case AdFormat::Interstitial: return words.tr("Interstitial ad");
        case AdFormat::Rewarded: return words.tr("Rewarded ad");
        case AdFormat::RewardedInterstitial: return words.tr("Rewarded interstitial ad");
        case AdFormat::AppOpen: return words.tr("App open ad");
    }
    return words.tr("Ad");
}

bool AdCard::testUnit(const Settings& settings, const std::string& unitId) {
    // An empty id would match a test unit setting left blank.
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
