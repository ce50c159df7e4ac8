#pragma once
#include <string>

#include "game/Ports.h"
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The rewarded-interstitial trigger of a level: the same as ShowRewardedAd
// for the in-level rewards (revive, respawn, skip), which pay at once.
class ShowInterstitialRewardedAd : public Component {
public:
    std::string RewardType;
    static Ref<ShowInterstitialRewardedAd> instance;

    void ask(std::string tag, trailpark::AdsPort::Payout payout);
    // A request from scene data: it names its tag and has nothing to pay.
    void ShowAd(std::string Type);
    void Get_ReWardInterstitial_User_ReWard();

    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<ShowInterstitialRewardedAd>& t);

private:
    trailpark::AdsPort::Payout payout_;
};

}  // namespace tp
