/*
 * Holds the tag given to ShowAd until Get_RewardedAd_User_ReWard pays it. Tags whose row names a
 * delayed method take a second step: the dispatch schedules one of the three small methods here,
 * and that method pays its row through payVia.
 */
#include "ads/ShowRewardedAd.h"

#include "ads/AdsManager.h"
#include "ads/RewardDispatch.h"

namespace tp {

Ref<ShowRewardedAd> ShowRewardedAd::instance;

void ShowRewardedAd::onShown() { instance = ref<ShowRewardedAd>(); }

// Hiding any trigger clears the registration, even one that was not the registered one.
void ShowRewardedAd::onHidden() { instance.reset(); }

void ShowRewardedAd::ShowAd(std::string Type) {
    RewardType = std::move(Type);
    if (AdsManager* m = AdsManager::Instance.get()) m->ShowAdmobRewardedAd();
}

void ShowRewardedAd::Get_RewardedAd_User_ReWard() {
    RewardDispatch::dispatch(*this, RewardDispatch::rewarded(), RewardType);
}

// Each name passed to payVia must equal the row's via text; "DailyDouble", for example, arrives at
// DoubleReward after 0.2 scaled seconds.
void ShowRewardedAd::TryNewVehicle() { RewardDispatch::payVia(runtime(), "TryNewVehicle"); }
void ShowRewardedAd::vehicle_unlock() { RewardDispatch::payVia(runtime(), "vehicle_unlock"); }
void ShowRewardedAd::DoubleReward() { RewardDispatch::payVia(runtime(), "DoubleReward"); }

void ShowRewardedAd::describe(TypeBuilder<ShowRewardedAd>& t) {
    t.state("RewardType", &ShowRewardedAd::RewardType)
        .staticState("instance", &ShowRewardedAd::instance)
        .method("ShowAd", &ShowRewardedAd::ShowAd)
        .method("Get_RewardedAd_User_ReWard", &ShowRewardedAd::Get_RewardedAd_User_ReWard)
        .method("TryNewVehicle", &ShowRewardedAd::TryNewVehicle)
        .method("vehicle_unlock", &ShowRewardedAd::vehicle_unlock)
        .method("DoubleReward", &ShowRewardedAd::DoubleReward);
}

}  // namespace tp
