/*
 * Loads and shows rewarded interstitials. Loading goes through the current or a given SDK to a
 * full-screen request, and the reward is looked up from the ad's SDK when asked for.
 */
#include "sdk/ads/RewardedInterstitialAd.h"

#include "platform/Log.h"
#include "sdk/ads/AdsSdk.h"

namespace tp::ads {

void RewardedInterstitialAd::load(const std::string& adUnitId, const AdQuery& request, LoadCallback callback) {
    if (auto* sdk = AdsSdk::current()) {
        load(*sdk, adUnitId, request, std::move(callback));
        return;
    }
    Log::warning("ads: RewardedInterstitialAd::Load with no ads SDK running; the load is dropped");
}

void RewardedInterstitialAd::load(AdsSdk& sdk, const std::string& adUnitId, const AdQuery&, LoadCallback callback) {
    sdk.requestFullScreen(AdFormat::RewardedInterstitial, adUnitId,
                          [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad,
                                                           std::optional<LoadError> error) {
                              // The caller may pass an empty callback, and then the result is
                              // discarded. The cast relies on the format requested above.
                              if (callback) callback(std::static_pointer_cast<RewardedInterstitialAd>(std::move(ad)), std::move(error));
                          });
}

void RewardedInterstitialAd::show(std::function<void(const Reward&)> onUserEarnedReward) { present(std::move(onUserEarnedReward)); }

Reward RewardedInterstitialAd::reward() const {
    auto* s = sdk();
    // A default Reward stands in when the ad has no SDK to ask.
    return s ? s->network().reward : Reward{};
}

}  // namespace tp::ads
