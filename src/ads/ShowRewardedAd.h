#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace tp {

// The rewarded-ad trigger of a scene: screens ask it for an ad under a reward
// tag, and it pays the tag out (RewardDispatch) when the ads manager reports
// the reward earned. The last one shown is the registered `instance`.
class ShowRewardedAd : public Component {
public:
    std::string RewardType;  // the tag of the latest request, read at payout time
    static Ref<ShowRewardedAd> instance;

    void ShowAd(std::string Type);
    void Get_RewardedAd_User_ReWard();

    void onShown() override;
    void onHidden() override;

    static void describe(TypeBuilder<ShowRewardedAd>& t);

private:
    // Targets of the delayed payouts; each finds its screen when it runs.
    void TryNewVehicle();
    void vehicle_unlock();
    void DoubleReward();
};

}  // namespace tp
