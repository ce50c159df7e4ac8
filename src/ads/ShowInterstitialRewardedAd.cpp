/*
 * Holds the latest rewarded-interstitial request of a scene: ask stores the tag and payout and has
 * AdsManager show the ad, and the reward callback runs the stored payout. A trigger registers as
 * instance when shown.
 */
#include "ads/ShowInterstitialRewardedAd.h"

#include "ads/AdsManager.h"

namespace tp {

Ref<ShowInterstitialRewardedAd> ShowInterstitialRewardedAd::instance;

void ShowInterstitialRewardedAd::onShown() { instance = ref<ShowInterstitialRewardedAd>(); }

// Clears the registration even when another trigger holds it.
void ShowInterstitialRewardedAd::onHidden() { instance.reset(); }

void ShowInterstitialRewardedAd::ask(std::string tag, trailpark::AdsPort::Payout payout) {
    // Stored before the manager is asked, so a reward reported during that call finds this
    // request's payout.
    RewardType = std::move(tag);
    payout_ = std::move(payout);
    if (AdsManager* m = AdsManager::Instance.get()) m->ShowRewardedInterstitialAd();
}

// The empty payout also replaces one left from an earlier request.
void ShowInterstitialRewardedAd::ShowAd(std::string Type) { ask(std::move(Type), {}); }

void ShowInterstitialRewardedAd::Get_ReWardInterstitial_User_ReWard() {
    // A copy: the payout may ask for the next ad, which replaces it.
    if (auto pay = payout_) pay();
}

void ShowInterstitialRewardedAd::describe(TypeBuilder<ShowInterstitialRewardedAd>& t) {
    t.state("RewardType", &ShowInterstitialRewardedAd::RewardType)
        .staticState("instance", &ShowInterstitialRewardedAd::instance)
        .method("ShowAd", &ShowInterstitialRewardedAd::ShowAd)
        .method("Get_ReWardInterstitial_User_ReWard", &ShowInterstitialRewardedAd::Get_ReWardInterstitial_User_ReWard);
}

}  // namespace tp
