/*
 * Entering and leaving a volume run the same function with a different flag: it filters by the
 * collider's tag, reaches the vehicle through the level's Manager and chooses mud or water by the
 * volume's object name, so a volume with another name does nothing.
 */
#include "effects/TyreParticle.h"

#include "level/Manager.h"
#include "level/Player.h"
#include "platform/Object.h"

namespace trailpark {

void TyreParticle::splash(tp::Collider& other, bool on) {
    if (other.object().tag != collsiontag) return;
    auto* manager = Manager::Instance.get();
    // Without a manager even the volume's own splash keeps its state.
    if (!manager) return;
    // A level without a vehicle yet still shows the volume's own splash.
    auto* vehicle = manager->Player ? manager->Player->findComponent<Player>() : nullptr;
    const std::string& kind = object().name;
    if (kind == "Mud") {
        if (vehicle) show(vehicle->mudParticles, on);
        show(mudSplasher, on);
    } else if (kind == "Water") {
        if (vehicle) show(vehicle->waterParticles, on);
        show(waterSplasher, on);
        show(manager->WaterFallAudio, on);
    }
}

void TyreParticle::describe(tp::TypeBuilder<TyreParticle>& t) {
    t.field("collsiontag", &TyreParticle::collsiontag)
        .field("waterSplasher", &TyreParticle::waterSplasher)
        .field("mudSplasher", &TyreParticle::mudSplasher);
}

}  // namespace trailpark
