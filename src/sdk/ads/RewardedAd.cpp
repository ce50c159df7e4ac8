/*
 * Loads and shows rewarded ads. Both load forms end in one full-screen request to an SDK, and the
 * reward amount comes from that SDK's network.
 */
#include "sdk/ads/RewardedAd.h"

#include "platform/Log.h"
#include "sdk/ads/AdsSdk.h"

namespace tp::ads {

void RewardedAd::load(const std::string& adUnitId, const AdQuery& request, LoadCallback callback) {
    if (auto* sdk = AdsSdk::current()) {
        load(*sdk, adUnitId, request, std::move(callback));
        return;
    }
    Log::warning("ads: RewardedAd::Load with no ads SDK running; the load is dropped");
}

void RewardedAd::load(AdsSdk& sdk, const std::string& adUnitId, const AdQuery&, LoadCallback callback) {
    sdk.requestFullScreen(AdFormat::Rewarded, adUnitId,
                          [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad,
                                                           std::optional<LoadError> error) {
                              // No runtime check backs this cast: the requested format must stay
                              // paired with this class.
                              if (callback) callback(std::static_pointer_cast<RewardedAd>(std::move(ad)), std::move(error));
                          });
}

void RewardedAd::show(std::function<void(const Reward&)> onUserEarnedReward) { present(std::move(onUserEarnedReward)); }

Reward RewardedAd::reward() const {
    auto* s = sdk();
    // Read at the time of the call, so it follows the network's present setting; without an SDK it
    // is a default Reward.
    return s ? s->network().reward : Reward{};
}

}  // namespace tp::ads
