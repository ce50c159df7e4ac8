#pragma once
#include <string>

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// On a "Mud" or "Water" trigger volume: the vehicle's spray and the volume's
// splash come on when a tyre drives in and go off when one drives out.
class TyreParticle : public tp::Component {
public:
    std::string collsiontag;                 // tag of the tyre colliders
    tp::Ref<tp::Object> waterSplasher;   // shown while in water
    tp::Ref<tp::Object> mudSplasher;     // shown while in mud

    void onTriggerEntered(tp::Collider& other) override { splash(other, true); }
    void onTriggerLeft(tp::Collider& other) override { splash(other, false); }

    static void describe(tp::TypeBuilder<TyreParticle>& t);

private:
    void splash(tp::Collider& other, bool on);
};

}  // namespace trailpark
