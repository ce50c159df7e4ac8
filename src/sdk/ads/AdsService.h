#pragma once
#include <functional>
#include <optional>

#include "sdk/ads/AdError.h"
#include "sdk/ads/AdTypes.h"

namespace tp::ads {

// The SDK's static entry points, as the game calls them. Each reaches
// AdsSdk::current(); with none, the call is logged and does nothing.
class AdsService {
public:
    // The completion gets the adapter status map at a later pump.
    static void initialize(std::function<void(const StartStatus&)> onComplete);
    // Hold every ad event and load result for the main thread: while a
    // full-screen ad covers the app they wait until it has closed.
    static void deliverOnMainThread(bool on);
    // Runs the action at the next pump (held while a full-screen ad is up).
    static void runOnMainThread(std::function<void()> action);
    // The completion gets an error when the inspector cannot open (offline).
    static void openInspector(std::function<void(std::optional<AdError>)> onClosed);
};

}  // namespace tp::ads
