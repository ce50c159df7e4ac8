/*
 * Counts down in two chained routines: LevelDoubleReward waits and sets the count, then CountDown
 * shows and lowers it. The count and its label belong to the level manager, so both routines
 * depend on Manager::Instance.
 */
#include "level/DoubleRewardTimer.h"

#include <string>

#include "level/Manager.h"
#include "platform/Log.h"

namespace trailpark {

tp::Ref<DoubleRewardTimer> DoubleRewardTimer::instance;

void DoubleRewardTimer::onCreate() { instance = ref<DoubleRewardTimer>(); }

void DoubleRewardTimer::onShown() { tp::Log::info("RewardInitialize"); }

void DoubleRewardTimer::RewardTimer() { startSequence(LevelDoubleReward()); }

tp::Routine DoubleRewardTimer::LevelDoubleReward() {
    co_await tp::WaitScaled{3};
    setEnabled(true);
    co_await tp::WaitScaled{1};
    if (auto* m = Manager::Instance.get()) m->rewardcountdowntime = 5;
    startSequence(CountDown());
}

tp::Routine DoubleRewardTimer::CountDown() {
    while (true) {
        auto* m = Manager::Instance.get();
        if (!m || m->rewardcountdowntime <= 0) break;
        if (auto* label = m->rewardcountdownText.get()) label->text = std::to_string(m->rewardcountdowntime);
        co_await tp::WaitScaled{0.8};
        // Fetched again because the manager may have gone during the wait.
        m = Manager::Instance.get();
        if (!m) break;
        m->rewardcountdowntime -= 1;
        // Claims once: the next pass finds the count at 0 and leaves the loop.
        if (m->rewardcountdowntime <= 0 && !m->nothanks) m->DoubleRewardClaim();
    }
}

void DoubleRewardTimer::describe(tp::TypeBuilder<DoubleRewardTimer>& t) {
    // LevelServices::startDoubleReward calls LevelDoubleReward by its registered name, so the two
    // strings must stay equal.
    t.staticState("instance", &DoubleRewardTimer::instance)
        .method("LevelDoubleReward", &DoubleRewardTimer::LevelDoubleReward)
        .method("CountDown", &DoubleRewardTimer::CountDown)
        .method("RewardTimer", &DoubleRewardTimer::RewardTimer);
}

}  // namespace trailpark
