#pragma once
#include <string>

#include "platform/Words.h"
#include "sdk/ads/AdsSdk.h"

namespace tp {
class Settings;
}

namespace tp::app {
using tp::Words;

// What the full-screen simulated ad shows and when it may be closed, for the
// window's card and for the keys that close it.
class AdCard {
public:
    static constexpr double kCloseAfterSeconds = 5.0;

    // Rewarded formats can be closed once the reward is earned (or after the
    // wait when the ad never closes by itself); the others after the wait.
    static bool closeActive(const ads::AdsSdk::Presentation& p);
    static std::string countdownText(const ads::AdsSdk::Presentation& p, const Words& words = Words{});
    static std::string title(ads::AdFormat format, const Words& words = Words{});
    // A unit id the settings list as one of the test units.
    static bool testUnit(const Settings& settings, const std::string& unitId);
    // The player's close (Esc, the pad's B): true when the ad on screen went.
    static bool close();
};

}  // namespace tp::app
