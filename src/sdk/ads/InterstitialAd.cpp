/*
 * Loads and shows interstitial ads. A load without an SDK finds the current one and forwards to
 * the other overload, which sends a full-screen request and passes its result to the caller's
 * callback.
 */
#include "sdk/ads/InterstitialAd.h"

#include "platform/Log.h"
#include "sdk/ads/AdsSdk.h"

namespace tp::ads {

void InterstitialAd::load(const std::string& adUnitId, const AdQuery& request, LoadCallback callback) {
    if (auto* sdk = AdsSdk::current()) {
        load(*sdk, adUnitId, request, std::move(callback));
        return;
    }
    Log::warning("ads: InterstitialAd::Load with no ads SDK running; the load is dropped");
}

void InterstitialAd::load(AdsSdk& sdk, const std::string& adUnitId, const AdQuery&, LoadCallback callback) {
    sdk.requestFullScreen(AdFormat::Interstitial, adUnitId,
                          [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad,
                                                           std::optional<LoadError> error) {
                              // The cast is unchecked, so the format requested above must match
                              // this class; a null ad stays null.
                              if (callback) callback(std::static_pointer_cast<InterstitialAd>(std::move(ad)), std::move(error));
                          });
}

void InterstitialAd::show() { present({}); }

}  // namespace tp::ads
