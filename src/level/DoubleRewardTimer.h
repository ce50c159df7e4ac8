#pragma once
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The count of the doubled-reward offer: 5 to 1, 0.8 s a digit, starting 4 s
// after the offer is shown; when it runs out and the player has not declined,
// the level manager claims the doubled reward itself.
class DoubleRewardTimer : public tp::Component {
public:
    // The component created last; the level manager starts the count here.
    static tp::Ref<DoubleRewardTimer> instance;

    void onCreate() override;
    void onShown() override;

    tp::Routine LevelDoubleReward();
    tp::Routine CountDown();
    void RewardTimer();

    static void describe(tp::TypeBuilder<DoubleRewardTimer>& t);
};

}  // namespace trailpark
