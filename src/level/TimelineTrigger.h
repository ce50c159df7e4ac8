#pragma once
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// A volume on the road that starts a mid-level cutscene (a landslide, a
// falling tree) when the vehicle drives in. It is used up by whatever enters
// first.
class TimelineTrigger : public tp::Component {
public:
    tp::Ref<tp::CutscenePlayer> landslidingdirector;

    void onTriggerEntered(tp::Collider& other) override;
    static void describe(tp::TypeBuilder<TimelineTrigger>& t);
};

}  // namespace trailpark
