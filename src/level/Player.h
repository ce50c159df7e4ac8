#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/Collider.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

namespace trailpark {

// The vehicle's trigger handler, on every vehicle template: coins, presents,
// checkpoints, falls and water.
class Player : public tp::Component {
public:
    tp::Ref<tp::Object> coinblast;      // template: burst where a coin was taken
    tp::Ref<tp::Object> confettiblast;  // template: burst where a present was taken
    tp::Ref<tp::Object> mudParticles, waterParticles;
    tp::Ref<tp::Object> spawnParticles;  // shown for 1.5 s after a respawn
    bool onetime = false;                    // the water failure has fired

    // The vehicle registered first in the scene; a later one (a trial
    // vehicle) does not replace it while it exists, even hidden.
    static tp::Ref<Player> Instance;

    void onCreate() override;
    void onTriggerEntered(tp::Collider& other) override;
    void onTriggerStayed(tp::Collider& other) override;
    void onTriggerLeft(tp::Collider& other) override;

    tp::Routine CheckPointNotice();

    static void describe(tp::TypeBuilder<Player>& t);

private:
    void pickUp(tp::Object& item, tp::Object* burstTemplate);
    void reachCheckpoint(tp::Object& checkpoint);

    // How many of this vehicle's colliders are inside each volume. The body
    // and every wheel report their own entry; the vehicle enters a volume
    // only when the first of them does.
    std::vector<std::pair<std::weak_ptr<tp::Object>, int>> inside_;
    bool firstIn(tp::Object& volume);
};

}  // namespace trailpark
