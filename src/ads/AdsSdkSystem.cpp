/*
 * Runs the ads SDK inside the engine's frame: the constructor makes it the current SDK, and
 * pumpEvents feeds it network state and time.
 */
#include "ads/AdsSdkSystem.h"

#include "platform/Runtime.h"
#include "platform/Services.h"

namespace tp {

AdsSdkSystem::AdsSdkSystem(Runtime& runtime, uint32_t seed) : sdk_(seed) {
    // The runtime owns this system, so it outlives every call.
    sdk_.onAppPause = [&runtime](bool paused) { runtime.notifyAppPause(paused); };
    sdk_.setOnline(runtime.services().system().online());
    ads::AdsSdk::setCurrent(&sdk_);
}

AdsSdkSystem::~AdsSdkSystem() {
    // Another SDK may have become current since, and that one must stay registered.
    if (ads::AdsSdk::current() == &sdk_) ads::AdsSdk::setCurrent(nullptr);
}

void AdsSdkSystem::pumpEvents(Runtime& runtime) {
    // Set before the pump, so this pump already works with the new network state.
    if (sdk_.online() != runtime.services().system().online()) sdk_.setOnline(runtime.services().system().online());
    sdk_.pump(runtime.services().clock().now());
}

}  // namespace tp
