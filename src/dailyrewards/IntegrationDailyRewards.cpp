/*
 * Adds each claimed day's amount to a stored preference, listening to the calendar only while
 * shown.
 */
#include "dailyrewards/IntegrationDailyRewards.h"

#include <algorithm>
#include <climits>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Services.h"

namespace tp {

void IntegrationDailyRewards::onShown() {
    // Used without a null check because instance creates a calendar when it finds none.
    DailyRewards* calendar = DailyRewards::instance(runtime());
    calendar_ = calendar->ref<DailyRewards>();
    calendar->onClaimPrize.addCall(this, [self = ref<IntegrationDailyRewards>()](int day) {
        if (auto* s = self.get()) s->OnClaimPrizeDailyRewards(day);
    });
}

void IntegrationDailyRewards::onHidden() {
    if (auto* calendar = calendar_.get()) calendar->onClaimPrize.RemoveListener(this);
    calendar_.reset();
}

// An unknown day gives an empty reward, which adds 0. The sum is made in long long before
// clamping: 2147483600 stored plus 100 would be 2147483700, so 2147483647 is written.
void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    Reward reward = DailyRewards::instance(runtime())->GetReward(day);
    Log::info(reward.unit);
    Log::info(std::to_string(reward.reward));
    PreferencesStore& prefs = runtime().services().prefs();
    // Saturates: an edited store near the int limit must not wrap round.
    prefs.setInt(kRewardKey, int(std::clamp<long long>((long long)prefs.getInt(kRewardKey, 0) + reward.reward, INT_MIN, INT_MAX)));
    prefs.flush();
}

void IntegrationDailyRewards::describe(TypeBuilder<IntegrationDailyRewards>& t) {
    t.method("OnClaimPrizeDailyRewards", &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

}  // namespace tp
