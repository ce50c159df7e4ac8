/*
 * Forwards the game's ad requests through static references to the ads manager and the reward
 * triggers. When the target is gone the request is dropped, and its payout is not handed on.
 */
#include "ads/AdsGamePort.h"

#include "ads/AdsManager.h"
#include "ads/ShowInterstitialRewardedAd.h"
#include "ads/ShowRewardedAd.h"

namespace tp {

void AdsGamePort::showInterstitial() {
    if (AdsManager* m = AdsManager::Instance.get()) {
        // Set first, so the request that follows already sees it.
        m->IsShowLoading = true;
        m->ShowInterstitialAd();
    }
}

void AdsGamePort::useInterstitialUnit(const std::string& unitId) {
    if (AdsManager* m = AdsManager::Instance.get()) m->googleAdmob.AdmobinterstitalIds.AdmobInterstitalID = unitId;
}

void AdsGamePort::showRewarded(const std::string& tag, Payout payout, float delay) {
    if (auto* trigger = ShowRewardedAd::instance.get()) trigger->ask(tag, std::move(payout), delay);
}

void AdsGamePort::showRewardedInterstitial(const std::string& tag, Payout payout) {
    if (auto* trigger = ShowInterstitialRewardedAd::instance.get()) trigger->ask(tag, std::move(payout));
}

}  // namespace tp
