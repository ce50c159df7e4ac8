#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/ads/FullScreenAd.h"

namespace tp::ads {

class RewardedInterstitialAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<LoadError> error)>;

    // Through AdsSdk::current(); the callback gets the ad or the error, later,
    // from the SDK's pump. With no current SDK the call is logged and dropped.
    static void load(const std::string& adUnitId, const AdQuery& request, LoadCallback callback);
    static void load(AdsSdk& sdk, const std::string& adUnitId, const AdQuery& request, LoadCallback callback);

    // onUserEarnedReward runs when the player has earned the reward (reward=earn
    // and the ad watched to its end, or watch=never), after the impression.
    void show(std::function<void(const Reward&)> onUserEarnedReward);
    Reward reward() const;

    RewardedInterstitialAd(AdKey, AdsSdk& sdk, std::string unitId) : FullScreenAd(sdk, AdFormat::RewardedInterstitial, std::move(unitId)) {}
};

}  // namespace tp::ads
