#pragma once
#include "platform/Collision.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// A puff of dust for half a second whenever the body it sits on touches a box.
class DropParticles : public tp::Component {
public:
    tp::Ref<tp::Object> dropParticles;

    static constexpr float kShowSeconds = 0.5f;

    void onContact(const tp::Collision& hit) override;
    // Hides the effect after kShowSeconds; overlapping runs are not merged,
    // so the first to end hides it.
    tp::Routine particleoff();

    static void describe(tp::TypeBuilder<DropParticles>& t);
};

}  // namespace trailpark
