#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The rewarded-interstitial trigger of a level: the same as ShowRewardedAd for
// the in-level tags "revive", "respawn" and "skiplevel".
class ShowInterstitialRewardedAd : public Component {
public:
    std::string RewardType;
    static Ref<ShowInterstitialRewardedAd> instance;

    void ShowAd(std::string Type);
    void Get_ReWardInterstitial_User_ReWard();

    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<ShowInterstitialRewardedAd>& t);
};

}  // namespace tp
