/*
 * Forwards the game's static calls to whichever SDK is current at that moment, through one shared
 * lookup that logs a warning when there is none.
 */
#include "sdk/ads/AdsService.h"

#include "platform/Log.h"
#include "sdk/ads/AdsSdk.h"

namespace tp::ads {
namespace {

AdsSdk* sdkFor(const char* call) {
    auto* sdk = AdsSdk::current();
    if (!sdk) Log::warning(std::string("ads: AdsService::") + call + " with no ads SDK running; ignored");
    return sdk;
}

}  // namespace

void AdsService::initialize(std::function<void(const StartStatus&)> onComplete) {
    // With no SDK the callback is dropped without being called, so a caller must not wait for it;
    // the other calls here behave the same way.
    if (auto* sdk = sdkFor("Initialize")) sdk->initialize(std::move(onComplete));
}

void AdsService::deliverOnMainThread(bool on) {
    if (auto* sdk = sdkFor("deliverOnMainThread")) sdk->setRaiseAdEventsOnMainThread(on);
}

void AdsService::runOnMainThread(std::function<void()> action) {
    if (auto* sdk = sdkFor("runOnMainThread")) sdk->runOnMainThread(std::move(action));
}

void AdsService::openInspector(std::function<void(std::optional<AdError>)> onClosed) {
    if (auto* sdk = sdkFor("openInspector")) sdk->openAdInspector(std::move(onClosed));
}

}  // namespace tp::ads
