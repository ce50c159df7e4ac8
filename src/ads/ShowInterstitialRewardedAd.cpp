/*
 * Remembers a reward tag, asks the ads manager for a rewarded interstitial, and pays the tag when
 * the reward callback is called. One tag is kept, so a new request replaces the one before it.
 */
#include "ads/ShowInterstitialRewardedAd.h"

#include "ads/AdsManager.h"
#include "ads/RewardDispatch.h"

namespace tp {

Ref<ShowInterstitialRewardedAd> ShowInterstitialRewardedAd::instance;

void ShowInterstitialRewardedAd::onShown() { instance = ref<ShowInterstitialRewardedAd>(); }

void ShowInterstitialRewardedAd::onHidden() { instance.reset(); }

void ShowInterstitialRewardedAd::ShowAd(std::string Type) {
    // Stored before the manager is called, so the tag is ready even if the reward is reported
    // during that call.
    RewardType = std::move(Type);
    if (AdsManager* m = AdsManager::Instance.get()) m->ShowRewardedInterstitialAd();
}

void ShowInterstitialRewardedAd::Get_ReWardInterstitial_User_ReWard() {
    RewardDispatch::dispatch(*this, RewardDispatch::rewardedInterstitial(), RewardType);
}

void ShowInterstitialRewardedAd::describe(TypeBuilder<ShowInterstitialRewardedAd>& t) {
    t.state("RewardType", &ShowInterstitialRewardedAd::RewardType)
        .staticState("instance", &ShowInterstitialRewardedAd::instance)
        .method("ShowAd", &ShowInterstitialRewardedAd::ShowAd)
        .method("Get_ReWardInterstitial_User_ReWard", &ShowInterstitialRewardedAd::Get_ReWardInterstitial_User_ReWard);
}

}  // namespace tp
