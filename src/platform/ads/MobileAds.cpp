/*
 * Passes the static entry points on to the current SDK, or logs a warning naming the call when
 * there is none. The pointer is fetched for each call and not kept, since the SDK can be replaced
 * or destroyed in between.
 */
#include "platform/ads/MobileAds.h"

#include "platform/Log.h"
#include "platform/ads/AdsSdk.h"

namespace tp::ads {
namespace {

AdsSdk* sdkFor(const char* call) {
    auto* sdk = AdsSdk::current();
    if (!sdk) Log::warning(std::string("ads: MobileAds::") + call + " with no ads SDK running; ignored");
    return sdk;
}

}  // namespace

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    if (auto* sdk = sdkFor("Initialize")) sdk->initialize(std::move(onComplete));
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool on) {
    // The choice is stored in the SDK object, so it must be made again for a new one.
    if (auto* sdk = sdkFor("SetRaiseAdEventsOnMainThread")) sdk->setRaiseAdEventsOnMainThread(on);
}

void MobileAds::RunOnMainThread(std::function<void()> action) {
    if (auto* sdk = sdkFor("RunOnMainThread")) sdk->runOnMainThread(std::move(action));
}

void MobileAds::OpenAdInspector(std::function<void(std::optional<AdError>)> onClosed) {
    if (auto* sdk = sdkFor("OpenAdInspector")) sdk->openAdInspector(std::move(onClosed));
}

}  // namespace tp::ads
