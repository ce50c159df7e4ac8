#pragma once
#include "level/Timer.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// A fuel gauge on the level's screen: the image on its own object drains
// over time (a full gauge in 200 s) and stops near empty.
class Fueltank : public tp::Component {
public:
    bool onetime = false;  // the gauge has stopped
    tp::Ref<Timer> timer;

    static constexpr float kDrainPerSecond = 0.005f;

    void onFrame() override;
    static void describe(tp::TypeBuilder<Fueltank>& t);
};

}  // namespace trailpark
