#pragma once
#include "dailyrewards/DailyRewards.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace tp {

// Optional listener: adds every claimed amount to a preference of its own.
class IntegrationDailyRewards : public Component {
public:
    static constexpr const char* kRewardKey = "MY_REWARD_KEY";

    void onShown() override;
    void onHidden() override;
    void OnClaimPrizeDailyRewards(int day);

    static void describe(TypeBuilder<IntegrationDailyRewards>& t);

private:
    // The calendar subscribed to, so hiding never has to create one.
    Ref<DailyRewards> calendar_;
};

}  // namespace tp
