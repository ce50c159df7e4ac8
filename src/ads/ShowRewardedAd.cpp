#include "ads/ShowRewardedAd.h"

#include "ads/AdsManager.h"

namespace tp {

Ref<ShowRewardedAd> ShowRewardedAd::instance;

void ShowRewardedAd::onShown() { instance = ref<ShowRewardedAd>(); }

// Hiding any trigger clears the registration, even one that was not the registered one.
void ShowRewardedAd::onHidden() { instance.reset(); }

void ShowRewardedAd::ask(std::string tag, trailpark::AdsPort::Payout payout, float delay) {
    RewardType = std::move(tag);
    payout_ = std::move(payout);
    delay_ = delay;
    if (AdsManager* m = AdsManager::Instance.get()) m->ShowAdmobRewardedAd();
}

void ShowRewardedAd::ShowAd(std::string Type) { ask(std::move(Type), {}); }

void ShowRewardedAd::Get_RewardedAd_User_ReWard() {
    if (!payout_) return;
    // A copy: the payout may ask for the next ad, which replaces it.
    auto pay = payout_;
    if (delay_ > 0) callLater(std::move(pay), delay_);
    else pay();
}

void ShowRewardedAd::describe(TypeBuilder<ShowRewardedAd>& t) {
    t.state("RewardType", &ShowRewardedAd::RewardType)
        .staticState("instance", &ShowRewardedAd::instance)
        .method("ShowAd", &ShowRewardedAd::ShowAd)
        .method("Get_RewardedAd_User_ReWard", &ShowRewardedAd::Get_RewardedAd_User_ReWard);
}

}  // namespace tp
