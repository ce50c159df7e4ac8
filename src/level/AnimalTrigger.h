#pragma once
#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/CutscenePlayer.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// A volume on the road that stops the vehicle and plays an animal cutscene.
// Only the vehicle sets it off; anything else passes through.
class AnimalTrigger : public tp::Component {
public:
    tp::Ref<tp::CutscenePlayer> AnimalTimeline;

    void onTriggerEntered(tp::Collider& other) override;
    static void describe(tp::TypeBuilder<AnimalTrigger>& t);
};

}  // namespace trailpark
