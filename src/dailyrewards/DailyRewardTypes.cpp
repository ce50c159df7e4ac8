/*
 * Adds the four daily reward components to the shared TypeRegistry, each under its class name as
 * text, so code holding just the name can find the type.
 */
#include "dailyrewards/DailyRewardTypes.h"

#include "dailyrewards/DailyRewardUI.h"
#include "dailyrewards/DailyRewards.h"
#include "dailyrewards/DailyRewardsInterface.h"
#include "dailyrewards/IntegrationDailyRewards.h"
#include "platform/TypeRegistry.h"

namespace tp {

void registerDailyRewardTypes() {
    auto& r = TypeRegistry::instance();
    r.add<DailyRewards>("DailyRewards");
    r.add<DailyRewardUI>("DailyRewardUI");
    r.add<DailyRewardsInterface>("DailyRewardsInterface");
    r.add<IntegrationDailyRewards>("IntegrationDailyRewards");
}

}  // namespace tp
