#pragma once
#include <string>

#include "game/Ports.h"
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The rewarded-ad trigger of a scene: a screen asks it for an ad with the
// payout to run once the ads manager reports the reward earned. The last one
// shown is the registered `instance`.
class ShowRewardedAd : public Component {
public:
    std::string RewardType;  // the tag of the latest request
    static Ref<ShowRewardedAd> instance;

    // A request from game code; the latest one is paid, `delay` scaled seconds
    // after the reward, on this trigger (gone with it).
    void ask(std::string tag, trailpark::AdsPort::Payout payout, float delay = 0);
    // A request from scene data: it names its tag and has nothing to pay.
    void ShowAd(std::string Type);
    void Get_RewardedAd_User_ReWard();

    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<ShowRewardedAd>& t);

private:
    trailpark::AdsPort::Payout payout_;
    float delay_ = 0;
};

}  // namespace tp
