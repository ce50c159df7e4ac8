#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Ref.h"

namespace tp {
class Runtime;
}

namespace trailpark {

// Steps the front-end screens share. Each one skips quietly when the
// persistent object it needs does not exist.
class FrontEnd {
public:
    // The audio manager's effect by name.
    static void playSfx(const std::string& name);
    static void stopSfx();
    static void playMusic(const std::string& name);

    // Front-end screens use the front-end interstitial unit id from the settings.
    static void useFrontEndInterstitial(tp::Runtime& rt);
    // An interstitial with the loading overlay up from the start of its load.
    static void showInterstitialWithLoading();

    // A rewarded ad under a reward tag, through the scene's rewarded-ad trigger.
    static void askRewardedAd(const std::string& tag);

    // "Coins" as a plain decimal number.
    static std::string coinsText(tp::Runtime& rt);
};

}  // namespace trailpark
