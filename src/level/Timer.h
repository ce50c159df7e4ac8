#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The level's countdown, on the level manager's object. Running out freezes
// the vehicle and offers a revive for a rewarded interstitial.
class Timer : public tp::Component {
public:
    tp::Ref<tp::Text> timerTxt;
    float timer = 0;        // seconds left
    bool onetime = false;   // ran out; the revive offer has started
    bool nothanks = false;  // the player declined the revive

    static tp::Ref<Timer> instance;  // the one created last

    void onCreate() override;
    void onFrame() override { DisplayTime(); }

    void DisplayTime();
    void Revive();
    void NoThanks();
    void RevivePlayer();
    tp::Routine CountDown();
    tp::Routine NoThanksDelay();

    // "m:ss" with whole minutes and seconds: 125.7 s shows 2:05.
    static std::string format(float seconds);

    static void describe(tp::TypeBuilder<Timer>& t);
};

}  // namespace trailpark
