#pragma once
#include "game/Ports.h"

namespace tp {

// The ads module's side of the game's ads port: the persistent ads manager
// and the scene's reward triggers, each used only while it exists.
class AdsGamePort : public trailpark::AdsPort {
public:
    void showInterstitial() override;
    void useInterstitialUnit(const std::string& unitId) override;
    void showRewarded(const std::string& tag, Payout payout, float delay) override;
    void showRewardedInterstitial(const std::string& tag, Payout payout) override;
};

}  // namespace tp
