#pragma once
#include <string>

#include "game/Ports.h"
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

    // A rewarded ad under a reward tag: `pay` is called on the screen's
    // singleton `screen` when the reward arrives (`delay` scaled seconds
    // later), and not at all when that screen is gone by then.
    template <class Screen>
    static void askRewardedAd(const std::string& tag, tp::Ref<Screen>& screen, void (Screen::*pay)(), float delay = 0) {
        trailpark::ads().showRewarded(tag, [&screen, pay] {
            if (auto* s = screen.get()) (s->*pay)();
        }, delay);
    }

    // "Coins" as a plain decimal number.
    static std::string coinsText(tp::Runtime& rt);
};

}  // namespace trailpark
